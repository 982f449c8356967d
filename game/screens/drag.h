// Drag: a palette item (an on/off button) that is picked up with the mouse, shown under the pointer and
// dropped on a region that accepts it; and the steps of the drag protocol that every draggable shares.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/widgets/onoff.h"

struct class_record;
struct param_block;
struct Symbol;

// The protocol's selectors, sent between items, slots and groups by name.
struct DragSelectors {
    Symbol* can_drop = nullptr;       // 1: the pointer came over the receiver; at release: nonzero accepts
    Symbol* lost_drop = nullptr;      // 1: the pointer left the receiver, or the drag ended
    Symbol* drop = nullptr;           // 2: the item is placed; nonzero when placed
    Symbol* picked = nullptr;         // 1: placed in a counting slot
    Symbol* lost = nullptr;           // 1: taken out of a counting slot
    Symbol* get_graphic = nullptr;    // 1: the picture shown where the item is placed
    Symbol* get_picked = nullptr;     // 1: the value stored with the item in a HUD layout
    Symbol* get_r_d_index = nullptr;  // 1: the item's research project
    Symbol* pick_sub = nullptr;       // 2: restores a stored value
    Symbol* reload_file = nullptr;    // GUI_graphic_reload_file of a graphic: path, file
    Symbol* graphic_play = nullptr;   // GUI_graphic_play of an animation: from, to
    Symbol* on = nullptr;             // GUI_on
    Symbol* off = nullptr;            // GUI_off
    Symbol* max_on = nullptr;         // GUI_max_on
};
extern DragSelectors drag_sel;

// Looks the protocol's selectors up (each declaring routine calls it, after gui_selectors_lookup).
void drag_selectors_lookup();

struct drag_instance : onoff_instance {
    int32_t dragging;      // 1 from a press on the item until the drag ends
    gui_ref drag_cursor;   // ":drag": the cursor shown while dragging
    int32_t picked_count;  // counting slots that hold the item
    gui_ref candidate;     // the last region sent can_drop
    int32_t research_index;
};

extern class_record* drag_class;

// Declares Drag (after OnOff) with its selectors.
class_record* drag_declare_class();

// The record of a live Drag (or subclass), or none.
drag_instance* drag_of(int32_t id);

// The region under the pointer: GUI_handle_event with the probe code sent to the manager's current
// screen; 0 for none.
int32_t drag_region_under(int32_t manager, int32_t x, int32_t y);
// The drag cursor's graphic is given back and forgotten.
void drag_forget_cursor_graphic(int32_t cursor);
// The picture follows the pointer: the drag cursor takes it as its graphic and the mouse shows the cursor.
void drag_show_picture(int32_t manager, int32_t cursor, int32_t picture);
// The region's own cursor comes back and the drag cursor's graphic is given back.
void drag_restore_cursor(int32_t id, int32_t cursor);
// The region's tooltip, if any, is hidden.
void drag_hide_tip(int32_t id);
// ":drag" followed by a name: the object it names, 0 when the key is missing or the name holds none.
int32_t drag_read_cursor(param_block* block);
// The id when the object is live, else 0.
int32_t drag_live(int32_t id);

// Drag's handlers.
int32_t drag_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drag_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t drag_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drag_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drag_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t drag_can_drop(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drag_drop(int32_t id, intptr_t item, intptr_t, intptr_t);
int32_t drag_picked(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drag_lost(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drag_get_graphic(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drag_get_r_d_index(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t drag_get_picked(int32_t id, intptr_t, intptr_t, intptr_t);
