// OnOff: the toggle and radio button: on, off and highlighted graphics, scripted actions for each
// change of state, and a notice to its parent region (a Group keeps radio behaviour with it).
#pragma once

#include <cstdint>

#include "gui/core/guievent.h"
#include "gui/core/guiref.h"
#include "gui/widgets/button.h"

struct class_record;

// The graphics are references: a graphic that is gone counts as none.
struct onoff_instance : button_instance {
    int32_t state;     // 1 on, 0 off
    int32_t enabling;  // set while the button enables itself: its GUI_enable leaves the state be
    int32_t radio;     // an on radio button ignores clicks
    gui_ref on_graphic, off_graphic, high_graphic;  // high: shown while the pointer is over an off button
    int32_t free_graphics;                          // only the graphic shown is loaded
    int32_t disable_when_on;                        // without an on graphic the button disables itself when turned on
    gui_event_entry on_actions, high_actions, off_actions;
    int32_t no_hits;  // clicks do not switch the button
};

extern class_record* onoff_class;

// Declares OnOff (after sButton) with its selectors.
class_record* onoff_declare_class();

// The record of a live OnOff (or subclass), or none.
onoff_instance* onoff_of(int32_t id);

// OnOff's handlers.
int32_t onoff_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t onoff_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t onoff_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t onoff_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t onoff_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t onoff_focus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t onoff_unfocus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t onoff_enable(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t onoff_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t onoff_on(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t onoff_off(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t onoff_is_on(int32_t id, intptr_t, intptr_t, intptr_t);
