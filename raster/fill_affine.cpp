// Affine triangle and quad fillers: rows walked by repeated addition, spans with linearly stepped
// texture coordinates, one expanded loop per span mode and shading group.
#include "raster/fill_affine.h"

#include <array>
#include <cstring>
#include <utility>

#include "raster/polygon_split.h"
#include "raster/span_ops.h"
#include "raster/triangle_walk.h"

namespace {
// One row of an affine span from the left cursor to the right one.
template <PixelLayout L, SpanMode M, class G>
void affine_row(const SpanContext& c, int32_t row, const EdgeCursor& left, const EdgeCursor& right)
{
    const int32_t xl = to_int_down(left.x);
    const int32_t xr = to_int_down(right.x);
    int32_t n;
    float du = 0.0f, dv = 0.0f;
    if constexpr (is_translucent(M)) {
        n = xr - xl;
        if (n >= 1) {
            const float r = 1.0f / static_cast<float>(n);
            du = (right.u - left.u) * r;
            dv = (right.v - left.v) * r;
        } else {
            n = 1;
        }
    } else {
        n = xr - xl + 1;
        if (n > 1) {
            const float r = 1.0f / static_cast<float>(n);
            du = (right.u - left.u) * r;
            dv = (right.v - left.v) * r;
        }
    }
    // Pixels outside the target are stepped over, never written.
    const int32_t k0 = xl < 0 ? -xl : 0;
    const int32_t k1 = n < c.width - xl ? n : c.width - xl;
    if (k1 <= k0) return;
    float u = left.u, v = left.v;
    for (int32_t k = 0; k < k0; ++k) {
        v += dv;
        u += du;
    }
    uint16_t* const row_pixels = reinterpret_cast<uint16_t*>(c.target + static_cast<intptr_t>(row) * c.pitch);
    uint16_t* dst = row_pixels + (xl + k0);
    const int32_t count = k1 - k0;
    const uint16_t* copy = c.span_copy;
    if constexpr (is_translucent(M)) std::memcpy(c.span_copy, dst, static_cast<size_t>(count) * 2);
    const uint16_t* const tex = c.texels;
    const uint32_t um = c.u_mask, vm = c.v_mask;
    const int32_t sh = c.row_shift;
    for (int32_t k = 0; k < count; ++k) {
        if constexpr (M == SpanMode::smoothing) {
            const int32_t uq = to_int_down(4.0f * u);
            const int32_t vq = to_int_down(4.0f * v);
            put_smoothed<L, G>(c, dst + k, static_cast<uint32_t>(uq >> 2) & um, static_cast<uint32_t>(vq >> 2) & vm,
                               static_cast<uint32_t>(uq) & 3, static_cast<uint32_t>(vq) & 3);
        } else {
            const uint32_t iu = static_cast<uint32_t>(to_int_down(u)) & um;
            const uint32_t iv = static_cast<uint32_t>(to_int_down(v)) & vm;
            const uint32_t t = tex[(iv << sh) + iu];
            put_texel<L, M, G>(c, dst + k, t, is_translucent(M) ? copy[k] : 0u);
        }
        v += dv;
        u += du;
    }
}

template <PixelLayout L, SpanMode M, int Group>
void triangle_variant(const SpanContext& c, const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& e)
{
    using G = ShadingOfGroup<Group>;
    walk_triangle<false>(a, b, e, c.height, [&c](int32_t row, const EdgeCursor& l, const EdgeCursor& r) {
        affine_row<L, M, G>(c, row, l, r);
    });
}

// Direct scan of a quad with exactly two slanted edges A and B, which both run from the quad's top
// row to its bottom row; B is the left side on a tie.
template <PixelLayout L, SpanMode M, int Group>
void quad_variant(const SpanContext& c, const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord&)
{
    using G = ShadingOfGroup<Group>;
    const int32_t y0 = to_int_down(a.top->Y);
    const int32_t y1 = to_int_down(a.bottom->Y);
    EdgeCursor ca, cb;
    cursor_load<false>(ca, *a.top);
    cursor_load<false>(cb, *b.top);
    for (int32_t row = y0; row < y1 && row < c.height; ++row) {
        if (ca.x < cb.x)
            affine_row<L, M, G>(c, row, ca, cb);
        else
            affine_row<L, M, G>(c, row, cb, ca);
        cursor_step<false>(ca, a);
        cursor_step<false>(cb, b);
    }
}

using VariantFn = void (*)(const SpanContext&, const EdgeRecord&, const EdgeRecord&, const EdgeRecord&);
constexpr size_t variant_count = span_mode_count * shading_group_count;

template <PixelLayout L, size_t... I>
constexpr std::array<VariantFn, variant_count> triangle_table(std::index_sequence<I...>)
{
    return {{&triangle_variant<L, static_cast<SpanMode>(I / shading_group_count), int(I % shading_group_count)>...}};
}

template <PixelLayout L, size_t... I>
constexpr std::array<VariantFn, variant_count> quad_table(std::index_sequence<I...>)
{
    return {{&quad_variant<L, static_cast<SpanMode>(I / shading_group_count), int(I % shading_group_count)>...}};
}

template <PixelLayout L>
constexpr auto triangle_variants = triangle_table<L>(std::make_index_sequence<variant_count>{});
template <PixelLayout L>
constexpr auto quad_variants = quad_table<L>(std::make_index_sequence<variant_count>{});

size_t variant_index(const SpanVariant& v)
{
    return static_cast<size_t>(v.mode) * shading_group_count + static_cast<size_t>(v.group);
}
}  // namespace

template <PixelLayout L>
void fill_triangle_affine(const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& c)
{
    const RasterState& state = raster_state();
    SpanVariant variant;
    if (!choose_span_variant(state, variant)) return;
    const SpanContext ctx = make_span_context(state);
    triangle_variants<L>[variant_index(variant)](ctx, a, b, c);
}

template <PixelLayout L>
void rasterise_quad_affine(const EdgeRecord& e0, const EdgeRecord& e1, const EdgeRecord& e2, const EdgeRecord& e3)
{
    const EdgeRecord* edges[4] = {&e0, &e1, &e2, &e3};
    const EdgeRecord* a = nullptr;
    const EdgeRecord* b = nullptr;
    int slanted = 0;
    for (int i = 0; i < 4; ++i) {
        if (edge_is_horizontal(*edges[i])) continue;
        ++slanted;
        if (i == 1)
            b = edges[i];
        else if (i == 0 || a == nullptr)
            a = edges[i];
        else
            b = edges[i];
    }
    if (slanted != 2 || a == nullptr || b == nullptr) {
        const EdgeRecord d = make_diagonal(e0, e1, false);
        fill_triangle_affine<L>(e0, e1, d);
        fill_triangle_affine<L>(e2, e3, d);
        return;
    }
    const RasterState& state = raster_state();
    SpanVariant variant;
    if (!choose_span_variant(state, variant)) return;
    const SpanContext ctx = make_span_context(state);
    quad_variants<L>[variant_index(variant)](ctx, *a, *b, *a);
}

template void fill_triangle_affine<PixelLayout::rgb555>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&);
template void fill_triangle_affine<PixelLayout::rgb565>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&);
template void rasterise_quad_affine<PixelLayout::rgb555>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&,
                                                         const EdgeRecord&);
template void rasterise_quad_affine<PixelLayout::rgb565>(const EdgeRecord&, const EdgeRecord&, const EdgeRecord&,
                                                         const EdgeRecord&);
