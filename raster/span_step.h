// Stepping a pair of span coordinates by repeated rounded-down float adds, computed several pixels at a
// time in integers with the same results bit for bit.
//
// While a value x stays inside one binade (|x| in [2^e, 2^(e+1)]) its floats are the multiples of
// q = 2^(e-23), so x + dx rounded down is x + floor(dx / q) · q: with x = X · q and D = floor(dx / q),
// the value after i adds is (X + i · D) · q, and floor(2^F · x) is an arithmetic right shift of
// X + i · D by 23 - e - F. A run ends before a value would leave the binade; the add that leaves it is
// made in floats, and the next run starts from its result.
#pragma once

#include <cstdint>
#include <cstring>

#include "raster/raster_types.h"

namespace span_step_detail {
constexpr int32_t mantissa_bits = 23;
constexpr int32_t exponent_bias = 127;
constexpr int32_t binade_low = int32_t{1} << mantissa_bits;  // X of 2^e
constexpr int32_t binade_high = binade_low << 1;             // X of 2^(e+1)
constexpr float step_limit = 1073741824.0f;                  // 2^30: D and X + i · D stay in int32

inline float power_of_two(int32_t n)
{
    const uint32_t bits = static_cast<uint32_t>(n + exponent_bias) << mantissa_bits;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// One coordinate as an integer run: value X, step D, the shift giving floor(2^F · x), the exponent e,
// and the number of further adds that stay inside the binade.
struct IntegerRun {
    int32_t value;
    int32_t step;
    int32_t shift;
    int32_t exponent;
    int32_t adds_left;
};

// False where the value is zero, tiny, huge or not finite, or the step is too large: those pixels are
// stepped in floats.
template <int F>
inline bool integer_run(float x, float dx, IntegerRun& r)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int32_t e = static_cast<int32_t>((bits >> mantissa_bits) & 0xFF) - exponent_bias;
    r.shift = mantissa_bits - e - F;
    if (r.shift < 0 || r.shift > 30) return false;
    const int32_t mantissa = static_cast<int32_t>(bits & 0x7FFFFF) | binade_low;
    r.value = (bits >> 31) ? -mantissa : mantissa;
    r.exponent = e;
    const float scaled = dx * power_of_two(mantissa_bits - e);  // exact: a power-of-two scale
    if (!(scaled > -step_limit && scaled < step_limit)) return false;
    r.step = to_int_down(scaled);  // the rasteriser's rounding mode: floor
    // Results stay on the grid of q while 2^23 <= X <= 2^24 (positive) or -2^24 <= X <= -2^23 - 1
    // (negative: just above -2^e the floats are twice as dense).
    const int32_t low = r.value > 0 ? binade_low : -binade_high;
    const int32_t high = r.value > 0 ? binade_high : -binade_low - 1;
    int32_t adds;
    if (r.step > 0)
        adds = r.value <= high ? (high - r.value) / r.step : 0;
    else if (r.step < 0)
        adds = r.value >= low ? (r.value - low) / -r.step : 0;
    else
        adds = INT32_MAX;
    r.adds_left = adds;
    return true;
}

// The float value of run r after `adds` adds.
inline float run_value(const IntegerRun& r, int32_t adds)
{
    return static_cast<float>(r.value + adds * r.step) * power_of_two(r.exponent - mantissa_bits);
}

template <int F>
inline int32_t floor_scaled(float x)
{
    if constexpr (F == 0)
        return to_int_down(x);
    else
        return to_int_down(static_cast<float>(1 << F) * x);
}
}  // namespace span_step_detail

// Pixels shorter than this go the plain float way: setting up a run costs more than it saves.
constexpr int32_t span_step_min_run = 12;

// Calls pixel(k, floor(2^F · u_k), floor(2^F · v_k)) for k = 0 .. count - 1, where u_0 = u, v_0 = v
// and every further value is the previous one plus du (dv) rounded down, as the rasteriser's own float
// stepping gives them. Must run in the rasteriser's rounding mode.
template <int F, class Pixel>
inline void span_step(float u, float v, float du, float dv, int32_t count, Pixel&& pixel)
{
    using namespace span_step_detail;
    int32_t k = 0;
    while (k < count) {
        IntegerRun a, b;
        if (count - k >= span_step_min_run && integer_run<F>(u, du, a) && integer_run<F>(v, dv, b)) {
            int32_t adds = a.adds_left < b.adds_left ? a.adds_left : b.adds_left;
            if (adds > count - k - 1) adds = count - k - 1;
            int32_t x = a.value, y = b.value;
            const int32_t end = k + adds + 1;
            for (; k < end; ++k, x += a.step, y += b.step) pixel(k, x >> a.shift, y >> b.shift);
            u = run_value(a, adds);
            v = run_value(b, adds);
        } else {
            pixel(k, floor_scaled<F>(u), floor_scaled<F>(v));
            ++k;
        }
        u += du;
        v += dv;
    }
}
