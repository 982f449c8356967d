// Desktop form of the clock (platform/core/clock): the steady clock, real sleeps and the system's time.
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/core/clock_backend.h"

namespace {
struct DesktopClockState {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
DesktopClockState desktop_clock;

constexpr int64_t start_offset_us = 1000;  // the clock starts at 1 ms, as the headless one does

int64_t elapsed_us()
{
    const auto elapsed = std::chrono::steady_clock::now() - desktop_clock.start;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() + start_offset_us;
}

void sleep(DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int64_t time_seconds() { return static_cast<int64_t>(std::time(nullptr)); }
}  // namespace

extern const ClockOps clock_desktop_ops = {elapsed_us, elapsed_us, sleep, time_seconds};
