// Affine rows whose texture coordinates are stepped in integer runs: inside one binade a rounded-down
// float add of a fixed step moves the value by the same whole number of units in the last place every
// time, so the values the repeated adds would give are found by integer adds until the binade ends,
// where one float add takes over. Every texel fetched is the one the float loop fetches.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "raster/affine_span.h"

#if defined(__SSE2__)

// A run of a positive value x and its step: x = mantissa · 2^-shift (the mantissa with its leading one,
// in [2^23, 2^24)), moved by `step` units per add for `adds` adds without leaving its binade.
struct BinadeRun {
    uint32_t mantissa = 0;
    int32_t step = 0;
    uint32_t shift = 0;  // floor(x) = mantissa >> shift (up to 31)
    uint32_t exponent_bits = 0;
    int64_t adds = 0;
};

// The run's binade, mantissa and step without its count of adds; false as binade_run.
inline bool binade_of(float x, float step, BinadeRun& r)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t exponent = bits >> 23;  // the sign bit set makes it too large
    if (exponent == 0 || exponent > 150 || exponent < 24)
        return false;
    // 2^(150 - exponent): the value's unit in the last place is its inverse.
    const float scale = std::bit_cast<float>((277u - exponent) << 23);
    const float units = step * scale;  // exact: a power-of-two scaling
    if (!(units > -16777216.0f && units < 16777216.0f))
        return false;
    r.mantissa = (bits & 0x7FFFFFu) | 0x800000u;
    r.step = to_int_down(units);
    r.shift = 150 - exponent > 31 ? 31 : 150 - exponent;
    r.exponent_bits = bits & 0x7F800000u;
    return true;
}

// False when x is not a positive number below 2^24 with a step of fewer than 2^24 units (the float add
// then goes one step alone).
inline bool binade_run(float x, float step, BinadeRun& r)
{
    if (!binade_of(x, step, r))
        return false;
    if (r.step > 0)
        r.adds = (0xFFFFFF - int64_t{r.mantissa}) / r.step;
    else if (r.step < 0)
        r.adds = (int64_t{r.mantissa} - 0x800000) / -int64_t{r.step};
    else
        r.adds = INT64_MAX;
    return true;
}

// The float of a mantissa in the run's binade.
inline float binade_value(const BinadeRun& r, uint32_t mantissa)
{
    return std::bit_cast<float>(r.exponent_bits | (mantissa & 0x7FFFFFu));
}

// x after n rounded-down adds of step, as the float loop leaves it: inside a binade one integer
// multiply-add on the mantissa stands for the adds, one float add crosses into the next binade.
inline float float_steps(float x, float step, int32_t n)
{
    while (n > 0) {
        BinadeRun r;
        if (!binade_of(x, step, r)) {
            x += step;
            --n;
            continue;
        }
        if (r.step == 0)
            return x;  // every add leaves x as it is
        const int64_t end = int64_t{r.mantissa} + int64_t{r.step} * n;
        if (end >= 0x800000 && end <= 0xFFFFFF)
            return binade_value(r, static_cast<uint32_t>(end));
        // The adds that stay inside the binade, then the one that leaves it.
        const int64_t inside = r.step > 0 ? (0xFFFFFF - int64_t{r.mantissa}) / r.step
                                          : (int64_t{r.mantissa} - 0x800000) / -int64_t{r.step};
        x = binade_value(r, static_cast<uint32_t>(int64_t{r.mantissa} + int64_t{r.step} * inside)) + step;
        n -= static_cast<int32_t>(inside) + 1;
    }
    return x;
}

// The last row drawn of a polygon whose texture row stayed the same along it. A later row of the
// opaque mode with the same columns and the same start and step of u fetches the same texture columns:
// the same pixels when its texture row is the same too, else the recorded runs of neighbouring texels
// from its own texture row.
struct RowMemo {
    static constexpr int max_runs = 8;
    struct Run {
        int32_t at, first, length;  // pixels at .. at + length - 1 take columns first ..
    };
    const uint16_t* pixels = nullptr;  // none yet
    int32_t xl = 0, count = 0;
    float u = 0.0f, du = 0.0f;
    uint32_t texel_row = 0;
    Run runs[max_runs];
    int32_t run_count = 0;
    int32_t run_pixels = 0;  // the runs' pixels; the runs replay the row only when they cover it
};

inline void memo_record(RowMemo& memo, int32_t at, uint32_t first, int64_t length)
{
    if (memo.run_count < RowMemo::max_runs) {
        memo.runs[memo.run_count++] = {at, static_cast<int32_t>(first), static_cast<int32_t>(length)};
        memo.run_pixels += static_cast<int32_t>(length);
    }
}

// One affine row as affine_row draws it, in every mode but smoothing, the coordinates stepped in
// integer runs; rows of the opaque mode with shading are shaded in place afterwards.
template <PixelLayout L, SpanMode M, class G>
inline void stepped_row(const SpanContext& c, int32_t row, const EdgeCursor& left, const EdgeCursor& right,
                        RowMemo& memo)
{
    using namespace row_batch_detail;
    static_assert(M != SpanMode::smoothing, "smoothing steps quarter texels");
    AffineRowStart s;
    if (!affine_row_start<M>(c, left, right, s))
        return;
    const int32_t xl = s.xl, k0 = s.k0, k1 = s.k1;
    const float du = s.du, dv = s.dv;
    float u = s.u, v = s.v;
    uint16_t* const dst = reinterpret_cast<uint16_t*>(c.target + static_cast<intptr_t>(row) * c.pitch) + (xl + k0);
    const int32_t count = k1 - k0;
    const uint32_t um = c.u_mask, vm = c.v_mask;
    const uint32_t sh = static_cast<uint32_t>(c.row_shift);
    if constexpr (M == SpanMode::opaque) {
        BinadeRun rv;
        const bool one_texture_row = binade_run(v, dv, rv) && rv.step == 0;
        const uint32_t texel_row = one_texture_row ? ((rv.mantissa >> rv.shift) & vm) << sh : 0;
        if (one_texture_row && memo.pixels && memo.xl == xl && memo.count == count && memo.u == u && memo.du == du) {
            if (memo.texel_row == texel_row) {
                std::memcpy(dst, memo.pixels, static_cast<size_t>(count) * 2);
                memo.pixels = dst;
                return;
            }
            if (memo.run_pixels == count) {
                for (int32_t i = 0; i < memo.run_count; ++i) {
                    const RowMemo::Run& r = memo.runs[i];
                    std::memcpy(dst + r.at, c.texels + texel_row + r.first, static_cast<size_t>(r.length) * 2);
                }
                if constexpr (shaded_afterwards<M, G>)
                    shade_in_place<L, G>(c, shade_counts(c), dst, count);
                memo.pixels = dst;
                memo.texel_row = texel_row;
                return;
            }
        }
        memo = RowMemo{};
        if (one_texture_row) {
            memo.pixels = dst, memo.xl = xl, memo.count = count, memo.u = u, memo.du = du;
            memo.texel_row = texel_row;
        }
    }
    int32_t k = 0;
    while (k < count) {
        BinadeRun ru, rv;
        if (!binade_run(u, du, ru) || !binade_run(v, dv, rv)) {
            const uint32_t iu = static_cast<uint32_t>(to_int_down(u)) & um;
            const uint32_t iv = static_cast<uint32_t>(to_int_down(v)) & vm;
            lane_pixel<L, M, G>(c, dst + k, (iv << sh) + iu, 0);
            v += dv;
            u += du;
            ++k;
            continue;
        }
        // Pixels k .. k + m - 1 take the run's values; the add after the last one is a float add.
        const int64_t room = std::min({ru.adds, rv.adds, int64_t{INT32_MAX}}) + 1;
        const int32_t m = room < count - k ? static_cast<int32_t>(room) : count - k;
        uint32_t mu = ru.mantissa, mv = rv.mantissa;
        if (rv.step == 0) {
            // One texture row for the whole run.
            const uint32_t texel_row = ((mv >> rv.shift) & vm) << sh;
            const uint32_t su = ru.shift;
            const uint32_t step = static_cast<uint32_t>(ru.step);
            const uint32_t whole = su < 32 ? 1u << su : 0;
            if (M == SpanMode::opaque && step <= whole && step > whole / 2) {
                // About one texel per pixel: runs of neighbouring texels, copied. With a step short of a
                // whole texel by e units, the texel moves on by one at every pixel while the fraction f
                // lasts: f / e more pixels; then one texel repeats.
                const uint32_t e = whole - step;
                for (int32_t i = 0; i < m;) {
                    const uint32_t first = (mu >> su) & um;
                    const uint32_t f = mu & (whole - 1);
                    int64_t run = int64_t{m} - i;
                    if (e != 0)
                        run = std::min<int64_t>(run, f / e + 1);
                    run = std::min<int64_t>(run, int64_t{um} - first + 1);
                    std::memcpy(dst + k + i, c.texels + texel_row + first, static_cast<size_t>(run) * 2);
                    memo_record(memo, k + i, first, run);
                    i += static_cast<int32_t>(run);
                    mu += step * static_cast<uint32_t>(run);
                }
            } else {
                for (int32_t i = 0; i < m; ++i, mu += step)
                    lane_pixel<L, M, G>(c, dst + k + i, texel_row + ((mu >> su) & um), 0);
            }
        } else {
            for (int32_t i = 0; i < m; ++i, mu += static_cast<uint32_t>(ru.step), mv += static_cast<uint32_t>(rv.step))
                lane_pixel<L, M, G>(c, dst + k + i, (((mv >> rv.shift) & vm) << sh) + ((mu >> ru.shift) & um), 0);
        }
        u = binade_value(ru, mu - static_cast<uint32_t>(ru.step)) + du;
        v = binade_value(rv, mv - static_cast<uint32_t>(rv.step)) + dv;
        k += m;
    }
    if constexpr (shaded_afterwards<M, G>)
        shade_in_place<L, G>(c, shade_counts(c), dst, count);
}

#endif
