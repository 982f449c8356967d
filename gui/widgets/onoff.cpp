// OnOff: the toggle and radio button: on, off and highlighted graphics, scripted actions for each
// change of state, and a notice to its parent region (a Group keeps radio behaviour with it).
#include "gui/widgets/onoff.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "gui/core/guisel.h"

class_record* onoff_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding onoff_bindings[] = {
    {"reset", 1, onoff_reset},         {"fd_read", 2, onoff_fd_read},   {"destroy", 1, onoff_destroy},
    {"GUI_enter", 1, onoff_enter},     {"GUI_exit", 1, onoff_exit},     {"GUI_focus", 1, onoff_focus},
    {"GUI_unfocus", 1, onoff_unfocus}, {"GUI_enable", 1, onoff_enable}, {"GUI_handle_event", 2, onoff_handle_event},
    {"GUI_on", 1, onoff_on},           {"GUI_off", 1, onoff_off},       {"GUI_is_on", 1, onoff_is_on},
};

// The selectors of the state and the parent's notices, looked up when the class is declared.
struct OnOffState {
    Symbol* on = nullptr;
    Symbol* off = nullptr;
    Symbol* im_on = nullptr;
    Symbol* im_off = nullptr;
};
OnOffState onoffs;

// Which of the button's graphics to show.
enum class Shown { on, off, high };

gui_ref graphic_ref(const onoff_instance* b, Shown which)
{
    switch (which) {
    case Shown::on: return b->on_graphic;
    case Shown::high: return b->high_graphic;
    default: return b->off_graphic;
    }
}

void run_actions(int32_t id, gui_event_entry* entry)
{
    send_message1(id, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(entry));
}

// The button enables itself without applying its state again.
void enable_self(int32_t id)
{
    if (onoff_instance* const b = onoff_of(id))
        b->enabling = 1;
    send_message0(id, gui_sel.GUI_enable);
    if (onoff_instance* const b = onoff_of(id))
        b->enabling = 0;
}

// A button with nothing to show disables itself, unless its whole area takes clicks and it is told
// to stay enabled.
void disable_self(int32_t id)
{
    const onoff_instance* const b = onoff_of(id);
    if (b && !((b->gui_flags & GF_ACTIVE_AREA) && !b->disable_when_on))
        send_message0(id, gui_sel.GUI_disable);
}

// Where the state's graphic stands: while the region shows its grey graphic in the state's place, the
// state's graphic waits in the saved place and comes back when the grey leaves. Put straight into the
// shown place it would stay there under a region that still thinks the grey is up, and greying again
// would never show the grey graphic.
gui_ref& state_graphic(onoff_instance* b) { return (b->gui_flags & GF_GRAY_SHOWN) ? b->saved_graphic : b->graphic; }

// With free graphics the state's graphic is given back before another takes its place.
void free_shown(int32_t id)
{
    onoff_instance* const b = onoff_of(id);
    if (b && b->free_graphics)
        send_message1(gui_ref_id(state_graphic(b)), gui_sel.GUI_graphic_free, id);
}

// Shows one of the graphics (loading it with free graphics); the id of the graphic shown, or 0.
int32_t show(int32_t id, Shown which)
{
    free_shown(id);
    onoff_instance* const b = onoff_of(id);
    if (!b)
        return 0;
    state_graphic(b) = graphic_ref(b, which);
    const int32_t graphic = gui_ref_id(state_graphic(b));
    if (graphic && b->free_graphics)
        send_message1(graphic, gui_sel.GUI_graphic_load, id);
    return graphic;
}

void set_redraw(int32_t id)
{
    if (onoff_instance* const b = onoff_of(id))
        b->gui_flags |= GF_REDRAW;
}

// The state is applied again: the graphic, the actions and the parent's notice follow.
void apply_state(int32_t id)
{
    onoff_instance* const b = onoff_of(id);
    if (!b)
        return;
    const bool on = b->state != 0;
    b->state = on ? 0 : 1;
    send_message0(id, on ? onoffs.on : onoffs.off);
}

void tell_parent(int32_t id, const Symbol* notice)
{
    if (const onoff_instance* const b = onoff_of(id))
        send_message1(gui_ref_id(b->parent), notice, id);
}

void read_graphic(int32_t id, param_block* block, const char* key, gui_ref onoff_instance::*field)
{
    if (!param_find_keyword(block, key))
        return;
    const gui_ref graphic =
        gui_ref_of(send_message1(id, gui_sel.GUI_internal_object, reinterpret_cast<intptr_t>(block)));
    if (onoff_instance* const b = onoff_of(id))
        b->*field = graphic;
}

void read_actions(int32_t id, param_block* block, const char* key, gui_event_entry onoff_instance::*field)
{
    onoff_instance* const b = onoff_of(id);
    if (b && param_find_keyword(block, key))
        send_message2(id, gui_sel.GUI_load_event, reinterpret_cast<intptr_t>(block),
                      reinterpret_cast<intptr_t>(&(b->*field)));
}

void read_flag(param_block* block, const char* key, int32_t& flag, int32_t value)
{
    if (param_find_keyword(block, key))
        flag = value;
}

// Sends a selector with the button's id to each of its graphics that exists.
void to_each_graphic(int32_t id, const Symbol* selector)
{
    const onoff_instance* const b = onoff_of(id);
    if (!b)
        return;
    for (const gui_ref graphic : {b->on_graphic, b->off_graphic, b->high_graphic})
        send_message1(gui_ref_id(graphic), selector, id);
}

// The pointer came over or left an off button with a high graphic: its actions run and the graphic
// changes.
void highlight(int32_t id, bool over)
{
    onoff_instance* const b = onoff_of(id);
    if (!b || b->state || gui_ref_id(b->high_graphic) == 0)
        return;
    run_actions(id, over ? &b->high_actions : &b->off_actions);
    show(id, over ? Shown::high : Shown::off);
    set_redraw(id);
}
}  // namespace

class_record* onoff_declare_class()
{
    gui_selectors_lookup();
    onoffs.on = getsym("GUI_on");
    onoffs.off = getsym("GUI_off");
    onoffs.im_on = getsym("GUI_im_on");
    onoffs.im_off = getsym("GUI_im_off");
    onoff_class = new_class(sizeof(class_record), "OnOff", sizeof(onoff_instance), button_class);
    if (!onoff_class)
        STOP_HERE();
    for (const Binding& binding : onoff_bindings)
        declare_method(onoff_class, binding.selector, binding.arity, binding.handler);
    return onoff_class;
}

onoff_instance* onoff_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, onoff_class))
        return nullptr;
    return static_cast<onoff_instance*>(handle->instance);
}

int32_t onoff_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(button_class, id);
    onoff_instance* const b = onoff_of(id);
    if (!b)
        return 0;
    b->state = b->radio = b->free_graphics = b->enabling = b->no_hits = 0;
    b->on_graphic = b->off_graphic = b->high_graphic = {0, 0};
    for (gui_event_entry* const entry : {&b->on_actions, &b->high_actions, &b->off_actions})
        gui_free_actions(entry);
    b->disable_when_on = 1;
    return id;
}

int32_t onoff_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    onoff_instance* b = onoff_of(id);
    if (!b || !block)
        return 0;
    // Not entered and without a parent yet: this only sets the state.
    const bool on = param_find_keyword(block, ":on_state") != 0;
    b->state = on ? 0 : 1;
    send_message0(id, on ? onoffs.on : onoffs.off);
    call_inherited1(button_class, id, block_word);
    if (!(b = onoff_of(id)))
        return 0;
    if (gui_ref_id(b->graphic)) {
        send_message1(id, gui_sel.GUI_graphic_free, id);
        if ((b = onoff_of(id)))
            b->graphic = {0, 0};
    }
    read_graphic(id, block, ":on", &onoff_instance::on_graphic);
    read_graphic(id, block, ":off", &onoff_instance::off_graphic);
    read_graphic(id, block, ":high", &onoff_instance::high_graphic);
    read_actions(id, block, ":On_action", &onoff_instance::on_actions);
    read_actions(id, block, ":Off_action", &onoff_instance::off_actions);
    read_actions(id, block, ":High_action", &onoff_instance::high_actions);
    if (!(b = onoff_of(id)))
        return 0;
    read_flag(block, ":radio", b->radio, 1);
    read_flag(block, ":free", b->free_graphics, 1);
    read_flag(block, ":no_disable_active", b->disable_when_on, 0);
    read_flag(block, ":no_hits", b->no_hits, 1);
    return id;
}

int32_t onoff_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    onoff_instance* const b = onoff_of(id);
    if (!b)
        return 0;
    b->graphic = {0, 0};
    for (gui_event_entry* const entry : {&b->high_actions, &b->off_actions, &b->on_actions})
        send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(entry));
    return call_inherited0(button_class, id);
}

int32_t onoff_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    onoff_instance* b = onoff_of(id);
    if (!b)
        return 0;
    b->graphic = {0, 0};
    const int32_t result = call_inherited0(button_class, id);
    if (!(b = onoff_of(id)))
        return result;
    if (!b->free_graphics)
        to_each_graphic(id, gui_sel.GUI_graphic_load);
    if ((b = onoff_of(id)) && (b->gui_flags & GF_ENABLED))
        apply_state(id);
    return result;
}

int32_t onoff_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    onoff_instance* b = onoff_of(id);
    if (!b)
        return 0;
    if (b->free_graphics)
        free_shown(id);
    else
        to_each_graphic(id, gui_sel.GUI_graphic_free);
    if (!(b = onoff_of(id)))
        return 0;
    state_graphic(b) = {0, 0};
    return call_inherited0(button_class, id);
}

int32_t onoff_focus(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(button_class, id);
    highlight(id, true);
    return result;
}

int32_t onoff_unfocus(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(button_class, id);
    highlight(id, false);
    return result;
}

int32_t onoff_enable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const onoff_instance* b = onoff_of(id);
    if (!b || (b->gui_flags & GF_ENABLED))
        return 0;
    call_inherited0(button_class, id);
    if ((b = onoff_of(id)) && !b->enabling && (b->gui_flags & GF_ENABLED))
        apply_state(id);
    return id;
}

int32_t onoff_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(button_class, id, event_word);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    const onoff_instance* const b = onoff_of(id);
    if (result != id || !b || !event || event->code != GUI_EV_MLBUTTONCLK || b->no_hits)
        return result;
    if (!b->state)
        send_message0(id, onoffs.on);
    else if (!b->radio)
        send_message0(id, onoffs.off);
    return result;
}

int32_t onoff_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    onoff_instance* b = onoff_of(id);
    if (!b || b->state)
        return 0;
    b->state = 1;
    if (b->gui_flags & GF_ENTERED) {
        if (const int32_t graphic = show(id, Shown::on)) {
            send_message1(graphic, gui_sel.GUI_reset_draw, id);
            enable_self(id);
        } else {
            disable_self(id);
        }
        set_redraw(id);
        if ((b = onoff_of(id)))
            run_actions(id, &b->on_actions);
    } else {
        enable_self(id);
    }
    tell_parent(id, onoffs.im_on);
    return onoff_of(id) ? id : 0;
}

int32_t onoff_off(int32_t id, intptr_t, intptr_t, intptr_t)
{
    onoff_instance* b = onoff_of(id);
    if (!b || !b->state)
        return 0;
    b->state = 0;
    if (b->gui_flags & GF_ENTERED) {
        // The Off actions run first; a disabled button runs no actions, so one that is disabled runs
        // them once it has enabled itself.
        const bool was_enabled = (b->gui_flags & GF_ENABLED) != 0;
        if (was_enabled)
            run_actions(id, &b->off_actions);
        if (!(b = onoff_of(id)))
            return 0;
        const bool high = (b->gui_flags & GF_FOCUSED) && gui_ref_id(b->high_graphic) != 0;
        if (show(id, high ? Shown::high : Shown::off))
            enable_self(id);
        else
            disable_self(id);
        set_redraw(id);
        if (!was_enabled && (b = onoff_of(id)))
            run_actions(id, &b->off_actions);
    } else {
        enable_self(id);
    }
    tell_parent(id, onoffs.im_off);
    return onoff_of(id) ? id : 0;
}

int32_t onoff_is_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const onoff_instance* const b = onoff_of(id);
    return b ? b->state : 0;
}
