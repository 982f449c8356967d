// Frame clock: per-frame time in milliseconds, game time in hundredths of a second, frame counters.
#pragma once

#include <cstdint>

extern uint32_t frame_ms;
extern uint32_t frame_rate;
extern uint32_t game_ticks;
extern uint32_t tick_step;
extern uint32_t frame_count;
extern uint32_t frame_phase4;
extern uint32_t clock_pause_depth;

void reset_frame_clock();
void tick_frame_clock();
void pause_frame_clock(int on);
