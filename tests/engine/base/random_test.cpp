// The 15-bit generator: its exact sequence (saved seeds replay) and the range mapping.
#include <gtest/gtest.h>

#include "engine/base/random.h"

namespace {
TEST(Random, SequenceFromSeedOne)
{
    random_seed(1);
    // x1 = 1 * 214013 + 2531011 = 2745024 -> 41; then the well-known 18467, 6334, 26500 ...
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (const int value : expected)
        EXPECT_EQ(random_next(), value);
}

TEST(Random, ReseedingRepeats)
{
    random_seed(123456789);
    const int a = random_next(), b = random_next();
    random_seed(123456789);
    EXPECT_EQ(random_next(), a);
    EXPECT_EQ(random_next(), b);
}

TEST(Random, RangeMapping)
{
    struct Case {
        uint32_t seed;
        int a, b, expected;
    };
    // r from seed 1 is 41: 0 + 41 * 10 / 32768 = 0; for seed 2: x = 2959024 -> r = 45
    const Case cases[] = {{1, 0, 9, 0}, {1, 5, 5, 5}, {1, -100, 100, -100}};
    for (const Case& c : cases) {
        random_seed(c.seed);
        EXPECT_EQ(random_in_range(c.a, c.b), c.expected);
    }
    random_seed(77);
    for (int i = 0; i < 2000; ++i) {
        const int v = random_in_range(-3, 12);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 12);
    }
    random_seed(77);
    bool seen_top = false;
    for (int i = 0; i < 2000; ++i)
        seen_top |= random_in_range(0, 1) == 1;
    EXPECT_TRUE(seen_top);
}
TEST(Random, WideRangesWrapTheProductIn32Bits)
{
    // From seed 1 the fourth draw is 26500: 26500 * 100000 wraps to -1644967296, and the quotient
    // truncates toward zero.
    random_seed(1);
    for (int i = 0; i < 3; ++i)
        random_in_range(0, 1);
    EXPECT_EQ(random_in_range(0, 99999), -50200);
}

int answer_seven(int, int) { return 7; }

TEST(Random, ARangeSourceAnswersInPlaceOfTheGenerator)
{
    random_seed(5);
    const uint32_t before = random_state();
    EXPECT_EQ(random_set_range_source(answer_seven), nullptr);
    EXPECT_EQ(random_in_range(0, 1), 7);
    EXPECT_EQ(random_state(), before);  // the generator was not drawn
    EXPECT_EQ(random_set_range_source(nullptr), answer_seven);
}
}  // namespace
