// Gui_Manager: the one object that runs the GUI: loads scripts and owns their objects, reaches objects
// by script name, keeps the current screen and the drawing layers, and repaints the reported
// rectangles of the screen every frame.
#pragma once

#include <cstdint>

#include "gui/core/database.h"
#include "gui/core/guiref.h"

struct ListNode;
struct class_record;

// Click sounds by type: 0, 1 and 2 (buttons use them for the left, right and middle button).
constexpr int32_t GUI_CLICK_SOUND_TYPES = 3;

// One object's drawing layer.
struct gui_layer_entry {
    gui_ref object;
    int32_t layer;
};

// The ids the manager keeps are references: an object that is gone counts as none.
struct manager_instance : database_instance {
    ListNode* update_rects;  // gui_update_rect records, in the order they were attached
    ListNode* tips;          // references to the tooltips shown so far, the newest first
    ListNode* layers;        // gui_layer_entry records
    gui_ref current_screen;
    gui_ref shown_screen;  // the screen as of the last update; a difference means the screen changed
    gui_ref mouse;
    gui_ref focus_sound;
    gui_ref click_sound[GUI_CLICK_SOUND_TYPES];
    int32_t clear_again;  // with a flip chain the screen clear is repeated in the next update
};

extern class_record* gui_manager_class;

// Declares Gui_Manager (after Gui_DataBase) with its selectors.
class_record* gui_manager_declare_class();

// The manager record of a live Gui_Manager, or none.
manager_instance* gui_manager_of(int32_t id);

// The repaint count: further frames in which a new rectangle is drawn again (1 when the screen is
// presented through a flip chain, so that both buffers get every change; else 0).
int32_t gui_repaint_count();

// Gui_Manager's handlers (the repaint handlers have their own module).
int32_t manager_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t manager_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t manager_lock(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t manager_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t manager_dbattach(int32_t id, intptr_t object, intptr_t, intptr_t);
int32_t manager_load(int32_t id, intptr_t file, intptr_t path, intptr_t);
int32_t manager_start(int32_t id, intptr_t name, intptr_t, intptr_t);
int32_t manager_register_layer(int32_t id, intptr_t object, intptr_t layer, intptr_t);
int32_t manager_remove_layer(int32_t id, intptr_t object, intptr_t, intptr_t);
int32_t manager_max_layer(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t manager_get_current_screen(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t manager_set_current_screen(int32_t id, intptr_t screen, intptr_t, intptr_t);
int32_t manager_set_mouse(int32_t id, intptr_t mouse, intptr_t, intptr_t);
int32_t manager_get_mouse(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t manager_redraw(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t manager_send(int32_t id, intptr_t name, intptr_t selector, intptr_t);
int32_t manager_send2(int32_t id, intptr_t name, intptr_t selector, intptr_t value);
int32_t manager_tip(int32_t id, intptr_t tip, intptr_t on, intptr_t);
int32_t manager_get_focus_sound(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t manager_set_focus_sound(int32_t id, intptr_t name, intptr_t, intptr_t);
int32_t manager_get_click_sound(int32_t id, intptr_t type, intptr_t, intptr_t);
int32_t manager_set_click_sound(int32_t id, intptr_t name, intptr_t type, intptr_t);
