// 2D primitives: points, lines, rectangles and polygons clipped to the inclusive 2D clip window, drawn through the driver table.
#pragma once

#include <cstdint>

// Both end pixels are drawn; either end may come first.
void draw_hline(int32_t x0, int32_t x1, int32_t y, const uint8_t* colour);
void draw_vline(int32_t y0, int32_t y1, int32_t x, const uint8_t* colour);
void draw_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
void draw_point(int32_t x, int32_t y, const uint8_t* colour);
// Both corners are included and either may come first; a rectangle spanning the whole screen width
// clears whole rows instead.
void draw_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);

// Points are count pairs of x, y. Clipped on x, then on y; each pass holds at most FILL_POLYGON_MAX_POINTS
// points (enough for any convex polygon of up to 8 corners). A polygon whose clipping would need more
// draws nothing, as does one left with 2 points or fewer.
constexpr int FILL_POLYGON_MAX_POINTS = 12;
void fill_polygon_2d(int32_t count, const int32_t* points, const uint8_t* colour);

// Edge clippers of screen-space polygons: start and end are x, y pairs, moved in place onto the clip
// window's x (or y) boundaries. Result 0: nothing of the edge is inside; 1: keep the (possibly moved)
// start; 2: keep the start and the moved end. An edge that only touches a boundary from outside gives 0.
int32_t clip_segment_x(int32_t* start, int32_t* end);
int32_t clip_segment_y(int32_t* start, int32_t* end);
