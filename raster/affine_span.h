// Affine spans: one row stepped alone, and four rows stepped side by side, each row's texture
// coordinates in one SSE lane, so that four chains of rounded-down float adds overlap instead of
// following each other while every lane performs exactly the single row's operations (same adds, same
// products, same conversions).
#pragma once

#include <cstdint>
#include <cstring>

#include "raster/raster_types.h"
#include "raster/span_ops.h"
#include "raster/triangle_walk.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

constexpr int batch_rows = 4;

// The two sides of up to four rows, in lanes: side a is the left one where its x is the smaller,
// side b otherwise (so b wins a tie, as in the scalar row choice).
struct RowBatch {
    alignas(16) float ax[batch_rows];
    alignas(16) float au[batch_rows];
    alignas(16) float av[batch_rows];
    alignas(16) float bx[batch_rows];
    alignas(16) float bu[batch_rows];
    alignas(16) float bv[batch_rows];
    int32_t row[batch_rows];
    int count = 0;
};

inline void batch_add(RowBatch& b, int32_t row, const EdgeCursor& a, const EdgeCursor& side_b)
{
    const int i = b.count++;
    b.ax[i] = a.x, b.au[i] = a.u, b.av[i] = a.v;
    b.bx[i] = side_b.x, b.bu[i] = side_b.u, b.bv[i] = side_b.v;
    b.row[i] = row;
}

// One row of an affine span from the left cursor to the right one.
template <PixelLayout L, SpanMode M, class G>
inline void affine_row(const SpanContext& c, int32_t row, const EdgeCursor& left, const EdgeCursor& right)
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


#if defined(__SSE2__)
namespace row_batch_detail {
inline __m128 pick(__m128 mask, __m128 yes, __m128 no)
{
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}
inline __m128i pick(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// One pixel of lane i at span position k: texel fetch and pixel operation of the mode.
template <PixelLayout L, SpanMode M, class G>
inline void lane_pixel(const SpanContext& c, uint16_t* dst, const int32_t* fu, const int32_t* fv, int i)
{
    if constexpr (M == SpanMode::smoothing) {
        put_smoothed<L, G>(c, dst, static_cast<uint32_t>(fu[i] >> 2) & c.u_mask,
                           static_cast<uint32_t>(fv[i] >> 2) & c.v_mask, static_cast<uint32_t>(fu[i]) & 3,
                           static_cast<uint32_t>(fv[i]) & 3);
    } else {
        // fu holds the texel index here. The translucent modes read the destination pixel itself:
        // it is still the value the span copy would hold, as each pixel is read once, before its
        // own store.
        put_texel<L, M, G>(c, dst, c.texels[fu[i]], is_translucent(M) ? uint32_t{*dst} : 0u);
    }
}
}  // namespace row_batch_detail

// Draws the rows gathered in b and empties it.
template <PixelLayout L, SpanMode M, class G>
void batch_flush(const SpanContext& c, RowBatch& b)
{
    using namespace row_batch_detail;
    const int rows = b.count;
    b.count = 0;
    if (rows == 0) return;
    for (int i = rows; i < batch_rows; ++i) {
        b.ax[i] = b.au[i] = b.av[i] = b.bx[i] = b.bu[i] = b.bv[i] = 0.0f;
        b.row[i] = 0;
    }
    const __m128 ax = _mm_load_ps(b.ax), bx = _mm_load_ps(b.bx);
    const __m128 a_left = _mm_cmplt_ps(ax, bx);
    const __m128 xl_f = pick(a_left, ax, bx), xr_f = pick(a_left, bx, ax);
    const __m128 au = _mm_load_ps(b.au), bu = _mm_load_ps(b.bu);
    const __m128 av = _mm_load_ps(b.av), bv = _mm_load_ps(b.bv);
    const __m128 ul = pick(a_left, au, bu), ur = pick(a_left, bu, au);
    const __m128 vl = pick(a_left, av, bv), vr = pick(a_left, bv, av);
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
    const __m128 r = _mm_div_ps(_mm_set1_ps(1.0f), _mm_cvtepi32_ps(pick(stepped, n, one)));
    const __m128 step_mask = _mm_castsi128_ps(stepped);
    const __m128 du = _mm_and_ps(step_mask, _mm_mul_ps(_mm_sub_ps(ur, ul), r));
    const __m128 dv = _mm_and_ps(step_mask, _mm_mul_ps(_mm_sub_ps(vr, vl), r));

    alignas(16) int32_t xl_i[batch_rows], n_i[batch_rows];
    _mm_store_si128(reinterpret_cast<__m128i*>(xl_i), xl);
    _mm_store_si128(reinterpret_cast<__m128i*>(n_i), n);
    uint16_t* dst[batch_rows];
    int32_t n_min = INT32_MAX, n_max = 0;
    bool all_lanes = rows == batch_rows;
    for (int i = 0; i < batch_rows; ++i) {
        dst[i] = nullptr;
        if (i >= rows) {
            n_i[i] = 0;
            continue;
        }
        // Rows reaching past either side of the target take the scalar row, which steps over the
        // pixels outside.
        if (xl_i[i] < 0 || n_i[i] > c.width - xl_i[i]) {
            alignas(16) float lanes[6][batch_rows];
            _mm_store_ps(lanes[0], xl_f), _mm_store_ps(lanes[1], ul), _mm_store_ps(lanes[2], vl);
            _mm_store_ps(lanes[3], xr_f), _mm_store_ps(lanes[4], ur), _mm_store_ps(lanes[5], vr);
            const EdgeCursor left{lanes[0][i], lanes[1][i], lanes[2][i], 0.0f};
            const EdgeCursor right{lanes[3][i], lanes[4][i], lanes[5][i], 0.0f};
            affine_row<L, M, G>(c, b.row[i], left, right);
            n_i[i] = 0;
            all_lanes = false;
            continue;
        }
        dst[i] = reinterpret_cast<uint16_t*>(c.target + static_cast<intptr_t>(b.row[i]) * c.pitch) + xl_i[i];
        n_min = n_i[i] < n_min ? n_i[i] : n_min;
        n_max = n_i[i] > n_max ? n_i[i] : n_max;
    }
    if (!all_lanes) n_min = 0;

    const __m128i um = _mm_set1_epi32(static_cast<int32_t>(c.u_mask));
    const __m128i vm = _mm_set1_epi32(static_cast<int32_t>(c.v_mask));
    const __m128i sh = _mm_cvtsi32_si128(c.row_shift);
    const __m128 four = _mm_set1_ps(4.0f);
    __m128 u = ul, v = vl;
    alignas(16) int32_t fu[batch_rows], fv[batch_rows];
    // Texel index (or quarter-texel coordinates when smoothing) of every lane's pixel k.
    auto coordinates = [&] {
        if constexpr (M == SpanMode::smoothing) {
            _mm_store_si128(reinterpret_cast<__m128i*>(fu), _mm_cvtps_epi32(_mm_mul_ps(four, u)));
            _mm_store_si128(reinterpret_cast<__m128i*>(fv), _mm_cvtps_epi32(_mm_mul_ps(four, v)));
        } else {
            const __m128i iu = _mm_and_si128(_mm_cvtps_epi32(u), um);
            const __m128i iv = _mm_and_si128(_mm_cvtps_epi32(v), vm);
            _mm_store_si128(reinterpret_cast<__m128i*>(fu), _mm_add_epi32(_mm_sll_epi32(iv, sh), iu));
        }
        v = _mm_add_ps(v, dv);
        u = _mm_add_ps(u, du);
    };
    int32_t k = 0;
    for (; k < n_min; ++k) {
        coordinates();
        for (int i = 0; i < batch_rows; ++i) lane_pixel<L, M, G>(c, dst[i] + k, fu, fv, i);
    }
    for (; k < n_max; ++k) {
        coordinates();
        for (int i = 0; i < batch_rows; ++i)
            if (k < n_i[i]) lane_pixel<L, M, G>(c, dst[i] + k, fu, fv, i);
    }
}
#else
// Without SSE2 the rows are drawn one by one.
template <PixelLayout L, SpanMode M, class G>
void batch_flush(const SpanContext& c, RowBatch& b)
{
    for (int i = 0; i < b.count; ++i) {
        const EdgeCursor a{b.ax[i], b.au[i], b.av[i], 0.0f};
        const EdgeCursor s{b.bx[i], b.bu[i], b.bv[i], 0.0f};
        if (a.x < s.x)
            affine_row<L, M, G>(c, b.row[i], a, s);
        else
            affine_row<L, M, G>(c, b.row[i], s, a);
    }
    b.count = 0;
}
#endif
