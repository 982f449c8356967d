// Interleaved CPU-time comparisons for the benchmarks: two sides measured in alternating rounds in one
// process, so that a busy machine slows both alike; rates and ratios are medians over the rounds.
// A fixed probe of the core's speed, taken at a benchmark's start and end, tells whether two runs
// ran on an equally fast core.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace bench_timing {

// The CPU time of the calling thread, in seconds.
inline double thread_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The monotonic clock, in seconds: no system call, so cheap enough to time calls thousands of times
// a frame; on a core of its own a thread's elapsed time is its CPU time.
inline double monotonic_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The clock a measurement reads: the thread's CPU time, or the monotonic clock where the figure is
// put beside others read on that clock.
using ClockFn = double (*)();

// One side of a comparison: a pass of work and the units (pixels, bytes) it is credited with.
struct Side {
    std::function<void()> pass;
    double units_per_pass = 0;
};

struct Comparison {
    double rate_a = 0;  // units per CPU second, median over the rounds
    double rate_b = 0;
    double ratio = 0;  // rate_a / rate_b, median of the rounds' ratios
};

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Passes needed for a side to run about round_seconds on the clock.
inline int64_t passes_for(const Side& side, double round_seconds, ClockFn clock = thread_cpu_seconds)
{
    side.pass();  // warm caches and lazy set-up
    int64_t passes = 1;
    for (;;) {
        const double start = clock();
        for (int64_t i = 0; i < passes; ++i)
            side.pass();
        const double spent = clock() - start;
        if (spent >= round_seconds / 4 || passes >= (int64_t{1} << 30))
            return std::max<int64_t>(1, int64_t(double(passes) * round_seconds / std::max(spent, 1e-9)));
        passes *= 4;
    }
}

inline double timed_rate(const Side& side, int64_t passes, ClockFn clock = thread_cpu_seconds)
{
    const double start = clock();
    for (int64_t i = 0; i < passes; ++i)
        side.pass();
    const double spent = std::max(clock() - start, 1e-9);
    return side.units_per_pass * double(passes) / spent;
}

// Rounds of a comparison and their length: nine rounds of a tenth of a second a side, after a warm-up
// round of each side that is not counted, so that every counted round finds the caches as a round of
// the other side leaves them. Rounds of 40 ms let one row's figure move by up to half between runs (a
// round then holds too few passes of the larger cases to even out the machine's interruptions and the
// caches' state).
constexpr int default_rounds = 9;
constexpr double default_round_seconds = 0.1;

// Runs a and b in alternating rounds of about round_seconds each.
inline Comparison compare(const Side& a, const Side& b, int rounds = default_rounds,
                          double round_seconds = default_round_seconds)
{
    const int64_t passes_a = passes_for(a, round_seconds);
    const int64_t passes_b = passes_for(b, round_seconds);
    timed_rate(a, passes_a);
    timed_rate(b, passes_b);
    std::vector<double> rates_a, rates_b, ratios;
    for (int r = 0; r < rounds; ++r) {
        const double ra = timed_rate(a, passes_a);
        const double rb = timed_rate(b, passes_b);
        rates_a.push_back(ra);
        rates_b.push_back(rb);
        ratios.push_back(ra / rb);
    }
    return {median(rates_a), median(rates_b), median(ratios)};
}

// One side alone, in rounds: the median rate.
inline double measure(const Side& a, int rounds = default_rounds, double round_seconds = default_round_seconds,
                      ClockFn clock = thread_cpu_seconds)
{
    const int64_t passes = passes_for(a, round_seconds, clock);
    timed_rate(a, passes, clock);
    std::vector<double> rates;
    for (int r = 0; r < rounds; ++r)
        rates.push_back(timed_rate(a, passes, clock));
    return median(rates);
}

// The core's speed: the CPU time of a fixed chain of dependent integer operations and of copying a
// buffer the size of the rasteriser's target (beyond the core's own caches), the fastest of eleven
// tries each. The machine is a virtual one among others: for stretches of seconds to minutes its cores
// run up to 40% slower (the core, or the shared cache and memory, busy underneath), every row alike,
// and the interleaved rounds cannot undo that; runs compare when their probes agree.
struct CoreSpeed {
    double chain_ns = 0;       // per integer step
    double copy_gb_per_s = 0;  // the copy
};
inline CoreSpeed core_speed()
{
    constexpr int steps = 1'000'000;
    constexpr size_t bytes = size_t{1536} * 1024;
    static std::vector<uint8_t> from(bytes, 1), to(bytes, 2);
    double chain = 1e9, copy = 1e9;
    for (int t = 0; t < 11; ++t) {
        uint64_t x = 1;
        double start = thread_cpu_seconds();
        for (int i = 0; i < steps; ++i) {
            x = x * 3 + 1;
            benchmark::DoNotOptimize(x);
        }
        chain = std::min(chain, thread_cpu_seconds() - start);
        start = thread_cpu_seconds();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
        copy = std::min(copy, thread_cpu_seconds() - start);
    }
    return {chain / steps * 1e9, double(bytes) / copy / 1e9};
}

// The closing line of a benchmark: the core's speed at its start and now.
inline void print_core_speed(const CoreSpeed& at_start)
{
    const CoreSpeed now = core_speed();
    std::printf("core speed (start, end): %.3f, %.3f ns an integer step; %.1f, %.1f GB/s copied\n", at_start.chain_ns,
                now.chain_ns, at_start.copy_gb_per_s, now.copy_gb_per_s);
}

}  // namespace bench_timing
