// sButton: the push button: a focus sound, a click sound per mouse button, and a repeat event raised
// at a fixed rate while a mouse button is held on it.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/manager/manager.h"
#include "gui/region/region.h"

struct class_record;

// Hundredths of a second between repeat events unless the script says otherwise.
constexpr int32_t BUTTON_DEFAULT_REPEAT_DELAY = 5;
// The first repeat event waits this many repeat delays after the press.
constexpr int32_t BUTTON_FIRST_REPEAT_DELAYS = 3;

// The sounds are references: a sound that is gone counts as none.
struct button_instance : region_instance {
    int32_t repeat_countdown;  // hundredths of a second until the next repeat event
    int32_t repeat_delay;      // hundredths of a second between repeat events
    uint32_t repeat_time;      // game_ticks when the countdown last moved
    int32_t repeat_event;      // 3, 7 or 11 while a mouse button is held; GUI_EV_NONE when none is
    gui_ref focus_sound;
    gui_ref click_sound[GUI_CLICK_SOUND_TYPES];  // left, right, middle
    int32_t silent;                              // plays no sounds and takes no default ones
};

extern class_record* button_class;

// Declares sButton (after sRegion) with its selectors.
class_record* button_declare_class();

// The button record of a live sButton (or subclass), or none.
button_instance* button_of(int32_t id);

// sButton's handlers.
int32_t button_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t button_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t button_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t button_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t button_focus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t button_unfocus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t button_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
