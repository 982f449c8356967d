// Where the processor has AVX2 (checked once at run time; the build assumes SSE2 only), the rectangle
// rows' keyed and translucent modes sixteen pixels at a time (texels8_put's arithmetic in 32-byte
// vectors, lane for lane the same, so the pixels are the same), magnified rows' texels taken by byte
// shuffles instead of one by one, and rows of 8 to 16 pixels drawn with their texels shuffled into
// registers and kept there from row to row.
#pragma once

#if defined(__SSE2__)
#include <immintrin.h>

#include <cstdint>

#include "raster/affine_span.h"

namespace rows_avx2 {

// Whether the processor has AVX2.
inline bool available()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

[[gnu::target("avx2")]] inline __m256i splat(uint32_t bits) { return _mm256_set1_epi16(static_cast<int16_t>(bits)); }

template <bool Pair>
[[gnu::target("avx2")]] inline __m256i shade_value16(__m256i y, __m128i single, __m128i a, __m128i b)
{
    if constexpr (Pair)
        return _mm256_add_epi16(_mm256_srl_epi16(y, a), _mm256_srl_epi16(y, b));
    else
        return _mm256_srl_epi16(y, single);
}

template <PixelLayout L, class G>
[[gnu::target("avx2")]] inline __m256i shade_word16(const row_batch_detail::ShadeCounts& s, __m256i w)
{
    using B = LayoutBits<L>;
    const __m256i red_bits = splat(B::red), green_bits = splat(B::green), blue_bits = splat(B::blue);
    const __m256i red = _mm256_and_si256(shade_value16<G::red_pair>(w, s.red_single, s.red_a, s.red_b), red_bits);
    const __m256i green = _mm256_and_si256(
        shade_value16<G::green_pair>(_mm256_and_si256(w, green_bits), s.green_single, s.green_a, s.green_b),
        green_bits);
    const __m256i blue = shade_value16<G::blue_pair>(_mm256_and_si256(w, blue_bits), s.blue_single, s.blue_a, s.blue_b);
    return _mm256_or_si256(_mm256_or_si256(red, green), blue);
}

// Sixteen pixels of a keyed or translucent mode from their texels t and the destination d.
template <PixelLayout L, SpanMode M, class G>
[[gnu::target("avx2")]] inline __m256i texels16_put(const row_batch_detail::ShadeCounts& s, __m256i t, __m256i d)
{
    using B = LayoutBits<L>;
    __m256i value;
    if constexpr (M == SpanMode::keyed) {
        if constexpr (G::shaded)
            value = shade_word16<L, G>(s, _mm256_and_si256(t, splat(B::colour)));
        else
            value = t;
    } else if constexpr (M == SpanMode::average) {
        const __m256i ta = _mm256_and_si256(t, splat(B::half)), da = _mm256_and_si256(d, splat(B::half));
        const __m256i low = _mm256_and_si256(_mm256_xor_si256(ta, da), _mm256_set1_epi16(1));
        const __m256i m = _mm256_sub_epi16(_mm256_avg_epu16(ta, da), low);
        if constexpr (G::shaded)
            value = shade_word16<L, G>(s, m);
        else
            value = m;
    } else {
        static_assert(M == SpanMode::additive, "the opaque and smoothing modes have no sixteen-pixel form");
        const __m256i dc = _mm256_and_si256(d, splat(B::colour));
        const __m256i x = G::shaded ? _mm256_and_si256(t, splat(B::colour))
                                    : _mm256_and_si256(_mm256_srli_epi16(t, 1), splat(B::halve));
        __m256i r = _mm256_add_epi16(_mm256_srli_epi16(_mm256_and_si256(x, splat(B::red)), B::red_pos),
                                     _mm256_srli_epi16(_mm256_and_si256(dc, splat(B::red)), B::red_pos));
        __m256i g = _mm256_add_epi16(_mm256_srli_epi16(_mm256_and_si256(x, splat(B::green)), B::green_pos),
                                     _mm256_srli_epi16(_mm256_and_si256(dc, splat(B::green)), B::green_pos));
        __m256i b = _mm256_add_epi16(_mm256_and_si256(x, splat(B::blue)), _mm256_and_si256(dc, splat(B::blue)));
        if constexpr (G::shaded) {
            r = shade_value16<G::red_pair>(r, s.red_single, s.red_a, s.red_b);
            g = shade_value16<G::green_pair>(g, s.green_single, s.green_a, s.green_b);
            b = shade_value16<G::blue_pair>(b, s.blue_single, s.blue_a, s.blue_b);
        }
        const __m256i limit = _mm256_set1_epi16(31);
        r = _mm256_min_epi16(r, limit), g = _mm256_min_epi16(g, limit), b = _mm256_min_epi16(b, limit);
        value =
            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, B::red_pos), _mm256_slli_epi16(g, B::green_pos)), b);
    }
    const __m256i keep = _mm256_cmpeq_epi16(_mm256_and_si256(t, splat(B::flag)), _mm256_setzero_si256());
    return _mm256_or_si256(_mm256_and_si256(keep, d), _mm256_andnot_si256(keep, value));
}

// The first pixels of n, sixteen at a time, from the texels at src onto dst; the number drawn (a
// multiple of sixteen).
template <PixelLayout L, SpanMode M, class G>
[[gnu::target("avx2")]] int32_t texels_put16(const row_batch_detail::ShadeCounts& s, uint16_t* dst, const uint16_t* src,
                                             int32_t n)
{
    int32_t k = 0;
    for (; k + 16 <= n; k += 16) {
        __m256i* const p = reinterpret_cast<__m256i*>(dst + k);
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
        _mm256_storeu_si256(p, texels16_put<L, M, G>(s, t, _mm256_loadu_si256(p)));
    }
    return k;
}

// A row's column list as byte shuffles, for magnified rows of many runs: each eight pixels take their
// texels from the eight texels that start at their first column. Made only where every eight's columns
// lie from its first to seven further on and those eight texels lie inside the texture row.
struct ColumnShuffles {
    static constexpr int32_t max_eights = 256;  // rows of up to 2048 pixels
    int32_t eights = 0;
    uint32_t first[max_eights];
    alignas(16) uint8_t masks[max_eights][16];
};

// Rows shorter than this many eights keep the column list: making the shuffles would cost them more
// than it saves.
constexpr int32_t min_eights = 4;

// Whether the columns of the row's count pixels make shuffles (into s) for a texture row of width texels.
inline bool shuffles_make(const uint32_t* columns, int32_t count, uint32_t width, ColumnShuffles& s)
{
    s.eights = count / 8;
    if (s.eights < min_eights || s.eights > ColumnShuffles::max_eights)
        return false;
    for (int32_t e = 0; e < s.eights; ++e) {
        const uint32_t first = columns[8 * e];
        if (first > width || width - first < 8)
            return false;
        for (int j = 0; j < 8; ++j) {
            const uint32_t offset = columns[8 * e + j] - first;  // a column before the first wraps: too far
            if (offset > 7)
                return false;
            s.masks[e][2 * j] = static_cast<uint8_t>(2 * offset);
            s.masks[e][2 * j + 1] = static_cast<uint8_t>(2 * offset + 1);
        }
        s.first[e] = first;
    }
    return true;
}

// The row's texels from one texture row by the shuffles, the pixels after the last eight by the
// column list: the same texels as texels_take.
[[gnu::target("avx2")]] inline void shuffled_take(uint16_t* dst, const uint16_t* texture_row, const ColumnShuffles& s,
                                                  const uint32_t* columns, int32_t count)
{
    for (int32_t e = 0; e < s.eights; ++e) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texture_row + s.first[e]));
        const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(s.masks[e]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8 * e), _mm_shuffle_epi8(eight, mask));
    }
    for (int32_t k = 8 * s.eights; k < count; ++k)
        dst[k] = texture_row[columns[k]];
}

// The shuffle that takes eight pixels' texels (their columns at eight) from the eight texels of a
// texture row of width texels that start at lowest: false where the columns do not lie within seven
// of their lowest or those eight texels do not lie inside the row. The columns are read one by one
// (they were just stored so) and the shuffle is made in a register.
[[gnu::target("avx2")]] inline bool eight_shuffle(const uint32_t* eight, uint32_t width, uint32_t& lowest,
                                                  __m128i& mask)
{
    uint32_t low = eight[0], high = eight[0];
    for (int j = 1; j < 8; ++j) {
        low = eight[j] < low ? eight[j] : low;
        high = eight[j] > high ? eight[j] : high;
    }
    if (high - low > 7 || width < 8 || low > width - 8)
        return false;
    lowest = low;
    const auto at = [&](int j) { return static_cast<int16_t>(eight[j] - low); };
    const __m128i offsets = _mm_setr_epi16(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
    // Each pixel's two bytes: 2 * offset and 2 * offset + 1.
    mask = _mm_add_epi16(_mm_mullo_epi16(offsets, _mm_set1_epi16(0x0202)), _mm_set1_epi16(0x0100));
    return true;
}

// Rows first .. end - 1 of 8 to 16 pixels (count; Two: above 8) from column x, their texture rows
// from rows_v, their columns the list at columns: one eight of pixels, or two with the second ending
// on the row's last pixel (over the first where they overlap), each eight's texels one shuffle of
// the eight texels from its lowest column. False, with nothing drawn, where the columns do not make
// such shuffles (eight_shuffle). The texels stay in registers from row to row and are taken again
// only where the texture row changes: a vector load of texels stored to memory one or two at a time
// would wait for those stores to reach the cache. Where the two eights overlap, both are put from the
// destination as it was, so the pixels they share come out the same.
template <PixelLayout L, SpanMode M, class G, bool Two, class RowsV>
[[gnu::target("avx2")]] bool short_rows_draw(const SpanContext& c, int32_t first, int32_t end, int32_t x, int32_t count,
                                             const uint32_t* columns, RowsV rows_v)
{
    const uint32_t width = c.u_mask + 1;
    uint32_t lowest0 = 0, lowest1 = 0;
    __m128i mask0, mask1 = _mm_setzero_si128();
    if (!eight_shuffle(columns, width, lowest0, mask0))
        return false;
    if constexpr (Two) {
        if (!eight_shuffle(columns + (count - 8), width, lowest1, mask1))
            return false;
    }
    const row_batch_detail::ShadeCounts counts = row_batch_detail::shade_counts(c);
    uint8_t* const target = c.target;
    const intptr_t pitch = c.pitch;
    const uint16_t* const texture = c.texels;
    const int32_t second = count - 8;
    __m128i t0 = _mm_setzero_si128(), t1 = _mm_setzero_si128();
    int64_t last_texel_row = -1;
    constexpr int32_t block = M == SpanMode::opaque ? 1 : 8;
    for (int32_t top = first; top < end; top += block) {
        const int32_t rows = end - top < block ? end - top : block;
        // Up to eight rows at a time, every row's pixels loaded before any is stored: a load whose
        // address matches a store's before it in the low 12 bits (rows two apart on a 2048-byte pitch)
        // waits for that store.
        __m128i d0[block], d1[block];
        if constexpr (M != SpanMode::opaque) {
            for (int32_t i = 0; i < rows; ++i) {
                const uint16_t* const dst = reinterpret_cast<const uint16_t*>(target + (top + i) * pitch) + x;
                d0[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
                if constexpr (Two)
                    d1[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + second));
            }
        }
        for (int32_t i = 0; i < rows; ++i) {
            const int64_t texel_row = rows_v.next(c, top + i);
            if (texel_row != last_texel_row) {
                const uint16_t* const from = texture + texel_row;
                t0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + lowest0)), mask0);
                if constexpr (Two)
                    t1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + lowest1)), mask1);
                if constexpr (M == SpanMode::opaque) {  // stored as they are from here on
                    t0 = texels8_put<L, M, G>(counts, t0, t0);
                    if constexpr (Two)
                        t1 = texels8_put<L, M, G>(counts, t1, t1);
                }
                last_texel_row = texel_row;
            }
            uint16_t* const dst = reinterpret_cast<uint16_t*>(target + (top + i) * pitch) + x;
            __m128i* const p0 = reinterpret_cast<__m128i*>(dst);
            __m128i* const p1 = reinterpret_cast<__m128i*>(dst + second);
            if constexpr (M == SpanMode::opaque) {
                if constexpr (Two)
                    _mm_storeu_si128(p1, t1);
                _mm_storeu_si128(p0, t0);
            } else {
                if constexpr (Two)
                    _mm_storeu_si128(p1, texels8_put<L, M, G>(counts, t1, d1[i]));
                _mm_storeu_si128(p0, texels8_put<L, M, G>(counts, t0, d0[i]));
            }
        }
    }
    return true;
}

}  // namespace rows_avx2
#endif
