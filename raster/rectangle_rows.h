// Rectangles whose rows all take the same texture columns (both sides keep their u, both sides share
// their v): the columns are found once, as the first row's stepped coordinates give them, and every row
// then only picks its texture row, takes the texels by runs of neighbours or by the column list, and
// applies the span mode eight pixels at a time (sixteen with AVX2) with the scalar operations' own
// integer arithmetic.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "raster/affine_span.h"
#include "raster/rows_avx2.h"
#include "raster/stepped_row.h"

#if defined(__SSE2__)
#include <emmintrin.h>

// The texture columns of one row, as runs of neighbouring texels.
struct ColumnRuns {
    static constexpr int max_runs = 16;
    struct Run {
        int32_t at, first, length;  // pixels at .. at + length - 1 take columns first ..
    };
    Run runs[max_runs];
    int32_t count = 0;  // 0: more runs than max_runs, the column list is used
};

// The column of each of the row's count pixels from u on, stepped by du: the float loop's values,
// found by integer adds inside a binade (stepped_row's runs) and by float adds elsewhere.
inline void columns_find(float u, float du, uint32_t u_mask, int32_t count, uint32_t* columns)
{
    int32_t k = 0;
    while (k < count) {
        BinadeRun ru;
        if (!binade_of(u, du, ru)) {
            columns[k++] = static_cast<uint32_t>(to_int_down(u)) & u_mask;
            u += du;
            continue;
        }
        // Every pixel left when the last one's value is still in the binade (one multiply), else as
        // many as the binade holds (a division).
        int32_t m = count - k;
        const int64_t last = int64_t{ru.mantissa} + int64_t{ru.step} * (m - 1);
        if (last < 0x800000 || last > 0xFFFFFF) {
            binade_run(u, du, ru);
            const int64_t room = (ru.adds < INT32_MAX ? ru.adds : int64_t{INT32_MAX}) + 1;
            m = room < m ? static_cast<int32_t>(room) : m;
        }
        uint32_t mu = ru.mantissa;
        for (int32_t i = 0; i < m; ++i, mu += static_cast<uint32_t>(ru.step))
            columns[k + i] = (mu >> ru.shift) & u_mask;
        u = binade_value(ru, mu - static_cast<uint32_t>(ru.step)) + du;
        k += m;
    }
}

// The first i from `from` on (up to count) whose column does not follow the one before it: the first
// four one by one (a magnified row's runs end within them), then four at a time, then one by one.
inline int32_t run_end(const uint32_t* columns, int32_t from, int32_t count)
{
    int32_t i = from;
    for (const int32_t short_end = from + 4 < count ? from + 4 : count; i < short_end; ++i)
        if (columns[i] != columns[i - 1] + 1)
            return i;
    const __m128i one = _mm_set1_epi32(1);
    for (; i + 4 <= count; i += 4) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + i));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + i - 1));
        const int follows = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(here, _mm_add_epi32(before, one))));
        if (follows != 15)
            return i + std::countr_zero(static_cast<unsigned>(~follows));
    }
    while (i < count && columns[i] == columns[i - 1] + 1)
        ++i;
    return i;
}

// The runs of neighbouring columns (a run ends where the texture wraps).
inline void runs_find(const uint32_t* columns, int32_t count, ColumnRuns& r)
{
    r.count = 0;
    int32_t start = 0;
    for (int32_t i = 1; i <= count; ++i) {
        i = run_end(columns, i, count);
        if (r.count == ColumnRuns::max_runs) {
            r.count = 0;
            return;
        }
        r.runs[r.count++] = {start, static_cast<int32_t>(columns[start]), i - start};
        start = i;
    }
}

// n pixels from src to dst (no overlap). Long runs go to the C library's copy, which moves wider
// vectors than the build may assume; up to sixteen are the first and the last eight (overlapping);
// the others eight at a time: the first eight, then eights from the first 16-byte boundary of dst on
// (no store splits a cache line), the last eight overlapping the ones before.
[[gnu::always_inline]] inline void pixels_copy(uint16_t* dst, const uint16_t* src, int32_t n)
{
    if (n >= 64) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 2);
        return;
    }
    const auto copy8 = [&](int32_t k) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)));
    };
    if (n >= 8 && n <= 16) {
        copy8(0);
        copy8(n - 8);
        return;
    }
    if (n >= 8) {
        copy8(0);
        int32_t k = static_cast<int32_t>(((16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15) >> 1);
        for (; k + 16 <= n; k += 16) {
            copy8(k);
            copy8(k + 8);
        }
        if (k + 8 <= n)
            copy8(k), k += 8;
        if (k < n)
            copy8(n - 8);
        return;
    }
    if (n >= 4) {
        uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + n - 4, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + n - 4, &b, 8);
        return;
    }
    for (int32_t k = 0; k < n; ++k)
        dst[k] = src[k];
}

// The row's texels from one texture row: by runs when there are few, else column by column. Inlined
// into the rows' loop, which keeps the runs in registers across the rows.
[[gnu::always_inline]] inline void texels_take(uint16_t* dst, const uint16_t* texture_row, const ColumnRuns& runs,
                                               const uint32_t* columns, int32_t count)
{
    if (runs.count == 0) {
        for (int32_t k = 0; k < count; ++k)
            dst[k] = texture_row[columns[k]];
        return;
    }
    for (int32_t i = 0; i < runs.count; ++i) {
        const ColumnRuns::Run& r = runs.runs[i];
        pixels_copy(dst + r.at, texture_row + r.first, r.length);
    }
}

// n pixels of a mode (not smoothing) at dst from the texels at src, as put_texel draws them one by one.
template <PixelLayout L, SpanMode M, class G>
inline void texels_put(const SpanContext& c, const row_batch_detail::ShadeCounts& s, uint16_t* dst, const uint16_t* src,
                       int32_t n)
{
    int32_t k = 0;
    if constexpr (M != SpanMode::opaque) {
        if (n >= 16 && rows_avx2::available())
            k = rows_avx2::texels_put16<L, M, G>(s, dst, src, n);
    }
    for (; k + 8 <= n; k += 8) {
        __m128i* const p = reinterpret_cast<__m128i*>(dst + k);
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        const __m128i d = M == SpanMode::opaque ? t : _mm_loadu_si128(p);
        _mm_storeu_si128(p, texels8_put<L, M, G>(s, t, d));
    }
    for (; k < n; ++k)
        put_texel<L, M, G>(c, dst + k, src[k], dst[k]);
}

// Whether every row of the rectangle between sides a and b takes the same texture columns: both sides
// keep their u (and their x) from row to row. Their v may step differently.
inline bool rectangle_same_columns(const EdgeRecord& a, const EdgeRecord& b) { return a.dU == 0.0f && b.dU == 0.0f; }

// The v of a rectangle's rows: both sides' v, stepped by their own edges, and what a row's span makes
// of them. A row whose pixels all fall in one texture row gives that texture row; any other row is
// drawn alone by the stepped row.
template <PixelLayout L, SpanMode M, class G>
struct RectangleRowsV {
    EdgeCursor left, right;
    float left_dv, right_dv;
    float r;       // 1 / the span's pixel count, as the span computes it
    bool stepped;  // whether the span steps its v at all
    int32_t k0, count;
    RowMemo& memo;

    // The texture row's first texel index for this row, or -1 when the row was drawn alone; then steps
    // both sides to the next row.
    int64_t next(const SpanContext& c, int32_t row)
    {
        int64_t texel_row = -1;
        float v = left.v;
        bool one_row = true;
        if (stepped && right.v != left.v) {
            const float dv = (right.v - left.v) * r;
            v = float_steps(v, dv, k0);
            const float last = float_steps(v, dv, count - 1);
            // The adds move v one way only, so the ends' texture rows bound all the others.
            one_row = to_int_down(v) == to_int_down(last);
        }
        const int32_t whole = to_int_down(v);
        if (one_row && whole != INT32_MIN)
            texel_row = int64_t{(static_cast<uint32_t>(whole) & c.v_mask) << c.row_shift};
        else
            stepped_row<L, M, G>(c, row, left, right, memo);
        left.v += left_dv;
        right.v += right_dv;
        return texel_row;
    }
};

// The v of a rectangle's rows where every row's span keeps one v (both sides start at the same v and
// step it alike, or the span does not step v) and no row's v leaves the range of a 32-bit integer:
// every row then takes the texture row of that v, found with one add, and no row is drawn alone: the
// rows' loop holds no call to the stepped row, whose registers it would otherwise have to keep its
// values out of. What RectangleRowsV gives there. The texture's mask and shift are held here too:
// read through the context, they were loaded again on every row (a pixel store may alias them).
struct SharedRowsV {
    float v, dv;
    uint32_t v_mask;
    int32_t row_shift;

    int64_t next(const SpanContext&, int32_t)
    {
        const uint32_t whole = static_cast<uint32_t>(to_int_down(v));
        v += dv;
        return int64_t{(whole & v_mask) << row_shift};
    }
};

// Whether the rows rows_v steps from first to end take one v each within the integers' range; the
// bounds leave room for the rounding of every add.
template <PixelLayout L, SpanMode M, class G>
bool rows_share_v(const RectangleRowsV<L, M, G>& rows_v, int32_t first, int32_t end)
{
    const bool one_v = !rows_v.stepped || (rows_v.left.v == rows_v.right.v && rows_v.left_dv == rows_v.right_dv);
    const float rows = static_cast<float>(end > first ? end - first : 0);
    return one_v && std::fabs(rows_v.left.v) < 0x1p30f && std::fabs(rows_v.left_dv) * rows < 0x1p29f;
}

// The rows first .. end - 1 of the target, count pixels from column x, their texture rows from rows_v
// (a copy, whose values the rows then step in registers). An opaque row takes its texels with
// take(row pixels, texture row, shade counts), shaded afterwards unless TakeShades, or copies the row
// above when its texture row is the same; the other modes' rows read their texels from
// take(texture row, whether it is the row above's).
template <PixelLayout L, SpanMode M, class G, bool TakeShades, class RowsV, class Take>
inline void plan_draw(const SpanContext& c, int32_t first, int32_t end, int32_t x, int32_t count, RowsV rows_v,
                      Take take)
{
    using namespace row_batch_detail;
    const ShadeCounts counts = shade_counts(c);
    // Everything the rows use is held in registers (pixels_copy is inlined for that too): the pixel
    // stores may alias any memory, so a value kept in memory is loaded again on every row, and a load
    // whose address matches a pending store's in its low 12 bits waits for that store, which itself
    // waits for its cache line to arrive.
    uint8_t* const target = c.target;
    const intptr_t pitch = c.pitch;
    const uint16_t* const texture = c.texels;
    int64_t last_texel_row = -1;  // none: the row above was not drawn from one texture row
    for (int32_t row = first; row < end; ++row) {
        const int64_t texel_row = rows_v.next(c, row);
        const bool same_texels = texel_row >= 0 && texel_row == last_texel_row;
        last_texel_row = texel_row;
        if (texel_row < 0)
            continue;
        uint8_t* const line = target + row * pitch;
        uint16_t* const dst = reinterpret_cast<uint16_t*>(line) + x;
        if constexpr (M == SpanMode::opaque) {
            if (same_texels) {
                pixels_copy(dst, reinterpret_cast<const uint16_t*>(line - pitch) + x, count);
                continue;
            }
            take(dst, texture + texel_row, counts);
            if constexpr (G::shaded && !TakeShades)
                shade_in_place<L, G>(c, counts, dst, count);
        } else {
            texels_put<L, M, G>(c, counts, dst, take(texture + texel_row, same_texels), count);
        }
    }
}

// plan_draw with everything it calls inlined, take included (a take drawn by both plan_draws was
// otherwise left a call of its own on every row): for the shared v, whose rows call nothing else.
template <PixelLayout L, SpanMode M, class G, bool TakeShades, class Take>
[[gnu::flatten]] void plan_draw_flat(const SpanContext& c, int32_t first, int32_t end, int32_t x, int32_t count,
                                     SharedRowsV rows_v, Take take)
{
    plan_draw<L, M, G, TakeShades>(c, first, end, x, count, rows_v, take);
}

// Rows y0 .. y1 - 1 (up to the target's height) between the left and the right cursor, whose x and u
// stay and whose v step by left_dv and right_dv from row to row. Rows of one or two runs of
// neighbouring texels copy them with the runs held in registers.
template <PixelLayout L, SpanMode M, class G>
void rectangle_rows(const SpanContext& c, int32_t y0, int32_t y1, const EdgeCursor& left, const EdgeCursor& right,
                    float left_dv, float right_dv)
{
    static_assert(M != SpanMode::smoothing, "smoothing steps quarter texels");
    AffineRowStart s;
    if (!affine_row_start<M>(c, left, right, s))
        return;
    const int32_t count = s.k1 - s.k0;
    const uint32_t* const columns = c.span_columns;
    columns_find(s.u, s.du, c.u_mask, count, c.span_columns);
    // The span steps its v where it steps its u (affine_row_start's rule), by the same reciprocal.
    const bool stepped = is_translucent(M) ? s.n >= 1 && to_int_down(right.x) - s.xl >= 1 : s.n > 1;
    RowMemo memo;  // default-initialised: its run table is only written when a row is drawn alone
    RectangleRowsV<L, M, G> rows_v{left,    right, left_dv, right_dv, 1.0f / static_cast<float>(s.n),
                                   stepped, s.k0,  count,   memo};
    const int32_t first = y0, end = y1 < c.height ? y1 : c.height, x = s.xl + s.k0;
    const bool share_v = rows_share_v(rows_v, first, end);
    // Rows of one or two eights of pixels (the HUD's small boxes), 1:1 or magnified, where the
    // processor has AVX2: their texels shuffled into registers, no run search, no texels stored.
    if (share_v && count >= 8 && count <= 16 && rows_avx2::available()) {
        const SharedRowsV shared{rows_v.left.v, rows_v.left_dv, c.v_mask, c.row_shift};
        if (count > 8 ? rows_avx2::short_rows_draw<L, M, G, true>(c, first, end, x, count, columns, shared)
                      : rows_avx2::short_rows_draw<L, M, G, false>(c, first, end, x, count, columns, shared))
            return;
    }
    ColumnRuns runs;
    runs_find(columns, count, runs);
    // The rows drawn with take, by the shared v where they have one; take_shades (std::true_type or
    // std::false_type) tells whether an opaque take shades its texels itself.
    const auto draw_as = [&](auto take, auto take_shades) {
        constexpr bool shades = decltype(take_shades)::value;
        if (share_v) {
            const SharedRowsV shared{rows_v.left.v, rows_v.left_dv, c.v_mask, c.row_shift};
            plan_draw_flat<L, M, G, shades>(c, first, end, x, count, shared, take);
        } else {
            plan_draw<L, M, G, shades>(c, first, end, x, count, rows_v, take);
        }
    };
    const auto draw = [&](auto take) { draw_as(take, std::false_type{}); };
    const int32_t first0 = runs.runs[0].first;  // the first run is there: count is at least one
    rows_avx2::ColumnShuffles shuffles;         // made only for rows of many runs
    if constexpr (M == SpanMode::opaque) {
        using Counts = row_batch_detail::ShadeCounts;
        if constexpr (G::shaded) {
            // Shaded rows of one or two runs are shaded on their way from the texture (a copy read
            // back for its shading just after cost a second pass over the row).
            if (runs.count >= 1 && runs.count <= 2) {
                const int32_t length0 = runs.runs[0].length, first1 = runs.runs[runs.count - 1].first;
                draw_as(
                    [=, &c](uint16_t* d, const uint16_t* t, const Counts& s) {
                        shaded_copy<L, G>(c, s, d, t + first0, length0);
                        if (length0 < count)
                            shaded_copy<L, G>(c, s, d + length0, t + first1, count - length0);
                    },
                    std::true_type{});
                return;
            }
        }
        if (runs.count == 1) {
            draw([=](uint16_t* d, const uint16_t* t, const Counts&) { pixels_copy(d, t + first0, count); });
        } else if (runs.count == 2) {
            const int32_t length0 = runs.runs[0].length, first1 = runs.runs[1].first;
            draw([=](uint16_t* d, const uint16_t* t, const Counts&) {
                pixels_copy(d, t + first0, length0);
                pixels_copy(d + length0, t + first1, count - length0);
            });
        } else if (runs.count == 0 && rows_avx2::available() &&
                   rows_avx2::shuffles_make(columns, count, c.u_mask + 1, shuffles)) {
            draw([&](uint16_t* d, const uint16_t* t, const Counts&) {
                rows_avx2::shuffled_take(d, t, shuffles, columns, count);
            });
        } else {
            draw([&](uint16_t* d, const uint16_t* t, const Counts&) { texels_take(d, t, runs, columns, count); });
        }
    } else {
        uint16_t* const texels = c.span_copy;  // the row's texels, when not read straight from the texture
        if (runs.count == 1) {
            draw([=](const uint16_t* t, bool) { return t + first0; });
        } else if (runs.count == 0 && rows_avx2::available() &&
                   rows_avx2::shuffles_make(columns, count, c.u_mask + 1, shuffles)) {
            draw([&](const uint16_t* t, bool same) {
                if (!same)
                    rows_avx2::shuffled_take(texels, t, shuffles, columns, count);
                return static_cast<const uint16_t*>(texels);
            });
        } else {
            draw([&](const uint16_t* t, bool same) {
                if (!same)
                    texels_take(texels, t, runs, columns, count);
                return static_cast<const uint16_t*>(texels);
            });
        }
    }
}

#endif
