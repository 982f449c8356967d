// State3: the push button with an up, a highlighted and a down graphic, and actions for each.
#include "gui/widgets/state3.h"

#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "gui/core/guisel.h"

// Defines a button class whose shown graphic follows the GUI's messages. state3_declare_class
// binds the handlers, and most of them call the button_class handler and then swap the graphic
// field and run the matching actions. Reading the script fills three graphic references and three
// action lists; GUI_enter loads the graphics and GUI_exit frees them again. Because a sent message
// may end the object, the code works from the id and looks the record up again after sends.
class_record* state3_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
// The arity counts the object itself: "reset" with 1 takes only the id, "GUI_handle_event" with 2
// takes the id and the event.
constexpr Binding state3_bindings[] = {
    {"reset", 1, state3_reset},         {"fd_read", 2, state3_fd_read},
    {"destroy", 1, state3_destroy},     {"GUI_enter", 1, state3_enter},
    {"GUI_exit", 1, state3_exit},       {"GUI_focus", 1, state3_focus},
    {"GUI_unfocus", 1, state3_unfocus}, {"GUI_handle_event", 2, state3_handle_event},
};

// The list is named by a member pointer, so its address is taken from the record that is live at
// the moment of the call.
void run_actions(int32_t id, gui_event_entry state3_instance::*entry)
{
    if (state3_instance* const b = state3_of(id))
        send_message1(id, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(&(b->*entry)));
}

// Shows a graphic; with redraw the button is repainted.
void show(int32_t id, gui_ref state3_instance::*graphic, bool redraw)
{
    state3_instance* const b = state3_of(id);
    if (!b)
        return;
    // Only the reference is copied; the graphic was loaded by state3_enter, which loads all three
    // at once.
    b->graphic = b->*graphic;
    if (redraw)
        b->gui_flags |= GF_REDRAW;
}

// Asked before a switch of state, so that a graphic that has gone leaves the button with the one
// it shows.
bool has(int32_t id, gui_ref state3_instance::*graphic)
{
    const state3_instance* const b = state3_of(id);
    return b && gui_ref_id(b->*graphic) != 0;
}

// The graphic object after the key; a button without it cannot be shown and the program stops.
gui_ref required_graphic(int32_t id, param_block* block, const char* key)
{
    // The search has to come right before the send: GUI_internal_object is given only the block,
    // not the key.
    if (!param_find_keyword(block, key))
        STOP_HERE();
    return gui_ref_of(send_message1(id, gui_sel.GUI_internal_object, reinterpret_cast<intptr_t>(block)));
}

// Unlike the graphics, the actions are optional: without the key the list stays as it was.
void read_actions(int32_t id, param_block* block, const char* key, gui_event_entry state3_instance::*entry)
{
    state3_instance* const b = state3_of(id);
    if (b && param_find_keyword(block, key))
        send_message2(id, gui_sel.GUI_load_event, reinterpret_cast<intptr_t>(block),
                      reinterpret_cast<intptr_t>(&(b->*entry)));
}

void to_each_graphic(int32_t id, const Symbol* selector)
{
    const state3_instance* const b = state3_of(id);
    if (!b)
        return;
    // The braces copy the three references before the first send, so the loop does not read the
    // record again if a message ends the button.
    for (const gui_ref graphic : {b->up_graphic, b->down_graphic, b->high_graphic})
        send_message1(gui_ref_id(graphic), selector, id);
}
}  // namespace

class_record* state3_declare_class()
{
    gui_selectors_lookup();
    state3_class = new_class(sizeof(class_record), "State3", sizeof(state3_instance), button_class);
    if (!state3_class)
        STOP_HERE();
    for (const Binding& binding : state3_bindings)
        declare_method(state3_class, binding.selector, binding.arity, binding.handler);
    return state3_class;
}

state3_instance* state3_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    // The class check keeps the cast below from treating the record of some other class as a
    // State3.
    if (!handle || !handle->instance || !class_derives_from(handle->klass, state3_class))
        return nullptr;
    return static_cast<state3_instance*>(handle->instance);
}

int32_t state3_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(button_class, id);
    state3_instance* const b = state3_of(id);
    if (!b)
        return 0;
    b->up_graphic = b->down_graphic = b->high_graphic = {0, 0};
    for (gui_event_entry* const entry : {&b->up_actions, &b->high_actions, &b->down_actions})
        gui_free_actions(entry);
    return id;
}

int32_t state3_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    call_inherited1(button_class, id, block_word);
    state3_instance* b = state3_of(id);
    if (!b || !block)
        return 0;
    if (gui_ref_id(b->graphic)) {
        send_message1(id, gui_sel.GUI_graphic_free, id);
        if ((b = state3_of(id)))
            b->graphic = {0, 0};
    }
    // The graphics are kept in locals while messages are sent, and stored only once the record has
    // been looked up again.
    const gui_ref up = required_graphic(id, block, ":up");
    const gui_ref down = required_graphic(id, block, ":down");
    const gui_ref high = required_graphic(id, block, ":high");
    if (!(b = state3_of(id)))
        return 0;
    b->up_graphic = up;
    b->down_graphic = down;
    b->high_graphic = high;
    // No graphic is current until state3_enter picks the up graphic.
    b->graphic = {0, 0};
    read_actions(id, block, ":Up_action", &state3_instance::up_actions);
    read_actions(id, block, ":High_action", &state3_instance::high_actions);
    read_actions(id, block, ":Down_action", &state3_instance::down_actions);
    return id;
}

int32_t state3_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    state3_instance* const b = state3_of(id);
    if (!b)
        return 0;
    b->graphic = {0, 0};
    // The lists lie inside the record, so they are removed before the inherited handler destroys
    // the object.
    for (gui_event_entry* const entry : {&b->high_actions, &b->up_actions, &b->down_actions})
        send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(entry));
    return call_inherited0(button_class, id);
}

int32_t state3_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    state3_instance* const b = state3_of(id);
    if (!b)
        return 0;
    // The inherited handler below finds no current graphic; the three loaded here are the button's
    // own business.
    b->graphic = {0, 0};
    to_each_graphic(id, gui_sel.GUI_graphic_load);
    const int32_t result = call_inherited0(button_class, id);
    show(id, &state3_instance::up_graphic, false);
    run_actions(id, &state3_instance::up_actions);
    return result;
}

int32_t state3_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!state3_of(id))
        return 0;
    // Balances the load in state3_enter: the same three graphics get the same button id.
    to_each_graphic(id, gui_sel.GUI_graphic_free);
    if (state3_instance* const b = state3_of(id))
        b->graphic = {0, 0};
    return call_inherited0(button_class, id);
}

int32_t state3_focus(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(button_class, id);
    // Without a highlighted graphic, gaining the focus neither runs the High actions nor changes
    // the picture.
    if (has(id, &state3_instance::high_graphic)) {
        run_actions(id, &state3_instance::high_actions);
        show(id, &state3_instance::high_graphic, true);
    }
    return result;
}

int32_t state3_unfocus(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(button_class, id);
    if (has(id, &state3_instance::up_graphic)) {
        run_actions(id, &state3_instance::up_actions);
        // No redraw is asked for here because the flag is set below in either case, even when the
        // up graphic is gone.
        show(id, &state3_instance::up_graphic, false);
    }
    if (state3_instance* const b = state3_of(id))
        b->gui_flags |= GF_REDRAW;
    return result;
}

int32_t state3_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(button_class, id, event_word);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    const state3_instance* const b = state3_of(id);
    // The button reacts only when the inherited handler returned the button's own id and the
    // button is on a screen.
    if (result != id || !b || !event || !(b->gui_flags & GF_ENTERED))
        return result;
    if (event->code == GUI_EV_MLBUTTONUP) {
        // A release over the focused button goes back to the highlighted graphic. Without the
        // focus, or with that graphic gone, the up graphic and its actions are used instead.
        if ((b->gui_flags & GF_FOCUSED) && has(id, &state3_instance::high_graphic)) {
            run_actions(id, &state3_instance::high_actions);
            show(id, &state3_instance::high_graphic, true);
        } else if (has(id, &state3_instance::up_graphic)) {
            run_actions(id, &state3_instance::up_actions);
            show(id, &state3_instance::up_graphic, true);
        }
        if (state3_instance* const still = state3_of(id))
            still->gui_flags |= GF_REDRAW;
    } else if (event->code == GUI_EV_MLBUTTONDOWN) {
        // The Down actions run even without a down graphic. Whether to repaint is decided after
        // they have run, as they may change what exists.
        run_actions(id, &state3_instance::down_actions);
        show(id, &state3_instance::down_graphic, has(id, &state3_instance::down_graphic));
    }
    return result;
}
