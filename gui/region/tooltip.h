// sToolTip: a region that shows a short text in a coloured box next to the region under the pointer,
// after a delay, below that region (above it near the bottom of the screen) and kept on the screen.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/core/guirects.h"
#include "gui/region/region.h"

struct class_record;

constexpr int32_t TOOLTIP_DEFAULT_DELAY = 50;  // hundredths of a second
constexpr int32_t TOOLTIP_BORDER = 2;          // pixels between the box's edge and the text

struct tooltip_instance : region_instance {
    uint8_t tip_colour[4];  // the box colour: blue, green, red, alpha
    int32_t delay_left;     // hundredths of a second until the box shows; negative: due
    int32_t delay;
    gui_rect target_area;  // the target's area when the box was placed
    gui_ref target;        // the region whose text is shown; none while hidden
};

extern class_record* tooltip_class;

// Declares sToolTip (after sRegion) with its selectors.
class_record* tooltip_declare_class();

// The tooltip record of a live sToolTip, or none.
tooltip_instance* tooltip_of(int32_t id);

// Where a box of the given size goes for a target area on a screen of the given size: below the
// target, or above it when it would pass the bottom; moved left to end at the right edge; and never
// off the screen's top or left edge.
gui_rect tooltip_place(const gui_rect& target, int32_t box_w, int32_t box_h, int32_t screen_w, int32_t screen_h);

// sToolTip's handlers.
int32_t tooltip_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t tooltip_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t tooltip_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t tooltip_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t tooltip_draw_gui(int32_t id, intptr_t part, intptr_t pass, intptr_t);
int32_t tooltip_tip(int32_t id, intptr_t text, intptr_t region, intptr_t);
