// 2D overlay primitives of the flight: flat and gouraud polygons, lines, points, rectangles and
// textured pictures, built as screen vertices and handed to the driver's polygon entry.
#pragma once

#include <cstdint>

struct sSurface;
struct ScreenVertex;

// Colours are four bytes blue, green, red, alpha (alpha 255 opaque), passed by pointer.
extern const uint8_t colour_white[4];

// The white texel of the HUD texture that flat colours tint: texel (98, 82) of 128 by 128.
constexpr int32_t DRAW2D_WHITE_U = 0xC400;
constexpr int32_t DRAW2D_WHITE_V = 0xA400;
// Polygons hold at most this many points after clipping; a textured quad at most DRAW2D_MAX_QUAD.
constexpr int DRAW2D_MAX_POINTS = 24;
constexpr int DRAW2D_MAX_QUAD = 8;

// The entries that tests replace to record what is drawn, and the screen projection of world points
// that the textured quad uses.
struct Draw2dOps {
    void (*fill_rect_alpha)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
    int32_t (*project)(const int32_t point[3], int32_t* x, int32_t* y);
};
extern Draw2dOps draw2d_ops;
// Puts the table back to the flight's own primitives.
void draw2d_reset();

// A convex polygon of count points (x, y pairs, pixels) in one flat colour, clipped to the 2D clip window.
void draw2d_polygon(int32_t count, const int32_t* points, const uint8_t* colour);
// A convex polygon with a colour per point, the colours interpolated where the clip cuts an edge.
// Draws nothing when the renderer takes its flat colours from swatches.
void draw2d_gouraud_polygon(int32_t count, const int32_t* const* points, const uint8_t* const* colours);
// A line clipped to the 3D view window; a line that only touches the window is drawn as that one point.
void draw2d_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
// One pixel, drawn only inside the 2D clip window.
void draw2d_point(int32_t x, int32_t y, const uint8_t* colour);
// The rectangle between two inclusive corners (any order), clamped to the 2D clip window.
void draw2d_fill_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
// Several such rectangles (corners x0, y0, x1, y1 per rectangle, a colour each), drawn as draw2d_fill_rect
// draws them one after another, with the HUD texture set once before the first that shows rather
// than again for each: the radars' blips.
void draw2d_fill_rects(int32_t count, const int32_t* corners, const uint8_t* const* colours);
// The same rectangle without clipping (whole-screen washes), through the table.
void draw2d_fill_rect_alpha(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
// The whole texture over x, y, w, h, tinted by the colour, clamped to the 2D clip window.
void draw2d_textured_rect(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture, const uint8_t* colour);
void draw2d_sprite(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture);
// The texels (tx0, ty0)-(tx1, ty1) of the texture over x, y, w, h, tinted, clamped to the 2D clip window.
void draw2d_texture_part(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx0, int32_t ty0, int32_t tx1, int32_t ty1,
                         sSurface* texture, const uint8_t* colour);
void draw2d_texture_part_white(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx0, int32_t ty0, int32_t tx1,
                               int32_t ty1, sSurface* texture);
// The whole texture over x, y, w, h without clipping.
void draw2d_texture_full(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture);
// A flat picture placed in the world: four points relative to the viewer, projected; nothing when any
// lies behind the viewer. The corners carry the texture's (0, 0), (0, 1), (1, 1), (1, 0).
void draw2d_textured_quad(const int32_t points[4][3], sSurface* texture);
// The same quad from its four screen positions (pixels).
void draw2d_screen_quad(const int32_t corners[4][2], sSurface* texture);
// Copies a rectangle of one surface into a rectangle of another, scaled (rectangles are x, y, w, h).
void draw2d_blit(sSurface* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, sSurface* target, int32_t tx,
                 int32_t ty, int32_t tw, int32_t th);

// Clips the segment between two vertices (quarter pixels) to the 3D view window in place, carrying
// the depth with x and y: 0 nothing is left, 1 one point (then *a points at it), 2 both ends.
int32_t draw2d_clip_line(ScreenVertex** a, ScreenVertex** b);

// Inner steps, open for tests.
// The u, v of the swatch nearest the colour (red, green and blue only; the first row wins a tie).
void draw2d_colour_swatch(const uint8_t* colour, int32_t* u, int32_t* v);
// The colour at the point where a clip moved one end of the edge from (x0, y0) to (x1, y1).
void draw2d_lerp_colour(const int32_t* from, const int32_t* to, const int32_t* moved, const uint8_t* from_colour,
                        const uint8_t* to_colour, uint8_t* out);
// (c - a) x 65535 / (b - a), truncated, at most 0xFFFF.
int32_t draw2d_rect_fraction(int32_t a, int32_t b, int32_t c);
// The texel fraction t x 65535 / size, truncated, at most 0xFFFE.
int32_t draw2d_part_fraction(int32_t t, int32_t size);
// One edge of a textured polygon (x, y, u, v each) clipped to the 2D clip window's x (or y) range:
// 0 nothing, 1 keep the start, 2 keep the start and the moved end; u and v follow the edge.
int32_t draw2d_clip_uv_x(int32_t* start, int32_t* end);
int32_t draw2d_clip_uv_y(int32_t* start, int32_t* end);
