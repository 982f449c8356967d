// Tick count, performance counter and wall-clock seconds; a settable virtual clock on the headless backend.
//
// The clocks themselves are the backend's (platform/desktop/clock_desktop.cpp, platform/headless/clock_headless.cpp).
#include "platform/core/clock.h"

#include <ctime>

#include "platform/core/clock_backend.h"

namespace {
struct ClockState {
    const ClockOps* ops = &clock_desktop_ops;
};
ClockState clock_state;
}  // namespace

void clock_use_ops(const ClockOps* ops) { clock_state.ops = ops; }

DWORD GetTickCount()
{
    const DWORD ticks = static_cast<DWORD>(clock_state.ops->elapsed_us() / 1000);
    return ticks ? ticks : 1;
}

int64_t QueryPerformanceCounter() { return clock_state.ops->counter_us(); }

void Sleep(DWORD ms) { clock_state.ops->sleep(ms); }

int64_t platform_time_seconds() { return clock_state.ops->time_seconds(); }

bool platform_local_date(int64_t seconds, int* day, int* month)
{
    const auto when = static_cast<std::time_t>(seconds);
    std::tm date{};
    if (!localtime_r(&when, &date) || date.tm_mon < 0 || date.tm_mon > 11)
        return false;
    *day = date.tm_mday;
    *month = date.tm_mon;
    return true;
}
