// Perspective triangle set-up, edge walk, the two single-row perspective span loops and four rows
// stepped side by side in SSE lanes.
#include "raster/fill_persp.h"

#include <array>
#include <cstring>
#include <utility>

#include "raster/affine_span.h"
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

#if defined(__SSE2__)
// The two sides (x, u, v, w) of up to four rows as the walk gives them: side a is the short edge, b the
// long one, which is the left side on a tie.
struct PerspectiveBatch {
    alignas(16) float a[batch_rows][4];
    alignas(16) float b[batch_rows][4];
    int32_t row[batch_rows];
    int count = 0;
};

inline void perspective_batch_add(PerspectiveBatch& b, int32_t row, const EdgeCursor& a, const EdgeCursor& side_b)
{
    const int i = b.count++;
    _mm_store_ps(b.a[i], _mm_setr_ps(a.x, a.u, a.v, a.w));
    _mm_store_ps(b.b[i], _mm_setr_ps(side_b.x, side_b.u, side_b.v, side_b.w));
    b.row[i] = row;
}

// The texel index of every lane's sample (u, v).
inline row_batch_detail::LaneValues texel_indices(__m128 u, __m128 v, __m128i um, __m128i vm, __m128i sh)
{
    const __m128i iu = _mm_and_si128(_mm_cvtps_epi32(u), um);
    const __m128i iv = _mm_and_si128(_mm_cvtps_epi32(v), vm);
    return row_batch_detail::lane_values(_mm_add_epi32(_mm_sll_epi32(iv, sh), iu));
}

// One smoothed pixel from quarter-texel coordinates, whole texels taken modulo 256 as the single
// row takes them.
template <PixelLayout L, class G>
inline void smoothed_lane_pixel(const SpanContext& c, uint16_t* dst, uint32_t fu, uint32_t fv)
{
    put_smoothed<L, G>(c, dst, (fu >> 2) & 255 & c.u_mask, (fv >> 2) & 255 & c.v_mask, fu & 3, fv & 3);
}

// Draws the rows gathered in b, each row in one SSE lane performing exactly the single row's
// operations (the same adds, products, reciprocals and conversions), and empties the batch. Rows
// starting left of the target take the single row, which steps over the pixels outside.
template <PixelLayout L, SpanMode M, class G>
void perspective_flush(const SpanContext& c, PerspectiveBatch& b)
{
    using namespace row_batch_detail;
    const int rows = b.count;
    b.count = 0;
    if (rows == 0)
        return;
    for (int i = rows; i < batch_rows; ++i) {
        _mm_store_ps(b.a[i], _mm_setzero_ps());
        _mm_store_ps(b.b[i], _mm_setzero_ps());
    }
    __m128 ax = _mm_load_ps(b.a[0]), au = _mm_load_ps(b.a[1]), av = _mm_load_ps(b.a[2]), aw = _mm_load_ps(b.a[3]);
    __m128 bx = _mm_load_ps(b.b[0]), bu = _mm_load_ps(b.b[1]), bv = _mm_load_ps(b.b[2]), bw = _mm_load_ps(b.b[3]);
    _MM_TRANSPOSE4_PS(ax, au, av, aw);
    _MM_TRANSPOSE4_PS(bx, bu, bv, bw);
    const __m128 a_left = _mm_cmplt_ps(ax, bx);
    const __m128 xl_f = pick(a_left, ax, bx), xr_f = pick(a_left, bx, ax);
    const __m128 ul = pick(a_left, au, bu), ur = pick(a_left, bu, au);
    const __m128 vl = pick(a_left, av, bv), vr = pick(a_left, bv, av);
    const __m128 wl = pick(a_left, aw, bw), wr = pick(a_left, bw, aw);
    const __m128i xl = _mm_cvtps_epi32(xl_f), xr = _mm_cvtps_epi32(xr_f);
    const __m128i one = _mm_set1_epi32(1);
    __m128i n, stepped;
    if constexpr (is_translucent(M)) {
        n = _mm_sub_epi32(xr, xl);
        stepped = _mm_cmpgt_epi32(n, _mm_setzero_si128());
        n = pick(stepped, n, one);  // no step: one pixel
    } else {
        n = _mm_add_epi32(_mm_sub_epi32(xr, xl), one);
        stepped = _mm_cmpgt_epi32(n, one);
    }
    // Lanes without a step divide by 1 (and drop the result), never by 0 or a negative count.
    const __m128 unit = _mm_set1_ps(1.0f);
    const __m128 r = _mm_div_ps(unit, _mm_cvtepi32_ps(pick(stepped, n, one)));
    const __m128 step_mask = _mm_castsi128_ps(stepped);
    const __m128 du = _mm_and_ps(step_mask, _mm_mul_ps(_mm_sub_ps(ur, ul), r));
    const __m128 dv = _mm_and_ps(step_mask, _mm_mul_ps(_mm_sub_ps(vr, vl), r));
    const __m128 dw = _mm_and_ps(step_mask, _mm_mul_ps(_mm_sub_ps(wr, wl), r));

    alignas(16) int32_t xl_i[batch_rows], n_i[batch_rows];
    _mm_store_si128(reinterpret_cast<__m128i*>(xl_i), xl);
    _mm_store_si128(reinterpret_cast<__m128i*>(n_i), n);
    uint16_t* dst[batch_rows];
    int32_t n_min = INT32_MAX, n_max = 0;
    for (int i = 0; i < batch_rows; ++i) {
        dst[i] = nullptr;
        if (i >= rows) {
            n_i[i] = 0;
        } else if (xl_i[i] < 0) {
            alignas(16) float lanes[8][batch_rows];
            _mm_store_ps(lanes[0], xl_f), _mm_store_ps(lanes[1], ul), _mm_store_ps(lanes[2], vl);
            _mm_store_ps(lanes[3], wl), _mm_store_ps(lanes[4], xr_f), _mm_store_ps(lanes[5], ur);
            _mm_store_ps(lanes[6], vr), _mm_store_ps(lanes[7], wr);
            const EdgeCursor left{lanes[0][i], lanes[1][i], lanes[2][i], lanes[3][i]};
            const EdgeCursor right{lanes[4][i], lanes[5][i], lanes[6][i], lanes[7][i]};
            perspective_row<L, M, G>(c, b.row[i], left, right);
            n_i[i] = 0;
        } else {
            // A row reaching past the target's right side stops at it, as the single row does.
            const int32_t room = c.width - xl_i[i];
            n_i[i] = n_i[i] < room ? n_i[i] : (room > 0 ? room : 0);
            if (n_i[i] > 0)
                dst[i] = reinterpret_cast<uint16_t*>(c.target + static_cast<intptr_t>(b.row[i]) * c.pitch) + xl_i[i];
        }
        n_min = n_i[i] < n_min ? n_i[i] : n_min;
        n_max = n_i[i] > n_max ? n_i[i] : n_max;
    }
    if (n_max == 0)
        return;

    const __m128i um = _mm_set1_epi32(static_cast<int32_t>(c.u_mask));
    const __m128i vm = _mm_set1_epi32(static_cast<int32_t>(c.v_mask));
    const __m128i sh = _mm_cvtsi32_si128(c.row_shift);
    __m128 U = ul, V = vl, W = wl;
    __m128 Z = _mm_div_ps(unit, wl);
    uint16_t spare = 0;
    if constexpr (M == SpanMode::smoothing) {
        // One reciprocal per pixel.
        const __m128 four = _mm_set1_ps(4.0f);
        for (int32_t k = 0; k < n_max; ++k) {
            const LaneValues fu = lane_values(_mm_cvtps_epi32(_mm_mul_ps(four, _mm_mul_ps(U, Z))));
            const LaneValues fv = lane_values(_mm_cvtps_epi32(_mm_mul_ps(four, _mm_mul_ps(V, Z))));
            U = _mm_add_ps(U, du);
            V = _mm_add_ps(V, dv);
            W = _mm_add_ps(W, dw);
            Z = _mm_div_ps(unit, W);
            for (int i = 0; i < batch_rows; ++i)
                smoothed_lane_pixel<L, G>(c, k < n_i[i] ? dst[i] + k : &spare, fu.at[i], fv.at[i]);
        }
    } else {
        // One reciprocal per two pixels: pixels 2j and 2j + 1 use 1/w of pixel 2j - 1 (pixels 0 and 1
        // that of pixel 0).
        LaneValues t0, t1;
        auto pair = [&] {
            const __m128 u0 = _mm_mul_ps(U, Z), v0 = _mm_mul_ps(V, Z);
            U = _mm_add_ps(U, du);
            V = _mm_add_ps(V, dv);
            W = _mm_add_ps(W, dw);
            const __m128 u1 = _mm_mul_ps(U, Z), v1 = _mm_mul_ps(V, Z);
            Z = _mm_div_ps(unit, W);
            U = _mm_add_ps(U, du);
            V = _mm_add_ps(V, dv);
            W = _mm_add_ps(W, dw);
            t0 = texel_indices(u0, v0, um, vm, sh);
            t1 = texel_indices(u1, v1, um, vm, sh);
        };
        int32_t k = 0;
        for (; k + 2 <= n_min; k += 2) {
            pair();
            for (int i = 0; i < batch_rows; ++i) {
                lane_pixel<L, M, G>(c, dst[i] + k, t0.at[i], 0);
                lane_pixel<L, M, G>(c, dst[i] + k + 1, t1.at[i], 0);
            }
        }
        // The ends of the shorter rows: a lane past its row's end writes to a spare pixel instead.
        for (; k < n_max; k += 2) {
            pair();
            for (int i = 0; i < batch_rows; ++i) {
                lane_pixel<L, M, G>(c, k < n_i[i] ? dst[i] + k : &spare, t0.at[i], 0);
                lane_pixel<L, M, G>(c, k + 1 < n_i[i] ? dst[i] + k + 1 : &spare, t1.at[i], 0);
            }
        }
        if constexpr (shaded_afterwards<M, G>) {
            const ShadeCounts counts = shade_counts(c);
            for (int i = 0; i < batch_rows; ++i)
                if (n_i[i] > 0)
                    shade_in_place<L, G>(c, counts, dst[i], n_i[i]);
        }
    }
}

template <PixelLayout L, SpanMode M, int Group>
void triangle_variant(const SpanContext& c, const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& e)
{
    using G = ShadingOfGroup<Group>;
    PerspectiveBatch batch;
    walk_triangle_sides<true>(a, b, e, c.height, [&](int32_t row, const EdgeCursor& s, const EdgeCursor& l) {
        perspective_batch_add(batch, row, s, l);
        if (batch.count == batch_rows)
            perspective_flush<L, M, G>(c, batch);
    });
    perspective_flush<L, M, G>(c, batch);
}
#else
template <PixelLayout L, SpanMode M, int Group>
void triangle_variant(const SpanContext& c, const EdgeRecord& a, const EdgeRecord& b, const EdgeRecord& e)
{
    using G = ShadingOfGroup<Group>;
    walk_triangle<true>(a, b, e, c.height, [&c](int32_t row, const EdgeCursor& l, const EdgeCursor& r) {
        perspective_row<L, M, G>(c, row, l, r);
    });
}
#endif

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
