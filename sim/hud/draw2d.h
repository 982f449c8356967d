// 2D overlay primitives of the flight, reached through a table so that tests can record them.
#pragma once

#include <cstdint>

struct sSurface;
struct Vector3;

struct Draw2dOps {
    // Fills (x0, y0)-(x1, y1) with a colour (blue, green, red, alpha) through the blended span mode.
    void (*fill_rect_alpha)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
};
extern Draw2dOps draw2d_ops;

void draw2d_fill_rect_alpha(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
// Puts the table back to the flight's own primitives.
void draw2d_reset();

// One pixel, drawn only inside the 2D clip window.
void draw2d_point(int32_t x, int32_t y, const uint8_t* colour);
// A line clipped to the 3D view window; a line that only touches the window is drawn as that one point.
void draw2d_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
// Copies a rectangle of one surface into a rectangle of another, scaled (rectangles are x, y, w, h).
void draw2d_blit(sSurface* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, sSurface* target, int32_t tx,
                 int32_t ty, int32_t tw, int32_t th);

// A picture stretched over a rectangle (x, y, w, h) in opaque white.
void draw2d_sprite(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture);
// A picture on four world points, projected; nothing when a corner lies behind the viewer.
void draw2d_textured_quad(const Vector3 corners[4], sSurface* texture);
// A polygon of pixel points (x, y pairs) with a colour per point.
void draw2d_gouraud_polygon(int32_t count, const int32_t* const* points, const uint8_t* const* colours);

// Clips the segment a-b (x, y pairs in quarter pixels) to the 3D view window in place: 0 nothing is
// left, 1 only a (the single point left), 2 both ends.
int32_t draw2d_clip_line(int32_t* a, int32_t* b);
