// Research allocation: r_d_onoff, the button of one research project that shows its description, funding
// and status; r_d_group, the group that hides projects by research state, lays funding between the pool
// and the chosen project, and steps past hidden members.
#include "game/screens/rdalloc.h"

#include <cstdio>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/screens/drag.h"
#include "game/shell/guiport.h"
#include "game/strategy/planets.h"
#include "game/strategy/research.h"
#include "game/texts/guitext.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "gui/core/guiref.h"
#include "gui/core/guisel.h"

// Shows research projects as buttons and moves funding between them and a common pool. On entry a
// button works out which project it stands for, then the group hides the members that do not apply
// and switches the remaining chosen ones off and on to rewrite their texts. A change of funding
// goes to the group, which checks the pool, passes the change to the member that is on and books
// the pool after the member has accepted. Shares, pool and progress live in the campaign state;
// the texts on the screen are copies that have to be written again after a change.
class_record* r_d_onoff_class = nullptr;
class_record* r_d_group_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding r_d_onoff_bindings[] = {
    {"reset", 1, r_d_onoff_reset},
    {"fd_read", 2, r_d_onoff_fd_read},
    {"get_r_d_index", 1, r_d_onoff_get_r_d_index},
    {"set_r_d_index", 2, r_d_onoff_set_r_d_index},
    {"GUI_enter", 1, r_d_onoff_enter},
    {"GUI_on", 1, r_d_onoff_on},
    {"GUI_off", 1, r_d_onoff_off},
    {"alter_allocation", 2, r_d_onoff_alter_allocation},
};
constexpr Binding r_d_group_bindings[] = {
    {"reset", 1, r_d_group_reset},
    {"destroy", 1, r_d_group_destroy},
    {"fd_read", 2, r_d_group_fd_read},
    {"GUI_enter", 1, r_d_group_enter},
    {"alter_allocation", 2, r_d_group_alter_allocation},
    {"change_item", 2, r_d_group_change_item},
    {"GUI_next_on", 1, r_d_group_next_on},
    {"GUI_prev_on", 1, r_d_group_prev_on},
};

// Lies outside the range valid_project() accepts, so a button without a project shows no texts and
// refuses funding.
constexpr int32_t NO_PROJECT = -1;
constexpr int32_t MINIMUM_SHARE = 5;  // a share never goes below this
constexpr int32_t CONTRIBUTION_SCALE = 100;
constexpr int32_t CONTRIBUTIONS_DUMMY = 1;  // the button that also shows the total contribution
constexpr int32_t ALIEN_PROJECT_DUMMY = 3;  // a research button shown only once the aliens have come
constexpr int32_t ALIEN_ITEM_DUMMY = 10;    // an equipment item shown only once the aliens have come
constexpr int32_t STAGE_COUNT = 5;
constexpr int32_t TEXT_SIZE = 192;
constexpr char BLANK_TEXT[] = "  ";
// The research screen's line that tells why a change of funding did nothing.
constexpr char MESSAGE[] = "rd_message";
constexpr char NO_PROJECT_TEXT[] = "CHOOSE A PROJECT, THEN MORE OR LESS";
constexpr char POOL_EMPTY_TEXT[] = "THE POOL HAS NO MORE TO GIVE";
constexpr char POOL_FULL_TEXT[] = "THE POOL CAN HOLD NO MORE";
constexpr char LOWEST_SHARE_TEXT[] = "THIS PROJECT IS AT ITS LOWEST FUNDING";
constexpr char HIGHEST_SHARE_TEXT[] = "THIS PROJECT CAN TAKE NO MORE";

// Filled by r_d_group_declare_class(); the group's handlers send these, so it has to run before
// them.
struct RdSelectors {
    Symbol* alter_allocation = nullptr;
    Symbol* change_item = nullptr;
    Symbol* next_on = nullptr;
    Symbol* prev_on = nullptr;
};
RdSelectors rds;

// An index without a text gives an empty string, as the result goes straight into a "%s".
const char* gui_text(int index) { return gui_texts.text[index] ? gui_texts.text[index] : ""; }

// Checked before a project number is turned into an offset in the campaign state.
bool valid_project(int32_t project) { return project >= 0 && project < RD_PROJECT_COUNT; }

uint16_t project_u16(int32_t project, size_t field) { return campaign_read_u16(rd_project_offset(project) + field); }

int32_t contribution() { return strat_total_contribution(); }

void set_text(const char* name, const char* text) { gui_set_text(name, text); }

// Puts a text on the screen's message line, when the screen has one.
void tell(const char* text)
{
    if (gui_find(MESSAGE))
        set_text(MESSAGE, text);
}

// The amount is the project's share times the total contribution: a share of 5 with a contribution
// of 20 shows 100.
void show_allocation(int32_t project)
{
    char text[TEXT_SIZE];
    std::snprintf(text, sizeof text, "%d %s", project_u16(project, RD_ALLOCATION) * contribution(),
                  gui_text(RD_TEXT_AMOUNT));
    set_text("project_allocation", text);
}

// The pool counts in the same shares as the projects, so it is multiplied by the contribution as
// well.
void show_pool()
{
    char text[TEXT_SIZE];
    std::snprintf(text, sizeof text, "%d %s", contribution() * campaign_read_i16(CS_RESEARCH_POOL),
                  gui_text(RD_TEXT_CONTRIBUTIONS));
    set_text("alloction_pool", text);
}

// The project's texts: description, funding and status.
void show_project(int32_t project)
{
    char text[RD_DESCRIPTION_SIZE];
    campaign_read_text(rd_project_offset(project) + RD_DESCRIPTION, RD_DESCRIPTION_SIZE, text);
    set_text("project_description", text);
    show_allocation(project);
    set_text("project_status", gui_text(rd_status_text(project)));
}

// A member's research project and its dummy.
struct MemberInfo {
    int32_t project;
    int32_t dummy;
};

// The project is asked for by message, so a member need not be an r_d_onoff. The dummy comes from
// its region and is 0 without one.
MemberInfo member_info(int32_t member)
{
    const region_instance* const r = region_of(member);
    return {send_message0(member, drag_sel.get_r_d_index), r ? r->dummy : 0};
}

bool aliens_absent() { return campaign_read_i32(CS_ALIEN_STATE) == 0; }

// Whether the group hides a member on entry.
bool hides(const r_d_group_instance* g, const MemberInfo& m)
{
    // An "aval" group keeps the active projects, other groups the completed ones. While the aliens
    // are absent each sort also hides its one alien entry, recognised by its dummy, unless the
    // group is a ":hud_group".
    if (g->aval)
        return !rd_project_active(m.project) || (aliens_absent() && m.dummy == ALIEN_PROJECT_DUMMY && !g->hud_group);
    return !rd_project_complete(m.project) || (aliens_absent() && m.dummy == ALIEN_ITEM_DUMMY && !g->hud_group);
}

// Whether a step lands on a member that the step passes over.
bool passed_over(const r_d_group_instance* g, int32_t member)
{
    const MemberInfo m = member_info(member);
    return !rd_project_complete(m.project) || (aliens_absent() && m.dummy == ALIEN_ITEM_DUMMY && !g->hud_group);
}

// The group's chosen member, or 0 when none is on.
int32_t first_on(int32_t id)
{
    const r_d_group_instance* const g = r_d_group_of(id);
    if (!g || !g->on_list)
        return 0;
    const std::vector<int32_t> on = gui_ref_list_ids(g->on_list);
    return on.empty() ? 0 : on.front();
}

// Members on and off together. Hidden ones are in neither list, so they do not count; step() uses
// the number as its bound.
int32_t member_count(int32_t id)
{
    const r_d_group_instance* const g = r_d_group_of(id);
    return g ? gui_ref_list_count(g->on_list) + gui_ref_list_count(g->off_list) : 0;
}

void show_hidden_again(int32_t id)
{
    r_d_group_instance* const g = r_d_group_of(id);
    if (!g || !g->hidden)
        return;
    // The ids are copied and the list emptied before messages go out, so hide_members() can fill
    // it afresh from the present state of research.
    const std::vector<int32_t> hidden = gui_ref_list_ids(g->hidden);
    list_clear(g->hidden);
    for (const int32_t member : hidden) {
        send_message0(member, gui_sel.GUI_enable);
        send_message0(member, drag_sel.off);
    }
}

// A hidden project button's name goes too: its entry may have written it before the group hid it.
void clear_overlay(int32_t member)
{
    const region_instance* const r = region_of(member);
    if (!r)
        return;
    char overlay[TEXT_SIZE];
    // A member with dummy 3 has its name in "rd_project_3_overlay", the text that
    // r_d_onoff_enter() writes.
    std::snprintf(overlay, sizeof overlay, "rd_project_%d_overlay", r->dummy);
    if (gui_find(overlay))
        set_text(overlay, " ");
}

void hide_members(int32_t id)
{
    r_d_group_instance* g = r_d_group_of(id);
    if (!g)
        return;
    // The loop runs over a copy of both lists, because it takes members out of them as it goes.
    std::vector<int32_t> members = gui_ref_list_ids(g->on_list);
    const std::vector<int32_t> off = gui_ref_list_ids(g->off_list);
    members.insert(members.end(), off.begin(), off.end());
    for (const int32_t member : members) {
        if (!(g = r_d_group_of(id)) || !hides(g, member_info(member)))
            continue;
        // The member is switched off while it is still in the group's lists, and is taken out of
        // them afterwards. The group is looked up again because the two messages may run other
        // handlers.
        send_message0(member, drag_sel.off);
        send_message0(member, gui_sel.GUI_disable);
        if (!(g = r_d_group_of(id)))
            return;
        if (g->aval)
            clear_overlay(member);
        gui_ref_list_remove(g->on_list, member);
        gui_ref_list_remove(g->off_list, member);
        if (!g->hidden)
            g->hidden = list_create();
        list_push_back(gui_ref_item(gui_ref_of(member)), g->hidden);
    }
}

// The members that are on are switched off and on again, so their texts are written anew.
void refresh_on_members(int32_t id)
{
    // Needed after hide_members(): a hidden r_d_onoff that is switched off blanks the shared
    // description, funding and status, which may belong to a member that stays on.
    const r_d_group_instance* const g = r_d_group_of(id);
    if (!g)
        return;
    for (const int32_t member : gui_ref_list_ids(g->on_list)) {
        send_message0(member, drag_sel.off);
        send_message0(member, drag_sel.on);
    }
}

// Takes the inherited step, then repeats it while it lands on a member to pass over. The repeats
// go to the parent class's handler, as sending the selector to the group itself would enter this
// function again. The member count bounds them: with 4 members there are at most 4 repeats, so a
// group with nothing to stop at still comes to an end. The result is that of the first step.
int32_t step(int32_t id, class_record* parent_class, const Symbol* selector)
{
    const int32_t result = call_inherited0(parent_class, id);
    for (int32_t left = member_count(id); left > 0; --left) {
        const r_d_group_instance* const g = r_d_group_of(id);
        const int32_t member = first_on(id);
        if (!g || !member || !passed_over(g, member))
            break;
        send_class_message0(parent_class, id, selector);
    }
    return result;
}
}  // namespace

// The cases are tried in order and the first that holds wins. With a share of 5 and a contribution
// of 20 the funding is 100, so a project with 80 remaining is finishing even if its remaining work
// has grown; with exactly 100 remaining it is not.
int rd_status_text(int project)
{
    if (!valid_project(project))
        return RD_TEXT_NOT_STARTED;
    const int32_t previous = project_u16(project, RD_PREVIOUS_REMAINING);
    const int32_t remaining = project_u16(project, RD_REMAINING);
    if (previous == 0)
        return RD_TEXT_NOT_STARTED;
    if (remaining < project_u16(project, RD_ALLOCATION) * contribution())
        return RD_TEXT_FINISHING;
    if (remaining > previous)
        return RD_TEXT_FALLING_BACK;
    const int turn = campaign_read_i16(CS_CAMPAIGN_TURN);
    // The cost table has one entry for each of RD_COST_TURNS turns; a negative turn takes the
    // first entry and a turn beyond the end takes the last.
    const int turn_index = turn < 0 ? 0 : (turn >= RD_COST_TURNS ? RD_COST_TURNS - 1 : turn);
    // The entries are 16 bits wide, hence two bytes for each turn.
    const int32_t cost = project_u16(project, RD_COST + 2 * static_cast<size_t>(turn_index));
    const int32_t progress = project_u16(project, RD_PROGRESS);
    // The stage is the number of fifths of the cost that progress has passed. For a cost of 1000
    // the marks are 200, 400, 600 and 800: progress of 450 gives stage 2, and exactly 200 still
    // gives stage 0.
    int stage = 0;
    for (int fifth = 1; fifth < STAGE_COUNT; ++fifth)
        if (progress > fifth * cost / STAGE_COUNT)
            stage = fifth;
    return RD_TEXT_STAGE_FIRST + stage;
}

class_record* r_d_onoff_declare_class()
{
    gui_selectors_lookup();
    // The handlers and the member look-ups send selectors from drag_sel, so these are looked up
    // before the class exists.
    drag_selectors_lookup();
    r_d_onoff_class = new_class(sizeof(class_record), "r_d_onoff", sizeof(r_d_onoff_instance), onoff_class);
    if (!r_d_onoff_class)
        STOP_HERE();
    for (const Binding& binding : r_d_onoff_bindings)
        declare_method(r_d_onoff_class, binding.selector, binding.arity, binding.handler);
    return r_d_onoff_class;
}

class_record* r_d_group_declare_class()
{
    gui_selectors_lookup();
    drag_selectors_lookup();
    rds.alter_allocation = getsym("alter_allocation");
    rds.change_item = getsym("change_item");
    rds.next_on = getsym("GUI_next_on");
    rds.prev_on = getsym("GUI_prev_on");
    r_d_group_class = new_class(sizeof(class_record), "r_d_group", sizeof(r_d_group_instance), group_class);
    if (!r_d_group_class)
        STOP_HERE();
    for (const Binding& binding : r_d_group_bindings)
        declare_method(r_d_group_class, binding.selector, binding.arity, binding.handler);
    return r_d_group_class;
}

r_d_onoff_instance* r_d_onoff_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, r_d_onoff_class))
        return nullptr;
    return static_cast<r_d_onoff_instance*>(handle->instance);
}

r_d_group_instance* r_d_group_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, r_d_group_class))
        return nullptr;
    return static_cast<r_d_group_instance*>(handle->instance);
}

int32_t r_d_onoff_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(onoff_class, id);
    if (r_d_onoff_instance* const b = r_d_onoff_of(id)) {
        b->project = NO_PROJECT;
        b->diff = 0;
    }
    return result;
}

// ":diff" counts by its presence. Such a button keeps the index it was given, and its entry, on
// and off handlers leave the project texts alone.
int32_t r_d_onoff_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    const int32_t result = call_inherited1(onoff_class, id, block_word);
    r_d_onoff_instance* const b = r_d_onoff_of(id);
    if (!b || !block)
        return result;
    if (param_find_keyword(block, ":r_d_index"))
        param_read_int(block, &b->project);
    if (param_find_keyword(block, ":diff"))
        b->diff = 1;
    return result;
}

int32_t r_d_onoff_get_r_d_index(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const r_d_onoff_instance* const b = r_d_onoff_of(id);
    return b ? b->project : NO_PROJECT;
}

int32_t r_d_onoff_set_r_d_index(int32_t id, intptr_t index, intptr_t, intptr_t)
{
    if (r_d_onoff_instance* const b = r_d_onoff_of(id))
        b->project = static_cast<int32_t>(index);
    return id;
}

int32_t r_d_onoff_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    r_d_onoff_instance* const b = r_d_onoff_of(id);
    if (b && !b->diff) {
        char text[TEXT_SIZE];
        const int32_t dummy = b->dummy;
        if (dummy == CONTRIBUTIONS_DUMMY) {
            std::snprintf(text, sizeof text, "%d %s", contribution() * CONTRIBUTION_SCALE,
                          gui_text(RD_TEXT_CONTRIBUTIONS));
            set_text("contributions_level", text);
        }
        // The project is worked out anew on entry, since the nth active project can change as
        // research goes on. It replaces an index read from the block or set by message.
        const int32_t project = rd_nth_active(dummy);
        if (r_d_onoff_instance* const still = r_d_onoff_of(id))
            still->project = project;
        char overlay[TEXT_SIZE];
        std::snprintf(overlay, sizeof overlay, "rd_project_%d_overlay", dummy);
        // Without a valid project the name is left as it stands; a group with ":aval" clears it
        // when it hides the button.
        if (valid_project(project) && gui_find(overlay)) {
            campaign_read_text(rd_project_offset(project) + RD_NAME, RD_NAME_SIZE, text);
            set_text(overlay, text);
        }
    }
    // The inherited entry comes last, when the project is already in place.
    return call_inherited0(onoff_class, id);
}

int32_t r_d_onoff_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // If the inherited handler returns 0 the texts stay untouched.
    if (!call_inherited0(onoff_class, id))
        return 0;
    const r_d_onoff_instance* const b = r_d_onoff_of(id);
    if (b && !b->diff && valid_project(b->project)) {
        show_project(b->project);
        // Choosing a project wipes the reason given for an earlier refused change.
        tell(BLANK_TEXT);
    }
    return id;
}

int32_t r_d_onoff_off(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!call_inherited0(onoff_class, id))
        return 0;
    const r_d_onoff_instance* const b = r_d_onoff_of(id);
    if (b && !b->diff) {
        // Two blanks take the place of the three project texts, so nothing of the former choice
        // stays on the screen.
        set_text("project_description", BLANK_TEXT);
        set_text("project_allocation", BLANK_TEXT);
        set_text("project_status", BLANK_TEXT);
    }
    return id;
}

int32_t r_d_onoff_alter_allocation(int32_t id, intptr_t change, intptr_t, intptr_t)
{
    const r_d_onoff_instance* const b = r_d_onoff_of(id);
    if (!b || !valid_project(b->project))
        return 0;
    const size_t field = rd_project_offset(b->project) + RD_ALLOCATION;
    // The sum is made in 64 bits and checked against both ends before it is cut to 16. A share of
    // 10 changed by -5 becomes 5 and is accepted; a further -5 would give 0, below the minimum,
    // and is refused with nothing written.
    const int64_t share = int64_t{campaign_read_u16(field)} + change;
    if (share < MINIMUM_SHARE || share > UINT16_MAX)
        return 0;
    campaign_write_u16(field, static_cast<uint16_t>(share));
    show_allocation(b->project);
    // The 1 tells r_d_group_alter_allocation() that the share has changed and the pool may be
    // booked.
    return 1;
}

int32_t r_d_group_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(group_class, id);
    if (r_d_group_instance* const g = r_d_group_of(id)) {
        // The group owns this list; r_d_group_destroy() gives it back.
        g->hidden = list_create();
        g->aval = g->hud_group = 0;
    }
    return result;
}

int32_t r_d_group_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (r_d_group_instance* const g = r_d_group_of(id); g && g->hidden) {
        list_destroy(g->hidden);
        // Set to null so that nothing run by the inherited destroy finds the list that has just
        // gone.
        g->hidden = nullptr;
    }
    return call_inherited0(group_class, id);
}

// Both keywords count by their presence alone and take no value.
int32_t r_d_group_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    const int32_t result = call_inherited1(group_class, id, block_word);
    r_d_group_instance* const g = r_d_group_of(id);
    if (!g || !block)
        return result;
    if (param_find_keyword(block, ":aval"))
        g->aval = 1;
    if (param_find_keyword(block, ":hud_group"))
        g->hud_group = 1;
    return result;
}

int32_t r_d_group_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The order matters. Members hidden on the last visit come back first, so the inherited entry
    // finds them enabled. That entry lets the buttons find their projects, and hide_members()
    // judges by those, so it has to follow; the texts are refreshed once the hiding is done.
    show_hidden_again(id);
    const int32_t result = call_inherited0(group_class, id);
    hide_members(id);
    refresh_on_members(id);
    if (const r_d_group_instance* const g = r_d_group_of(id); g && g->aval)
        show_pool();
    return result;
}

// A positive change moves funding from the pool to the chosen project. With a pool of 10 and a
// share of 20, a change of 5 leaves 5 in the pool and 25 in the project; a change of -5 gives 15
// and 15. Groups without ":aval" do nothing.
int32_t r_d_group_alter_allocation(int32_t id, intptr_t change, intptr_t, intptr_t)
{
    const r_d_group_instance* const g = r_d_group_of(id);
    if (!g || !g->aval)
        return 0;
    // A change refused is told on the message line; one made clears it.
    const int32_t pool = campaign_read_i16(CS_RESEARCH_POOL);
    const int32_t member = first_on(id);
    if (!member) {
        tell(NO_PROJECT_TEXT);
        return 0;
    }
    // The pool is tested before the member is asked, because the member writes its new share at
    // once. The upper bound is what the pool's signed 16-bit field can hold.
    if (int64_t{pool} - change < 0 || int64_t{pool} - change > INT16_MAX) {
        tell(int64_t{pool} - change < 0 ? POOL_EMPTY_TEXT : POOL_FULL_TEXT);
        return 0;
    }
    if (!send_message1(member, rds.alter_allocation, change)) {
        tell(change < 0 ? LOWEST_SHARE_TEXT : HIGHEST_SHARE_TEXT);
        return 0;
    }
    // Booked after the member has accepted, so a refused change leaves share and pool as they were
    // and their sum stays the same.
    campaign_write_i16(CS_RESEARCH_POOL, static_cast<int16_t>(pool - change));
    show_pool();
    tell(BLANK_TEXT);
    return 1;
}

// Passes the direction on to the member that is on and returns its answer, or 0 when no member is
// on.
int32_t r_d_group_change_item(int32_t id, intptr_t direction, intptr_t, intptr_t)
{
    if (const int32_t member = first_on(id))
        return send_message1(member, rds.change_item, direction);
    return 0;
}

int32_t r_d_group_next_on(int32_t id, intptr_t, intptr_t, intptr_t) { return step(id, group_class, rds.next_on); }

int32_t r_d_group_prev_on(int32_t id, intptr_t, intptr_t, intptr_t) { return step(id, group_class, rds.prev_on); }
