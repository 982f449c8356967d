// Perspective triangle set-up, edge walk and the two perspective span loops.
#include "raster/fill_persp.h"

#include <array>
#include <cstring>
#include <utility>

#include "raster/span_ops.h"
#include "raster/triangle_walk.h"

namespace {
// One row's span: n pixels from column xl of the row, values at pixel 0, gradients per pixel.
// Only pixels k0 to k1 - 1 lie inside the target and are written.
struct SpanDescription {
    uint16_t* row;
    int32_t xl;
    int32_t n;
    float u, v, w, z0;
    float du, dv, dw;
    int32_t k0, k1;
};

// One reciprocal per two pixels: pixels 2k and 2k + 1 use 1/w of pixel 2k - 1 (pixels 0 and 1 that of
// pixel 0).
template <PixelLayout L, SpanMode M, class G>
void perspective_span(const SpanContext& c, const SpanDescription& s)
{
    const uint16_t* const tex = c.texels;
    const uint32_t um = c.u_mask, vm = c.v_mask;
    const int32_t sh = c.row_shift;
    const int32_t k0 = s.k0;
    uint16_t* const row = s.row;
    const int32_t xl = s.xl;
    const uint16_t* const copy = c.span_copy;
    auto pixel = [&](int32_t k, float u, float v) {
        const uint32_t iu = static_cast<uint32_t>(to_int_down(u)) & um;
        const uint32_t iv = static_cast<uint32_t>(to_int_down(v)) & vm;
        put_texel<L, M, G>(c, row + (xl + k), tex[(iv << sh) + iu], is_translucent(M) ? copy[k - k0] : 0u);
    };
    const int32_t end = s.k1;
    float U = s.u, V = s.v, W = s.w, Z = s.z0;
    for (int32_t p = 0;;) {
        const float u0 = U * Z, v0 = V * Z;
        U += s.du;
        V += s.dv;
        W += s.dw;
        const float u1 = U * Z, v1 = V * Z;
        const float zn = 1.0f / W;
        if (p >= k0)
            pixel(p, u0, v0);
        if (p + 1 >= end)
            break;
        if (p + 1 >= k0)
            pixel(p + 1, u1, v1);
        Z = zn;
        U += s.du;
        V += s.dv;
        W += s.dw;
        p += 2;
        if (p >= end)
            break;
    }
}

// One reciprocal per pixel, coordinates split into whole texels (modulo 256) and quarters.
template <PixelLayout L, class G>
void perspective_filtered_span(const SpanContext& c, const SpanDescription& s)
{
    const uint32_t um = c.u_mask, vm = c.v_mask;
    float U = s.u, V = s.v, W = s.w, Z = s.z0;
    for (int32_t p = 0; p < s.k1; ++p) {
        const int32_t fu = to_int_down(4.0f * (U * Z));
        const int32_t fv = to_int_down(4.0f * (V * Z));
        U += s.du;
        V += s.dv;
        W += s.dw;
        const float zn = 1.0f / W;
        if (p >= s.k0)
            put_smoothed<L, G>(c, s.row + (s.xl + p), static_cast<uint32_t>((fu >> 2) & 255) & um,
                               static_cast<uint32_t>((fv >> 2) & 255) & vm, static_cast<uint32_t>(fu) & 3,
                               static_cast<uint32_t>(fv) & 3);
        Z = zn;
    }
}

template <PixelLayout L, SpanMode M, class G>
void perspective_row(const SpanContext& c, int32_t row, const EdgeCursor& left, const EdgeCursor& right)
{
    SpanDescription s;
    s.xl = to_int_down(left.x);
    const int32_t xr = to_int_down(right.x);
    s.du = s.dv = s.dw = 0.0f;
    int32_t steps;
    if constexpr (is_translucent(M)) {
        steps = xr - s.xl;
        s.n = steps == 0 ? 1 : steps;
    } else {
        s.n = xr - s.xl + 1;
        steps = s.n > 1 ? s.n : 0;
    }
    if (steps > 0) {
        const float r = 1.0f / static_cast<float>(steps);
        s.du = (right.u - left.u) * r;
        s.dv = (right.v - left.v) * r;
        s.dw = (right.w - left.w) * r;
    }
    s.k0 = s.xl < 0 ? -s.xl : 0;
    s.k1 = s.n < c.width - s.xl ? s.n : c.width - s.xl;
    if (s.k1 <= s.k0)
        return;
    s.u = left.u;
    s.v = left.v;
    s.w = left.w;
    s.z0 = 1.0f / left.w;
    s.row = reinterpret_cast<uint16_t*>(c.target + static_cast<intptr_t>(row) * c.pitch);
    if constexpr (is_translucent(M))
        std::memcpy(c.span_copy, s.row + (s.xl + s.k0), static_cast<size_t>(s.k1 - s.k0) * 2);
    // Pixel k is addressed as row + xl + k; only k0 <= k < k1 is ever formed into an address.
    if constexpr (M == SpanMode::smoothing)
        perspective_filtered_span<L, G>(c, s);
    else
        perspective_span<L, M, G>(c, s);
}

template <PixelLayout L, SpanMode M, int Group>
void triangle_variant(const SpanContext& c, const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& e)
{
    using G = ShadingOfGroup<Group>;
    walk_triangle<true>(a, b, e, c.height, [&c](int32_t row, const EdgeCursor& l, const EdgeCursor& r) {
        perspective_row<L, M, G>(c, row, l, r);
    });
}

using VariantFn = void (*)(const SpanContext&, const EdgeRecord&, const EdgeRecord&, const EdgeRecord&);
constexpr size_t variant_count = span_mode_count * shading_group_count;

template <PixelLayout L, size_t... I>
constexpr std::array<VariantFn, variant_count> triangle_table(std::index_sequence<I...>)
{
    return {{&triangle_variant<L, static_cast<SpanMode>(I / shading_group_count), int(I % shading_group_count)>...}};
}

template <PixelLayout L>
constexpr auto triangle_variants = triangle_table<L>(std::make_index_sequence<variant_count>{});
}  // namespace

template <PixelLayout L>
void rasterise_triangle_perspective(const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& c)
{
    const RasterState& state = raster_state();
    SpanVariant variant;
    if (!choose_span_variant(state, variant))
        return;
    const SpanContext ctx = make_span_context(state);
    triangle_variants<L>[static_cast<size_t>(variant.mode) * shading_group_count + static_cast<size_t>(variant.group)](
        ctx, a, b, c);
}

template void rasterise_triangle_perspective<PixelLayout::rgb555>(const EdgeRecord&, const EdgeRecord&,
                                                                  const EdgeRecord&);
template void rasterise_triangle_perspective<PixelLayout::rgb565>(const EdgeRecord&, const EdgeRecord&,
                                                                  const EdgeRecord&);
