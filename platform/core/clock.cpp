// Tick count, performance counter and wall-clock seconds; a settable virtual clock on the headless backend.
#include "platform/core/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/core/backend.h"

namespace {
struct ClockState {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int64_t virtual_us = 1000;  // the headless clock starts at 1 ms
    int64_t virtual_time_seconds = 946684800;  // 2000-01-01, fixed so seeds repeat
};
ClockState clock_state;

int64_t elapsed_us()
{
    if (platform_headless())
        return clock_state.virtual_us;
    const auto elapsed = std::chrono::steady_clock::now() - clock_state.start;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() + 1000;
}
}  // namespace

DWORD GetTickCount()
{
    const DWORD ticks = static_cast<DWORD>(elapsed_us() / 1000);
    return ticks ? ticks : 1;
}

int64_t QueryPerformanceCounter()
{
    if (platform_headless())
        return ++clock_state.virtual_us;
    return elapsed_us();
}

void Sleep(DWORD ms)
{
    if (platform_headless()) {
        clock_state.virtual_us += static_cast<int64_t>(ms) * 1000;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t platform_time_seconds()
{
    if (platform_headless())
        return clock_state.virtual_time_seconds;
    return static_cast<int64_t>(std::time(nullptr));
}

void headless_clock_set_ms(DWORD ms) { clock_state.virtual_us = static_cast<int64_t>(ms) * 1000; }

void headless_clock_advance_ms(DWORD ms) { clock_state.virtual_us += static_cast<int64_t>(ms) * 1000; }

void headless_clock_set_time_seconds(int64_t seconds) { clock_state.virtual_time_seconds = seconds; }
