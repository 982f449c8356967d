// What a window's present pays on top of a headless one: the headless display only copies a frame
// into its primary, a window converts it from 16 to 32 bits as well. The benchmarks that run headless
// add this time to their frames for the line a window would see.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/bench_timing.h"
#include "platform/directx/present_convert.h"

namespace bench_window {

// Milliseconds to convert one frame of the size from the layout to 0x00RRGGBB (median of rounds), on
// the monotonic clock as the frames it is added to.
inline double conversion_ms(int width, int height, bool layout_555)
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint16_t> frame(pixels);
    for (size_t i = 0; i < pixels; ++i)
        frame[i] = static_cast<uint16_t>(i * 37);
    std::vector<uint32_t> converted(pixels);
    const bench_timing::Side convert{
        [&] { present_convert(frame.data(), width, width, height, converted.data(), width, layout_555); }, 1.0};
    const double frames_per_second = bench_timing::measure(convert, 5, 0.05, bench_timing::monotonic_seconds);
    return frames_per_second > 0 ? 1000.0 / frames_per_second : 0.0;
}

}  // namespace bench_window
