// drop: a slot of a HUD layout on the HUD configuration screen: it shows the instrument placed in it,
// reads and writes its slot of the current layout and can itself be dragged from.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/region/region.h"

struct class_record;

// Item types from here on belong in middle slots, those below in ordinary slots.
constexpr int32_t HUD_MIDDLE_TYPE_FIRST = 100;

// The region's dummy holds the type shown, -1 when empty.
struct drop_instance : region_instance {
    int32_t hud_pos;      // ":hud_pos_id", 0 to 19
    int32_t dragging;     // 1 from a press on the slot until the drag ends
    int32_t middle;       // ":middle": takes types from 100 on and counts its item as picked
    int32_t no_drag;      // ":nodrag"
    gui_ref drag_cursor;  // ":drag"
    gui_ref source;       // the item placed here
    int32_t value;        // the slot's own stored value (the item's sub-item when placed), -1 for none
    int32_t unshown;      // 1: the slot keeps a layout entry whose item is not on the screen
};

extern class_record* drop_class;

// Declares drop (after sRegion) with its selectors.
class_record* drop_declare_class();

// The record of a live drop, or none.
drop_instance* drop_of(int32_t id);

// drop's handlers.
int32_t drop_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drop_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t drop_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drop_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drop_get_hud_object(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drop_set_hud_object(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drop_can_drop(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drop_drop(int32_t id, intptr_t item, intptr_t, intptr_t);
int32_t drop_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t drop_get_graphic(int32_t id, intptr_t, intptr_t, intptr_t);
