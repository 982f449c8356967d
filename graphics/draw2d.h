// 2D primitives: lines clipped to the inclusive 2D clip window, drawn through the driver table.
#pragma once

#include <cstdint>

// Both end pixels are drawn; either end may come first.
void draw_hline(int32_t x0, int32_t x1, int32_t y, const uint8_t* colour);
void draw_vline(int32_t y0, int32_t y1, int32_t x, const uint8_t* colour);
void draw_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
