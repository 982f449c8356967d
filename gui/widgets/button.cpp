// sButton: the push button: a focus sound, a click sound per mouse button, and a repeat event raised
// at a fixed rate while a mouse button is held on it.
#include "gui/widgets/button.h"

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "gui/core/guievent.h"
#include "gui/core/guisel.h"

// Adds sounds and a held-button repeat to a region. Sounds come from the parameter block first;
// entering fills those still missing from the manager's defaults. Each event goes to the region's
// handler, and when that answers with the button's own id, the press or release sets the repeat
// state and the countdown moves on. The repeat has no timer of its own, so it advances only as
// events arrive. Sending a message can run other code, so the record is looked up again by id
// after messages instead of being kept.
class_record* button_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding button_bindings[] = {
    {"reset", 1, button_reset},
    {"fd_read", 2, button_fd_read},
    {"destroy", 1, button_destroy},
    {"GUI_enter", 1, button_enter},
    {"GUI_focus", 1, button_focus},
    {"GUI_unfocus", 1, button_unfocus},
    {"GUI_handle_event", 2, button_handle_event},
};

// The manager's selectors for its default sounds, looked up when the class is declared.
struct ButtonState {
    Symbol* get_focus_sound = nullptr;
    Symbol* get_click_sound = nullptr;
};
ButtonState buttons;

// The click-sound keys of the left, right and middle button.
constexpr const char* click_sound_keys[GUI_CLICK_SOUND_TYPES] = {":click_sound1", ":click_sound2", ":click_sound3"};

// The sound object that follows the key (made from an inner block or named), or none without the key.
gui_ref read_sound(int32_t id, param_block* block, const char* key)
{
    if (!param_find_keyword(block, key))
        return {0, 0};
    return gui_ref_of(send_message1(id, gui_sel.GUI_internal_object, reinterpret_cast<intptr_t>(block)));
}

void read_sounds(int32_t id, param_block* block)
{
    // The sound is fetched before the record is looked up, since making an inner object sends a
    // message and an earlier pointer might no longer hold.
    const gui_ref focus = read_sound(id, block, ":focus_sound");
    if (button_instance* const b = button_of(id))
        b->focus_sound = focus;
    // One sound for all three mouse buttons wins: the numbered keys are then not read at all.
    if (param_find_keyword(block, ":click_sound")) {
        const gui_ref all = read_sound(id, block, ":click_sound");
        if (button_instance* const b = button_of(id))
            for (gui_ref& sound : b->click_sound)
                sound = all;
        return;
    }
    for (int32_t type = 0; type < GUI_CLICK_SOUND_TYPES; ++type) {
        const gui_ref sound = read_sound(id, block, click_sound_keys[type]);
        if (button_instance* const b = button_of(id))
            b->click_sound[type] = sound;
    }
}

// Sounds still none take the manager's defaults.
void take_default_sounds(int32_t id)
{
    const button_instance* b = button_of(id);
    if (!b || b->silent || !b->manager)
        return;
    // Copied out of the record because the manager is asked several times, and the button may be
    // gone after any of those messages.
    const int32_t manager = b->manager;
    // A reference whose object is gone also yields id 0, so a vanished sound is replaced by the
    // default just like one that was never given.
    if (gui_ref_id(b->focus_sound) == 0) {
        const gui_ref sound = gui_ref_of(send_message0(manager, buttons.get_focus_sound));
        if (button_instance* const still = button_of(id))
            still->focus_sound = sound;
    }
    for (int32_t type = 0; type < GUI_CLICK_SOUND_TYPES; ++type) {
        // Looks the record up afresh in each round; once the button is gone, the remaining rounds
        // do nothing.
        if (!(b = button_of(id)) || gui_ref_id(b->click_sound[type]) != 0)
            continue;
        const gui_ref sound = gui_ref_of(send_message1(manager, buttons.get_click_sound, type));
        if (button_instance* const still = button_of(id))
            still->click_sound[type] = sound;
    }
}

void play(int32_t id, gui_ref sound)
{
    const button_instance* const b = button_of(id);
    if (b && b->manager && !b->silent)
        send_message1(gui_ref_id(sound), gui_sel.GUI_play, id);
}

// The mouse button (0 left, 1 right, 2 middle) of a press code, or -1 for another code.
int32_t pressed_button(int32_t code)
{
    // The result is an index into click_sound, so it must keep that array's order: left, right,
    // middle.
    switch (code) {
    case GUI_EV_MLBUTTONDOWN: return 0;
    case GUI_EV_MRBUTTONDOWN: return 1;
    case GUI_EV_MMBUTTONDOWN: return 2;
    default: return -1;
    }
}

bool is_release(int32_t code)
{
    return code == GUI_EV_MLBUTTONUP || code == GUI_EV_MRBUTTONUP || code == GUI_EV_MMBUTTONUP;
}

// The repeat state after an event that the button itself took.
void follow_press_and_release(int32_t id, int32_t code)
{
    // Releasing any mouse button ends the repeat, even if another one started it.
    if (is_release(code)) {
        if (button_instance* const b = button_of(id)) {
            b->repeat_event = GUI_EV_NONE;
            b->repeat_countdown = 0;
        }
        return;
    }
    const int32_t pressed = pressed_button(code);
    if (pressed < 0)
        return;
    // The sound plays before the repeat is set up, and playing sends a message; hence the second
    // lookup below.
    if (const button_instance* const b = button_of(id))
        play(id, b->click_sound[pressed]);
    if (button_instance* const b = button_of(id)) {
        // Each repeat code directly follows its press code, so a press with code 2 repeats as 3.
        b->repeat_event = code + 1;
        // With the default delay of 5 the first repeat is due after 3 * 5 = 15 hundredths of a
        // second.
        b->repeat_countdown = BUTTON_FIRST_REPEAT_DELAYS * b->repeat_delay;
        b->repeat_time = game_ticks;
    }
}

// Counts the repeat down by the ticks since it last moved; once run out, the repeat event's actions
// run and the countdown starts again with the repeat delay.
void count_repeat(int32_t id)
{
    button_instance* const b = button_of(id);
    if (!b || b->repeat_event == GUI_EV_NONE)
        return;
    // A call either counts down or raises the event, never both: the call that brings the
    // countdown to 0 or below returns, and the next one raises it. Overshoot is dropped, so 2 left
    // and 6 ticks passed gives -4, and then a full delay starts.
    if (b->repeat_countdown > 0) {
        // The times are unsigned; the comparison keeps the difference from wrapping round and
        // skips calls within the same tick.
        if (b->repeat_time < game_ticks) {
            b->repeat_countdown -= static_cast<int32_t>(game_ticks - b->repeat_time);
            b->repeat_time = game_ticks;
        }
        return;
    }
    // Restarted before the actions run, because they may destroy the button and b must not be
    // touched afterwards. repeat_time stays as it was, so ticks since the last countdown step
    // count towards the new delay.
    b->repeat_countdown = b->repeat_delay;
    region_run_event(id, b->repeat_event);
}
}  // namespace

class_record* button_declare_class()
{
    gui_selectors_lookup();
    buttons.get_focus_sound = getsym("GUI_get_focus_sound");
    buttons.get_click_sound = getsym("GUI_get_click_sound");
    button_class = new_class(sizeof(class_record), "sButton", sizeof(button_instance), region_class);
    if (!button_class)
        STOP_HERE();
    for (const Binding& binding : button_bindings)
        declare_method(button_class, binding.selector, binding.arity, binding.handler);
    return button_class;
}

button_instance* button_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, button_class))
        return nullptr;
    return static_cast<button_instance*>(handle->instance);
}

int32_t button_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    button_instance* const b = button_of(id);
    if (!b)
        return 0;
    b->repeat_countdown = 0;
    // A usable delay from the start, for buttons that are never given a parameter block.
    b->repeat_delay = BUTTON_DEFAULT_REPEAT_DELAY;
    b->repeat_event = GUI_EV_NONE;
    b->focus_sound = {0, 0};
    for (gui_ref& sound : b->click_sound)
        sound = {0, 0};
    b->silent = 0;
    return id;
}

int32_t button_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    call_inherited1(region_class, id, block_word);
    if (!button_of(id) || !block)
        return 0;
    int32_t delay = 0;
    if (param_find_keyword(block, ":repeat_delay"))
        param_read_int(block, &delay);
    // A missing, zero or negative delay becomes the default; with 0 the event would be raised on
    // every call instead of at a rate.
    button_of(id)->repeat_delay = delay > 0 ? delay : BUTTON_DEFAULT_REPEAT_DELAY;
    read_sounds(id, block);
    // The key is a bare flag with no value. Sounds read above stay in the record, but play passes
    // over them.
    if (param_find_keyword(block, ":nosound"))
        if (button_instance* const b = button_of(id))
            b->silent = 1;
    return id;
}

int32_t button_destroy(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(region_class, id); }

int32_t button_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(region_class, id);
    button_instance* const b = button_of(id);
    if (!b)
        return result;
    // A press left over from before the region was entered must not go on repeating.
    b->repeat_event = GUI_EV_NONE;
    b->repeat_countdown = 0;
    b->repeat_time = game_ticks;
    // Done here and not while reading the block, since the defaults can only be asked for once the
    // button has a manager.
    take_default_sounds(id);
    return result;
}

int32_t button_focus(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (const button_instance* const b = button_of(id))
        play(id, b->focus_sound);
    return call_inherited0(region_class, id);
}

int32_t button_unfocus(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(region_class, id); }

int32_t button_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(region_class, id, event_word);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    // Any other result goes back unchanged, and such an event neither starts, ends nor advances
    // the repeat.
    if (result != id || !event)
        return result;
    // The press is noted before counting. It sets repeat_time to the current tick, so the count
    // that follows in the same call normally takes nothing off; after a release there is no repeat
    // event left to raise.
    follow_press_and_release(id, event->code);
    count_repeat(id);
    return result;
}
