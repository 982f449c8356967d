// Tick count, performance counter and wall-clock seconds; a settable virtual clock on the headless backend.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

// Milliseconds since an arbitrary start, wrapping at 2^32. Never reads 0: callers keep 0 to mean
// "no time measured yet", so a reading that lands on 0 is reported as 1.
DWORD GetTickCount();

// A counter in microseconds (frequency 1,000,000).
int64_t QueryPerformanceCounter();
constexpr int64_t performance_frequency = 1000000;

// Waits this many milliseconds; on the headless backend the virtual clock moves on instead.
void Sleep(DWORD ms);

// Seconds since 1970 (the C library's time()).
int64_t platform_time_seconds();
// The day of the month (1 to 31) and the month (0 to 11) of a reading of it in the local time zone;
// false when the reading cannot be turned into a date.
bool platform_local_date(int64_t seconds, int* day, int* month);

// Headless backend: the virtual clock. Every read of the performance counter advances it by one
// microsecond so that busy waits end.
void headless_clock_set_ms(DWORD ms);
void headless_clock_advance_ms(DWORD ms);
void headless_clock_set_time_seconds(int64_t seconds);
