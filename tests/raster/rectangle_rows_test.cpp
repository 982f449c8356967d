// The rectangle rows' pieces: the eight- and sixteen-pixel span operations (rows up to 40 pixels take
// both where the processor has AVX2) against put_texel in every mode and shading group, and the pixel
// copy at every length and alignment.
#include "raster/rectangle_rows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <random>
#include <utility>
#include <vector>

#if defined(__SSE2__)
namespace {

// Random shifts of each channel: a single one and a pair, as the shading levels give them.
SpanContext random_shading(std::mt19937& rng)
{
    static constexpr ChannelShifts pairs[] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}};
    SpanContext c;
    for (ChannelShifts* s : {&c.red, &c.green, &c.blue}) {
        *s = pairs[rng() % 3];
        s->single = rng() % 6;
    }
    return c;
}

// Rows of every length up to 40 (whole eights and tails), random texels (with the flag bit or not)
// and destinations: texels_put leaves exactly the pixels put_texel leaves one by one.
template <PixelLayout L, SpanMode M, int Group>
void rows_match(std::mt19937& rng)
{
    using G = ShadingOfGroup<Group>;
    for (int round = 0; round < 300; ++round) {
        const SpanContext c = random_shading(rng);
        const int32_t n = static_cast<int32_t>(rng() % 41);
        std::vector<uint16_t> texels(static_cast<size_t>(n)), pixels(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
            texels[static_cast<size_t>(k)] = static_cast<uint16_t>(rng());
            pixels[static_cast<size_t>(k)] = static_cast<uint16_t>(rng());
        }
        std::vector<uint16_t> expected = pixels;
        for (int32_t k = 0; k < n; ++k) {
            uint16_t& p = expected[static_cast<size_t>(k)];
            put_texel<L, M, G>(c, &p, texels[static_cast<size_t>(k)], p);
        }
        texels_put<L, M, G>(c, row_batch_detail::shade_counts(c), pixels.data(), texels.data(), n);
        ASSERT_EQ(pixels, expected) << "mode " << static_cast<int>(M) << " group " << Group << " length " << n;
    }
}

template <PixelLayout L, SpanMode M, int... Group>
void every_group(std::mt19937& rng, std::integer_sequence<int, Group...>)
{
    (rows_match<L, M, Group>(rng), ...);
}

template <PixelLayout L>
void every_mode()
{
    std::mt19937 rng(L == PixelLayout::rgb565 ? 565 : 555);
    const auto groups = std::make_integer_sequence<int, shading_group_count>{};
    every_group<L, SpanMode::opaque>(rng, groups);
    every_group<L, SpanMode::keyed>(rng, groups);
    every_group<L, SpanMode::average>(rng, groups);
    every_group<L, SpanMode::additive>(rng, groups);
}

TEST(RectangleRows, EightPixelOperationsMatchThePixelOperation555) { every_mode<PixelLayout::rgb555>(); }
TEST(RectangleRows, EightPixelOperationsMatchThePixelOperation565) { every_mode<PixelLayout::rgb565>(); }

// float_steps against the rounded-down float adds it stands for: values in and out of a binade's
// range, steps up and down, short of a unit in the last place or many units, runs that cross binades.
TEST(RectangleRows, FloatStepsGiveTheValueOfTheRepeatedAdds)
{
    const int saved = std::fegetround();
    std::fesetround(FE_DOWNWARD);
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int checked = 0;
    for (int round = 0; round < 20000; ++round) {
        const float magnitudes[] = {0.0f, 1e-6f, 0.3f, 1.0f, 7.0f, 60.0f, 200.0f, 5000.0f};
        float x = unit(rng) * magnitudes[rng() % 8];
        if (rng() % 8 == 0)
            x = -x;
        const float scales[] = {1e-9f, 1e-6f, 1e-4f, 0.01f, 0.4f, 3.0f};
        float step = unit(rng) * scales[rng() % 6];
        if (rng() % 2)
            step = -step;
        const int32_t n = static_cast<int32_t>(rng() % 300);
        volatile float expected = x;
        for (int32_t i = 0; i < n; ++i)
            expected = expected + step;
        const float got = float_steps(x, step, n);
        ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(static_cast<float>(expected)))
            << "x " << x << " step " << step << " n " << n;
        ++checked;
    }
    std::fesetround(saved);
    EXPECT_EQ(checked, 20000);
}

TEST(RectangleRows, PixelCopyWritesExactlyItsPixelsAtEveryLengthAndAlignment)
{
    std::vector<uint16_t> source(200);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    for (int32_t at = 0; at < 8; ++at) {
        for (int32_t from = 0; from < 8; ++from) {
            for (int32_t n = 0; n <= 150; ++n) {
                std::vector<uint16_t> target(200, 0xABCD);
                pixels_copy(target.data() + at + 8, source.data() + from, n);
                for (int32_t i = 0; i < 200; ++i) {
                    const bool inside = i >= at + 8 && i < at + 8 + n;
                    ASSERT_EQ(target[static_cast<size_t>(i)],
                              inside ? source[static_cast<size_t>(i - at - 8 + from)] : 0xABCD)
                        << "at " << at << " from " << from << " length " << n << " pixel " << i;
                }
            }
        }
    }
}

// Magnified and shrunk rows of random length and scale, starting anywhere in a 128-texel row (wrapping
// or not): where the columns make shuffles, the shuffles take the texels the column list takes, and
// magnified rows inside the row make them.
TEST(RectangleRows, ShuffledTexelsAreTheColumnListsTexels)
{
    if (!rows_avx2::available())
        GTEST_SKIP() << "no AVX2";
    constexpr uint32_t width = 128;
    std::mt19937 rng(29);
    std::vector<uint16_t> texture(width);
    for (uint16_t& t : texture)
        t = static_cast<uint16_t>(rng());
    int made = 0;
    for (int round = 0; round < 3000; ++round) {
        const int32_t count = static_cast<int32_t>(1 + rng() % 300);
        const float du = std::uniform_real_distribution<float>(0.05f, 1.5f)(rng);
        const float u = std::uniform_real_distribution<float>(0.0f, 127.0f)(rng);
        std::vector<uint32_t> columns(static_cast<size_t>(count));
        columns_find(u, du, width - 1, count, columns.data());
        rows_avx2::ColumnShuffles shuffles;
        const bool inside = du <= 1.0f && u + du * static_cast<float>(count) + 8.0f < static_cast<float>(width);
        if (!rows_avx2::shuffles_make(columns.data(), count, width, shuffles)) {
            ASSERT_FALSE(inside && count >= 8 * rows_avx2::min_eights)
                << "u " << u << " du " << du << " count " << count;
            continue;
        }
        ++made;
        std::vector<uint16_t> expected(static_cast<size_t>(count)), got(static_cast<size_t>(count));
        ColumnRuns no_runs;
        texels_take(expected.data(), texture.data(), no_runs, columns.data(), count);
        rows_avx2::shuffled_take(got.data(), texture.data(), shuffles, columns.data(), count);
        ASSERT_EQ(got, expected) << "u " << u << " du " << du << " count " << count;
    }
    EXPECT_GT(made, 300);
}

}  // namespace
#endif
