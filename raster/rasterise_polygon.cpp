// The draw-polygon entry: lock, arithmetic mode, magnification test, shading shifts, path choice,
// prepared vertices and edge records, filler by corner count; rectangles of one texel go straight to
// their own filler.
#include "raster/rasterise_polygon.h"

#include <algorithm>
#include <cfenv>
#include <cstdlib>

#include "raster/constant_rectangle.h"
#include "raster/fill_affine.h"
#include "raster/fill_persp.h"
#include "raster/polygon_split.h"
#include "raster/raster_types.h"

namespace {
constexpr int32_t max_corners = 8;
constexpr uint32_t feature_perspective = 0x10;

struct Module {
    PreparedVertex vertices[max_corners];
    EdgeRecord edges[max_corners];
};
Module m;

int32_t low16_pixel(int32_t quarter) { return static_cast<int32_t>((static_cast<uint32_t>(quarter) & 0xFFFFu) >> 2); }

// The screen cross-product sum of the polygon, in whole pixels.
int64_t screen_sum(int32_t n, const ScreenVertex* sv)
{
    int64_t screen = 0;
    for (int32_t a = 0; a < n; ++a) {
        const int32_t b = a + 1 == n ? 0 : a + 1;
        screen += int64_t{sv[b].x >> 2} * (sv[a].y >> 2) - int64_t{sv[a].x >> 2} * (sv[b].y >> 2);
    }
    return screen;
}

// The screen and texture cross-product sums of the polygon: texture_magnified when the texture covers
// fewer texels than the polygon covers pixels.
int32_t magnification(int32_t n, const ScreenVertex* sv)
{
    int64_t texture = 0;
    for (int32_t a = 0; a < n; ++a) {
        const PreparedVertex& pa = m.vertices[a];
        const PreparedVertex& pb = m.vertices[a + 1 == n ? 0 : a + 1];
        texture += to_int_down(pa.V * pb.U - pa.U * pb.V);
    }
    return std::llabs(texture) < std::llabs(screen_sum(n, sv)) ? 1 : 0;
}

ShadeChannel shade_channel(uint32_t level)
{
    ShadeChannel c;
    c.shade_level = level;
    c.shade_extra = shade_shifts(level, c.shade_shift, c.second_shift, c.third_shift);
    return c;
}

// Averages the vertex colours into per-channel levels and shifts (when the polygon asks for it).
// Inlined into both callers: for a rectangle's four corners the averages become shifts.
[[gnu::always_inline]] inline ShadingState shading(int32_t n, const ScreenVertex* sv, const RasterState& state)
{
    ShadingState s = state.shading;
    s.shade_active = 0;
    if (state.texture_state.shade_switch == 0 || (sv[0].flags & vertex_flag_shaded) == 0)
        return s;
    uint32_t sum[3] = {0, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
        sum[0] += sv[i].colour[vertex_red] + 1u;
        sum[1] += sv[i].colour[vertex_green] + 1u;
        sum[2] += sv[i].colour[vertex_blue] + 1u;
    }
    uint32_t level[3];
    for (int c = 0; c < 3; ++c)
        level[c] = (sum[c] / static_cast<uint32_t>(n)) & ~31u;
    s.red.shade_level = level[0];
    s.green.shade_level = level[1];
    s.blue.shade_level = level[2];
    if (level[0] + level[1] + level[2] == 768)
        return s;
    s.shade_active = 1;
    for (uint32_t& l : level)
        if (l == 224)
            l = 192;
    s.red = shade_channel(level[0]);
    s.green = shade_channel(level[1]);
    s.blue = shade_channel(level[2]);
    return s;
}

bool takes_perspective_path(int32_t n, const ScreenVertex* sv, uint32_t features)
{
    if ((features & feature_perspective) == 0)
        return false;
    int64_t min_x = sv[0].x, max_x = sv[0].x, min_y = sv[0].y, max_y = sv[0].y;
    int64_t min_d = sv[0].depth, max_d = sv[0].depth;
    for (int32_t i = 1; i < n; ++i) {
        min_x = std::min<int64_t>(min_x, sv[i].x), max_x = std::max<int64_t>(max_x, sv[i].x);
        min_y = std::min<int64_t>(min_y, sv[i].y), max_y = std::max<int64_t>(max_y, sv[i].y);
        min_d = std::min<int64_t>(min_d, sv[i].depth), max_d = std::max<int64_t>(max_d, sv[i].depth);
    }
    return ((max_y - min_y) >> 2) * ((max_x - min_x) >> 2) >= 1024 && max_d - min_d >= 8;
}

// Whether the four corners lie at one depth.
bool one_depth(const ScreenVertex* sv)
{
    return sv[1].depth == sv[0].depth && sv[2].depth == sv[0].depth && sv[3].depth == sv[0].depth;
}

void prepare_vertices(int32_t n, const ScreenVertex* sv, const TextureState& tex)
{
    for (int32_t i = 0; i < n; ++i) {
        PreparedVertex& p = m.vertices[i];
        p.X = static_cast<float>(low16_pixel(sv[i].x));
        p.Y = static_cast<float>(low16_pixel(sv[i].y));
        p.U = static_cast<float>(sv[i].u) * (1.0f / 65536.0f) * tex.width_f;
        p.V = static_cast<float>(sv[i].v) * (1.0f / 65536.0f) * tex.height_f;
        p.W = 0.0f;
    }
}

void prepare_perspective(int32_t n, const ScreenVertex* sv, int32_t depth_shift)
{
    for (int32_t i = 0; i < n; ++i) {
        PreparedVertex& p = m.vertices[i];
        const int32_t depth =
            static_cast<int32_t>(static_cast<uint32_t>(sv[i].depth) << (static_cast<uint32_t>(depth_shift) & 31u));
        p.W = 1.0f / static_cast<float>(depth);
        p.U = p.U * p.W;
        p.V = p.V * p.W;
    }
}

// Edge k runs from vertex k to vertex k + 1 (the last one back to vertex 0); its slopes follow the
// polygon order: (second - first) * (1 / (second Y - first Y)).
void build_edges(int32_t n, bool perspective)
{
    for (int32_t k = 0; k < n; ++k) {
        const PreparedVertex& a = m.vertices[k];
        const PreparedVertex& b = m.vertices[k + 1 == n ? 0 : k + 1];
        EdgeRecord& e = m.edges[k];
        e = EdgeRecord{};
        if (b.Y < a.Y) {
            e.top = &b, e.bottom = &a;
        } else {
            e.top = &a, e.bottom = &b;
        }
        const float dy = b.Y - a.Y;
        if (dy == 0.0f)
            continue;
        const float r = 1.0f / dy;
        e.dX = (b.X - a.X) * r;
        e.dU = (b.U - a.U) * r;
        e.dV = (b.V - a.V) * r;
        if (perspective)
            e.dW = (b.W - a.W) * r;
    }
}

template <PixelLayout L>
void fill(int32_t n, bool perspective)
{
    EdgeRecord* e = m.edges;
    if (perspective) {
        if (n == 3)
            rasterise_triangle_perspective<L>(e[0], e[1], e[2]);
        else if (n == 4)
            rasterise_quad_perspective<L>(e[0], e[1], e[2], e[3]);
        else
            rasterise_ngon_perspective<L>(n, e);
    } else {
        if (n == 3)
            fill_triangle_affine<L>(e[0], e[1], e[2]);
        else if (n == 4)
            rasterise_quad_affine<L>(e[0], e[1], e[2], e[3]);
        else
            rasterise_ngon_affine<L>(n, e);
    }
}

// The caller's floating-point environment, saved for one polygon. Float arithmetic runs in SSE
// registers, whose control and status word holds the rounding mode and the exception flags: saving and
// restoring that one word is the whole environment and costs a few cycles instead of a hundred.
#if defined(__SSE__)
using ArithmeticMode = unsigned int;
ArithmeticMode arithmetic_mode_enter()
{
    const unsigned int caller = _mm_getcsr();
    _mm_setcsr((caller & ~static_cast<unsigned int>(_MM_ROUND_MASK)) | _MM_ROUND_DOWN);
    return caller;
}
void arithmetic_mode_leave(ArithmeticMode caller) { _mm_setcsr(caller); }
#else
using ArithmeticMode = fenv_t;
ArithmeticMode arithmetic_mode_enter()
{
    fenv_t caller;
    fegetenv(&caller);
    fesetround(FE_DOWNWARD);
    return caller;
}
void arithmetic_mode_leave(const ArithmeticMode& caller) { fesetenv(&caller); }
#endif

// Everything that runs in the rasteriser's arithmetic mode; kept out of line so that no float
// operation moves across the mode switch.
[[gnu::noinline]] void rasterise_in_mode(int32_t n, const ScreenVertex* sv)
{
    const RasterState& state = raster_state();
    const TextureState& tex = state.texture_state;
    prepare_vertices(n, sv, tex);
    raster_set_texture_magnified(tex.smooth_switch != 0 ? magnification(n, sv) : 0);
    // An unshaded polygon after another unshaded one leaves the shading words as they are.
    const bool asks_shading = state.texture_state.shade_switch != 0 && (sv[0].flags & vertex_flag_shaded) != 0;
    if (asks_shading || state.shading.shade_active != 0)
        raster_set_shading(shading(n, sv, state));
    const bool perspective = takes_perspective_path(n, sv, state.renderer_features);
    if (perspective)
        prepare_perspective(n, sv, state.view_depth_shift);
    build_edges(n, perspective);
    if (state.target_lock.layout == PixelLayout::rgb565)
        fill<PixelLayout::rgb565>(n, perspective);
    else
        fill<PixelLayout::rgb555>(n, perspective);
}

// A rectangle of one texel, with the words the general path writes for every polygon. All corners
// name the same texel, so the texture's cross-product sum is zero (each term is a product less the
// same product) and the rectangle counts as magnified wherever it covers screen area. No float
// arithmetic runs here: the arithmetic mode is left as it is.
void rasterise_constant_rectangle(const ScreenVertex* sv, const ConstantRectangle& rect)
{
    const RasterState& state = raster_state();
    raster_set_texture_magnified(state.texture_state.smooth_switch != 0 && screen_sum(4, sv) != 0 ? 1 : 0);
    const bool asks_shading = state.texture_state.shade_switch != 0 && (sv[0].flags & vertex_flag_shaded) != 0;
    if (asks_shading || state.shading.shade_active != 0)
        raster_set_shading(shading(4, sv, state));
    constant_rectangle_fill(state, rect);
}
}  // namespace

uint32_t shade_shifts(uint32_t level, uint32_t& first, uint32_t& second, uint32_t& third)
{
    second = third = 0;
    switch (level) {
    case 0: first = 5; return 0;
    case 32: first = 3; return 0;
    case 64: first = 2; return 0;
    case 96: first = 2, second = 3; return 1;
    case 128: first = 1; return 0;
    case 160: first = 1, second = 3; return 1;
    case 192: first = 1, second = 2; return 1;
    case 224: first = 1, second = 2, third = 3; return 2;
    default: first = 0; return 0;  // 256
    }
}

void rasterise_polygon(int32_t count, const ScreenVertex* vertices)
{
    if (!raster_lock_target())
        return;
    if (raster_state().texture_state.texels == nullptr)
        return;
    if (count < 3 || count > max_corners || vertices == nullptr)
        return;
    // Corners at one depth never take the perspective path: the depths must spread for it.
    ConstantRectangle rect;
    if (count == 4 && constant_rectangle_find(vertices, raster_state(), rect) &&
        (one_depth(vertices) || !takes_perspective_path(count, vertices, raster_state().renderer_features))) {
        rasterise_constant_rectangle(vertices, rect);
        return;
    }
    const ArithmeticMode caller = arithmetic_mode_enter();
    rasterise_in_mode(count, vertices);
    arithmetic_mode_leave(caller);
}
