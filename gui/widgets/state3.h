// State3: the push button with an up, a highlighted and a down graphic, and actions for each.
#pragma once

#include <cstdint>

#include "gui/core/guievent.h"
#include "gui/core/guiref.h"
#include "gui/widgets/button.h"

struct class_record;

// The graphics are references: a graphic that is gone counts as none.
struct state3_instance : button_instance {
    gui_ref up_graphic, down_graphic, high_graphic;
    gui_event_entry up_actions, high_actions, down_actions;
};

extern class_record* state3_class;

// Declares State3 (after sButton) with its selectors.
class_record* state3_declare_class();

// The record of a live State3 (or subclass), or none.
state3_instance* state3_of(int32_t id);

// State3's handlers.
int32_t state3_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t state3_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t state3_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t state3_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t state3_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t state3_focus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t state3_unfocus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t state3_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
