// Paces a window's frames: never more than one a display refresh, nor more than one in 10 ms.
#include "platform/directx/present_pace.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
struct PaceState {
    int64_t last_us = -1;  // when the last frame was shown
};
PaceState pace_state;

int64_t monotonic_us()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

int64_t present_pace_next(int64_t last_us, int64_t now_us, int refresh_hz)
{
    if (last_us < 0)
        return now_us;
    const int hz = refresh_hz > 0 ? refresh_hz : PRESENT_DEFAULT_REFRESH_HZ;
    const int64_t period = std::max<int64_t>(1000000 / hz, PRESENT_MIN_PERIOD_US);
    return std::max(now_us, last_us + period);
}

void present_pace_wait(int refresh_hz)
{
    const int64_t now = monotonic_us();
    const int64_t next = present_pace_next(pace_state.last_us, now, refresh_hz);
    if (next > now)
        std::this_thread::sleep_for(std::chrono::microseconds(next - now));
    pace_state.last_us = next > now ? next : now;
}
