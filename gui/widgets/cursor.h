// sCursor: a mouse pointer shape: a region whose graphic the mouse draws at the pointer, with a hot
// spot, and which can make itself the mouse's default cursor.
#pragma once

#include <cstdint>

#include "gui/region/region.h"

struct class_record;

struct cursor_instance : region_instance {
    int32_t hot_x, hot_y;           // the pointer's position inside the cursor's area
    int32_t hot_width, hot_height;  // reported with the hot spot; set by subclasses
    int32_t is_default;             // becomes the mouse's default cursor
};

// What GUI_get_hot_area fills: hot x, hot y, hot width, hot height.
constexpr int32_t CURSOR_HOT_AREA_WORDS = 4;

extern class_record* cursor_class;

// Declares sCursor (after sRegion) with its selectors.
class_record* cursor_declare_class();

// The record of a live sCursor (or subclass), or none.
cursor_instance* cursor_of(int32_t id);

// sCursor's handlers.
int32_t cursor_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t cursor_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t cursor_manager(int32_t id, intptr_t manager, intptr_t, intptr_t);
int32_t cursor_kill(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t cursor_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t cursor_get_hot_area(int32_t id, intptr_t out, intptr_t, intptr_t);
