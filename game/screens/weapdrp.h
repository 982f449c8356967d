// weap_drp: one weapon slot of the load-out frame: one kind of weapon and its count, its picture scaled
// into the slot over a picture of the weapon's hardpoint size; dragged from, it gives one weapon back.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/widgets/onoff.h"

struct class_record;

constexpr int32_t HARDPOINT_PICTURES = 3;  // for weapons taking 1, 2 and 3 hardpoints

// The region's dummy holds the weapon in the slot, -1 when empty.
struct weap_drp_instance : onoff_instance {
    int32_t blit_x, blit_y, blit_w, blit_h;  // ":blit_area", region-relative, scaled to the screen mode
    int32_t dragging;
    gui_ref drag_cursor;                             // ":drag"
    gui_ref source;                                  // the palette item last dropped here
    gui_ref hardpoint_pictures[HARDPOINT_PICTURES];  // ":lp"
    gui_ref shown_hardpoint_picture;
    gui_ref weapon_picture;  // the source's on graphic
    int32_t count;
};

extern class_record* weap_drp_class;

// Declares weap_drp (after OnOff) with its selectors.
class_record* weap_drp_declare_class();

weap_drp_instance* weap_drp_of(int32_t id);

// weap_drp's handlers.
int32_t weap_drp_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t weap_drp_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t weap_drp_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t weap_drp_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t weap_drp_store_weapons_list(int32_t id, intptr_t ship, intptr_t, intptr_t);
int32_t weap_drp_can_drop(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t weap_drp_drop(int32_t id, intptr_t item, intptr_t, intptr_t);
int32_t weap_drp_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t weap_drp_draw_gui(int32_t id, intptr_t part, intptr_t pass, intptr_t);
int32_t weap_drp_update(int32_t id, intptr_t, intptr_t, intptr_t);
