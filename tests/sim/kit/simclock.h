// Sim test kit: the frame clock set by the test.
#pragma once

#include <cstdint>

// The frame's milliseconds, the frame's hundredths and the game time in hundredths.
void kit_set_clock(uint32_t frame_ms, uint32_t tick_step, uint32_t game_ticks);
// The frame counter (main-loop passes) the stage profile indexes.
void kit_set_frame_count(uint32_t frames);
