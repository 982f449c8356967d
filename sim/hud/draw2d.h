// 2D overlay primitives of the flight, reached through a table so that tests can record them.
#pragma once

#include <cstdint>

struct Draw2dOps {
    // Fills (x0, y0)-(x1, y1) with a colour (blue, green, red, alpha) through the blended span mode.
    void (*fill_rect_alpha)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
};
extern Draw2dOps draw2d_ops;

void draw2d_fill_rect_alpha(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
// Puts the table back to the flight's own primitives.
void draw2d_reset();
