// Paces a window's frames: never more than one a display refresh, nor more than one in 10 ms.
#pragma once

#include <cstdint>

// The frame clock counts at least 10 ms a frame, so frames shown sooner would run the game's time
// ahead of the player's.
constexpr int64_t PRESENT_MIN_PERIOD_US = 10000;
// The refresh assumed when the display does not tell its own.
constexpr int PRESENT_DEFAULT_REFRESH_HZ = 60;

// When a frame ready at now_us may be shown, the last one having been shown at last_us (negative:
// none yet), on a display of refresh_hz (0 or less: not known). Microseconds on one monotonic clock.
int64_t present_pace_next(int64_t last_us, int64_t now_us, int refresh_hz);

// Waits, in a window, until the next frame may be shown, and notes when it was (desktop only; the
// headless display never waits).
void present_pace_wait(int refresh_hz);
