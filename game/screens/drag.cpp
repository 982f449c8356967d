// Drag: a palette item (an on/off button) that is picked up with the mouse, shown under the pointer and
// dropped on a region that accepts it; and the steps of the drag protocol that every draggable shares.
#include "game/screens/drag.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "gui/core/guiblock.h"
#include "gui/core/guievent.h"
#include "gui/core/guisel.h"

// Turns mouse events on a palette item into a drag: a press puts the item's picture on the drag
// cursor, moves tell the region below that the pointer has come or gone, and a release offers it
// the item. The event handler first lets the on/off button act, then passes the event to one
// helper by its code. The helpers share the dragging flag and the candidate region in the
// instance. Messages run other objects' code, so the helpers look the record up again by id
// afterwards instead of trusting an old pointer.
DragSelectors drag_sel;
class_record* drag_class = nullptr;

namespace {
// The arity counts the receiver: "drop" has 2, the region and the item, and is sent with
// send_message1.
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding drag_bindings[] = {
    {"create", 1, drag_create},
    {"fd_read", 2, drag_fd_read},
    {"GUI_enter", 1, drag_enter},
    {"GUI_exit", 1, drag_exit},
    {"GUI_handle_event", 2, drag_handle_event},
    {"can_drop", 1, drag_can_drop},
    {"drop", 2, drag_drop},
    {"picked", 1, drag_picked},
    {"lost", 1, drag_lost},
    {"get_graphic", 1, drag_get_graphic},
    {"get_r_d_index", 1, drag_get_r_d_index},
    {"get_picked", 1, drag_get_picked},
};

// Marks an item without a research project; drag_create sets it, and it stays when the data has no
// ":r_d_index".
constexpr int32_t NO_RESEARCH_INDEX = -1;
constexpr int32_t NAME_SIZE = 64;

// Tells the candidate, if any, that the pointer has left it, and forgets it.
void leave_candidate(int32_t id)
{
    drag_instance* const d = drag_of(id);
    if (!d)
        return;
    // The reference is cleared before lost_drop is sent, so a handler that leads back here finds
    // no candidate and the message is not sent twice.
    const int32_t candidate = gui_ref_id(d->candidate);
    d->candidate = {0, 0};
    if (candidate)
        send_message0(candidate, drag_sel.lost_drop);
}

void pointer_moved(int32_t id, const gui_event& event)
{
    drag_instance* const d = drag_of(id);
    if (!d || !d->dragging)
        return;
    // A region that is already the candidate is not told again. Over nothing or over the item
    // itself the old candidate is kept, so going from region A to the item and back to A sends
    // nothing new.
    const int32_t under = drag_region_under(d->manager, event.x, event.y);
    if (!under || under == id || under == gui_ref_id(d->candidate))
        return;
    leave_candidate(id);
    // The answer is ignored here: during a move can_drop serves as a notice, and the release asks
    // again.
    send_message0(under, drag_sel.can_drop);
    if (drag_instance* const still = drag_of(id))
        still->candidate = gui_ref_of(under);
}

void button_down(int32_t id)
{
    drag_instance* const d = drag_of(id);
    // An item held by a counting slot cannot be picked up again: picked raises the count from 0 to
    // 1 and blocks the press until lost brings it back to 0.
    if (!d || d->picked_count != 0)
        return;
    const int32_t cursor = gui_ref_id(d->drag_cursor);
    if (d->manager && cursor)
        drag_show_picture(d->manager, cursor, gui_ref_id(d->graphic));
    if (drag_instance* const still = drag_of(id))
        still->dragging = 1;
    drag_hide_tip(id);
}

// The region that takes an item released over a region: that region when it accepts, else the nearest
// of its parents that does, so that an item let go over a part of a drop area (a weapon over one of the
// frame's slots) is offered to the area; 0 when none accepts.
int32_t accepting_region(int32_t under)
{
    // Each step asks the region, then climbs to its parent. If slot 7 refuses and its parent 5
    // accepts, the result is 5. A dead parent, or none, gives 0 and ends the loop.
    for (int32_t region = under; region;) {
        if (send_message0(region, drag_sel.can_drop))
            return region;
        const region_instance* const r = region_of(region);
        region = r ? drag_live(gui_ref_id(r->parent)) : 0;
    }
    return 0;
}

// The release: the region under the pointer now, or the parent that accepts for it, is the one offered
// the item (the last candidate may be another when no move reached the final region).
void button_up(int32_t id, const gui_event& event)
{
    drag_instance* d = drag_of(id);
    if (!d)
        return;
    // Without the focus or a running drag, the release just clears the flag and offers nothing.
    if (!(d->gui_flags & GF_FOCUSED) || !d->dragging) {
        d->dragging = 0;
        return;
    }
    const int32_t under = drag_region_under(d->manager, event.x, event.y);
    if (!under || under == id)
        return;
    if (under != gui_ref_id(d->candidate))
        leave_candidate(id);
    // The region becomes the candidate before it is asked, so the later leave_candidate sends it
    // the lost_drop that ends its can_drop, whether it accepts or not.
    if ((d = drag_of(id)))
        d->candidate = gui_ref_of(under);
    const int32_t target = accepting_region(under);
    if (target && target != under) {
        leave_candidate(id);
        if ((d = drag_of(id)))
            d->candidate = gui_ref_of(target);
    }
    // The item is dropped before the target hears lost_drop, so the target still counts as the
    // candidate while it places the item.
    if (target)
        send_message1(target, drag_sel.drop, id);
    leave_candidate(id);
    if (!(d = drag_of(id)))
        return;
    drag_restore_cursor(id, gui_ref_id(d->drag_cursor));
    if ((d = drag_of(id)))
        d->dragging = 0;
}

void clicked(int32_t id)
{
    // A click ends the drag without offering the item: the candidate is told, the normal cursor
    // returns and the flag is cleared.
    drag_instance* d = drag_of(id);
    if (!d)
        return;
    if (d->manager) {
        leave_candidate(id);
        if ((d = drag_of(id)))
            drag_restore_cursor(id, gui_ref_id(d->drag_cursor));
    }
    if ((d = drag_of(id)))
        d->dragging = 0;
}
}  // namespace

void drag_selectors_lookup()
{
    drag_sel.can_drop = getsym("can_drop");
    drag_sel.lost_drop = getsym("lost_drop");
    drag_sel.drop = getsym("drop");
    drag_sel.picked = getsym("picked");
    drag_sel.lost = getsym("lost");
    drag_sel.get_graphic = getsym("get_graphic");
    drag_sel.get_picked = getsym("get_picked");
    drag_sel.get_r_d_index = getsym("get_r_d_index");
    drag_sel.pick_sub = getsym("pick_sub");
    drag_sel.reload_file = getsym("GUI_graphic_reload_file");
    drag_sel.graphic_play = getsym("GUI_graphic_play");
    drag_sel.on = getsym("GUI_on");
    drag_sel.off = getsym("GUI_off");
    drag_sel.max_on = getsym("GUI_max_on");
}

class_record* drag_declare_class()
{
    // The selectors are looked up before use, and onoff_class must already exist because it is
    // passed as the parent class.
    gui_selectors_lookup();
    drag_selectors_lookup();
    drag_class = new_class(sizeof(class_record), "Drag", sizeof(drag_instance), onoff_class);
    if (!drag_class)
        STOP_HERE();
    for (const Binding& binding : drag_bindings)
        declare_method(drag_class, binding.selector, binding.arity, binding.handler);
    return drag_class;
}

drag_instance* drag_of(int32_t id)
{
    // The class check makes the cast valid: an object of another class gives null, while a
    // subclass passes because its record begins with Drag's fields.
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, drag_class))
        return nullptr;
    return static_cast<drag_instance*>(handle->instance);
}

int32_t drag_live(int32_t id) { return id && object_instance(id) ? id : 0; }

int32_t drag_region_under(int32_t manager, int32_t x, int32_t y)
{
    const int32_t screen = manager ? send_message0(manager, gui_sel.GUI_get_current_screen) : 0;
    if (!screen)
        return 0;
    // The probe lives on the stack and is passed by address, so it is valid just for the duration
    // of this call.
    gui_event probe{GUI_EV_NONE, x, y, 0};
    return drag_live(send_message1(screen, gui_sel.GUI_handle_event, reinterpret_cast<intptr_t>(&probe)));
}

void drag_forget_cursor_graphic(int32_t cursor)
{
    region_instance* const c = region_of(cursor);
    if (!c)
        return;
    const int32_t graphic = gui_ref_id(c->graphic);
    c->graphic = {0, 0};
    if (graphic)
        send_message1(graphic, gui_sel.GUI_graphic_free, cursor);
}

void drag_show_picture(int32_t manager, int32_t cursor, int32_t picture)
{
    // The old picture is freed before the new one is loaded, with the cursor's id as the user in
    // both messages, so loads and frees stay paired.
    drag_forget_cursor_graphic(cursor);
    region_instance* const c = region_of(cursor);
    if (!c)
        return;
    c->graphic = gui_ref_of(picture);
    if (picture)
        send_message1(picture, gui_sel.GUI_graphic_load, cursor);
    if (const int32_t mouse = send_message0(manager, gui_sel.GUI_get_mouse))
        send_message1(mouse, gui_sel.GUI_set_cursor, cursor);
}

void drag_restore_cursor(int32_t id, int32_t cursor)
{
    // The picture is given back even when the region has no manager; the mouse is changed just
    // when there is one to ask.
    drag_forget_cursor_graphic(cursor);
    const region_instance* const r = region_of(id);
    if (!r || !r->manager)
        return;
    if (const int32_t mouse = send_message0(r->manager, gui_sel.GUI_get_mouse))
        send_message1(mouse, gui_sel.GUI_set_cursor, gui_ref_id(r->cursor));
}

void drag_hide_tip(int32_t id)
{
    const region_instance* const r = region_of(id);
    if (const int32_t tip = r ? gui_ref_id(r->tip) : 0)
        send_message2(tip, gui_sel.GUI_tip, 0, 0);
}

int32_t drag_read_cursor(param_block* block)
{
    char name[NAME_SIZE] = {};
    if (!block || !param_find_keyword(block, ":drag"))
        return 0;
    param_read_token(block, name, sizeof name);
    return drag_live(gui_named_object(name));
}

int32_t drag_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The parent's create runs first, and its result is returned whatever happens here.
    const int32_t result = call_inherited0(onoff_class, id);
    drag_instance* const d = drag_of(id);
    if (!d)
        return result;
    d->dragging = d->picked_count = 0;
    d->drag_cursor = d->candidate = {0, 0};
    d->research_index = NO_RESEARCH_INDEX;
    return result;
}

int32_t drag_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    const int32_t result = call_inherited1(onoff_class, id, block_word);
    drag_instance* d = drag_of(id);
    if (!d || !block)
        return result;
    // A missing key, or a name without a live object, leaves the cursor empty; button_down then
    // starts the drag without a picture.
    if (const int32_t cursor = drag_read_cursor(block); cursor && (d = drag_of(id)))
        d->drag_cursor = gui_ref_of(cursor);
    if (param_find_keyword(block, ":r_d_index") && (d = drag_of(id)))
        param_read_int(block, &d->research_index);
    return result;
}

int32_t drag_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(onoff_class, id);
    // Entering the screen drops leftover drag state but keeps picked_count, which belongs to the
    // slots holding the item.
    if (drag_instance* const d = drag_of(id)) {
        d->dragging = 0;
        d->candidate = {0, 0};
    }
    return result;
}

int32_t drag_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(onoff_class, id);
    if (drag_instance* const d = drag_of(id)) {
        drag_forget_cursor_graphic(gui_ref_id(d->drag_cursor));
        if (drag_instance* const still = drag_of(id))
            still->dragging = 0;
    }
    return result;
}

int32_t drag_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(onoff_class, id, event_word);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    const drag_instance* const d = drag_of(id);
    // During a drag the pointer is usually over another region, so the parent's result is not this
    // id; the dragging flag lets those moves and the release through.
    if (!d || !event || (result != id && !d->dragging))
        return result;
    switch (event->code) {
    case GUI_EV_MOVED: pointer_moved(id, *event); break;
    case GUI_EV_MLBUTTONDOWN: button_down(id); break;
    case GUI_EV_MLBUTTONUP: button_up(id, *event); break;
    case GUI_EV_MLBUTTONCLK: clicked(id); break;
    default: break;
    }
    return result;
}

int32_t drag_can_drop(int32_t, intptr_t, intptr_t, intptr_t) { return 1; }

// Nothing is stored, but the nonzero id reports success. A HUD slot whose item is released over a
// palette item therefore empties itself.
int32_t drag_drop(int32_t id, intptr_t, intptr_t, intptr_t) { return id; }

int32_t drag_picked(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // Must be matched by a later lost: a middle HUD slot sends picked when it takes the item and
    // lost when it gives it back.
    if (drag_instance* const d = drag_of(id))
        ++d->picked_count;
    return 1;
}

int32_t drag_lost(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (drag_instance* const d = drag_of(id))
        --d->picked_count;
    return 1;
}

int32_t drag_get_graphic(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const drag_instance* const d = drag_of(id);
    // Returning 0 makes a HUD slot fall back on the item's current region graphic.
    return d ? gui_ref_id(d->on_graphic) : 0;
}

int32_t drag_get_r_d_index(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const drag_instance* const d = drag_of(id);
    return d ? d->research_index : NO_RESEARCH_INDEX;
}

// A plain item has no sub-choice, so a HUD slot stores -1 as its value.
int32_t drag_get_picked(int32_t, intptr_t, intptr_t, intptr_t) { return -1; }
