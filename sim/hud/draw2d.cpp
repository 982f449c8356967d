// 2D overlay primitives of the flight, reached through a table so that tests can record them.
#include "sim/hud/draw2d.h"

#include <utility>

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"

namespace {
// No textured 2D polygons exist yet: a fill draws nothing.
void fill_rect_alpha_none(int32_t, int32_t, int32_t, int32_t, const uint8_t*) {}

constexpr int32_t quarter_shift = 2;
constexpr int32_t clip_none = 0, clip_one = 1, clip_both = 2;

// The far end's value plus the difference times the distance to the edge over the extent, truncated.
int32_t interpolate(int32_t from_value, int32_t to_value, int32_t from_axis, int32_t to_axis, int32_t edge)
{
    const int64_t extent = static_cast<int64_t>(to_axis) - from_axis;
    if (extent == 0)
        return from_value;
    return static_cast<int32_t>(from_value +
                                (static_cast<int64_t>(to_value) - from_value) * (edge - from_axis) / extent);
}

// One axis of the line clip (axis 0 x, 1 y; the other coordinate follows). Points are moved in place.
int32_t clip_axis(int32_t* a, int32_t* b, int axis, int32_t low, int32_t high)
{
    const int other = 1 - axis;
    if (a[axis] >= low && a[axis] <= high && b[axis] >= low && b[axis] <= high)
        return clip_both;
    int32_t* first = a[axis] <= b[axis] ? a : b;
    int32_t* second = first == a ? b : a;
    if (second[axis] < low || first[axis] > high)
        return clip_none;
    if (second[axis] == low) {
        if (second != a)
            std::swap(a[0], b[0]), std::swap(a[1], b[1]);
        return clip_one;
    }
    if (first[axis] == high) {
        if (first != a)
            std::swap(a[0], b[0]), std::swap(a[1], b[1]);
        return clip_one;
    }
    const int32_t f0 = first[axis], f1 = first[other], s0 = second[axis], s1 = second[other];
    if (f0 < low) {
        first[other] = interpolate(f1, s1, f0, s0, low);
        first[axis] = low;
    }
    if (s0 > high) {
        second[other] = interpolate(s1, f1, s0, f0, high);
        second[axis] = high;
    }
    return clip_both;
}
}  // namespace

Draw2dOps draw2d_ops = {fill_rect_alpha_none};

void draw2d_fill_rect_alpha(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    draw2d_ops.fill_rect_alpha(x0, y0, x1, y1, colour);
}

void draw2d_reset() { draw2d_ops = {fill_rect_alpha_none}; }

void draw2d_point(int32_t x, int32_t y, const uint8_t* colour)
{
    if (x < clip_window.x0 || x > clip_window.x1 || y < clip_window.y0 || y > clip_window.y1)
        return;
    driver_slots.drv_point(x, y, colour);
}

int32_t draw2d_clip_line(int32_t* a, int32_t* b)
{
    const int32_t in_x = clip_axis(a, b, 0, view_window.left, view_window.right);
    if (in_x == clip_none)
        return clip_none;
    if (in_x == clip_one)
        return a[1] >= view_window.top && a[1] <= view_window.bottom ? clip_one : clip_none;
    return clip_axis(a, b, 1, view_window.top, view_window.bottom);
}

void draw2d_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    int32_t a[2] = {x0 << quarter_shift, y0 << quarter_shift};
    int32_t b[2] = {x1 << quarter_shift, y1 << quarter_shift};
    const int32_t result = draw2d_clip_line(a, b);
    if (result == clip_both)
        driver_slots.drv_line(a[0] >> quarter_shift, a[1] >> quarter_shift, b[0] >> quarter_shift,
                              b[1] >> quarter_shift, colour);
    else if (result == clip_one)
        driver_slots.drv_point(a[0] >> quarter_shift, a[1] >> quarter_shift, colour);
}

void draw2d_blit(sSurface* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, sSurface* target, int32_t tx,
                 int32_t ty, int32_t tw, int32_t th)
{
    const int32_t from[4] = {sx, sy, sw, sh};
    const int32_t to[4] = {tx, ty, tw, th};
    driver_slots.drv_blit_c(source, 0, from, target, 0, to);
}

// No pictures or shaded polygons are drawn yet: the backdrop's sun, bodies and mist stay unseen.
void draw2d_sprite(int32_t, int32_t, int32_t, int32_t, sSurface*) {}
void draw2d_textured_quad(const Vector3*, sSurface*) {}
void draw2d_gouraud_polygon(int32_t, const int32_t* const*, const uint8_t* const*) {}
