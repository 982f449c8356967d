// Mouse: turns the window's mouse messages into GUI events for the current screen: pointer focus,
// capture while a button is held, synthesised clicks, the per-frame probe and the cursor objects.
#pragma once

#include <cstdint>

#include "engine/input/mouse.h"
#include "gui/core/guibase.h"
#include "gui/core/guievent.h"
#include "gui/core/guiref.h"

struct ListNode;
struct class_record;

// A window mouse message as the GUI queues it. While it is delivered its message number is replaced
// by the event code, so that the record itself travels as the event.
struct gui_mouse_message {
    int32_t message;  // WM_MOUSEMOVE .. WM_MBUTTONDBLCLK
    int32_t x, y;     // client pixels
    int32_t extra;    // modifier-key bits
};
static_assert(sizeof(gui_mouse_message) == sizeof(gui_event), "a mouse message travels as an event");

// The capture codes while no button is held.
constexpr int32_t MOUSE_NOT_HELD = GUI_EV_NONE;

// The ids the mouse keeps are references: an object that is gone counts as none.
struct mouse_instance : gui_base_instance {
    int32_t left_down, right_down, middle_down;  // the buttons held, as the GUI has seen them
    int32_t outside;                             // the pointer is outside the capturing region while a button is held
    int32_t held_code;   // the held button's down code (2, 6, 10), or MOUSE_NOT_HELD: no capture
    int32_t up_code;     // its up code (1, 5, 9)
    int32_t click_code;  // its click code (13, 14, 15)
    gui_ref focus;       // the region with the pointer focus; while a button is held, the capturing one
    gui_ref cursor;      // the cursor shown; none: the default
    gui_ref default_cursor;
    ListNode* replaced_cursors;  // references to cursors whose area must be repainted without them
    int32_t probe;               // the probe runs at the end of the next event pass
    int32_t x, y;                // the last pointer position
    int32_t press_x, press_y;    // the last message handled without capture (where the capturing press was)
    MouseMessageHook previous_hook;
    ListNode* queue;       // gui_mouse_message records
    ListNode* late_queue;  // messages that arrive while queue is delivered
    int32_t queue_busy;
    int32_t layer_counter;   // handed to the cursors' GUI_make_layers: -1, above everything
    int32_t skip;            // the next event pass discards the queued messages
    int32_t tidying;         // the queues are being emptied: messages are refused
    int32_t hook_installed;  // the hook is this object's and previous_hook is to be put back
    int32_t in_pass;         // an event pass is running
};

extern class_record* mouse_class;

// Declares Mouse (after Gui_Base) with its selectors.
class_record* mouse_declare_class();

// The mouse record of a live Mouse, or none.
mouse_instance* mouse_of(int32_t id);
// The mouse object that the input layer's hook forwards to; 0 for none.
int32_t mouse_active_object();
// The event code of a window mouse message, or -1 for another message.
int32_t mouse_event_code(int32_t message);

// Mouse's handlers (the cursor handlers have their own module).
int32_t gui_mouse_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_mouse_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_mouse_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t gui_mouse_kill(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_mouse_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_mouse_manager(int32_t id, intptr_t manager, intptr_t, intptr_t);
int32_t gui_mouse_handle_event(int32_t id, intptr_t message, intptr_t, intptr_t);
int32_t gui_mouse_update_event(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_mouse_do_event(int32_t id, intptr_t queue, intptr_t, intptr_t);
int32_t gui_mouse_clean(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_mouse_tidy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_mouse_enable(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_mouse_disable(int32_t id, intptr_t, intptr_t, intptr_t);

// Cursors.
int32_t gui_mouse_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_mouse_construction(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_mouse_set_cursor(int32_t id, intptr_t cursor, intptr_t, intptr_t);
int32_t gui_mouse_set_def_cursor(int32_t id, intptr_t cursor, intptr_t, intptr_t);
