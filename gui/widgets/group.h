// Group: a region whose on/off buttons report their state to it; it keeps them in an on and an off
// list, limits how many are on at once (one by default: radio buttons) and steps through them.
#pragma once

#include <cstdint>

#include "gui/region/region.h"

struct ListNode;
struct class_record;

// Members on at once unless the script says otherwise.
constexpr int32_t GROUP_DEFAULT_MAX_ON = 1;

// The lists hold member references (gui_ref items, see guiref.h); they do not own the members.
struct group_instance : region_instance {
    ListNode* on_list;   // members that are on, the most recently turned on first; none until first used
    ListNode* off_list;  // members that are off, the most recently turned off first
    int32_t max_on;
};

extern class_record* group_class;

// Declares Group (after sRegion) with its selectors.
class_record* group_declare_class();

// The record of a live Group (or subclass), or none.
group_instance* group_of(int32_t id);

// Group's handlers.
int32_t group_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t group_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_draw(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_focus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_unfocus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t group_im_on(int32_t id, intptr_t member, intptr_t, intptr_t);
int32_t group_im_off(int32_t id, intptr_t member, intptr_t, intptr_t);
int32_t group_on(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_off(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_get_on(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_get_off(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_max_on(int32_t id, intptr_t n, intptr_t, intptr_t);
int32_t group_num_on(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_num_off(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_enable(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_disable(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_grayed(int32_t id, intptr_t flag, intptr_t, intptr_t);
int32_t group_next_on(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t group_prev_on(int32_t id, intptr_t, intptr_t, intptr_t);
