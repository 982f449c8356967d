// Group: a region whose on/off buttons report their state to it; it keeps them in an on and an off
// list, limits how many are on at once (one by default: radio buttons) and steps through them.
#include "gui/widgets/group.h"

#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "gui/core/guiref.h"
#include "gui/core/guiresult.h"
#include "gui/core/guisel.h"

// Tracks which member buttons are on and enforces a limit. The lists change mainly through
// reports: the group tells a member to turn on or off, and the member's GUI_im_on or GUI_im_off
// message, arriving while the group is still sending, moves it between the lists. New entries go
// to the front, so the front is the most recent and the back the oldest. As any send can change
// the lists or end the group, the code looks the group up again before using it further.
class_record* group_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding group_bindings[] = {
    {"reset", 1, group_reset},
    {"fd_read", 2, group_fd_read},
    {"destroy", 1, group_destroy},
    {"draw", 1, group_draw},
    {"GUI_focus", 1, group_focus},
    {"GUI_unfocus", 1, group_unfocus},
    {"GUI_handle_event", 2, group_handle_event},
    {"GUI_im_on", 2, group_im_on},
    {"GUI_im_off", 2, group_im_off},
    {"GUI_on", 1, group_on},
    {"GUI_off", 1, group_off},
    {"GUI_get_on", 1, group_get_on},
    {"GUI_get_off", 1, group_get_off},
    {"GUI_max_on", 2, group_max_on},
    {"GUI_num_on", 1, group_num_on},
    {"GUI_num_off", 1, group_num_off},
    {"GUI_enable", 1, group_enable},
    {"GUI_disable", 1, group_disable},
    {"GUI_grayed", 2, group_grayed},
    {"GUI_next_on", 1, group_next_on},
    {"GUI_prev_on", 1, group_prev_on},
};

// The members' selectors, looked up when the class is declared.
struct GroupState {
    Symbol* on = nullptr;
    Symbol* off = nullptr;
};
GroupState groups;

void make_lists(group_instance* g)
{
    // Lists are made at the first report, not at reset, so until then both are null and the
    // handlers must cope with that.
    if (!g->on_list)
        g->on_list = list_create();
    if (!g->off_list)
        g->off_list = list_create();
}

int32_t count(const ListNode* list) { return gui_ref_list_count(list); }

// The first and the last reference of a list; {0, 0} for an empty list or none.
gui_ref first_ref(const ListNode* list)
{
    return list && count(list) > 0 ? gui_item_ref(list_first(list)) : gui_ref{0, 0};
}

gui_ref last_ref(const ListNode* list)
{
    return list && count(list) > 0 ? gui_item_ref(list_last(list)) : gui_ref{0, 0};
}

// Moves a member that the list holds to its end.
void move_to_end(int32_t id, ListNode* group_instance::*list, gui_ref member)
{
    // The member is put back only if it was found and removed, so one that has meanwhile moved to
    // the other list does not end up in both.
    group_instance* const g = group_of(id);
    if (g && g->*list && gui_ref_id(member) && gui_ref_list_remove(g->*list, member.id))
        list_push_back(gui_ref_item(member), g->*list);
}

// Turns members of the on list off until it holds at most limit: the oldest first, or the most recent
// first. A member that is gone cannot turn off and is taken out of the list; one that does not leave
// the list when told to turn off ends the trimming. At most as many rounds as the list is long.
void trim_on_list(int32_t id, int32_t limit, bool oldest_first)
{
    const group_instance* g = group_of(id);
    if (!g || !g->on_list)
        return;
    // The number of rounds is fixed from the starting length, so members that turn on during the
    // trimming cannot keep it going for ever.
    for (int32_t rounds = count(g->on_list); rounds > 0; --rounds) {
        if (!(g = group_of(id)) || !g->on_list || count(g->on_list) <= limit)
            return;
        // The length before the message is kept to tell whether the member really left. With three
        // on and a limit of 1, two rounds shrink the list from 3 to 2 to 1, and the third returns
        // at the check above.
        const int32_t before = count(g->on_list);
        const gui_ref member = oldest_first ? last_ref(g->on_list) : first_ref(g->on_list);
        // A dead reference cannot receive a message, so the group takes it out itself and goes on
        // to the next.
        if (gui_ref_id(member) == 0) {
            list_remove(gui_ref_item(member), g->on_list);
            continue;
        }
        send_message0(member.id, groups.off);
        // Without this stop a member that refuses to turn off would be picked again in each
        // remaining round.
        if (!(g = group_of(id)) || !g->on_list || count(g->on_list) >= before)
            return;
    }
}

// Sends the selector (with the flag when given) to every child region, in order, while the walk holds.
void to_children(int32_t id, const Symbol* selector, const intptr_t* flag)
{
    const region_instance* const r = region_of(id);
    if (!r)
        return;
    // A child's handler may change or destroy this region, so the walk is checked after every
    // message and abandoned once it no longer holds.
    const region_walk walk = region_walk_begin(id);
    for (const int32_t child : gui_ref_list_ids(r->children)) {
        // The flag comes as a pointer so that a flag of 0 can be told apart from no flag at all.
        if (flag)
            send_message1(child, selector, *flag);
        else
            send_message0(child, selector);
        if (!region_walk_intact(walk))
            return;
    }
}

// Stepping needs a member to turn on, so an empty off list rules it out; an empty on list does
// not.
bool can_step(const group_instance* g) { return g && g->on_list && g->off_list && count(g->off_list) > 0; }
}  // namespace

class_record* group_declare_class()
{
    gui_selectors_lookup();
    groups.on = getsym("GUI_on");
    groups.off = getsym("GUI_off");
    group_class = new_class(sizeof(class_record), "Group", sizeof(group_instance), region_class);
    if (!group_class)
        STOP_HERE();
    for (const Binding& binding : group_bindings)
        declare_method(group_class, binding.selector, binding.arity, binding.handler);
    return group_class;
}

group_instance* group_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, group_class))
        return nullptr;
    return static_cast<group_instance*>(handle->instance);
}

int32_t group_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    group_instance* const g = group_of(id);
    if (!g)
        return 0;
    g->on_list = g->off_list = nullptr;
    g->max_on = GROUP_DEFAULT_MAX_ON;
    return id;
}

int32_t group_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    call_inherited1(region_class, id, block_word);
    group_instance* const g = group_of(id);
    if (!g || !block)
        return 0;
    // A :max of 0 means the default here, so a limit of 0 can only be set through GUI_max_on. A
    // negative value is kept and acts like 0 in group_im_on.
    if (param_find_keyword(block, ":max")) {
        int32_t max = 0;
        param_read_int(block, &max);
        g->max_on = max == 0 ? GROUP_DEFAULT_MAX_ON : max;
    }
    return id;
}

int32_t group_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    group_instance* const g = group_of(id);
    if (!g)
        return 0;
    // The pointers are cleared as well, so that a handler reached during the inherited destroy
    // finds no list instead of a freed one.
    for (ListNode** const list : {&g->on_list, &g->off_list}) {
        if (*list)
            list_destroy(*list);
        *list = nullptr;
    }
    return call_inherited0(region_class, id);
}

int32_t group_draw(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(region_class, id); }

int32_t group_focus(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(region_class, id); }

int32_t group_unfocus(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(region_class, id); }

int32_t group_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t)
{
    return call_inherited1(region_class, id, event);
}

int32_t group_im_on(int32_t id, intptr_t member_word, intptr_t, intptr_t)
{
    group_instance* g = group_of(id);
    const auto member = static_cast<int32_t>(member_word);
    const gui_ref ref = gui_ref_of(member);
    if (!g || ref.id == 0)
        return 0;
    make_lists(g);
    // A repeated report changes nothing, so the member keeps its place in the order and does not
    // become the most recent.
    if (gui_ref_list_contains(g->on_list, member))
        return id;
    gui_ref_list_remove(g->off_list, member);
    // At the limit (or above it), the member that has been on longest goes off to make room.
    if (g->max_on > 0)
        trim_on_list(id, g->max_on - 1, true);
    // The trimming made room for one: with a limit of 3 and three on, it went down to 2 and the
    // new member brings it back to 3. Its messages ran other code, hence the fresh lookup.
    if (!(g = group_of(id)))
        return 0;
    make_lists(g);
    // Checked again because during the trimming the new member may have gone, or have reported
    // itself on a second time.
    if (gui_ref_id(ref) && !gui_ref_list_contains(g->on_list, member))
        list_push_front(gui_ref_item(ref), g->on_list);
    // With a limit of 0 no member stays on, the new one included.
    if (g->max_on <= 0)
        trim_on_list(id, 0, true);
    return id;
}

int32_t group_im_off(int32_t id, intptr_t member_word, intptr_t, intptr_t)
{
    group_instance* const g = group_of(id);
    const auto member = static_cast<int32_t>(member_word);
    const gui_ref ref = gui_ref_of(member);
    if (!g || ref.id == 0)
        return 0;
    make_lists(g);
    // Taken off one list before it is put on the other, so a member is not in both. If it is
    // already in the off list it keeps its place there.
    gui_ref_list_remove(g->on_list, member);
    if (!gui_ref_list_contains(g->off_list, member))
        list_push_front(gui_ref_item(ref), g->off_list);
    return id;
}

int32_t group_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const group_instance* const g = group_of(id);
    if (!can_step(g))
        return 0;
    // Turns on the member that went off most recently. The group does not move it itself; that
    // happens when the member reports back through group_im_on.
    send_message0(gui_ref_id(first_ref(g->off_list)), groups.on);
    return 1;
}

int32_t group_off(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const group_instance* const g = group_of(id);
    if (!g || !g->on_list || !g->off_list || count(g->on_list) == 0)
        return 0;
    // The most recently turned-on member goes off, unlike in group_im_on, where the oldest makes
    // room.
    send_message0(gui_ref_id(first_ref(g->on_list)), groups.off);
    return 1;
}

int32_t group_get_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const group_instance* const g = group_of(id);
    // The caller gets the group's own list, which group_destroy frees, so it must not be kept
    // beyond the group. It is null before the first report.
    return gui_return_pointer(g ? g->on_list : nullptr);
}

int32_t group_get_off(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const group_instance* const g = group_of(id);
    return gui_return_pointer(g ? g->off_list : nullptr);
}

int32_t group_max_on(int32_t id, intptr_t n, intptr_t, intptr_t)
{
    group_instance* const g = group_of(id);
    if (!g)
        return 0;
    // A negative number only asks for the current limit and changes nothing.
    if (n < 0)
        return g->max_on;
    g->max_on = static_cast<int32_t>(n);
    // The new limit is already stored at this point; the 0 just says that there were no members to
    // trim.
    if (!g->on_list || !g->off_list)
        return 0;
    // The most recently turned-on members go off first.
    trim_on_list(id, g->max_on, false);
    return id;
}

int32_t group_num_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const group_instance* const g = group_of(id);
    return g ? count(g->on_list) : 0;
}

int32_t group_num_off(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const group_instance* const g = group_of(id);
    return g ? count(g->off_list) : 0;
}

int32_t group_enable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    to_children(id, gui_sel.GUI_enable, nullptr);
    // The children's handlers may have destroyed the group, so the id is returned only if it still
    // exists.
    return group_of(id) ? id : 0;
}

int32_t group_disable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    to_children(id, gui_sel.GUI_disable, nullptr);
    return group_of(id) ? id : 0;
}

int32_t group_grayed(int32_t id, intptr_t flag, intptr_t, intptr_t)
{
    call_inherited1(region_class, id, flag);
    // Passes the address of the flag, so that children receive a 0 too.
    to_children(id, gui_sel.GUI_grayed, &flag);
    return group_of(id) ? id : 0;
}

int32_t group_next_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const group_instance* const g = group_of(id);
    if (!can_step(g))
        return 0;
    // Both members are chosen before anything is sent, because the leaving one's report puts it at
    // the front of the off list, where it would be picked again at once.
    const gui_ref leaving = last_ref(g->on_list);
    const gui_ref coming = first_ref(g->off_list);
    if (gui_ref_id(leaving)) {
        send_message0(leaving.id, groups.off);
        // Moving it to the back makes the steps go round. With A on and B, C off, A leaves and the
        // off list becomes B, C, A; B turns on and C is next. Without the move A would be next,
        // and C would never get its turn.
        move_to_end(id, &group_instance::off_list, leaving);
    }
    send_message0(gui_ref_id(coming), groups.on);
    return 1;
}

int32_t group_prev_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const group_instance* const g = group_of(id);
    if (!can_step(g))
        return 0;
    // Takes the opposite ends from group_next_on, so that one step undoes the other.
    const gui_ref leaving = first_ref(g->on_list);
    const gui_ref coming = last_ref(g->off_list);
    send_message0(gui_ref_id(leaving), groups.off);
    if (gui_ref_id(coming)) {
        send_message0(coming.id, groups.on);
        // The report put the member at the front, but it belongs at the oldest end. With B, A on
        // and C, D off, a step forward gives C, B on and D, A off; stepping back turns C off and A
        // on, and this move restores the order B, A.
        move_to_end(id, &group_instance::on_list, coming);
    }
    return 1;
}
