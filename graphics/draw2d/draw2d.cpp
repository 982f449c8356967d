// 2D primitives: points, lines, rectangles and polygons clipped to the inclusive 2D clip window, drawn through the driver table.
#include "graphics/draw2d/draw2d.h"

#include <algorithm>
#include <utility>

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"

void draw_hline(int32_t x0, int32_t x1, int32_t y, const uint8_t* colour)
{
    const ClipWindow& w = clip_window;
    if (y < w.y0 || y > w.y1)
        return;
    if (x0 > x1)
        std::swap(x0, x1);
    if (x1 < w.x0 || x0 > w.x1)
        return;
    x0 = x0 < w.x0 ? w.x0 : x0;
    x1 = x1 > w.x1 ? w.x1 : x1;
    driver_slots.drv_hline(x0, x1 + 1, y, colour);
}

void draw_vline(int32_t y0, int32_t y1, int32_t x, const uint8_t* colour)
{
    const ClipWindow& w = clip_window;
    if (x < w.x0 || x > w.x1)
        return;
    if (y0 > y1)
        std::swap(y0, y1);
    if (y1 < w.y0 || y0 > w.y1)
        return;
    y0 = y0 < w.y0 ? w.y0 : y0;
    y1 = y1 > w.y1 ? w.y1 : y1;
    driver_slots.drv_line(x, y0, x, y1, colour);
}

// Clips on x from the end with the smaller x, then on y; divisions truncate toward zero.
void draw_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    if (y0 == y1) {
        draw_hline(x0, x1, y0, colour);
        return;
    }
    if (x0 == x1) {
        draw_vline(y0, y1, x0, colour);
        return;
    }
    const ClipWindow& w = clip_window;
    int64_t a = x0, b = y0, c = x1, d = y1;
    if (a > c) {
        std::swap(a, c);
        std::swap(b, d);
    }
    if (a < w.x0) {
        if (c < w.x0)
            return;
        b += (d - b) * (w.x0 - a) / (c - a);
        a = w.x0;
    }
    if (c > w.x1) {
        if (a > w.x1)
            return;
        d += (b - d) * (c - w.x1) / (c - a);
        c = w.x1;
    }
    if (d < b) {
        if (b > w.y1) {
            if (d > w.y1)
                return;
            a += (w.y1 - b) * (a - c) / (b - d);
            b = w.y1;
        }
        if (d < w.y0) {
            if (b < w.y0)
                return;
            c += (a - c) * (w.y0 - d) / (b - d);
            d = w.y0;
        }
    } else {
        if (b < w.y0) {
            if (d < w.y0)
                return;
            a += (w.y0 - b) * (c - a) / (d - b);
            b = w.y0;
        }
        if (d > w.y1) {
            if (b > w.y1)
                return;
            c += (a - c) * (d - w.y1) / (d - b);
            d = w.y1;
        }
    }
    driver_slots.drv_line(static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(c),
                          static_cast<int32_t>(d), colour);
}

void draw_point(int32_t x, int32_t y, const uint8_t* colour)
{
    const ClipWindow& w = clip_window;
    if (x < w.x0 || x > w.x1 || y < w.y0 || y > w.y1)
        return;
    driver_slots.drv_point(x, y, colour);
}

void draw_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    const ClipWindow& w = clip_window;
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    if (y1 < w.y0 || y0 > w.y1 || x1 < w.x0 || x0 > w.x1)
        return;
    x0 = std::max(x0, w.x0);
    x1 = std::min(x1, w.x1);
    y0 = std::max(y0, w.y0);
    y1 = std::min(y1, w.y1);
    if (x0 == 0 && static_cast<int64_t>(x1) == static_cast<int64_t>(gfx_screen.width) - 1)
        driver_slots.drv_clear_rows(y0, y1, colour);
    else
        driver_slots.drv_fill_rect(x0, y0, x1 + 1, y1 + 1, colour);
}

namespace {
// Clips one edge against the boundaries lo and hi of one axis: a is the index of the clipped
// coordinate in a point, b the other one's. Crossings interpolate from the (possibly moved) start with
// the product taken first and the division truncated toward zero.
int32_t clip_edge(int32_t* start, int32_t* end, int a, int32_t lo, int32_t hi)
{
    const int b = 1 - a;
    const int64_t sa = start[a], ea = end[a];
    if (sa < lo && ea <= lo)
        return 0;
    if (sa > hi && ea >= hi)
        return 0;
    auto cross = [](int64_t from_a, int64_t from_b, int64_t to_a, int64_t to_b, int64_t boundary) {
        return static_cast<int32_t>(from_b + (to_b - from_b) * (boundary - from_a) / (to_a - from_a));
    };
    if (sa < lo || sa > hi) {
        const int32_t boundary = sa < lo ? lo : hi;
        start[b] = cross(sa, start[b], ea, end[b], boundary);
        start[a] = boundary;
    }
    if (ea < lo || ea > hi) {
        const int32_t boundary = ea < lo ? lo : hi;
        if (start[a] == boundary)
            return 1;
        end[b] = cross(start[a], start[b], ea, end[b], boundary);
        end[a] = boundary;
        return 2;
    }
    return 1;
}

// One pass of the polygon clipper: walks the edges (the last point first as the previous one) and
// collects what each emits. Returns the number of points, or -1 when they would not fit.
int32_t clip_polygon_pass(int32_t count, const int32_t* in, int32_t* out, int a, int32_t lo, int32_t hi)
{
    int32_t emitted = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t from = i == 0 ? count - 1 : i - 1;
        int32_t start[2] = {in[2 * from], in[2 * from + 1]};
        int32_t end[2] = {in[2 * i], in[2 * i + 1]};
        const int32_t result = clip_edge(start, end, a, lo, hi);
        if (emitted + result > FILL_POLYGON_MAX_POINTS)
            return -1;
        if (result >= 1) {
            out[2 * emitted] = start[0];
            out[2 * emitted + 1] = start[1];
            ++emitted;
        }
        if (result == 2) {
            out[2 * emitted] = end[0];
            out[2 * emitted + 1] = end[1];
            ++emitted;
        }
    }
    return emitted;
}
}  // namespace

int32_t clip_segment_x(int32_t* start, int32_t* end)
{
    return clip_edge(start, end, 0, clip_window.x0, clip_window.x1);
}

int32_t clip_segment_y(int32_t* start, int32_t* end)
{
    return clip_edge(start, end, 1, clip_window.y0, clip_window.y1);
}

void fill_polygon_2d(int32_t count, const int32_t* points, const uint8_t* colour)
{
    if (count < 1 || !points)
        return;
    int32_t x_pass[2 * FILL_POLYGON_MAX_POINTS];
    int32_t y_pass[2 * FILL_POLYGON_MAX_POINTS];
    const int32_t after_x = clip_polygon_pass(count, points, x_pass, 0, clip_window.x0, clip_window.x1);
    if (after_x < 1)
        return;
    const int32_t after_y = clip_polygon_pass(after_x, x_pass, y_pass, 1, clip_window.y0, clip_window.y1);
    if (after_y > 2)
        driver_slots.drv_fill_polygon(after_y, y_pass, colour);
}
