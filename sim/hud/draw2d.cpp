// 2D overlay primitives of the flight, reached through a table so that tests can record them.
#include "sim/hud/draw2d.h"

namespace {
// No textured 2D polygons exist yet: a fill draws nothing.
void fill_rect_alpha_none(int32_t, int32_t, int32_t, int32_t, const uint8_t*) {}
}  // namespace

Draw2dOps draw2d_ops = {fill_rect_alpha_none};

void draw2d_fill_rect_alpha(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    draw2d_ops.fill_rect_alpha(x0, y0, x1, y1, colour);
}

void draw2d_reset() { draw2d_ops = {fill_rect_alpha_none}; }
