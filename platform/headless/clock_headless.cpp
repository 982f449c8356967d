// Headless form of the clock (platform/core/clock): a virtual clock that only moves when asked or slept on.
#include "platform/core/clock.h"
#include "platform/core/clock_backend.h"

namespace {
struct HeadlessClockState {
    int64_t virtual_us = 1000;                 // the headless clock starts at 1 ms
    int64_t virtual_time_seconds = 946684800;  // 2000-01-01, fixed so seeds repeat
};
HeadlessClockState headless_clock;

int64_t elapsed_us() { return headless_clock.virtual_us; }

// Every read moves the clock on by a microsecond so that busy waits end.
int64_t counter_us() { return ++headless_clock.virtual_us; }

void sleep(DWORD ms) { headless_clock.virtual_us += static_cast<int64_t>(ms) * 1000; }

int64_t time_seconds() { return headless_clock.virtual_time_seconds; }
}  // namespace

extern const ClockOps clock_headless_ops = {elapsed_us, counter_us, sleep, time_seconds};

void headless_clock_set_ms(DWORD ms) { headless_clock.virtual_us = static_cast<int64_t>(ms) * 1000; }

void headless_clock_advance_ms(DWORD ms) { headless_clock.virtual_us += static_cast<int64_t>(ms) * 1000; }

void headless_clock_set_time_seconds(int64_t seconds) { headless_clock.virtual_time_seconds = seconds; }
