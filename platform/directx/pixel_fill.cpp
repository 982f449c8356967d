// Filling rectangles of 16-bit pixels with one value (the colour fill of a surface blit).
#include "platform/directx/pixel_fill.h"

#include <algorithm>

namespace {
// n pixels from p on. On x86-64 the string store: for a long run it writes whole cache lines without
// reading them first, which makes it the fastest fill of a frame that is out of the cache (a whole
// frame, about twice as fast as filling one row and copying it down) and as fast as vector stores on
// one that is in it. Its stores are not seen by a sanitizer's checks; the callers' bounds are the
// surface's own.
void run_fill(uint16_t* p, size_t n, uint16_t value)
{
#if defined(__x86_64__)
    asm volatile("rep stosw" : "+D"(p), "+c"(n) : "a"(value) : "memory");
#else
    std::fill_n(p, n, value);
#endif
}
}  // namespace

void pixels_fill(uint16_t* first, ptrdiff_t stride, int width, int height, uint16_t value)
{
    if (width <= 0 || height <= 0)
        return;
    if (stride == width) {
        run_fill(first, static_cast<size_t>(width) * static_cast<size_t>(height), value);
        return;
    }
    for (int y = 0; y < height; ++y)
        run_fill(first + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(width), value);
}
