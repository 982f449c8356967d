// Frame clock: clamping, tick steps, pauses (nested, unmatched) and the tick counter's wrap.
#include <gtest/gtest.h>

#include "engine/base/frameclock.h"
#include "platform/core/clock.h"

namespace {
// Steps the frame clock by hand over the headless millisecond clock and checks the globals that
// each tick updates. The fixture sets a known time, resets the clock and makes the first tick, so
// its tests start with one frame already counted. From there a test advances the time and ticks,
// with pauses in between where needed.
class FrameClock : public testing::Test {
protected:
    void SetUp() override
    {
        headless_clock_set_ms(50000);
        reset_frame_clock();
        tick_frame_clock();  // first pass: counts as 10 ms
    }
    static void pass(uint32_t ms)
    {
        headless_clock_advance_ms(ms);
        tick_frame_clock();
    }
};

TEST_F(FrameClock, FirstTickAfterReset)
{
    EXPECT_EQ(frame_ms, 10u);
    EXPECT_EQ(tick_step, 1u);
    EXPECT_EQ(frame_rate, 100u);
    // The step was only 1, so the count must start from 1 after a reset.
    EXPECT_EQ(game_ticks, 2u);
    EXPECT_EQ(frame_count, 1u);
}

TEST_F(FrameClock, FrameLengthsAreClampedAndTicksDropTheRemainder)
{
    struct Case {
        uint32_t elapsed, frame, step, rate;
    };
    // For 259 ms the step is 259 / 10 = 25 with the remaining 9 ms dropped, and the rate is 1000 /
    // 259 = 3. Lengths below 10 or above 1000 ms are clamped before both divisions.
    const Case cases[] = {{15, 15, 1, 66},      {5, 10, 1, 100},      {0, 10, 1, 100},
                          {3000, 1000, 100, 1}, {1000, 1000, 100, 1}, {259, 259, 25, 3}};
    for (const Case& c : cases) {
        const uint32_t before = game_ticks;
        pass(c.elapsed);
        EXPECT_EQ(frame_ms, c.frame) << c.elapsed;
        EXPECT_EQ(tick_step, c.step) << c.elapsed;
        EXPECT_EQ(frame_rate, c.rate) << c.elapsed;
        EXPECT_EQ(game_ticks - before, c.step) << c.elapsed;
    }
}

TEST_F(FrameClock, PhaseCountsModuloFour)
{
    for (int i = 0; i < 6; ++i)
        pass(20);
    EXPECT_EQ(frame_count, 7u);
    // The fixture's tick and the six here make 7 frames, and 7 modulo 4 is 3.
    EXPECT_EQ(frame_phase4, 3u);
}

TEST_F(FrameClock, PausedSpanIsNotCounted)
{
    headless_clock_advance_ms(30);
    pause_frame_clock(1);
    pause_frame_clock(1);
    headless_clock_advance_ms(5000);
    tick_frame_clock();  // paused: nothing changes
    EXPECT_EQ(frame_count, 1u);
    pause_frame_clock(0);
    tick_frame_clock();
    EXPECT_EQ(frame_count, 1u);  // still paused after one resume
    pause_frame_clock(0);
    headless_clock_advance_ms(20);
    tick_frame_clock();
    EXPECT_EQ(frame_ms, 50u);  // 30 before the pause, 20 after it
    pause_frame_clock(0);      // a resume without a pause does nothing
    EXPECT_EQ(clock_pause_depth, 0u);
}

TEST_F(FrameClock, TickCounterWrap)
{
    headless_clock_set_ms(0xFFFFFFF0u);
    reset_frame_clock();
    tick_frame_clock();
    headless_clock_set_ms(0x20u);  // 48 ms later, past the wrap
    tick_frame_clock();
    EXPECT_EQ(frame_ms, 48u);
}

TEST(TickCount, NeverReadsZero)
{
    headless_clock_set_ms(0);
    EXPECT_NE(GetTickCount(), 0u);
}
}  // namespace
