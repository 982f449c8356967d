// Scroller: a slider graphic that moves along a straight track and stands for a position from 0 to a
// maximum; dragged with the mouse, paged by clicks beside the slider, set by selectors, and reporting
// each change through its ":Changed" actions.
#pragma once

#include <cstdint>

#include "gui/core/guievent.h"
#include "gui/core/guiref.h"
#include "gui/region/region.h"

struct class_record;

struct scroller_instance : region_instance {
    int32_t position;            // 0 to max_position (GUI_set_pos may put it outside)
    int32_t placed_position;     // the position for which the slider was last placed
    int32_t start_x, start_y;    // the slider's place for position 0, relative to the region
    int32_t finish_x, finish_y;  // the slider's place for max_position
    int32_t slider_x, slider_y;  // where the slider was last placed or dragged to
    int32_t max_position;        // at least 1 once read from a script
    int32_t step_x, step_y;      // the track's direction on each axis: 1, -1, or 0 along no axis
    int32_t grab_x, grab_y;      // the pointer's offset from the slider point when a drag began
    gui_ref slider;              // the slider graphic, or none
    gui_event_entry changed;     // the ":Changed" actions
    int32_t button_held;         // a left press on the scroller is not yet released
    int32_t dragging;
    int32_t replace;  // the slider is placed again at the next update
    int32_t was_grayed;
    int32_t active_change;  // the position follows the slider during a drag
    int32_t drag_released;  // a drag ended with the button's release: the click that follows is its own
};

extern class_record* scroller_class;

// Declares Scroller (after sRegion) with its selectors.
class_record* scroller_declare_class();

// The scroller record of a live Scroller (or subclass), or none.
scroller_instance* scroller_of(int32_t id);

// The slider point for a position: on each axis start + (finish - start) * position / max position,
// truncated toward 0; the start without a maximum.
void scroller_point_for(const scroller_instance* s, int32_t position, int32_t* x, int32_t* y);
// The position nearest to the slider point, along the first axis with a step; the position itself on
// a track without one.
int32_t scroller_position_at_slider(const scroller_instance* s);

// Scroller's handlers.
int32_t scroller_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t scroller_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t scroller_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t scroller_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t scroller_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t scroller_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t scroller_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t scroller_draw_gui(int32_t id, intptr_t part, intptr_t pass, intptr_t);
int32_t scroller_focus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t scroller_unfocus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t scroller_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t scroller_hit_test(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t scroller_change(int32_t id, intptr_t delta, intptr_t, intptr_t);
int32_t scroller_change_percent(int32_t id, intptr_t percent, intptr_t, intptr_t);
int32_t scroller_set_pos(int32_t id, intptr_t position, intptr_t, intptr_t);
int32_t scroller_get_pos(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t scroller_set_max_pos(int32_t id, intptr_t maximum, intptr_t, intptr_t);
