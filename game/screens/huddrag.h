// Hud_Drag: a HUD instrument of the HUD configuration screen: a Drag holding a list of picture files, of
// which it shows one; the screen steps through them or picks one by number.
#pragma once

#include <cstdint>

#include "game/screens/drag.h"

struct ListNode;
struct class_record;

struct hud_drag_instance : drag_instance {
    ListNode* items;  // owned copies of the picture file names, in script order; none before fd_read
    int32_t current;  // 0-based number of the item shown; -1 for none
};

extern class_record* hud_drag_class;

// Declares Hud_Drag (after Drag) with its selectors.
class_record* hud_drag_declare_class();

// The record of a live Hud_Drag, or none.
hud_drag_instance* hud_drag_of(int32_t id);

// The picture file of the item shown, or none.
const char* hud_drag_current_file(int32_t id);
// The picture file of item n, or none outside the list.
const char* hud_drag_item_file(int32_t id, int32_t n);
// The number of items.
int32_t hud_drag_item_count(int32_t id);

// Hud_Drag's handlers.
int32_t hud_drag_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t hud_drag_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t hud_drag_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t hud_drag_pick_sub(int32_t id, intptr_t n, intptr_t, intptr_t);
int32_t hud_drag_change_item(int32_t id, intptr_t direction, intptr_t, intptr_t);
int32_t hud_drag_get_picked(int32_t id, intptr_t, intptr_t, intptr_t);
