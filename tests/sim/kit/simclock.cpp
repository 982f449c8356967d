// Sim test kit: the frame clock set by the test.
#include "kit/simclock.h"

#include "engine/base/frameclock.h"

void kit_set_clock(uint32_t ms, uint32_t step, uint32_t ticks)
{
    frame_ms = ms;
    tick_step = step;
    game_ticks = ticks;
}

void kit_set_frame_count(uint32_t frames) { frame_count = frames; }
