// Integer runs of span coordinates against plain rounded-down float stepping, value for value.
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <random>
#include <vector>

#include "raster/span_step.h"

namespace {
struct Sample {
    int32_t u, v;
    bool operator==(const Sample& o) const { return u == o.u && v == o.v; }
};

// The float stepping the fillers did before: one rounded-down add per pixel.
template <int F>
std::vector<Sample> plain_steps(float u0, float v0, float du, float dv, int32_t count)
{
    std::vector<Sample> out;
    float u = u0, v = v0;
    for (int32_t k = 0; k < count; ++k) {
        out.push_back({span_step_detail::floor_scaled<F>(u), span_step_detail::floor_scaled<F>(v)});
        u += du;
        v += dv;
    }
    return out;
}

template <int F>
std::vector<Sample> run_steps(float u, float v, float du, float dv, int32_t count)
{
    std::vector<Sample> out(static_cast<size_t>(count), Sample{INT32_MIN, INT32_MIN});
    span_step<F>(u, v, du, dv, count, [&](int32_t k, int32_t fu, int32_t fv) { out[static_cast<size_t>(k)] = {fu, fv}; });
    return out;
}

class RoundingDown : public testing::Test {
protected:
    void SetUp() override { std::fesetround(FE_DOWNWARD); }
    void TearDown() override { std::fesetround(FE_TONEAREST); }
};

// Starts and steps of every kind a span meets: both signs, crossing zero and binades both ways, steps
// far below a value's spacing, zero steps, starts at zero and at powers of two.
float pick(std::mt19937& rng, bool step)
{
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    switch (rng() % 6) {
    case 0: return 0.0f;
    case 1: return static_cast<float>(1 << (rng() % 9)) * (rng() % 2 ? 1.0f : -1.0f);
    case 2: return unit(rng) * (step ? 1e-5f : 1e-3f);
    case 3: return unit(rng) * (step ? 4.0f : 600.0f);
    case 4: return unit(rng) * (step ? 0.05f : 3.0f);
    default: return unit(rng) * (step ? 300.0f : 70000.0f);
    }
}

TEST_F(RoundingDown, RunsMatchFloatSteppingBitForBit)
{
    std::mt19937 rng(5);
    for (int it = 0; it < 20000; ++it) {
        const float u = pick(rng, false), v = pick(rng, false), du = pick(rng, true), dv = pick(rng, true);
        const int32_t count = static_cast<int32_t>(rng() % 1100);
        ASSERT_EQ(run_steps<0>(u, v, du, dv, count), plain_steps<0>(u, v, du, dv, count))
            << u << " " << v << " " << du << " " << dv << " " << count;
        ASSERT_EQ(run_steps<2>(u, v, du, dv, count), plain_steps<2>(u, v, du, dv, count))
            << u << " " << v << " " << du << " " << dv << " " << count;
    }
}

// Near 2^23 the spacing of the floats is a whole unit (near 2^21 a quarter), so floor(2^F x) shows every
// value exactly, including the grid change at the binade edges.
TEST_F(RoundingDown, ValuesAtUnitSpacingShowEveryRounding)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> offset(-40.0f, 40.0f), step(-3.0f, 3.0f);
    for (int it = 0; it < 4000; ++it) {
        const float sign = rng() % 2 ? 1.0f : -1.0f;
        const float edge_u = rng() % 2 ? 8388608.0f : 4194304.0f, edge_v = rng() % 2 ? 2097152.0f : 4194304.0f;
        const float u = sign * edge_u + offset(rng), v = -sign * edge_v + offset(rng);
        const float du = step(rng) * (rng() % 4 ? 1.0f : 1e-3f), dv = step(rng);
        const int32_t count = 20 + static_cast<int32_t>(rng() % 60);
        ASSERT_EQ(run_steps<0>(u, v, du, dv, count), plain_steps<0>(u, v, du, dv, count))
            << u << " " << v << " " << du << " " << dv;
        ASSERT_EQ(run_steps<2>(u / 4, v / 4, du / 4, dv / 4, count), plain_steps<2>(u / 4, v / 4, du / 4, dv / 4, count))
            << u << " " << v << " " << du << " " << dv;
    }
}

TEST_F(RoundingDown, StepsBelowTheSpacingStillMoveDownward)
{
    // 100 has a spacing of 2^-17; a step of -2^-30 rounds every add down by one spacing.
    const float tiny = -9.3132257e-10f;
    EXPECT_EQ(run_steps<0>(100.0f, 1.0f, tiny, 0.0f, 600), plain_steps<0>(100.0f, 1.0f, tiny, 0.0f, 600));
    // A value just above a power of two that steps down across it, and a negative one stepping up to
    // the edge where the floats get denser.
    EXPECT_EQ(run_steps<0>(64.0009f, -8.0f, -0.0001f, 0.0001f, 1000),
              plain_steps<0>(64.0009f, -8.0f, -0.0001f, 0.0001f, 1000));
}
}  // namespace
