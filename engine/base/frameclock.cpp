// Frame clock: per-frame time in milliseconds, game time in hundredths of a second, frame counters.
#include "engine/base/frameclock.h"

#include "platform/core/clock.h"

// Measures each pass and turns it into the shared frame length, rate, game time and counters. A
// tick does nothing while a pause is open, and pauses nest. Closing the last one shifts the saved
// tick time, so that paused time is not counted.
uint32_t frame_ms = 10;
uint32_t frame_rate = 100;
uint32_t game_ticks = 1;
uint32_t tick_step = 1;
uint32_t frame_count = 0;
uint32_t frame_phase4 = 0;
uint32_t clock_pause_depth = 0;

namespace {
struct ClockTimes {
    uint32_t last_tick = 0;  // 0: no pass measured yet
    uint32_t pause_start = 0;
};
ClockTimes clock_times;
}  // namespace

void reset_frame_clock()
{
    frame_ms = 10;
    frame_rate = 100;
    game_ticks = 1;
    tick_step = 1;
    frame_count = 0;
    frame_phase4 = 0;
    clock_pause_depth = 0;
    clock_times.last_tick = 0;
}

void tick_frame_clock()
{
    if (clock_pause_depth > 0)
        return;
    const uint32_t now = GetTickCount();
    if (clock_times.last_tick == 0)
        clock_times.last_tick = now - 10;
    const uint32_t elapsed = now - clock_times.last_tick;  // unsigned: survives the counter's wrap
    const uint32_t length = elapsed < 10 ? 10 : elapsed > 1000 ? 1000 : elapsed;
    ++frame_count;
    frame_phase4 = (frame_phase4 + 1) & 3;
    frame_ms = length;
    // Lengths of 10 to 1000 ms give 1 to 100 ticks; the fraction is dropped, so 25 ms gives 2.
    tick_step = length * 100 / 1000;
    game_ticks += tick_step;
    clock_times.last_tick = now;
    frame_rate = 1000 / length;
}

void pause_frame_clock(int on)
{
    if (on) {
        if (clock_pause_depth++ == 0)
            clock_times.pause_start = GetTickCount();
        return;
    }
    if (clock_pause_depth == 0)
        return;
    // With last_tick 1000 and a pause from 1004 to 5004, last_tick becomes 5000, and a pass at
    // 5012 measures 12 ms.
    if (--clock_pause_depth == 0)
        clock_times.last_tick += GetTickCount() - clock_times.pause_start;
}
