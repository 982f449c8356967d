// sRegion: the rectangle that screens and widgets are built of: area, graphic, text, children, events,
// entering and leaving, repaint reports, layers and its part in the manager's frame.
#include "gui/region/region.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "gui/core/guiresult.h"
#include "gui/core/guisel.h"
#include "gui/region/regiondraw.h"
#include "gui/region/regionevent.h"
#include "gui/region/regionread.h"

// Registers the sRegion class and answers the messages that build, enter, update, leave and take
// down a tree of regions. region_declare_class has to run first, since region_of recognises no
// object until region_class is set. Handlers mostly note changes as bits in gui_flags; the next
// region_update turns them into repaint reports to the manager, takes out removed children and
// passes the update down the tree. Messages sent on the way can run actions that enter, leave or
// kill the region, so longer sequences remember its transitions count and stop once it has
// changed.
class_record* region_class = nullptr;

namespace {
constexpr int32_t NO_TIMEOUT = -1;

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
// The arity counts the receiver as well as the arguments: GUI_add_child is 2 for the region and
// the child, GUI_draw_gui is 3 for the region, the part and the pass. Every handler has the same
// four-word signature, so a wrong arity here is not caught by the compiler.
constexpr Binding region_bindings[] = {
    {"create", 1, region_create},
    {"reset", 1, region_reset},
    {"fd_read", 2, region_fd_read},
    {"update", 1, region_update},
    {"draw", 1, region_draw},
    {"destroy", 1, region_destroy},
    {"kill", 1, region_kill},
    {"GUI_enter", 1, region_enter},
    {"GUI_exit", 1, region_exit},
    {"GUI_enable", 1, region_enable},
    {"GUI_disable", 1, region_disable},
    {"GUI_state", 1, region_state},
    {"GUI_focus", 1, region_focus},
    {"GUI_unfocus", 1, region_unfocus},
    {"GUI_message", 1, region_message},
    {"GUI_hit_test", 2, region_hit_test},
    {"GUI_handle_event", 2, region_handle_event},
    {"GUI_add_child", 2, region_add_child},
    {"GUI_remove_child", 2, region_remove_child},
    {"GUI_graphic_load", 2, region_graphic_load},
    {"GUI_graphic_update", 2, region_graphic_update},
    {"GUI_graphic_free", 2, region_graphic_free},
    {"GUI_draw_gui", 3, region_draw_gui},
    {"GUI_get_area", 2, region_get_area},
    {"GUI_redraw", 1, region_redraw},
    {"GUI_grayed", 2, region_grayed},
    {"GUI_active", 2, region_active},
    {"GUI_sound_end", 2, region_sound_end},
    {"GUI_manager", 2, region_manager},
    {"GUI_set_text", 2, region_set_text},
    {"GUI_get_text", 1, region_get_text_handler},
    {"GUI_set_dummy", 2, region_set_dummy},
    {"GUI_get_dummy", 1, region_get_dummy},
    {"GUI_move", 2, region_move},
    {"GUI_make_layers", 2, region_make_layers},
    {"GUI_construction", 1, region_construction},
    {"GUI_graphic_direct", 1, region_graphic_direct},
};

void set_flag(region_instance* r, uint32_t flag, bool on)
{
    if (on)
        r->gui_flags |= flag;
    else
        r->gui_flags &= ~flag;
}

// The grey graphic leaves: the normal graphic is shown again.
void swap_back_from_gray(region_instance* r)
{
    // Without this test a region that was never greyed would have its graphic overwritten by the
    // empty saved one.
    if (!(r->gui_flags & GF_GRAY_SHOWN))
        return;
    r->graphic = r->saved_graphic;
    r->saved_graphic = {0, 0};
    r->gui_flags &= ~GF_GRAY_SHOWN;
}

// While greyed the grey graphic (when there is one) replaces the normal one; after it, the normal
// graphic comes back.
void swap_gray(region_instance* r)
{
    const bool greyed = r->gui_flags & GF_GRAYED;
    const bool shown = r->gui_flags & GF_GRAY_SHOWN;
    // GF_GRAY_SHOWN records that the swap was done, so the normal graphic is saved once per
    // greying. On a second pass the grey graphic would be saved as the normal one and the normal
    // one lost.
    if (greyed && !shown) {
        r->saved_graphic = r->graphic;
        // Without a grey graphic the normal one stays in place, yet the swap still counts as
        // shown, so the way back is the same in both cases.
        if (gui_ref_id(r->gray_graphic))
            r->graphic = r->gray_graphic;
        r->gui_flags |= GF_GRAY_SHOWN | GF_REDRAW;
    } else if (!greyed && shown) {
        swap_back_from_gray(r);
        r->gui_flags |= GF_REDRAW;
    }
}

void report_rect(int32_t manager, const gui_rect& area, int32_t see_through, int32_t layer, int32_t owner)
{
    // The struct lives on this stack frame, so the pointer sent to the manager is good for the
    // length of the message and no longer.
    gui_update_rect rect{};
    rect.x = area.x;
    rect.y = area.y;
    rect.w = area.w;
    rect.h = area.h;
    rect.see_through = see_through;
    rect.layer = layer;
    rect.owner_region = owner;
    send_message1(manager, gui_sel.GUI_attach_update_struct, reinterpret_cast<intptr_t>(&rect));
}

// The rectangles to repaint: the old area after a move, then the area (see-through with no owner
// while disabled, so that what lies below is repainted in its place).
void report_repaint(int32_t id, region_instance* r)
{
    const int32_t see_through = (r->gui_flags & GF_TRANS) ? 1 : 0;
    // A region moved from x 10 to x 50 gives two reports: the rectangle at 10 with layer 0 and no
    // owner, then the one at 50 with its own layer and id. Clearing GF_MOVED keeps the old place
    // from being reported again at the next redraw.
    if (r->gui_flags & GF_MOVED) {
        report_rect(r->manager, r->old_area, see_through, 0, 0);
        r->gui_flags &= ~GF_MOVED;
    }
    if (r->gui_flags & GF_ENABLED)
        report_rect(r->manager, r->area, see_through, r->layer, id);
    else
        report_rect(r->manager, r->area, 1, 0, 0);
}

void take_out_removed_children(region_instance* r)
{
    // Removal waits until here because region_remove_child may be called while the children are
    // being walked; it notes the child and leaves the list alone.
    if (r->pending_removal) {
        for (const gui_ref child : gui_ref_list_copy(r->pending_removal))
            gui_ref_list_remove(r->children, child.id);
        list_destroy(r->pending_removal);
        r->pending_removal = nullptr;
    }
    // An emptied list is given back and the field set to null, which region_add_child takes as the
    // sign to create a new one.
    if (r->children && list_count(r->children) == 0) {
        list_destroy(r->children);
        r->children = nullptr;
    }
}

// Sends the selector with up to one argument to every child, in order, while the walk holds.
void send_to_children(int32_t id, const Symbol* selector, intptr_t argument, bool with_argument)
{
    const region_instance* const r = region_of(id);
    if (!r)
        return;
    const region_walk walk = region_walk_begin(id);
    // The walk runs over a copy of the ids, so a child that changes the list during its message
    // does not disturb the loop. The region itself is checked after each message, as the child may
    // have killed, entered or left it.
    for (const int32_t child : gui_ref_list_ids(r->children)) {
        if (with_argument)
            send_message1(child, selector, argument);
        else
            send_message0(child, selector);
        if (!region_walk_intact(walk))
            return;
    }
}

// 1 when the region lies in the candidate's tree (the candidate itself included): adding the
// candidate as a child would make a cycle, and every walk over it would run without end.
bool lies_below(int32_t id, int32_t candidate)
{
    // Searches the candidate's tree with its own stack instead of recursion. If a menu holds a
    // panel and the panel holds a button, adding the menu to the button visits menu, panel,
    // button, finds the button and answers true.
    std::vector<int32_t> waiting{candidate};
    std::vector<int32_t> seen;
    while (!waiting.empty()) {
        const int32_t at = waiting.back();
        waiting.pop_back();
        if (at == id)
            return true;
        // A region can be reached by more than one path; skipping those already seen saves
        // repeated work and ends the search even if the tree holds a loop.
        if (std::find(seen.begin(), seen.end(), at) != seen.end())
            continue;
        seen.push_back(at);
        if (const region_instance* const r = region_of(at))
            for (const int32_t child : gui_ref_list_ids(r->children))
                waiting.push_back(child);
    }
    return false;
}

void free_text_storage(region_instance* r)
{
    // block_free is given the size of the block. text_buf_size leaves out the NUL, hence the one
    // more: a buffer for 3 characters is a block of 4.
    if (r->text_buf)
        block_free(r->text_buf, static_cast<size_t>(r->text_buf_size) + 1);
    r->text_buf = nullptr;
    r->text_buf_size = 0;
    // The size of the tip is worked out from its string, so the copy must fill its block exactly
    // and must not be shortened in place.
    if (r->tip_text)
        block_free(r->tip_text, std::strlen(r->tip_text) + 1);
    r->tip_text = nullptr;
    if (r->text)
        block_free(r->text, sizeof(gui_text_record));
    r->text = nullptr;
}
}  // namespace

// The selectors are looked up before the class is made because the handlers send their messages
// through gui_sel. The instance size given here is that of region_instance, which derived classes
// have to begin with for the cast in region_of to hold.
class_record* region_declare_class()
{
    gui_selectors_lookup();
    region_class = new_class(sizeof(class_record), "sRegion", sizeof(region_instance), gui_base_class);
    if (!region_class)
        STOP_HERE();
    for (const Binding& binding : region_bindings)
        declare_method(region_class, binding.selector, binding.arity, binding.handler);
    return region_class;
}

// Climbs the parent chain, counting the class itself as a match. A null class or a null ancestor
// gives 0, which is why region_of finds nothing before sRegion is declared.
int32_t class_derives_from(const class_record* klass, const class_record* ancestor)
{
    for (; klass && ancestor; klass = klass->parent)
        if (klass == ancestor)
            return 1;
    return 0;
}

// The class test comes before the cast: an id may name a live object of another kind, such as a
// graphic, whose instance is laid out differently. Callers use the null result both for "gone" and
// for "not a region".
region_instance* region_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, region_class))
        return nullptr;
    return static_cast<region_instance*>(handle->instance);
}

// The action goes out as a message to the region, so a derived class can answer GUI_do_action
// itself. It may enter, leave or kill the region; callers that go on using the record afterwards
// must look it up again or check a walk.
int32_t region_run_event(int32_t id, int32_t code)
{
    const region_instance* const r = region_of(id);
    if (!r)
        return 0;
    gui_event_entry* const entry = gui_find_event(r->events, code);
    if (!entry)
        return 0;
    return send_message1(id, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(entry));
}

char* region_get_text(int32_t id) { return static_cast<char*>(gui_send_for_pointer(id, gui_sel.GUI_get_text)); }

// Remembers the region as a reference together with its transitions count. For an id that is no
// region the count is 0, and region_walk_intact then answers false whatever the count.
region_walk region_walk_begin(int32_t id)
{
    const region_instance* const r = region_of(id);
    return {gui_ref_of(id), r ? r->transitions : 0};
}

// Compares for equality: a walk begun at count 5 is broken by an exit that makes it 6, and stays
// broken if an enter follows and makes it 7.
bool region_walk_intact(const region_walk& walk)
{
    const region_instance* const r = region_of(gui_ref_id(walk.self));
    return r && r->transitions == walk.transitions;
}

int32_t region_create(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(gui_base_class, id); }

// The base class resets its part first, then the region starts enabled, with no other flag, no
// references and no timeout. Plain assignment of gui_flags drops any bits left from before.
int32_t region_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(gui_base_class, id);
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    r->gui_flags = GF_ENABLED;
    r->cursor = r->parent = r->graphic = r->font = r->gray_graphic = r->saved_graphic = r->tip = {0, 0};
    r->timeout = NO_TIMEOUT;
    r->timeout_left = NO_TIMEOUT;
    return id;
}

// The order matters: the grey swap picks the graphic, that graphic is updated and may ask for a
// redraw, and the redraw is reported in the same pass. Children marked for removal are taken out
// before the update is passed down, so they no longer receive it.
int32_t region_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    const region_walk walk = region_walk_begin(id);
    if (r->gui_flags & GF_ENABLED) {
        swap_gray(r);
        // Sent to the region itself rather than called directly, so that a derived class may
        // replace the handling of its graphic.
        send_message1(id, gui_sel.GUI_graphic_update, gui_ref_id(r->graphic));
        if (!region_walk_intact(walk))
            return id;
    }
    // Without a manager there is nobody to report to, so GF_REDRAW stays set and the report is
    // made at the first update after one is there.
    if ((r->gui_flags & GF_REDRAW) && r->manager) {
        report_repaint(id, r);
        r->gui_flags &= ~GF_REDRAW;
    }
    take_out_removed_children(r);
    send_to_children(id, gui_sel.update, 0, false);
    return id;
}

// Regions are drawn through GUI_draw_gui; a plain draw message ends in this stop.
int32_t region_draw(int32_t, intptr_t, intptr_t, intptr_t)
{
    stop_titled("GUI CHANGE", "PLEASE UPDATE YOU GUI CODE THIS FUNCTION IS NO LONGER SUPPORTED");
}

// Gives back what the region holds before the base class handles destroy. The child lists hold
// references, so freeing them leaves the children themselves alone; killing them is the work of
// region_kill.
int32_t region_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    if (r->children)
        list_destroy(r->children);
    r->children = nullptr;
    if (r->pending_removal)
        list_destroy(r->pending_removal);
    r->pending_removal = nullptr;
    if (r->events) {
        // The list is a ring whose head carries no entry, so the walk starts behind the head and
        // ends on coming back to it. The entries are announced one by one while they still exist
        // and are freed together afterwards.
        for (ListNode* node = r->events->next; node != r->events; node = node->next)
            send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(node->item));
        gui_free_event_entries(&r->events);
    }
    free_text_storage(r);
    return call_inherited0(gui_base_class, id);
}

// Children are killed before their parent. A child region with this one as parent answers by
// sending GUI_remove_child back, which is noted in pending_removal and does not disturb the copied
// ids being walked.
int32_t region_kill(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const region_instance* const r = region_of(id);
    if (!r)
        return 0;
    for (const int32_t child : gui_ref_list_ids(r->children))
        send_message0(child, gui_sel.kill);
    // Looked up again because killing the children may have ended this region too.
    if (const region_instance* const still = region_of(id))
        send_message1(gui_ref_id(still->parent), gui_sel.GUI_remove_child, id);
    return call_inherited0(gui_base_class, id);
}

int32_t region_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    // The count is raised before the walk begins, so the walk remembers the new value while any
    // older walk over this region sees the change and stops. If the count goes from 4 to 5 here
    // and the enter action leaves the region again, it becomes 6 and this enter ends before
    // loading anything.
    ++r->transitions;
    const region_walk walk = region_walk_begin(id);
    region_run_event(id, GUI_EV_ENTER);
    if (!region_walk_intact(walk))
        return id;
    send_message1(id, gui_sel.GUI_graphic_load, id);
    if (!region_walk_intact(walk))
        return id;
    if (const int32_t gray = gui_ref_id(r->gray_graphic))
        send_message1(gray, gui_sel.GUI_graphic_load, id);
    for (const int32_t child : gui_ref_list_ids(r->children)) {
        send_message0(child, gui_sel.GUI_enter);
        if (!region_walk_intact(walk))
            return id;
    }
    // The countdown starts afresh on entering, after the graphics are loaded and the children
    // entered, so the time those took is not counted. A timeout of -1 is copied as it is and never
    // runs.
    r->timeout_stamp = static_cast<int32_t>(game_ticks);
    r->timeout_left = r->timeout;
    swap_back_from_gray(r);
    r->gui_flags |= GF_ENTERED;
    return id;
}

// Runs the steps of region_enter roughly backwards: children leave first, then the layer and
// graphics are given up, and the exit action comes last. GF_ENTERED is still set while that action
// runs, and stays untouched here if the action enters the region again.
int32_t region_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    ++r->transitions;
    const region_walk walk = region_walk_begin(id);
    for (const int32_t child : gui_ref_list_ids(r->children)) {
        send_message0(child, gui_sel.GUI_exit);
        if (!region_walk_intact(walk))
            return id;
    }
    send_message1(r->manager, gui_sel.GUI_remove_layer, id);
    // The normal graphic is freed, not the grey one twice: the swap is undone first.
    swap_back_from_gray(r);
    send_message1(id, gui_sel.GUI_graphic_free, id);
    if (const int32_t gray = gui_ref_id(r->gray_graphic))
        send_message1(gray, gui_sel.GUI_graphic_free, id);
    region_run_event(id, GUI_EV_EXIT);
    if (!region_walk_intact(walk))
        return id;
    r->gui_flags &= ~GF_ENTERED;
    return id;
}

// Answers 0 when already enabled, so the enable action runs on a real change and not on repeats.
// The flag is set before the action, which therefore finds the region enabled.
int32_t region_enable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r || (r->gui_flags & GF_ENABLED))
        return 0;
    r->gui_flags |= GF_ENABLED | GF_REDRAW;
    region_run_event(id, GUI_EV_ENABLE);
    return id;
}

// Here the action runs first, while the region still counts as enabled, and the flag is cleared
// afterwards. The record is looked up again in between because the action may have killed the
// region. The redraw makes the next update report the area without an owner.
int32_t region_disable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    region_instance* r = region_of(id);
    if (!r || !(r->gui_flags & GF_ENABLED))
        return 0;
    region_run_event(id, GUI_EV_DISABLE);
    if ((r = region_of(id))) {
        r->gui_flags &= ~GF_ENABLED;
        r->gui_flags |= GF_REDRAW;
    }
    return id;
}

int32_t region_state(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const region_instance* const r = region_of(id);
    return r ? static_cast<int32_t>(r->gui_flags) : 0;
}

int32_t region_message(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!region_of(id))
        return 0;
    region_run_event(id, GUI_EV_MESSAGE);
    return id;
}

// A refused child (gone, or one that would close a loop) and one already in the list also answer
// the id, so the result does not tell whether anything was added. The child's own parent field is
// not set here.
int32_t region_add_child(int32_t id, intptr_t child_word, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    const auto child = static_cast<int32_t>(child_word);
    const gui_ref ref = gui_ref_of(child);
    // A region cannot hold itself or a region that holds it: entering it would never end.
    if (ref.id == 0 || lies_below(id, child))
        return id;
    if (!r->children)
        r->children = list_create();
    if (!gui_ref_list_contains(r->children, child))
        list_push_back(gui_ref_item(ref), r->children);
    return id;
}

// Answers 0 when there is no child list and the id for a child that is not in it. A child that is
// found stays in the list, and is still sent messages, until the next update.
int32_t region_remove_child(int32_t id, intptr_t child_word, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r || !r->children)
        return 0;
    const auto child = static_cast<int32_t>(child_word);
    if (!gui_ref_list_contains(r->children, child))
        return id;
    if (!r->pending_removal)
        r->pending_removal = list_create();
    list_push_back(gui_ref_item(gui_ref_of(child)), r->pending_removal);
    return id;
}

int32_t region_graphic_load(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    const region_instance* const r = region_of(id);
    const int32_t graphic = r ? gui_ref_id(r->graphic) : 0;
    // A region named as a graphic is no graphic: regions naming each other would load without end.
    if (!graphic || region_of(graphic))
        return 0;
    // An answer of 0 from the graphic counts as a failed load and stops with the region's name.
    // Having no graphic at all is no error and returned 0 above.
    if (send_message1(graphic, gui_sel.GUI_graphic_load, region) == 0)
        stop("Error loading graphic for sregion %s", gui_object_name(id));
    return id;
}

int32_t region_graphic_update(int32_t id, intptr_t graphic_word, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    const auto graphic = static_cast<int32_t>(graphic_word);
    // A region named as another's graphic is no graphic: it would send the update straight back.
    if (!r || graphic == 0 || region_of(graphic))
        return 0;
    // A greyed region without a grey graphic keeps its picture still: the normal graphic is not
    // updated until the greying ends.
    const bool shows = !(r->gui_flags & GF_GRAYED) || gui_ref_id(r->gray_graphic) != 0;
    if ((r->gui_flags & GF_ENABLED) && shows) {
        // A positive answer means that the picture changed, and asks for a redraw. The graphic may
        // have ended the region meanwhile, so the flag goes to a record looked up afresh.
        if (send_message1(graphic, gui_sel.GUI_graphic_update, id) > 0)
            if (region_instance* const still = region_of(id))
                still->gui_flags |= GF_REDRAW;
    }
    return id;
}

int32_t region_graphic_free(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    const region_instance* const r = region_of(id);
    if (!r)
        return 0;
    const int32_t graphic = gui_ref_id(r->graphic);
    if (!region_of(graphic))
        send_message1(graphic, gui_sel.GUI_graphic_free, region);
    return id;
}

// The caller must provide room for four int32_t values, written in the order x, y, w, h.
// region_move reads the same order, so a rectangle taken here can be changed and handed back.
int32_t region_get_area(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    const region_instance* const r = region_of(id);
    auto* const values = reinterpret_cast<int32_t*>(out);
    if (!r || !values)
        return 0;
    values[0] = r->area.x;
    values[1] = r->area.y;
    values[2] = r->area.w;
    values[3] = r->area.h;
    return id;
}

int32_t region_redraw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    r->gui_flags |= GF_REDRAW;
    send_to_children(id, gui_sel.GUI_redraw, 0, false);
    return id;
}

// No redraw is asked for here: swap_gray sees the changed flag at the next update of an enabled
// region, swaps the graphic and sets GF_REDRAW itself.
int32_t region_grayed(int32_t id, intptr_t on, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    set_flag(r, GF_GRAYED, on != 0);
    return id;
}

// The flag has the opposite sense of the argument: 0 sets GF_INACTIVE, any other value clears it.
int32_t region_active(int32_t id, intptr_t on, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    set_flag(r, GF_INACTIVE, on == 0);
    r->gui_flags |= GF_REDRAW;
    return id;
}

int32_t region_sound_end(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!region_of(id))
        return 0;
    region_run_event(id, GUI_EV_SOUND_END);
    return id;
}

// The base class takes the manager first; the load action runs after that, and not at all when the
// base class answers 0.
int32_t region_manager(int32_t id, intptr_t manager, intptr_t, intptr_t)
{
    if (call_inherited1(gui_base_class, id, manager) == 0)
        return 0;
    region_run_event(id, GUI_EV_LOAD);
    return id;
}

int32_t region_set_dummy(int32_t id, intptr_t value, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    r->dummy = static_cast<int32_t>(value);
    return id;
}

int32_t region_get_dummy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const region_instance* const r = region_of(id);
    return r ? r->dummy : 0;
}

// An unchanged rectangle answers 0 and causes no repaint. Otherwise the old area is saved before
// it is overwritten, since report_repaint needs both. Children are not moved along.
int32_t region_move(int32_t id, intptr_t rect_word, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    const auto* const values = reinterpret_cast<const int32_t*>(rect_word);
    if (!r || !values)
        return 0;
    const gui_rect moved = {values[0], values[1], values[2], values[3]};
    if (moved.x == r->area.x && moved.y == r->area.y && moved.w == r->area.w && moved.h == r->area.h)
        return 0;
    r->old_area = r->area;
    r->area = moved;
    r->gui_flags |= GF_MOVED | GF_REDRAW;
    return id;
}

// Numbers the tree from the parent down. With the counter at 5 the region gets 5, its first child
// 6, that child's children the next numbers, and then the second child follows. The counter is
// shared through the pointer. A region with GF_OWN_LAYER keeps its layer and uses up no number,
// but is registered as well.
int32_t region_make_layers(int32_t id, intptr_t counter_word, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    auto* const counter = reinterpret_cast<int32_t*>(counter_word);
    if (!r || !counter)
        return 0;
    if (!(r->gui_flags & GF_OWN_LAYER))
        r->layer = (*counter)++;
    if (r->manager)
        send_message2(r->manager, gui_sel.GUI_register_layer, id, r->layer);
    send_to_children(id, gui_sel.GUI_make_layers, counter_word, true);
    return id;
}

// A disabled region is not put to the manager itself, but the message still goes on to its
// children.
int32_t region_construction(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const region_instance* const r = region_of(id);
    if (!r)
        return 0;
    if (r->manager && (r->gui_flags & GF_ENABLED))
        send_message1(r->manager, gui_sel.GUI_check_update, id);
    send_to_children(id, gui_sel.GUI_construction, 0, false);
    return id;
}

int32_t region_graphic_direct(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const region_instance* const r = region_of(id);
    const int32_t graphic = r ? gui_ref_id(r->graphic) : 0;
    return graphic ? send_message0(graphic, gui_sel.GUI_graphic_direct) : 0;
}
