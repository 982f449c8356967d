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

#if defined(__SSE2__)
// An edge's values on the current row as one vector (x, u, v, 0): one add steps all three, each lane
// exactly the scalar add.
struct SideCursor {
    __m128 xuv;
};

template <bool Perspective>
inline void cursor_load(SideCursor& c, const PreparedVertex& p)
{
    static_assert(!Perspective, "side cursors are affine");
    c.xuv = _mm_set_ps(0.0f, p.V, p.U, p.X);
}

template <bool Perspective>
inline void cursor_step(SideCursor& c, const EdgeRecord& e)
{
    static_assert(!Perspective, "side cursors are affine");
    c.xuv = _mm_add_ps(c.xuv, _mm_set_ps(0.0f, e.dV, e.dU, e.dX));
}

// The two sides of up to four rows, one vector per row and side: side a is the left one where its x is
// the smaller, side b otherwise (so b wins a tie, as in the scalar row choice).
struct RowBatch {
    alignas(16) float a[batch_rows][4];
    alignas(16) float b[batch_rows][4];
    int32_t row[batch_rows];
    int count = 0;
};

inline void batch_add(RowBatch& b, int32_t row, const SideCursor& a, const SideCursor& side_b)
{
    const int i = b.count++;
    _mm_store_ps(b.a[i], a.xuv);
    _mm_store_ps(b.b[i], side_b.xuv);
    b.row[i] = row;
}
#else
using SideCursor = EdgeCursor;

struct RowBatch {
    EdgeCursor a[batch_rows];
    EdgeCursor b[batch_rows];
    int32_t row[batch_rows];
    int count = 0;
};

inline void batch_add(RowBatch& b, int32_t row, const SideCursor& a, const SideCursor& side_b)
{
    const int i = b.count++;
    b.a[i] = a;
    b.b[i] = side_b;
    b.row[i] = row;
}
#endif

// Where an affine row starts: its length n (translucent modes step to the last pixel, the others one
// past it), the texel steps, the pixels k0 to k1 that lie inside the target, and u, v stepped to k0.
struct AffineRowStart {
    int32_t xl, n, k0, k1;
    float u, v, du, dv;
};

// False when no pixel of the row lies inside the target.
template <SpanMode M>
inline bool affine_row_start(const SpanContext& c, const EdgeCursor& left, const EdgeCursor& right, AffineRowStart& s)
{
    s.xl = to_int_down(left.x);
    const int32_t xr = to_int_down(right.x);
    s.du = 0.0f;
    s.dv = 0.0f;
    if constexpr (is_translucent(M)) {
        s.n = xr - s.xl;
        if (s.n >= 1) {
            const float r = 1.0f / static_cast<float>(s.n);
            s.du = (right.u - left.u) * r;
            s.dv = (right.v - left.v) * r;
        } else {
            s.n = 1;
        }
    } else {
        s.n = xr - s.xl + 1;
        if (s.n > 1) {
            const float r = 1.0f / static_cast<float>(s.n);
            s.du = (right.u - left.u) * r;
            s.dv = (right.v - left.v) * r;
        }
    }
    // Pixels outside the target are stepped over, never written.
    s.k0 = s.xl < 0 ? -s.xl : 0;
    s.k1 = s.n < c.width - s.xl ? s.n : c.width - s.xl;
    if (s.k1 <= s.k0)
        return false;
    s.u = left.u;
    s.v = left.v;
    for (int32_t k = 0; k < s.k0; ++k) {
        s.v += s.dv;
        s.u += s.du;
    }
    return true;
}

// One row of an affine span from the left cursor to the right one.
template <PixelLayout L, SpanMode M, class G>
inline void affine_row(const SpanContext& c, int32_t row, const EdgeCursor& left, const EdgeCursor& right)
{
    AffineRowStart s;
    if (!affine_row_start<M>(c, left, right, s))
        return;
    const int32_t xl = s.xl, k0 = s.k0, k1 = s.k1;
    const float du = s.du, dv = s.dv;
    float u = s.u, v = s.v;
    uint16_t* const row_pixels = reinterpret_cast<uint16_t*>(c.target + static_cast<intptr_t>(row) * c.pitch);
    uint16_t* dst = row_pixels + (xl + k0);
    const int32_t count = k1 - k0;
    const uint16_t* copy = c.span_copy;
    if constexpr (is_translucent(M))
        std::memcpy(c.span_copy, dst, static_cast<size_t>(count) * 2);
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

// The four 32-bit lanes of an integer vector as unsigned numbers (two 64-bit moves on x86-64).
struct LaneValues {
    uint32_t at[batch_rows];
};
inline LaneValues lane_values(__m128i x)
{
    LaneValues l;
#if defined(__x86_64__)
    const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(x));
    const uint64_t high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(x, x)));
    l.at[0] = static_cast<uint32_t>(low), l.at[1] = static_cast<uint32_t>(low >> 32);
    l.at[2] = static_cast<uint32_t>(high), l.at[3] = static_cast<uint32_t>(high >> 32);
#else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(l.at), x);
#endif
    return l;
}

// Colour shading of eight pixels at once, bit for bit shade_word: every intermediate value of the
// shifts and sums fits in 16 bits.
struct ShadeCounts {
    __m128i red_single, red_a, red_b, green_single, green_a, green_b, blue_single, blue_a, blue_b;
};
inline ShadeCounts shade_counts(const SpanContext& c)
{
    return {_mm_cvtsi32_si128(static_cast<int>(c.red.single)),  _mm_cvtsi32_si128(static_cast<int>(c.red.a)),
            _mm_cvtsi32_si128(static_cast<int>(c.red.b)),       _mm_cvtsi32_si128(static_cast<int>(c.green.single)),
            _mm_cvtsi32_si128(static_cast<int>(c.green.a)),     _mm_cvtsi32_si128(static_cast<int>(c.green.b)),
            _mm_cvtsi32_si128(static_cast<int>(c.blue.single)), _mm_cvtsi32_si128(static_cast<int>(c.blue.a)),
            _mm_cvtsi32_si128(static_cast<int>(c.blue.b))};
}
template <bool Pair>
inline __m128i shade_value8(__m128i y, __m128i single, __m128i a, __m128i b)
{
    if constexpr (Pair)
        return _mm_add_epi16(_mm_srl_epi16(y, a), _mm_srl_epi16(y, b));
    else
        return _mm_srl_epi16(y, single);
}
template <PixelLayout L, class G>
inline __m128i shade_word8(const ShadeCounts& s, __m128i w)
{
    using B = LayoutBits<L>;
    const __m128i red_bits = _mm_set1_epi16(static_cast<int16_t>(B::red));
    const __m128i green_bits = _mm_set1_epi16(static_cast<int16_t>(B::green));
    const __m128i blue_bits = _mm_set1_epi16(static_cast<int16_t>(B::blue));
    const __m128i red = _mm_and_si128(shade_value8<G::red_pair>(w, s.red_single, s.red_a, s.red_b), red_bits);
    const __m128i green = _mm_and_si128(
        shade_value8<G::green_pair>(_mm_and_si128(w, green_bits), s.green_single, s.green_a, s.green_b), green_bits);
    const __m128i blue = shade_value8<G::blue_pair>(_mm_and_si128(w, blue_bits), s.blue_single, s.blue_a, s.blue_b);
    return _mm_or_si128(_mm_or_si128(red, green), blue);
}

// Shades n texels already stored at dst in place (the opaque mode's second pass).
template <PixelLayout L, class G>
inline void shade_in_place(const SpanContext& c, const ShadeCounts& s, uint16_t* dst, int32_t n)
{
    using B = LayoutBits<L>;
    const __m128i colour = _mm_set1_epi16(static_cast<int16_t>(B::colour));
    int32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        __m128i* const p = reinterpret_cast<__m128i*>(dst + k);
        _mm_storeu_si128(p, shade_word8<L, G>(s, _mm_and_si128(_mm_loadu_si128(p), colour)));
    }
    for (; k < n; ++k)
        dst[k] = static_cast<uint16_t>(shade_word<L, G>(c, dst[k] & B::colour));
}

// n texels from src shaded into dst (no overlap) in one pass: the opaque mode's two passes where the
// texels are read straight from the texture. From eight on, the last eight overlap the ones before.
template <PixelLayout L, class G>
inline void shaded_copy(const SpanContext& c, const ShadeCounts& s, uint16_t* dst, const uint16_t* src, int32_t n)
{
    using B = LayoutBits<L>;
    const __m128i colour = _mm_set1_epi16(static_cast<int16_t>(B::colour));
    const auto shade8 = [&](int32_t k) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), shade_word8<L, G>(s, _mm_and_si128(t, colour)));
    };
    if (n < 8) {
        for (int32_t k = 0; k < n; ++k)
            dst[k] = static_cast<uint16_t>(shade_word<L, G>(c, src[k] & B::colour));
        return;
    }
    int32_t k = 0;
    for (; k + 8 <= n; k += 8)
        shade8(k);
    if (k < n)
        shade8(n - 8);
}

// Whether a mode's rows are drawn eight pixels at a time, the texels gathered into vectors: where the
// pixel operation reads the destination or chooses and shades each pixel, not where it only stores
// the texel (the opaque mode stores texels one by one faster than it gathers them, and shades them
// afterwards eight at a time).
template <SpanMode M, class G>
constexpr bool gathered_by_eights = is_translucent(M) || (M == SpanMode::keyed && G::shaded);

// Whether a mode's pixels are written in two passes: texels first, shaded in place afterwards.
template <SpanMode M, class G>
constexpr bool shaded_afterwards = M == SpanMode::opaque&& G::shaded;

// One pixel of a lane: texel fetch and pixel operation of the mode. index is the texel index, or, when
// smoothing, the quarter-texel coordinates fu and fv.
template <PixelLayout L, SpanMode M, class G>
inline void lane_pixel(const SpanContext& c, uint16_t* dst, uint32_t fu, uint32_t fv)
{
    if constexpr (M == SpanMode::smoothing) {
        put_smoothed<L, G>(c, dst, (fu >> 2) & c.u_mask, (fv >> 2) & c.v_mask, fu & 3, fv & 3);
    } else if constexpr (shaded_afterwards<M, G>) {
        *dst = c.texels[fu];
    } else {
        // The translucent modes read the destination pixel itself: it is still the value the span
        // copy would hold, as each pixel is read once, before its own store.
        put_texel<L, M, G>(c, dst, c.texels[fu], is_translucent(M) ? uint32_t{*dst} : 0u);
    }
}
// Up to four rows' sides, one row per lane (a row's sides as one vector each: x, u, v and, for
// perspective rows, w), sorted into left and right as the scalar row sorts them; with each row's pixel
// count and its steps across the row.
struct LaneSides {
    __m128 xl_f, xr_f, ul, ur, vl, vr, wl, wr;
    __m128i xl, n;      // left pixel and pixel count per row
    __m128 du, dv, dw;  // steps per pixel; zero in rows of one pixel
};

// Lanes from `rows` gathered rows; the lanes without a row are zeroed in the batch first.
template <SpanMode M>
inline LaneSides lane_sides(float (&a)[batch_rows][4], float (&b)[batch_rows][4], int rows)
{
    for (int i = rows; i < batch_rows; ++i) {
        _mm_store_ps(a[i], _mm_setzero_ps());
        _mm_store_ps(b[i], _mm_setzero_ps());
    }
    __m128 ax = _mm_load_ps(a[0]), au = _mm_load_ps(a[1]), av = _mm_load_ps(a[2]), aw = _mm_load_ps(a[3]);
    __m128 bx = _mm_load_ps(b[0]), bu = _mm_load_ps(b[1]), bv = _mm_load_ps(b[2]), bw = _mm_load_ps(b[3]);
    _MM_TRANSPOSE4_PS(ax, au, av, aw);
    _MM_TRANSPOSE4_PS(bx, bu, bv, bw);
    LaneSides s;
    const __m128 a_left = _mm_cmplt_ps(ax, bx);
    s.xl_f = pick(a_left, ax, bx), s.xr_f = pick(a_left, bx, ax);
    s.ul = pick(a_left, au, bu), s.ur = pick(a_left, bu, au);
    s.vl = pick(a_left, av, bv), s.vr = pick(a_left, bv, av);
    s.wl = pick(a_left, aw, bw), s.wr = pick(a_left, bw, aw);
    s.xl = _mm_cvtps_epi32(s.xl_f);
    const __m128i xr = _mm_cvtps_epi32(s.xr_f);
    const __m128i one = _mm_set1_epi32(1);
    __m128i stepped;
    if constexpr (is_translucent(M)) {
        s.n = _mm_sub_epi32(xr, s.xl);
        stepped = _mm_cmpgt_epi32(s.n, _mm_setzero_si128());
        s.n = pick(stepped, s.n, one);  // no step: one pixel
    } else {
        s.n = _mm_add_epi32(_mm_sub_epi32(xr, s.xl), one);
        stepped = _mm_cmpgt_epi32(s.n, one);
    }
    // Lanes without a step divide by 1 (and drop the result), never by 0 or a negative count.
    const __m128 r = _mm_div_ps(_mm_set1_ps(1.0f), _mm_cvtepi32_ps(pick(stepped, s.n, one)));
    const __m128 step_mask = _mm_castsi128_ps(stepped);
    s.du = _mm_and_ps(step_mask, _mm_mul_ps(_mm_sub_ps(s.ur, s.ul), r));
    s.dv = _mm_and_ps(step_mask, _mm_mul_ps(_mm_sub_ps(s.vr, s.vl), r));
    s.dw = _mm_and_ps(step_mask, _mm_mul_ps(_mm_sub_ps(s.wr, s.wl), r));
    return s;
}

// Eight texels of each of the four lanes' rows, gathered step by step: J is the pixel within the eight.
// The coordinates are stepped exactly as coordinates() in batch_flush steps them.
template <int J>
inline void gather_step(const uint16_t* tex, __m128& u, __m128& v, __m128 du, __m128 dv, __m128i um, __m128i vm,
                        __m128i sh, __m128i (&t)[batch_rows])
{
    const __m128i iu = _mm_and_si128(_mm_cvtps_epi32(u), um);
    const __m128i iv = _mm_and_si128(_mm_cvtps_epi32(v), vm);
    const LaneValues f = lane_values(_mm_add_epi32(_mm_sll_epi32(iv, sh), iu));
    t[0] = _mm_insert_epi16(t[0], tex[f.at[0]], J);
    t[1] = _mm_insert_epi16(t[1], tex[f.at[1]], J);
    t[2] = _mm_insert_epi16(t[2], tex[f.at[2]], J);
    t[3] = _mm_insert_epi16(t[3], tex[f.at[3]], J);
    v = _mm_add_ps(v, dv);
    u = _mm_add_ps(u, du);
}

}  // namespace row_batch_detail

// Eight pixels of a mode from their texels t and the destination d: put_texel's arithmetic in 16-bit
// lanes (every intermediate value fits), pixels whose texel the mode skips keep d.
template <PixelLayout L, SpanMode M, class G>
inline __m128i texels8_put(const row_batch_detail::ShadeCounts& s, __m128i t, __m128i d)
{
    using namespace row_batch_detail;
    using B = LayoutBits<L>;
    const auto mask = [](uint32_t bits) { return _mm_set1_epi16(static_cast<int16_t>(bits)); };
    __m128i value;
    if constexpr (M == SpanMode::opaque || M == SpanMode::keyed) {
        if constexpr (G::shaded)
            value = shade_word8<L, G>(s, _mm_and_si128(t, mask(B::colour)));
        else
            value = t;
        if constexpr (M == SpanMode::opaque)
            return value;
    } else if constexpr (M == SpanMode::average) {
        // (a + b) >> 1 without the seventeenth bit: the rounded-up average less the dropped low bit.
        const __m128i ta = _mm_and_si128(t, mask(B::half)), da = _mm_and_si128(d, mask(B::half));
        const __m128i low = _mm_and_si128(_mm_xor_si128(ta, da), _mm_set1_epi16(1));
        const __m128i m = _mm_sub_epi16(_mm_avg_epu16(ta, da), low);
        if constexpr (G::shaded)
            value = shade_word8<L, G>(s, m);
        else
            value = m;
    } else {
        static_assert(M == SpanMode::additive, "smoothing has no eight-pixel form");
        const __m128i dc = _mm_and_si128(d, mask(B::colour));
        const __m128i x =
            G::shaded ? _mm_and_si128(t, mask(B::colour)) : _mm_and_si128(_mm_srli_epi16(t, 1), mask(B::halve));
        __m128i r = _mm_add_epi16(_mm_srli_epi16(_mm_and_si128(x, mask(B::red)), B::red_pos),
                                  _mm_srli_epi16(_mm_and_si128(dc, mask(B::red)), B::red_pos));
        __m128i g = _mm_add_epi16(_mm_srli_epi16(_mm_and_si128(x, mask(B::green)), B::green_pos),
                                  _mm_srli_epi16(_mm_and_si128(dc, mask(B::green)), B::green_pos));
        __m128i b = _mm_add_epi16(_mm_and_si128(x, mask(B::blue)), _mm_and_si128(dc, mask(B::blue)));
        if constexpr (G::shaded) {
            r = shade_value8<G::red_pair>(r, s.red_single, s.red_a, s.red_b);
            g = shade_value8<G::green_pair>(g, s.green_single, s.green_a, s.green_b);
            b = shade_value8<G::blue_pair>(b, s.blue_single, s.blue_a, s.blue_b);
        }
        const __m128i limit = _mm_set1_epi16(31);
        r = _mm_min_epi16(r, limit), g = _mm_min_epi16(g, limit), b = _mm_min_epi16(b, limit);
        value = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, B::red_pos), _mm_slli_epi16(g, B::green_pos)), b);
    }
    const __m128i keep = _mm_cmpeq_epi16(_mm_and_si128(t, mask(B::flag)), _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, value));
}

// Draws the rows gathered in b and empties it.
template <PixelLayout L, SpanMode M, class G>
void batch_flush(const SpanContext& c, RowBatch& b)
{
    using namespace row_batch_detail;
    const int rows = b.count;
    b.count = 0;
    if (rows == 0)
        return;
    const LaneSides sides = lane_sides<M>(b.a, b.b, rows);
    const __m128 xl_f = sides.xl_f, xr_f = sides.xr_f, ul = sides.ul, ur = sides.ur, vl = sides.vl, vr = sides.vr;
    const __m128i xl = sides.xl, n = sides.n;
    const __m128 du = sides.du, dv = sides.dv;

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
    if (!all_lanes)
        n_min = 0;

    const __m128i um = _mm_set1_epi32(static_cast<int32_t>(c.u_mask));
    const __m128i vm = _mm_set1_epi32(static_cast<int32_t>(c.v_mask));
    const __m128i sh = _mm_cvtsi32_si128(c.row_shift);
    const __m128 four = _mm_set1_ps(4.0f);
    __m128 u = ul, v = vl;
    LaneValues fu, fv;
    // Texel index (or quarter-texel coordinates when smoothing) of every lane's pixel k. Smoothing
    // shifts the quarter coordinates as unsigned numbers: the texture masks clear the two top bits,
    // the only ones where that differs from the signed shift.
    auto coordinates = [&] {
        if constexpr (M == SpanMode::smoothing) {
            fu = lane_values(_mm_cvtps_epi32(_mm_mul_ps(four, u)));
            fv = lane_values(_mm_cvtps_epi32(_mm_mul_ps(four, v)));
        } else {
            const __m128i iu = _mm_and_si128(_mm_cvtps_epi32(u), um);
            const __m128i iv = _mm_and_si128(_mm_cvtps_epi32(v), vm);
            fu = lane_values(_mm_add_epi32(_mm_sll_epi32(iv, sh), iu));
        }
        v = _mm_add_ps(v, dv);
        u = _mm_add_ps(u, du);
    };
    int32_t k = 0;
    // Eight pixels of every row at a time while all four rows go on: the texels gathered into one
    // vector per row, the mode applied to the eight at once, one store per row.
    if constexpr (gathered_by_eights<M, G>) {
        const ShadeCounts counts = shade_counts(c);
        const uint16_t* const tex = c.texels;
        for (; k + 8 <= n_min; k += 8) {
            __m128i t[batch_rows] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                                     _mm_setzero_si128()};
            gather_step<0>(tex, u, v, du, dv, um, vm, sh, t);
            gather_step<1>(tex, u, v, du, dv, um, vm, sh, t);
            gather_step<2>(tex, u, v, du, dv, um, vm, sh, t);
            gather_step<3>(tex, u, v, du, dv, um, vm, sh, t);
            gather_step<4>(tex, u, v, du, dv, um, vm, sh, t);
            gather_step<5>(tex, u, v, du, dv, um, vm, sh, t);
            gather_step<6>(tex, u, v, du, dv, um, vm, sh, t);
            gather_step<7>(tex, u, v, du, dv, um, vm, sh, t);
            for (int i = 0; i < batch_rows; ++i) {
                __m128i* const p = reinterpret_cast<__m128i*>(dst[i] + k);
                const __m128i d = M == SpanMode::opaque ? t[i] : _mm_loadu_si128(p);
                _mm_storeu_si128(p, texels8_put<L, M, G>(counts, t[i], d));
            }
        }
    }
    const int32_t k_eights = k;  // pixels drawn whole, already shaded
    for (; k < n_min; ++k) {
        coordinates();
        for (int i = 0; i < batch_rows; ++i)
            lane_pixel<L, M, G>(c, dst[i] + k, fu.at[i], fv.at[i]);
    }
    // The ends of the shorter rows: a lane past its row's end writes to a spare pixel instead, which
    // takes a conditional move where a branch would often be mispredicted.
    uint16_t spare = 0;
    for (; k < n_max; ++k) {
        coordinates();
        for (int i = 0; i < batch_rows; ++i)
            lane_pixel<L, M, G>(c, k < n_i[i] ? dst[i] + k : &spare, fu.at[i], fv.at[i]);
    }
    if constexpr (shaded_afterwards<M, G>) {
        const ShadeCounts counts = shade_counts(c);
        for (int i = 0; i < batch_rows; ++i)
            if (n_i[i] > k_eights)
                shade_in_place<L, G>(c, counts, dst[i] + k_eights, n_i[i] - k_eights);
    }
}
#else
// Without SSE2 the rows are drawn one by one.
template <PixelLayout L, SpanMode M, class G>
void batch_flush(const SpanContext& c, RowBatch& b)
{
    for (int i = 0; i < b.count; ++i) {
        if (b.a[i].x < b.b[i].x)
            affine_row<L, M, G>(c, b.row[i], b.a[i], b.b[i]);
        else
            affine_row<L, M, G>(c, b.row[i], b.b[i], b.a[i]);
    }
    b.count = 0;
}
#endif
