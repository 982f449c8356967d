// Inside the platform layer only: what a clock backend provides (the real clocks or the headless virtual clock).
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

struct ClockOps {
    int64_t (*elapsed_us)();  // microseconds since the start, never below 1000
    int64_t (*counter_us)();  // the performance counter
    void (*sleep)(DWORD ms);
    int64_t (*time_seconds)();
};

extern const ClockOps clock_desktop_ops;
extern const ClockOps clock_headless_ops;
void clock_use_ops(const ClockOps* ops);
