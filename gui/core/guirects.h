// Rectangles of the GUI's repaint: screen rectangles, the update rectangles that regions report and
// the parts of them that each region draws.
#pragma once

#include <cstdint>

struct ListNode;

// x, y, w, h in screen pixels; it covers x <= px < x + w, y <= py < y + h.
struct gui_rect {
    int32_t x, y, w, h;
};

// A rectangle to repaint, as reported to the manager with GUI_attach_update_struct.
struct gui_update_rect {
    int32_t x, y, w, h;
    int32_t see_through;    // 1: the owner lets the layers below show
    int32_t layer;          // the owner's layer
    ListNode* parts;        // gui_draw_part records, rebuilt every frame; ignored on input
    int32_t owner_region;   // the region that reported it, 0 for none
    int32_t repaints_left;  // further frames in which it is drawn again; ignored on input
};

// One region's share of one update rectangle: the argument of GUI_draw_gui.
struct gui_draw_part {
    int32_t region;
    int32_t x, y;  // top-left corner relative to the region's area
    int32_t w, h;
    int32_t surface_x, surface_y;  // top-left corner relative to the update rectangle (the drawing surface)
    int32_t see_through;           // the region's see-through flag
    int32_t layer;                 // the region's layer
};

// The drawing passes of GUI_draw_gui: images in the second, texts and widgets' own drawing in the fourth.
constexpr int32_t GUI_PASS_FIRST = 1;
constexpr int32_t GUI_PASS_IMAGES = 2;
constexpr int32_t GUI_PASS_TEXTS = 4;
constexpr int32_t GUI_PASS_LAST = 5;
