// Animation: frames cut from one surface file (the frame sheet) in a grid of cells the size of the
// graphic's area, stepped against the frame clock forwards or backwards, looping or bouncing between
// the ends of the range being played, with an end action when a run that does not loop is over.
#pragma once

#include <cstdint>

#include "gui/core/guievent.h"
#include "gui/graphic/graphic.h"

struct class_record;
struct sSurface;

constexpr int32_t ANIMATION_LAST_FRAME = -9999;  // GUI_graphic_play's name for the last frame
constexpr int32_t ANIMATION_BACKWARDS = 0;
constexpr int32_t ANIMATION_FORWARDS = 1;

struct animation_instance : graphic_instance {
    gui_rect sheet_area;  // w and h bound the cells of the sheet (0 w: the whole sheet); x, y unused
    int32_t delay;        // hundredths of a second per frame
    int32_t countdown;    // hundredths of a second until the next frame
    int32_t frame;        // the next frame to show
    int32_t jump_frame;
    int32_t jump;      // 1: go to jump_frame at the next step
    sSurface* sheet;   // none while not loaded
    int32_t from, to;  // the range being played; from is the higher one while playing backwards
    int32_t count;     // frames in the sheet; 0 before the first load
    int32_t loop;
    gui_event_entry end_actions;  // filled only by GUI_graphic_callback
    int32_t paused;
    int32_t direction;     // ANIMATION_FORWARDS or ANIMATION_BACKWARDS
    int32_t bounce;        // a looping run turns round at the ends of its range
    int32_t interleave;    // a new range keeps the running one's offset from its start
    int32_t column, row;   // the cell of the frame being shown
    int32_t ever_loaded;   // the range is set from the sheet at the first load only
    int32_t play_pending;  // a GUI_graphic_play made before the first load, played once it is loaded
    int32_t pending_from, pending_to;
};

extern class_record* animation_class;

// Declares Animation (after Graphic) with its selectors.
class_record* animation_declare_class();

// The animation record of a live Animation, or none.
animation_instance* animation_of(int32_t id);

// Animation's handlers.
int32_t animation_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t animation_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t animation_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t animation_graphic_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t animation_graphic_load(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t animation_graphic_update(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t animation_graphic_free(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t animation_set_surface(int32_t id, intptr_t surface, intptr_t part, intptr_t);
int32_t animation_hit_test(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t animation_play(int32_t id, intptr_t from, intptr_t to, intptr_t);
int32_t animation_loop(int32_t id, intptr_t flag, intptr_t, intptr_t);
int32_t animation_pause(int32_t id, intptr_t flag, intptr_t, intptr_t);
int32_t animation_reverse(int32_t id, intptr_t flag, intptr_t, intptr_t);
int32_t animation_forward(int32_t id, intptr_t flag, intptr_t, intptr_t);
int32_t animation_next(int32_t id, intptr_t n, intptr_t, intptr_t);
int32_t animation_callback(int32_t id, intptr_t target, intptr_t selector, intptr_t);
