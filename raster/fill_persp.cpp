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

// One reciprocal per pixel, coordinates split into whole texels and quarters. The smoothing filter
// has two conflicting definitions of the whole texels: the span operations' keeps their low eight
// bits before the texture's masks, the affine filler's takes them through the masks alone. They
// differ only on textures wider or taller than 256 texels, and both paths here take the masks alone,
// so that the affine and perspective rows of a polygon, smoothed or not, fetch the same texel.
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
            put_smoothed<L, G>(c, s.row + (s.xl + p), static_cast<uint32_t>(fu >> 2) & um,
                               static_cast<uint32_t>(fv >> 2) & vm, static_cast<uint32_t>(fu) & 3,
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
// The two sides (x, u, v, w) of up to four rows as the walk gives them, in the affine rows' batch: side
// a is the short edge, b the long one, which is the left side on a tie.
using PerspectiveBatch = RowBatch;

inline void perspective_batch_add(PerspectiveBatch& b, int32_t row, const EdgeCursor& a, const EdgeCursor& side_b)
{
    const int i = b.count++;
    _mm_store_ps(b.a[i], _mm_setr_ps(a.x, a.u, a.v, a.w));
    _mm_store_ps(b.b[i], _mm_setr_ps(side_b.x, side_b.u, side_b.v, side_b.w));
    b.row[i] = row;
}

// The lanes' values while their rows are stepped: u·w, v·w, w and the 1/w in use, their steps, and
// the texture's masks and row shift.
struct LaneSteps {
    __m128 u, v, w, z;
    __m128 du, dv, dw;
    __m128i um, vm, sh;
};

// The lanes' rows: the address of pixel 0 and the count of pixels written of each (0 for a lane
// without a row), their least and greatest count.
struct LaneRows {
    uint16_t* dst[batch_rows];
    int32_t n[batch_rows];
    int32_t n_min, n_max;
};

// Pixels per round of the passes that gather texels first and blend them into the rows afterwards.
constexpr int32_t lane_chunk = 256;

// The texel index of every lane's sample (u, v).
inline row_batch_detail::LaneValues texel_indices(const LaneSteps& s, __m128 u, __m128 v)
{
    const __m128i iu = _mm_and_si128(_mm_cvtps_epi32(u), s.um);
    const __m128i iv = _mm_and_si128(_mm_cvtps_epi32(v), s.vm);
    return row_batch_detail::lane_values(_mm_add_epi32(_mm_sll_epi32(iv, s.sh), iu));
}

// Steps every lane over two pixels, as the single row does: pixels 2j and 2j + 1 use 1/w of pixel
// 2j - 1 (pixels 0 and 1 that of pixel 0); t0 and t1 get their texel indices.
inline void step_pair(LaneSteps& s, row_batch_detail::LaneValues& t0, row_batch_detail::LaneValues& t1)
{
    const __m128 u0 = _mm_mul_ps(s.u, s.z), v0 = _mm_mul_ps(s.v, s.z);
    s.u = _mm_add_ps(s.u, s.du);
    s.v = _mm_add_ps(s.v, s.dv);
    s.w = _mm_add_ps(s.w, s.dw);
    const __m128 u1 = _mm_mul_ps(s.u, s.z), v1 = _mm_mul_ps(s.v, s.z);
    s.z = _mm_div_ps(_mm_set1_ps(1.0f), s.w);
    s.u = _mm_add_ps(s.u, s.du);
    s.v = _mm_add_ps(s.v, s.dv);
    s.w = _mm_add_ps(s.w, s.dw);
    t0 = texel_indices(s, u0, v0);
    t1 = texel_indices(s, u1, v1);
}

// Steps every lane over one pixel of the smoothing mode (one reciprocal per pixel): `own` gets the
// index of the pixel's texel, `blend` that of the neighbour put_smoothed blends it with, or the
// texel's own index where it blends with none (a texel blended with itself is unchanged).
inline void step_smoothed(LaneSteps& s, __m128i& own, __m128i& blend)
{
    const __m128 four = _mm_set1_ps(4.0f);
    const __m128i fu = _mm_cvtps_epi32(_mm_mul_ps(four, _mm_mul_ps(s.u, s.z)));
    const __m128i fv = _mm_cvtps_epi32(_mm_mul_ps(four, _mm_mul_ps(s.v, s.z)));
    s.u = _mm_add_ps(s.u, s.du);
    s.v = _mm_add_ps(s.v, s.dv);
    s.w = _mm_add_ps(s.w, s.dw);
    s.z = _mm_div_ps(_mm_set1_ps(1.0f), s.w);
    // Whole texels within the masks, as the single row takes them.
    const __m128i column = _mm_and_si128(_mm_srli_epi32(fu, 2), s.um);
    const __m128i row = _mm_and_si128(_mm_srli_epi32(fv, 2), s.vm);
    // Quarter 0 steps to the previous texel, quarter 3 to the next one.
    const __m128i three = _mm_set1_epi32(3), zero = _mm_setzero_si128();
    const __m128i qu = _mm_and_si128(fu, three), qv = _mm_and_si128(fv, three);
    const __m128i ncol = _mm_add_epi32(column, _mm_sub_epi32(_mm_cmpeq_epi32(qu, zero), _mm_cmpeq_epi32(qu, three)));
    const __m128i nrow = _mm_add_epi32(row, _mm_sub_epi32(_mm_cmpeq_epi32(qv, zero), _mm_cmpeq_epi32(qv, three)));
    // Never across a texture border: the neighbour lies in 0 .. mask on both axes.
    const __m128i outside = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi32(ncol, zero), _mm_cmpgt_epi32(ncol, s.um)),
                                         _mm_or_si128(_mm_cmplt_epi32(nrow, zero), _mm_cmpgt_epi32(nrow, s.vm)));
    own = _mm_add_epi32(_mm_sll_epi32(row, s.sh), column);
    blend = row_batch_detail::pick(outside, own, _mm_add_epi32(_mm_sll_epi32(nrow, s.sh), ncol));
}

// (a + b) >> 1 of 16-bit lanes, without the carry out of bit 15 that the 16-bit sum would lose.
inline __m128i halved_sum8(__m128i a, __m128i b)
{
    return _mm_add_epi16(_mm_add_epi16(_mm_srli_epi16(a, 1), _mm_srli_epi16(b, 1)),
                         _mm_and_si128(_mm_and_si128(a, b), _mm_set1_epi16(1)));
}

// A channel of eight colour words as numbers 0 .. 31.
template <PixelLayout L>
inline __m128i red8(__m128i w)
{
    return _mm_srli_epi16(_mm_and_si128(w, _mm_set1_epi16(static_cast<int16_t>(LayoutBits<L>::red))),
                          LayoutBits<L>::red_pos);
}
template <PixelLayout L>
inline __m128i green8(__m128i w)
{
    return _mm_srli_epi16(_mm_and_si128(w, _mm_set1_epi16(static_cast<int16_t>(LayoutBits<L>::green))),
                          LayoutBits<L>::green_pos);
}
template <PixelLayout L>
inline __m128i blue8(__m128i w)
{
    return _mm_and_si128(w, _mm_set1_epi16(static_cast<int16_t>(LayoutBits<L>::blue)));
}

// Eight pixels of the keyed or a translucent mode whose texels t have the flag set, bit for bit
// put_texel; d the pixels before.
template <PixelLayout L, SpanMode M, class G>
inline __m128i flagged_texels8(const row_batch_detail::ShadeCounts& s, __m128i t, __m128i d)
{
    using namespace row_batch_detail;
    using B = LayoutBits<L>;
    const __m128i colour = _mm_set1_epi16(static_cast<int16_t>(B::colour));
    __m128i out;
    if constexpr (M == SpanMode::keyed) {
        if constexpr (G::shaded)
            out = shade_word8<L, G>(s, _mm_and_si128(t, colour));
        else
            out = t;
    } else if constexpr (M == SpanMode::average) {
        const __m128i half = _mm_set1_epi16(static_cast<int16_t>(B::half));
        const __m128i m = halved_sum8(_mm_and_si128(t, half), _mm_and_si128(d, half));
        if constexpr (G::shaded)
            out = shade_word8<L, G>(s, m);
        else
            out = m;
    } else {
        static_assert(M == SpanMode::additive, "smoothing takes its own pass");
        const __m128i dc = _mm_and_si128(d, colour);
        __m128i r, g, b;
        if constexpr (G::shaded) {
            const __m128i x = _mm_and_si128(t, colour);
            r = shade_value8<G::red_pair>(_mm_add_epi16(red8<L>(x), red8<L>(dc)), s.red_single, s.red_a, s.red_b);
            g = shade_value8<G::green_pair>(_mm_add_epi16(green8<L>(x), green8<L>(dc)), s.green_single, s.green_a,
                                            s.green_b);
            b = shade_value8<G::blue_pair>(_mm_add_epi16(blue8<L>(x), blue8<L>(dc)), s.blue_single, s.blue_a, s.blue_b);
        } else {
            const __m128i h = _mm_and_si128(_mm_srli_epi16(t, 1), _mm_set1_epi16(static_cast<int16_t>(B::halve)));
            r = _mm_add_epi16(red8<L>(h), red8<L>(dc));
            g = _mm_add_epi16(green8<L>(h), green8<L>(dc));
            b = _mm_add_epi16(blue8<L>(h), blue8<L>(dc));
        }
        const __m128i top = _mm_set1_epi16(31);
        r = _mm_min_epi16(r, top), g = _mm_min_epi16(g, top), b = _mm_min_epi16(b, top);
        out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, B::red_pos), _mm_slli_epi16(g, B::green_pos)), b);
    }
    return out;
}

// Eight pixels of any mode but smoothing at once, bit for bit put_texel: t the texels, d the pixels
// before; in the keyed and translucent modes pixels whose texel has a clear flag keep d.
template <PixelLayout L, SpanMode M, class G>
inline __m128i put_texels8(const row_batch_detail::ShadeCounts& s, __m128i t, __m128i d)
{
    using B = LayoutBits<L>;
    if constexpr (M == SpanMode::opaque) {
        if constexpr (G::shaded)
            return row_batch_detail::shade_word8<L, G>(
                s, _mm_and_si128(t, _mm_set1_epi16(static_cast<int16_t>(B::colour))));
        else
            return t;
    } else {
        const __m128i keep =
            _mm_cmpeq_epi16(_mm_and_si128(t, _mm_set1_epi16(static_cast<int16_t>(B::flag))), _mm_setzero_si128());
        return row_batch_detail::pick(keep, d, flagged_texels8<L, M, G>(s, t, d));
    }
}

// Writes n pixels to dst from n texels, eight at a time; the last few go through a small copy, so
// that nothing past the row's end is read or written. The texels may be the row itself (the opaque
// mode shading its stored texels in place).
template <PixelLayout L, SpanMode M, class G>
inline void put_texel_run(const row_batch_detail::ShadeCounts& s, uint16_t* dst, const uint16_t* texels, int32_t n)
{
    int32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        __m128i* const p = reinterpret_cast<__m128i*>(dst + k);
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + k));
        _mm_storeu_si128(p, put_texels8<L, M, G>(s, t, _mm_loadu_si128(p)));
    }
    if (k < n) {
        alignas(16) uint16_t t[8] = {}, d[8] = {};
        for (int32_t j = 0; j < n - k; ++j)
            t[j] = texels[k + j], d[j] = dst[k + j];
        _mm_store_si128(reinterpret_cast<__m128i*>(d),
                        put_texels8<L, M, G>(s, _mm_load_si128(reinterpret_cast<const __m128i*>(t)),
                                             _mm_load_si128(reinterpret_cast<const __m128i*>(d))));
        for (int32_t j = 0; j < n - k; ++j)
            dst[k + j] = d[j];
    }
}

// Eight smoothed pixels from their texels and blend partners, bit for bit put_smoothed.
template <PixelLayout L, class G>
inline __m128i smoothed8(const row_batch_detail::ShadeCounts& s, __m128i own, __m128i blend)
{
    const __m128i half = _mm_set1_epi16(static_cast<int16_t>(LayoutBits<L>::half));
    const __m128i f = halved_sum8(_mm_and_si128(own, half), _mm_and_si128(blend, half));
    if constexpr (G::shaded)
        return row_batch_detail::shade_word8<L, G>(s, f);
    else
        return f;
}

// Writes n smoothed pixels to dst from the gathered texels and their blend partners (16-byte
// aligned), eight at a time, the last few through a small copy.
template <PixelLayout L, class G>
inline void put_smoothed_run(const row_batch_detail::ShadeCounts& s, uint16_t* dst, const uint16_t* own,
                             const uint16_t* blend, int32_t n)
{
    int32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m128i o = _mm_load_si128(reinterpret_cast<const __m128i*>(own + k));
        const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(blend + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), smoothed8<L, G>(s, o, b));
    }
    if (k < n) {
        alignas(16) uint16_t o[8] = {}, b[8] = {};
        for (int32_t j = 0; j < n - k; ++j)
            o[j] = own[k + j], b[j] = blend[k + j];
        _mm_store_si128(reinterpret_cast<__m128i*>(o),
                        smoothed8<L, G>(s, _mm_load_si128(reinterpret_cast<const __m128i*>(o)),
                                        _mm_load_si128(reinterpret_cast<const __m128i*>(b))));
        for (int32_t j = 0; j < n - k; ++j)
            dst[k + j] = o[j];
    }
}

// The opaque mode: texels stored straight into the rows (a lane past its row's end stores to a spare
// pixel), shaded in place afterwards.
template <PixelLayout L, class G>
void draw_opaque_lanes(const SpanContext& c, LaneSteps& s, const LaneRows& r)
{
    using namespace row_batch_detail;
    LaneValues t0, t1;
    int32_t k = 0;
    for (; k + 2 <= r.n_min; k += 2) {
        step_pair(s, t0, t1);
        for (int i = 0; i < batch_rows; ++i) {
            lane_pixel<L, SpanMode::opaque, G>(c, r.dst[i] + k, t0.at[i], 0);
            lane_pixel<L, SpanMode::opaque, G>(c, r.dst[i] + k + 1, t1.at[i], 0);
        }
    }
    uint16_t spare = 0;
    for (; k < r.n_max; k += 2) {
        step_pair(s, t0, t1);
        for (int i = 0; i < batch_rows; ++i) {
            lane_pixel<L, SpanMode::opaque, G>(c, k < r.n[i] ? r.dst[i] + k : &spare, t0.at[i], 0);
            lane_pixel<L, SpanMode::opaque, G>(c, k + 1 < r.n[i] ? r.dst[i] + k + 1 : &spare, t1.at[i], 0);
        }
    }
    if constexpr (G::shaded) {
        const ShadeCounts counts = shade_counts(c);
        for (int i = 0; i < batch_rows; ++i)
            if (r.n[i] > 0)
                put_texel_run<L, SpanMode::opaque, G>(counts, r.dst[i], r.dst[i], r.n[i]);
    }
}

// The keyed and translucent modes: each round gathers the texels of up to lane_chunk pixels of every
// lane, then blends them into the rows eight pixels at a time.
template <PixelLayout L, SpanMode M, class G>
void draw_lanes(const SpanContext& c, LaneSteps& s, const LaneRows& r)
{
    using namespace row_batch_detail;
    const ShadeCounts counts = shade_counts(c);
    alignas(16) uint16_t texels[batch_rows][lane_chunk];
    LaneValues t0, t1;
    for (int32_t first = 0; first < r.n_max; first += lane_chunk) {
        const int32_t end = r.n_max - first < lane_chunk ? r.n_max : first + lane_chunk;
        for (int32_t k = first; k < end; k += 2) {  // lane_chunk is even: pairs never straddle rounds
            step_pair(s, t0, t1);
            for (int i = 0; i < batch_rows; ++i) {
                texels[i][k - first] = c.texels[t0.at[i]];
                texels[i][k - first + 1] = c.texels[t1.at[i]];
            }
        }
        for (int i = 0; i < batch_rows; ++i) {
            const int32_t n = (r.n[i] < end ? r.n[i] : end) - first;
            if (n > 0)
                put_texel_run<L, M, G>(counts, r.dst[i] + first, texels[i], n);
        }
    }
}

// The smoothing mode, gathered and written in rounds as the other modes are.
template <PixelLayout L, class G>
void draw_smoothed_lanes(const SpanContext& c, LaneSteps& s, const LaneRows& r)
{
    using namespace row_batch_detail;
    const ShadeCounts counts = shade_counts(c);
    alignas(16) uint16_t own[batch_rows][lane_chunk];
    alignas(16) uint16_t blend[batch_rows][lane_chunk];
    for (int32_t first = 0; first < r.n_max; first += lane_chunk) {
        const int32_t end = r.n_max - first < lane_chunk ? r.n_max : first + lane_chunk;
        for (int32_t k = first; k < end; ++k) {
            __m128i own_index, blend_index;
            step_smoothed(s, own_index, blend_index);
            const LaneValues o = lane_values(own_index), b = lane_values(blend_index);
            for (int i = 0; i < batch_rows; ++i) {
                own[i][k - first] = c.texels[o.at[i]];
                blend[i][k - first] = c.texels[b.at[i]];
            }
        }
        for (int i = 0; i < batch_rows; ++i) {
            const int32_t n = (r.n[i] < end ? r.n[i] : end) - first;
            if (n > 0)
                put_smoothed_run<L, G>(counts, r.dst[i] + first, own[i], blend[i], n);
        }
    }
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
    const LaneSides sides = lane_sides<M>(b.a, b.b, rows);
    const __m128 xl_f = sides.xl_f, xr_f = sides.xr_f, ul = sides.ul, ur = sides.ur, vl = sides.vl, vr = sides.vr;
    const __m128 wl = sides.wl, wr = sides.wr;
    const __m128i xl = sides.xl, n = sides.n;
    const __m128 du = sides.du, dv = sides.dv, dw = sides.dw;
    const __m128 unit = _mm_set1_ps(1.0f);

    alignas(16) int32_t xl_i[batch_rows];
    LaneRows lanes;
    _mm_store_si128(reinterpret_cast<__m128i*>(xl_i), xl);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes.n), n);
    lanes.n_min = INT32_MAX;
    lanes.n_max = 0;
    for (int i = 0; i < batch_rows; ++i) {
        int32_t& count = lanes.n[i];
        lanes.dst[i] = nullptr;
        if (i >= rows) {
            count = 0;
        } else if (xl_i[i] < 0) {
            alignas(16) float sides[8][batch_rows];
            _mm_store_ps(sides[0], xl_f), _mm_store_ps(sides[1], ul), _mm_store_ps(sides[2], vl);
            _mm_store_ps(sides[3], wl), _mm_store_ps(sides[4], xr_f), _mm_store_ps(sides[5], ur);
            _mm_store_ps(sides[6], vr), _mm_store_ps(sides[7], wr);
            const EdgeCursor left{sides[0][i], sides[1][i], sides[2][i], sides[3][i]};
            const EdgeCursor right{sides[4][i], sides[5][i], sides[6][i], sides[7][i]};
            perspective_row<L, M, G>(c, b.row[i], left, right);
            count = 0;
        } else {
            // A row reaching past the target's right side stops at it, as the single row does.
            const int32_t room = c.width - xl_i[i];
            count = count < room ? count : (room > 0 ? room : 0);
            if (count > 0)
                lanes.dst[i] =
                    reinterpret_cast<uint16_t*>(c.target + static_cast<intptr_t>(b.row[i]) * c.pitch) + xl_i[i];
        }
        lanes.n_min = count < lanes.n_min ? count : lanes.n_min;
        lanes.n_max = count > lanes.n_max ? count : lanes.n_max;
    }
    if (lanes.n_max == 0)
        return;

    LaneSteps s{ul,
                vl,
                wl,
                _mm_div_ps(unit, wl),
                du,
                dv,
                dw,
                _mm_set1_epi32(static_cast<int32_t>(c.u_mask)),
                _mm_set1_epi32(static_cast<int32_t>(c.v_mask)),
                _mm_cvtsi32_si128(c.row_shift)};
    if constexpr (M == SpanMode::opaque)
        draw_opaque_lanes<L, G>(c, s, lanes);
    else if constexpr (M == SpanMode::smoothing)
        draw_smoothed_lanes<L, G>(c, s, lanes);
    else
        draw_lanes<L, M, G>(c, s, lanes);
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
