// Research allocation: r_d_onoff, the button of one research project that shows its description, funding
// and status; r_d_group, the group that hides projects by research state, lays funding between the pool
// and the chosen project, and steps past hidden members.
#pragma once

#include <cstdint>

#include "gui/widgets/group.h"
#include "gui/widgets/onoff.h"

struct ListNode;
struct class_record;

// GUI texts of the research screen.
constexpr int RD_TEXT_AMOUNT = 9;         // after a project's funding
constexpr int RD_TEXT_NOT_STARTED = 10;   // no turn of work done yet
constexpr int RD_TEXT_FINISHING = 11;     // less left than one turn's funding
constexpr int RD_TEXT_FALLING_BACK = 12;  // more left than before the last turn
constexpr int RD_TEXT_STAGE_FIRST = 13;   // 13 to 17: the turn's progress in fifths, least first
constexpr int RD_TEXT_CONTRIBUTIONS = 18;

struct r_d_onoff_instance : onoff_instance {
    int32_t project;  // -1: none
    int32_t diff;     // ":diff": a plus or minus button, which shows no project
};

struct r_d_group_instance : group_instance {
    ListNode* hidden;   // gui_ref items of the members hidden on the last entry
    int32_t aval;       // ":aval": the research screen's allocation group
    int32_t hud_group;  // ":hud_group"
};

extern class_record* r_d_onoff_class;
extern class_record* r_d_group_class;

// Declare r_d_onoff (after OnOff) and r_d_group (after Group) with their selectors.
class_record* r_d_onoff_declare_class();
class_record* r_d_group_declare_class();

r_d_onoff_instance* r_d_onoff_of(int32_t id);
r_d_group_instance* r_d_group_of(int32_t id);

// The status text of a project: the GUI text number, by the first rule that holds.
int rd_status_text(int project);

// r_d_onoff's handlers.
int32_t r_d_onoff_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t r_d_onoff_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t r_d_onoff_get_r_d_index(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t r_d_onoff_set_r_d_index(int32_t id, intptr_t index, intptr_t, intptr_t);
int32_t r_d_onoff_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t r_d_onoff_on(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t r_d_onoff_off(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t r_d_onoff_alter_allocation(int32_t id, intptr_t change, intptr_t, intptr_t);

// r_d_group's handlers.
int32_t r_d_group_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t r_d_group_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t r_d_group_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t r_d_group_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t r_d_group_alter_allocation(int32_t id, intptr_t change, intptr_t, intptr_t);
int32_t r_d_group_change_item(int32_t id, intptr_t direction, intptr_t, intptr_t);
int32_t r_d_group_next_on(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t r_d_group_prev_on(int32_t id, intptr_t, intptr_t, intptr_t);
