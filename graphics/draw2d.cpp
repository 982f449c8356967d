// 2D primitives: lines clipped to the inclusive 2D clip window, drawn through the driver table.
#include "graphics/draw2d.h"

#include <utility>

#include "graphics/driver.h"
#include "graphics/gfx.h"

// Clips lines to clip_window and hands what remains to the driver; a line wholly outside draws
// nothing. draw_line passes level and upright lines to draw_hline and draw_vline, so its own slope
// divisions never meet equal ends.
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
    // Passes the column after the last one: pixels 3 to 7 go down as 3 and 8, whereas draw_vline
    // passes its ends unchanged.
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
    // 64 bits keep the products below from overflowing.
    int64_t a = x0, b = y0, c = x1, d = y1;
    if (a > c) {
        std::swap(a, c);
        std::swap(b, d);
    }
    if (a < w.x0) {
        if (c < w.x0)
            return;
        // With a left edge of 0, the line from (-10, 0) to (10, 20) gets b = 20 * 10 / 20 = 10 and
        // starts at (0, 10).
        b += (d - b) * (w.x0 - a) / (c - a);
        a = w.x0;
    }
    if (c > w.x1) {
        if (a > w.x1)
            return;
        d += (b - d) * (c - w.x1) / (c - a);
        c = w.x1;
    }
    // The ends are ordered by x, so y may run either way; each branch keeps its divisor positive.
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
