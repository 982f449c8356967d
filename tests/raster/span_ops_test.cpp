// Span pixel operations: the worked values and a sweep of every mode and shading level against the
// reference model's formulas, in both layouts.
#include "raster/span_ops.h"

#include <gtest/gtest.h>

#include <random>

#include "raster_reference.h"

namespace {

template <PixelLayout L, SpanMode M, int G>
uint16_t run_op(const SpanContext& c, uint16_t t, uint16_t d)
{
    uint16_t pixel = d;
    put_texel<L, M, ShadingOfGroup<G>>(c, &pixel, t, d);
    return pixel;
}

// The rasteriser's operation for a mode and per-channel levels (negative: unshaded).
template <PixelLayout L, SpanMode M>
uint16_t op(uint16_t t, uint16_t d, int red = -1, int green = -1, int blue = -1)
{
    SpanContext c;
    if (red < 0)
        return run_op<L, M, 0>(c, t, d);
    ShadeChannel ch[3];
    const int levels[3] = {red, green, blue};
    for (int k = 0; k < 3; ++k) {
        ch[k].shade_level = static_cast<uint32_t>(levels[k]);
        const uint32_t l = ch[k].shade_level;
        ch[k].shade_shift = l == 0 ? 5 : l == 32 ? 3 : l == 64 ? 2 : l == 128 ? 1 : l == 256 ? 0 : (l == 96 ? 2 : 1);
    }
    c.red = channel_shifts(ch[0]);
    c.green = channel_shifts(ch[1]);
    c.blue = channel_shifts(ch[2]);
    auto pair = [](int l) { return l == 96 || l == 160 || l == 192; };
    const int g = 1 + 4 * pair(red) + 2 * pair(green) + pair(blue);
    switch (g) {
    case 1: return run_op<L, M, 1>(c, t, d);
    case 2: return run_op<L, M, 2>(c, t, d);
    case 3: return run_op<L, M, 3>(c, t, d);
    case 4: return run_op<L, M, 4>(c, t, d);
    case 5: return run_op<L, M, 5>(c, t, d);
    case 6: return run_op<L, M, 6>(c, t, d);
    case 7: return run_op<L, M, 7>(c, t, d);
    default: return run_op<L, M, 8>(c, t, d);
    }
}

constexpr auto r555 = PixelLayout::rgb555;
constexpr auto r565 = PixelLayout::rgb565;

uint16_t rgb555(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>((r << 10) | (g << 5) | b); }

TEST(SpanOps, WorkedValues)
{
    EXPECT_EQ((op<r555, SpanMode::average>(0xFFFF, 0x0000)), 0x3DEF);
    EXPECT_EQ((op<r555, SpanMode::additive>(0xFFFF, 0x7FFF)), 0x7FFF);
    // Red at 160 on the whole word: the carry of green and blue keeps red 1.
    EXPECT_EQ((op<r555, SpanMode::opaque>(0x07FF, 0, 160, 256, 256)), rgb555(1, 31, 31));
    EXPECT_EQ((op<r555, SpanMode::opaque>(0xFFFF, 0, 128, 96, 256)), rgb555(15, 11, 31));
    const uint16_t twenty = rgb555(20, 20, 20);
    EXPECT_EQ((op<r555, SpanMode::additive>(static_cast<uint16_t>(twenty | 0x8000), twenty, 128, 128, 128)), twenty);
    EXPECT_EQ((op<r555, SpanMode::additive>(static_cast<uint16_t>(twenty | 0x8000), twenty)), rgb555(30, 30, 30));
    // Level 0 in shaded additive: 1 where texel and destination add up to 32 or more.
    EXPECT_EQ(
        (op<r555, SpanMode::additive>(static_cast<uint16_t>(0x8000 | rgb555(16, 15, 31)), rgb555(16, 16, 0), 0, 0, 0)),
        rgb555(1, 0, 0));
    // Level 256 adds at full strength; unshaded adds half the texel.
    EXPECT_EQ((op<r555, SpanMode::additive>(static_cast<uint16_t>(0x8000 | rgb555(10, 10, 10)), rgb555(4, 4, 4), 256,
                                            256, 256)),
              rgb555(14, 14, 14));
    EXPECT_EQ((op<r555, SpanMode::additive>(static_cast<uint16_t>(0x8000 | rgb555(10, 10, 10)), rgb555(4, 4, 4))),
              rgb555(9, 9, 9));
    // Level 0 in the other shaded modes is black.
    EXPECT_EQ((op<r555, SpanMode::opaque>(0xFFFF, 0x1234, 0, 0, 0)), 0);
    EXPECT_EQ((op<r555, SpanMode::average>(0xFFFF, 0x7FFF, 0, 0, 0)), 0);
}

TEST(SpanOps, FlagBit)
{
    // Opaque and keyed unshaded keep the flag; the texel without it is skipped by keyed, average, additive.
    EXPECT_EQ((op<r555, SpanMode::opaque>(0x8123, 0)), 0x8123);
    EXPECT_EQ((op<r555, SpanMode::keyed>(0x8123, 0)), 0x8123);
    EXPECT_EQ((op<r555, SpanMode::opaque>(0x0123, 0x5555)), 0x0123);
    for (uint16_t got : {op<r555, SpanMode::keyed>(0x7FFF, 0x5555), op<r555, SpanMode::average>(0x7FFF, 0x5555),
                         op<r555, SpanMode::additive>(0x7FFF, 0x5555)})
        EXPECT_EQ(got, 0x5555);
    EXPECT_EQ((op<r565, SpanMode::keyed>(0xFFDF, 0x1111)), 0x1111);  // 5-6-5: bit 5 is the flag
    EXPECT_EQ((op<r565, SpanMode::keyed>(0x0020, 0x1111)), 0x0020);
    // Shaded and blended results never carry the flag.
    EXPECT_EQ((op<r555, SpanMode::opaque>(0xFFFF, 0, 256, 256, 128)) & 0x8000, 0);
    EXPECT_EQ((op<r565, SpanMode::average>(0xFFFF, 0xFFFF)) & 0x20, 0);
}

// Every mode, every shading level combination from a set, random texels and destinations.
template <PixelLayout L>
void sweep()
{
    const bool l565 = L == PixelLayout::rgb565;
    std::mt19937 rng(l565 ? 565 : 555);
    const int levels[] = {0, 32, 64, 96, 128, 160, 192, 256};
    for (int i = 0; i < 20000; ++i) {
        const uint16_t t = static_cast<uint16_t>(rng());
        const uint16_t d = static_cast<uint16_t>(rng());
        const bool shaded = rng() % 4 != 0;
        const int r = shaded ? levels[rng() % 8] : -1, g = levels[rng() % 8], b = levels[rng() % 8];
        const int gr = shaded ? g : -1, bl = shaded ? b : -1;
        ASSERT_EQ((op<L, SpanMode::opaque>(t, d, r, gr, bl)), reference::pixel_op(l565, 0, t, d, r, gr, bl));
        ASSERT_EQ((op<L, SpanMode::keyed>(t, d, r, gr, bl)), reference::pixel_op(l565, 1, t, d, r, gr, bl));
        ASSERT_EQ((op<L, SpanMode::average>(t, d, r, gr, bl)), reference::pixel_op(l565, 3, t, d, r, gr, bl));
        ASSERT_EQ((op<L, SpanMode::additive>(t, d, r, gr, bl)), reference::pixel_op(l565, 4, t, d, r, gr, bl))
            << std::hex << t << " " << d << std::dec << " " << r << " " << gr << " " << bl;
    }
}

TEST(SpanOps, EveryModeAndLevelMatchesTheReference555) { sweep<r555>(); }
TEST(SpanOps, EveryModeAndLevelMatchesTheReference565) { sweep<r565>(); }

// Smoothing on a 4 by 4 texture: which neighbour is blended for each quarter position.
TEST(SpanOps, SmoothingNeighboursStopAtTheTextureBorder)
{
    uint16_t tex[16];
    for (int i = 0; i < 16; ++i)
        tex[i] = static_cast<uint16_t>(0x8000 | rgb555(static_cast<uint32_t>(2 * i), 0, 0));
    SpanContext c;
    c.texels = tex;
    c.u_mask = 3, c.v_mask = 3, c.row_shift = 2;
    auto smooth = [&](uint32_t col, uint32_t row, uint32_t qu, uint32_t qv) {
        uint16_t px = 0xFFFF;
        put_smoothed<r555, ShadingOfGroup<0>>(c, &px, col, row, qu, qv);
        return px;
    };
    auto blend = [&](int a, int b) { return static_cast<uint16_t>(((tex[a] & 0x7BDF) + (tex[b] & 0x7BDF)) >> 1); };
    auto alone = [&](int a) { return static_cast<uint16_t>(tex[a] & 0x7BDF); };
    EXPECT_EQ(smooth(1, 1, 1, 2), alone(5));      // centre quarters: the texel alone, flag cleared
    EXPECT_EQ(smooth(1, 1, 0, 0), blend(5, 0));   // up left
    EXPECT_EQ(smooth(1, 1, 3, 3), blend(5, 10));  // down right
    EXPECT_EQ(smooth(1, 1, 0, 1), blend(5, 4));   // left
    EXPECT_EQ(smooth(1, 1, 2, 3), blend(5, 9));   // down
    EXPECT_EQ(smooth(0, 1, 0, 1), alone(4));      // left quarter of column 0
    EXPECT_EQ(smooth(3, 1, 3, 2), alone(7));      // right quarter of the last column
    EXPECT_EQ(smooth(1, 0, 3, 0), alone(1));      // top quarter of row 0, also in a right quarter
    EXPECT_EQ(smooth(2, 3, 0, 3), alone(14));     // bottom quarter of the last row
}

}  // namespace
