// 2D overlay primitives of the flight: flat and gouraud polygons, lines, points, rectangles and
// textured pictures, built as screen vertices and handed to the driver's polygon entry.
#include "sim/hud/draw2d.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "game/shell/gameopts.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/draw2d.h"
#include "graphics/surface/surface.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "sim/ai/steering.h"
#include "sim/hud/hudlayout.h"

const uint8_t colour_white[4] = {255, 255, 255, 255};

namespace {
constexpr int32_t quarter_shift = 2;
constexpr int32_t clip_none = 0, clip_one = 1, clip_both = 2;
constexpr uint32_t flag_translucent = 1;
constexpr uint32_t flag_tinted = 2;
// The renderer kind whose flat colours come from swatches of the HUD texture.
constexpr int32_t swatch_renderer = 3;
// The driver fills polygons of at most this many corners; larger ones go as a fan of pieces.
constexpr int32_t driver_max_corners = 8;
constexpr int32_t fraction_full = 0xFFFF;
constexpr int32_t fraction_texel_max = 0xFFFE;
constexpr int32_t fraction_scale = 65535;

struct Swatch {
    uint8_t red, green, blue;
    int32_t u, v;
};
// The colour swatches of the HUD texture: texel columns 90, 95, 100 and rows 74, 79, 84.
constexpr Swatch swatches[] = {
    {0x00, 0xFF, 0x00, 46080, 37888}, {0xFF, 0xFF, 0xFF, 48640, 37888}, {0x00, 0x00, 0xFF, 51200, 37888},
    {0xFF, 0xFF, 0x00, 46080, 40488}, {0x00, 0xFF, 0xFF, 48640, 40488}, {0x7F, 0x00, 0xFF, 51200, 40488},
    {0x00, 0x00, 0x00, 46080, 43008}, {0xFF, 0x7F, 0x00, 48640, 43008}, {0x00, 0x7F, 0xFF, 51200, 43008},
};

void fill_rect_alpha_polygon(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour);
constexpr Draw2dOps default_ops = {fill_rect_alpha_polygon, vec_project_to_screen};

bool swatch_colours() { return renderer_id == swatch_renderer; }

// The vertex flags of a colour: translucent unless opaque, tinted unless white.
uint32_t colour_flags(const uint8_t* c)
{
    uint32_t flags = 0;
    if (c[vertex_alpha] != 255)
        flags |= flag_translucent;
    if (c[vertex_red] != 255 || c[vertex_blue] != c[vertex_red] || c[vertex_green] != c[vertex_red])
        flags |= flag_tinted;
    return flags;
}

// A colour as the vertex's fog word.
uint32_t colour_word(const uint8_t* c)
{
    return static_cast<uint32_t>(c[0]) | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]) << 16 |
           static_cast<uint32_t>(c[3]) << 24;
}

// The view's near depth in vertex units: the 2D primitives draw at the near limit with no depth shift.
int32_t near_depth() { return gfx_near_limit > 0 ? gfx_near_limit : 1; }

ScreenVertex make_vertex(int32_t x, int32_t y, int32_t u, int32_t v, const uint8_t* colour, const uint8_t* fog)
{
    ScreenVertex vertex{};
    vertex.x = x << quarter_shift;
    vertex.y = y << quarter_shift;
    vertex.depth = near_depth();
    vertex.u = u;
    vertex.v = v;
    std::copy(colour, colour + 4, vertex.colour);
    vertex.second_colour = colour_word(fog);
    vertex.flags = colour_flags(colour);
    return vertex;
}

// Hands a convex polygon to the driver; one of more corners than the driver fills goes as a fan.
void submit_polygon(int32_t count, const ScreenVertex* vertices)
{
    if (count <= driver_max_corners) {
        driver_slots.drv_draw_polygon(count, vertices);
        return;
    }
    ScreenVertex piece[driver_max_corners];
    piece[0] = vertices[0];
    for (int32_t first = 1; first + 1 < count; first += driver_max_corners - 2) {
        const int32_t corners = std::min(driver_max_corners - 1, count - first);
        std::copy(vertices + first, vertices + first + corners, piece + 1);
        driver_slots.drv_draw_polygon(corners + 1, piece);
    }
}

// One clip pass over a polygon's edges (from the last point to the first onwards): each edge emits
// what the segment clipper keeps. Returns the number of points, or -1 when more than the limit.
int32_t clip_pass(int32_t count, const int32_t* in, int32_t* out, int32_t (*clip)(int32_t*, int32_t*))
{
    int32_t emitted = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t from = i == 0 ? count - 1 : i - 1;
        int32_t start[2] = {in[2 * from], in[2 * from + 1]};
        int32_t end[2] = {in[2 * i], in[2 * i + 1]};
        const int32_t result = clip(start, end);
        if (emitted + result > DRAW2D_MAX_POINTS)
            return -1;
        if (result >= clip_one) {
            out[2 * emitted] = start[0];
            out[2 * emitted + 1] = start[1];
            ++emitted;
        }
        if (result == clip_both) {
            out[2 * emitted] = end[0];
            out[2 * emitted + 1] = end[1];
            ++emitted;
        }
    }
    return emitted;
}

// The same pass carrying a colour with each point: a point the clip moved takes the colour at its
// place along the edge as it was before the pass.
int32_t clip_pass_coloured(int32_t count, const int32_t* in, const uint8_t* in_colours, int32_t* out,
                           uint8_t* out_colours, int32_t (*clip)(int32_t*, int32_t*))
{
    int32_t emitted = 0;
    auto emit = [&](const int32_t* point, int32_t from, int32_t to, int32_t own) {
        out[2 * emitted] = point[0];
        out[2 * emitted + 1] = point[1];
        const int32_t* const original = in + 2 * own;
        uint8_t* const colour = out_colours + 4 * emitted;
        if (point[0] == original[0] && point[1] == original[1])
            std::copy(in_colours + 4 * own, in_colours + 4 * own + 4, colour);
        else
            draw2d_lerp_colour(in + 2 * from, in + 2 * to, point, in_colours + 4 * from, in_colours + 4 * to, colour);
        ++emitted;
    };
    for (int32_t i = 0; i < count; ++i) {
        const int32_t from = i == 0 ? count - 1 : i - 1;
        int32_t start[2] = {in[2 * from], in[2 * from + 1]};
        int32_t end[2] = {in[2 * i], in[2 * i + 1]};
        const int32_t result = clip(start, end);
        if (emitted + result > DRAW2D_MAX_POINTS)
            return -1;
        if (result >= clip_one)
            emit(start, from, i, from);
        if (result == clip_both)
            emit(end, from, i, i);
    }
    return emitted;
}

// The rectangle x, y, w, h as its last column and row, clamped to the clip window: false when nothing
// of it is inside.
struct ClampedRect {
    int32_t x0, y0, x1, y1;  // clamped corners
};
bool clamp_rect(int32_t x, int32_t y, int32_t right, int32_t bottom, ClampedRect* out)
{
    if (x > clip_window.x1 || y > clip_window.y1 || right < clip_window.x0 || bottom < clip_window.y0)
        return false;
    *out = {std::max(x, clip_window.x0), std::max(y, clip_window.y0), std::min(right, clip_window.x1),
            std::min(bottom, clip_window.y1)};
    return true;
}

// The four corners of a rectangle in drawing order: top left, top right, bottom right, bottom left.
struct Corner {
    int32_t x, y;
};
void rect_corners(const ClampedRect& r, Corner out[4])
{
    out[0] = {r.x0, r.y0};
    out[1] = {r.x1, r.y0};
    out[2] = {r.x1, r.y1};
    out[3] = {r.x0, r.y1};
}

// Draws four vertices with a texture, then leaves no texture set.
void draw_textured_four(const ScreenVertex* vertices, sSurface* texture)
{
    driver_slots.drv_set_texture(texture, 0);
    driver_slots.drv_draw_polygon(4, vertices);
    driver_slots.drv_set_texture(nullptr, 0);
}

void textured_rect(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture, const uint8_t* colour)
{
    if (w < 1 || h < 1)
        return;
    // A width or height of one pixel spans two, as the texel rectangle does, so the fractions divide by 1.
    const int32_t right = w == 1 ? x + 1 : x + w - 1;
    const int32_t bottom = h == 1 ? y + 1 : y + h - 1;
    ClampedRect r;
    if (!clamp_rect(x, y, right, bottom, &r))
        return;
    view_depth_shift = 0;
    Corner corners[4];
    rect_corners(r, corners);
    ScreenVertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = make_vertex(corners[i].x, corners[i].y, draw2d_rect_fraction(x, right, corners[i].x),
                                  draw2d_rect_fraction(y, bottom, corners[i].y), colour, colour);
    draw_textured_four(vertices, texture);
}

// u (or v) of a point of the texel rectangle: fx0 + (fx1 - fx0 + 1) x (c - a) / (b - a), at most 0xFFFF.
int32_t part_coordinate(int32_t f0, int32_t f1, int32_t a, int32_t b, int32_t c)
{
    const int64_t value = f0 + (static_cast<int64_t>(f1) - f0 + 1) * (static_cast<int64_t>(c) - a) / (b - a);
    return static_cast<int32_t>(std::min<int64_t>(value, fraction_full));
}

void texture_part(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t texels[4], sSurface* texture,
                  const uint8_t* colour)
{
    if (w < 1 || h < 1 || !texture)
        return;
    const int32_t right = w == 1 ? x + 1 : x + w - 1;
    const int32_t bottom = h == 1 ? y + 1 : y + h - 1;
    ClampedRect r;
    if (!clamp_rect(x, y, right, bottom, &r))
        return;
    view_depth_shift = 0;
    const int32_t fx0 = draw2d_part_fraction(texels[0], texture->width);
    const int32_t fy0 = draw2d_part_fraction(texels[1], texture->height);
    int32_t fx1 = draw2d_part_fraction(texels[2], texture->width);
    int32_t fy1 = draw2d_part_fraction(texels[3], texture->height);
    if (fx1 == fx0)
        ++fx1;
    if (fy1 == fy0)
        ++fy1;
    Corner corners[4];
    rect_corners(r, corners);
    ScreenVertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = make_vertex(corners[i].x, corners[i].y, part_coordinate(fx0, fx1, x, right, corners[i].x),
                                  part_coordinate(fy0, fy1, y, bottom, corners[i].y), colour, colour);
    draw_textured_four(vertices, texture);
}

// The four vertices of a flat rectangle: the white texel tinted by the colour, or the colour's swatch.
void flat_rect_vertices(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour, ScreenVertex out[4])
{
    const bool swatches = swatch_colours();
    const uint8_t* const vertex_colour = swatches ? colour_white : colour;
    int32_t u = DRAW2D_WHITE_U, v = DRAW2D_WHITE_V;
    if (swatches)
        draw2d_colour_swatch(colour, &u, &v);
    // The corners differ only in their places: one vertex is made and copied.
    const ScreenVertex corner = make_vertex(x0, y0, u, v, vertex_colour, colour_white);
    out[0] = out[1] = out[2] = out[3] = corner;
    out[1].x = out[2].x = x1 << quarter_shift;
    out[2].y = out[3].y = y1 << quarter_shift;
}

void fill_rect_vertices(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    ScreenVertex vertices[4];
    flat_rect_vertices(x0, y0, x1, y1, colour, vertices);
    driver_slots.drv_set_texture(hud_texture, 0);
    driver_slots.drv_draw_polygon(4, vertices);
}

// A rectangle's corners in order and clamped to the clip window: false when nothing of it is inside.
bool clamp_corners(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ClampedRect* out)
{
    return clamp_rect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), out);
}

void fill_rect_alpha_polygon(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    view_depth_shift = 0;
    fill_rect_vertices(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), colour);
}

// One axis of the line clip on vertices whose x, y and depth move together (axis 0 x, 1 y). With one
// point left, *a is made to point at it.
int32_t clip_line_axis(ScreenVertex** a, ScreenVertex** b, int axis, int32_t low, int32_t high)
{
    auto coordinate = [axis](ScreenVertex* v) -> int32_t& { return axis == 0 ? v->x : v->y; };
    auto other = [axis](ScreenVertex* v) -> int32_t& { return axis == 0 ? v->y : v->x; };
    if (coordinate(*a) >= low && coordinate(*a) <= high && coordinate(*b) >= low && coordinate(*b) <= high)
        return clip_both;
    ScreenVertex* const first = coordinate(*a) <= coordinate(*b) ? *a : *b;
    ScreenVertex* const second = first == *a ? *b : *a;
    if (coordinate(second) < low || coordinate(first) > high)
        return clip_none;
    ScreenVertex* const single = coordinate(second) == low ? second : coordinate(first) == high ? first : nullptr;
    if (single) {
        if (*a != single)
            std::swap(*a, *b);
        return clip_one;
    }
    // Each moved end takes the far end's values plus the difference times its distance to the edge.
    const ScreenVertex left = *first, right = *second;
    const int64_t extent = static_cast<int64_t>(coordinate(second)) - coordinate(first);
    auto moved = [extent](int32_t far_value, int32_t near_value, int64_t distance) {
        return static_cast<int32_t>(far_value + (static_cast<int64_t>(near_value) - far_value) * distance / extent);
    };
    ScreenVertex l = left, r = right;
    if (coordinate(&l) < low) {
        const int64_t distance = static_cast<int64_t>(coordinate(&r)) - low;
        other(first) = moved(other(&r), other(&l), distance);
        first->depth = moved(r.depth, l.depth, distance);
        coordinate(first) = low;
    }
    if (coordinate(&r) > high) {
        const int64_t distance = static_cast<int64_t>(high) - coordinate(&l);
        other(second) = moved(other(&l), other(&r), distance);
        second->depth = moved(l.depth, r.depth, distance);
        coordinate(second) = high;
    }
    return clip_both;
}

// A textured edge clip: the segment clipper moves x and y, then u and v of both ends are taken along
// the edge's longer axis as it was before the pass.
int32_t clip_uv(int32_t* start, int32_t* end, int32_t (*clip)(int32_t*, int32_t*))
{
    if (start[0] == end[0] && start[1] == end[1])
        return clip_none;
    const int32_t s[4] = {start[0], start[1], start[2], start[3]};
    const int32_t e[4] = {end[0], end[1], end[2], end[3]};
    const int32_t result = clip(start, end);
    if (result == clip_none)
        return clip_none;
    const int axis = std::abs(static_cast<int64_t>(e[0]) - s[0]) > std::abs(static_cast<int64_t>(e[1]) - s[1]) ? 0 : 1;
    const int64_t extent = static_cast<int64_t>(e[axis]) - s[axis];
    for (int32_t* const point : {start, end})
        for (int k = 2; k < 4; ++k)
            point[k] = static_cast<int32_t>(s[k] + (static_cast<int64_t>(point[axis]) - s[axis]) *
                                                       (static_cast<int64_t>(e[k]) - s[k]) / extent);
    return result;
}

// One clip pass of a textured polygon (points of x, y, u, v). Returns the count, or -1 past the limit.
int32_t clip_pass_uv(int32_t count, const int32_t* in, int32_t* out, int32_t (*clip)(int32_t*, int32_t*))
{
    int32_t emitted = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t from = i == 0 ? count - 1 : i - 1;
        int32_t start[4], end[4];
        std::copy(in + 4 * from, in + 4 * from + 4, start);
        std::copy(in + 4 * i, in + 4 * i + 4, end);
        const int32_t result = clip(start, end);
        if (emitted + result > DRAW2D_MAX_QUAD)
            return -1;
        if (result >= clip_one)
            std::copy(start, start + 4, out + 4 * emitted++);
        if (result == clip_both)
            std::copy(end, end + 4, out + 4 * emitted++);
    }
    return emitted;
}
}  // namespace

Draw2dOps draw2d_ops = default_ops;

void draw2d_reset() { draw2d_ops = default_ops; }

void draw2d_colour_swatch(const uint8_t* colour, int32_t* u, int32_t* v)
{
    const Swatch* best = &swatches[0];
    int32_t best_sum = -1;
    for (const Swatch& s : swatches) {
        const int32_t sum = std::abs(colour[vertex_red] - s.red) + std::abs(colour[vertex_green] - s.green) +
                            std::abs(colour[vertex_blue] - s.blue);
        if (best_sum < 0 || sum < best_sum) {
            best = &s;
            best_sum = sum;
        }
        if (sum == 0)
            break;
    }
    *u = best->u;
    *v = best->v;
}

// An exactly diagonal edge is measured along x, so that its clip points get their own colours; only
// an edge of no length takes the middle colour.
void draw2d_lerp_colour(const int32_t* from, const int32_t* to, const int32_t* moved, const uint8_t* from_colour,
                        const uint8_t* to_colour, uint8_t* out)
{
    const int64_t dx = static_cast<int64_t>(to[0]) - from[0];
    const int64_t dy = static_cast<int64_t>(to[1]) - from[1];
    int64_t t = 1, length = 2;
    if (std::abs(dy) > std::abs(dx)) {
        t = static_cast<int64_t>(moved[1]) - from[1];
        length = dy;
    } else if (dx != 0) {
        t = static_cast<int64_t>(moved[0]) - from[0];
        length = dx;
    }
    for (int k = 0; k < 4; ++k) {
        const int64_t difference = static_cast<int64_t>(to_colour[k]) - from_colour[k];
        out[k] = static_cast<uint8_t>(from_colour[k] + (difference * t + ((length + 1) >> 1)) / length);
    }
}

int32_t draw2d_rect_fraction(int32_t a, int32_t b, int32_t c)
{
    if (b == a)
        return 0;
    const int64_t fraction = (static_cast<int64_t>(c) - a) * fraction_scale / (static_cast<int64_t>(b) - a);
    return static_cast<int32_t>(std::min<int64_t>(fraction, fraction_full));
}

int32_t draw2d_part_fraction(int32_t t, int32_t size)
{
    if (size <= 0)
        return 0;
    const int64_t fraction = static_cast<int64_t>(t) * fraction_scale / size;
    return static_cast<int32_t>(std::min<int64_t>(fraction, fraction_texel_max));
}

int32_t draw2d_clip_uv_x(int32_t* start, int32_t* end) { return clip_uv(start, end, clip_segment_x); }
int32_t draw2d_clip_uv_y(int32_t* start, int32_t* end) { return clip_uv(start, end, clip_segment_y); }

void draw2d_polygon(int32_t count, const int32_t* points, const uint8_t* colour)
{
    view_depth_shift = 0;
    if (count < 1 || !points)
        return;
    const uint8_t* const vertex_colour = swatch_colours() ? colour_white : colour;
    int32_t after_x[2 * DRAW2D_MAX_POINTS], after_y[2 * DRAW2D_MAX_POINTS];
    const int32_t in_x = clip_pass(count, points, after_x, clip_segment_x);
    if (in_x < 1)
        return;
    const int32_t n = clip_pass(in_x, after_x, after_y, clip_segment_y);
    int32_t u = DRAW2D_WHITE_U, v = DRAW2D_WHITE_V;
    if (swatch_colours())
        draw2d_colour_swatch(colour, &u, &v);
    if (n < 3)
        return;
    ScreenVertex vertices[DRAW2D_MAX_POINTS];
    for (int32_t i = 0; i < n; ++i)
        vertices[i] = make_vertex(after_y[2 * i], after_y[2 * i + 1], u, v, vertex_colour, colour_white);
    driver_slots.drv_set_texture(hud_texture, 0);
    submit_polygon(n, vertices);
}

void draw2d_gouraud_polygon(int32_t count, const int32_t* const* points, const uint8_t* const* colours)
{
    if (swatch_colours())
        return;
    view_depth_shift = 0;
    if (count < 1 || count > DRAW2D_MAX_POINTS || !points || !colours)
        return;
    int32_t in[2 * DRAW2D_MAX_POINTS];
    uint8_t in_colours[4 * DRAW2D_MAX_POINTS];
    for (int32_t i = 0; i < count; ++i) {
        in[2 * i] = points[i][0];
        in[2 * i + 1] = points[i][1];
        std::copy(colours[i], colours[i] + 4, in_colours + 4 * i);
    }
    int32_t after_x[2 * DRAW2D_MAX_POINTS], after_y[2 * DRAW2D_MAX_POINTS];
    uint8_t colours_x[4 * DRAW2D_MAX_POINTS], colours_y[4 * DRAW2D_MAX_POINTS];
    const int32_t in_x = clip_pass_coloured(count, in, in_colours, after_x, colours_x, clip_segment_x);
    if (in_x < 1)
        return;
    const int32_t n = clip_pass_coloured(in_x, after_x, colours_x, after_y, colours_y, clip_segment_y);
    if (n < 3)
        return;
    ScreenVertex vertices[DRAW2D_MAX_POINTS];
    for (int32_t i = 0; i < n; ++i)
        vertices[i] = make_vertex(after_y[2 * i], after_y[2 * i + 1], DRAW2D_WHITE_U, DRAW2D_WHITE_V, colours_y + 4 * i,
                                  colour_white);
    driver_slots.drv_set_texture(hud_texture, 0);
    submit_polygon(n, vertices);
}

int32_t draw2d_clip_line(ScreenVertex** a, ScreenVertex** b)
{
    const int32_t in_x = clip_line_axis(a, b, 0, view_window.left, view_window.right);
    if (in_x == clip_none)
        return clip_none;
    if (in_x == clip_one)
        return (*a)->y >= view_window.top && (*a)->y <= view_window.bottom ? clip_one : clip_none;
    return clip_line_axis(a, b, 1, view_window.top, view_window.bottom);
}

void draw2d_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    view_depth_shift = 0;
    ScreenVertex ends[2] = {make_vertex(x0, y0, 0, 0, colour, colour), make_vertex(x1, y1, 0, 0, colour, colour)};
    ScreenVertex* a = &ends[0];
    ScreenVertex* b = &ends[1];
    const int32_t result = draw2d_clip_line(&a, &b);
    driver_slots.drv_set_texture(nullptr, 0);
    if (result == clip_both)
        driver_slots.drv_screen_line(a, b);
    else if (result == clip_one)
        driver_slots.drv_points(1, a);
}

void draw2d_point(int32_t x, int32_t y, const uint8_t* colour)
{
    if (x < clip_window.x0 || x > clip_window.x1 || y < clip_window.y0 || y > clip_window.y1)
        return;
    view_depth_shift = 0;
    const ScreenVertex vertex = make_vertex(x, y, 0, 0, colour, colour_white);
    driver_slots.drv_set_texture(nullptr, 0);
    driver_slots.drv_points(1, &vertex);
}

void draw2d_fill_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    ClampedRect r;
    if (!clamp_corners(x0, y0, x1, y1, &r))
        return;
    view_depth_shift = 0;
    fill_rect_vertices(r.x0, r.y0, r.x1, r.y1, colour);
}

void draw2d_fill_rects(int32_t count, const int32_t* corners, const uint8_t* const* colours)
{
    bool texture_set = false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t* const c = corners + 4 * i;
        ClampedRect r;
        if (!clamp_corners(c[0], c[1], c[2], c[3], &r))
            continue;
        if (!texture_set) {
            view_depth_shift = 0;
            driver_slots.drv_set_texture(hud_texture, 0);
            texture_set = true;
        }
        ScreenVertex vertices[4];
        flat_rect_vertices(r.x0, r.y0, r.x1, r.y1, colours[i], vertices);
        driver_slots.drv_draw_polygon(4, vertices);
    }
}

void draw2d_fill_rect_alpha(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    draw2d_ops.fill_rect_alpha(x0, y0, x1, y1, colour);
}

void draw2d_textured_rect(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture, const uint8_t* colour)
{
    textured_rect(x, y, w, h, texture, colour);
}

void draw2d_sprite(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture)
{
    textured_rect(x, y, w, h, texture, colour_white);
}

void draw2d_texture_part(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx0, int32_t ty0, int32_t tx1, int32_t ty1,
                         sSurface* texture, const uint8_t* colour)
{
    const int32_t texels[4] = {tx0, ty0, tx1, ty1};
    texture_part(x, y, w, h, texels, texture, colour);
}

void draw2d_texture_part_white(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx0, int32_t ty0, int32_t tx1,
                               int32_t ty1, sSurface* texture)
{
    const int32_t texels[4] = {tx0, ty0, tx1, ty1};
    texture_part(x, y, w, h, texels, texture, colour_white);
}

void draw2d_texture_full(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture)
{
    view_depth_shift = 0;
    const int32_t right = x + w - 1, bottom = y + h - 1;
    const ScreenVertex vertices[4] = {
        make_vertex(x, y, 0, 0, colour_white, colour_white),
        make_vertex(right, y, fraction_texel_max, 0, colour_white, colour_white),
        make_vertex(right, bottom, fraction_texel_max, fraction_texel_max, colour_white, colour_white),
        make_vertex(x, bottom, 0, fraction_texel_max, colour_white, colour_white)};
    draw_textured_four(vertices, texture);
}

void draw2d_textured_quad(const int32_t points[4][3], sSurface* texture)
{
    int32_t corners[4][2];
    for (int i = 0; i < 4; ++i)
        if (!draw2d_ops.project(points[i], &corners[i][0], &corners[i][1]))
            return;
    draw2d_screen_quad(corners, texture);
}

void draw2d_screen_quad(const int32_t corners[4][2], sSurface* texture)
{
    int32_t min_x = corners[0][0], max_x = corners[0][0], min_y = corners[0][1], max_y = corners[0][1];
    for (int i = 1; i < 4; ++i) {
        min_x = std::min(min_x, corners[i][0]);
        max_x = std::max(max_x, corners[i][0]);
        min_y = std::min(min_y, corners[i][1]);
        max_y = std::max(max_y, corners[i][1]);
    }
    if (min_x > clip_window.x1 || min_y > clip_window.y1 || max_x < clip_window.x0 || max_y < clip_window.y0)
        return;
    constexpr int32_t corner_uv[4][2] = {
        {0, 0}, {0, fraction_texel_max}, {fraction_texel_max, fraction_texel_max}, {fraction_texel_max, 0}};
    int32_t in[4 * 4];
    for (int i = 0; i < 4; ++i) {
        in[4 * i] = corners[i][0];
        in[4 * i + 1] = corners[i][1];
        in[4 * i + 2] = corner_uv[i][0];
        in[4 * i + 3] = corner_uv[i][1];
    }
    int32_t after_x[4 * DRAW2D_MAX_QUAD], after_y[4 * DRAW2D_MAX_QUAD];
    const int32_t in_x = clip_pass_uv(4, in, after_x, draw2d_clip_uv_x);
    const int32_t n = in_x < 1 ? in_x : clip_pass_uv(in_x, after_x, after_y, draw2d_clip_uv_y);
    view_depth_shift = 0;
    if (n >= 3) {
        ScreenVertex vertices[DRAW2D_MAX_QUAD];
        for (int32_t i = 0; i < n; ++i)
            vertices[i] = make_vertex(after_y[4 * i], after_y[4 * i + 1], after_y[4 * i + 2], after_y[4 * i + 3],
                                      colour_white, colour_white);
        driver_slots.drv_set_texture(texture, 0);
        submit_polygon(n, vertices);
    }
    driver_slots.drv_set_texture(nullptr, 0);
}

void draw2d_blit(sSurface* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, sSurface* target, int32_t tx,
                 int32_t ty, int32_t tw, int32_t th)
{
    const int32_t from[4] = {sx, sy, sw, sh};
    const int32_t to[4] = {tx, ty, tw, th};
    driver_slots.drv_blit_c(source, 0, from, target, 0, to);
}
