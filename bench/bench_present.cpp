// Presenting a 16-bit frame at 640x480 and 1024x768 in both layouts, against a plain memcpy of the
// frame: the blit to the primary on the headless display (which reads the frame from the primary and
// converts only when it is read), the conversion to XRGB8888 on its own, and the conversion with the copy into the primary
// that a window's present does in one pass; ends with the ratios of each layout, and the screen clear timed on a frame in and out of the cache.
#include <benchmark/benchmark.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "bench/bench_timing.h"
#include "platform/core/backend.h"
#include "platform/directx/ddraw.h"
#include "platform/directx/pixel_fill.h"
#include "platform/directx/present_convert.h"
#include "platform/win32/window.h"

namespace {
LRESULT bench_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(window, message, wparam, lparam);
}

// A full-screen primary in a display mode of the frame's size and a drawing surface, on the
// headless display.
struct PresentRig {
    LPDIRECTDRAW2 dd = nullptr;
    LPDIRECTDRAWSURFACE primary = nullptr;
    LPDIRECTDRAWSURFACE drawing = nullptr;
    HWND window = nullptr;

    PresentRig(int width, int height, int green_bits)
    {
        platform_select_backend(PlatformBackend::headless);
        headless_ddraw_set_desktop_format(16, green_bits);
        LPDIRECTDRAW first = nullptr;
        DirectDrawCreate(nullptr, &first, nullptr);
        IDirectDraw_QueryInterface(first, IID_IDirectDraw2, &dd);
        IDirectDraw_Release(first);
        WNDCLASSEXA window_class = {};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = bench_proc;
        window_class.lpszClassName = "Present Bench";
        RegisterClassExA(&window_class);
        window = CreateWindowExA(0, "Present Bench", "Present Bench", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                 nullptr, nullptr);
        IDirectDraw2_SetCooperativeLevel(dd, window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
        IDirectDraw2_SetDisplayMode(dd, static_cast<DWORD>(width), static_cast<DWORD>(height), 16, 0, 0);
        DDSURFACEDESC description{};
        description.dwSize = sizeof description;
        description.dwFlags = DDSD_CAPS;
        description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        IDirectDraw2_CreateSurface(dd, &description, &primary, nullptr);
        description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        description.dwWidth = static_cast<DWORD>(width);
        description.dwHeight = static_cast<DWORD>(height);
        description.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN;
        IDirectDraw2_CreateSurface(dd, &description, &drawing, nullptr);
    }
    ~PresentRig()
    {
        IDirectDrawSurface_Release(drawing);
        IDirectDrawSurface_Release(primary);
        IDirectDraw2_Release(dd);
        DestroyWindow(window);
    }
};

// A frame of a plain pattern, so that every field of the conversion has work to do.
void fill_frame(LPDIRECTDRAWSURFACE surface)
{
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    if (IDirectDrawSurface_Lock(surface, nullptr, &description, DDLOCK_WAIT, nullptr) != DD_OK)
        return;
    auto* const pixels = static_cast<uint16_t*>(description.lpSurface);
    const size_t stride = static_cast<size_t>(description.lPitch) / 2;
    for (size_t y = 0; y < description.dwHeight; ++y)
        for (size_t x = 0; x < description.dwWidth; ++x)
            pixels[y * stride + x] = static_cast<uint16_t>(x * 37 + y * 101);
    IDirectDrawSurface_Unlock(surface, nullptr);
}

// A buffer of n values starting on a page boundary, every value set to `fill`. Where the allocator
// put the buffers moved the ratios by up to half: the C library's copy is about a third faster
// between buffers at the same place in their pages than between buffers 16 bytes apart, and which of
// the two the memcpy side got hung on what had been allocated and freed before. On page boundaries
// the memcpy runs at its fastest, the strict measure, and every row and layout gets the same.
template <class T>
class PageBuffer {
public:
    PageBuffer(size_t n, T fill) : values_(static_cast<T*>(std::aligned_alloc(page_bytes, round_up(n * sizeof(T)))))
    {
        if (!values_) {
            std::fprintf(stderr, "bench_present: out of memory\n");
            std::exit(1);
        }
        std::fill_n(values_.get(), n, fill);
    }
    T* data() const { return values_.get(); }
    T& operator[](size_t i) const { return values_.get()[i]; }

private:
    static constexpr size_t page_bytes = 4096;
    static size_t round_up(size_t bytes) { return (bytes + page_bytes - 1) / page_bytes * page_bytes; }
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T[], Free> values_;
};

struct Ratios {
    double present = 0, convert = 0, convert_and_copy = 0;  // time / memcpy time
};

// Presenting (a blit of the drawing surface to the primary, which shows it), the conversion alone and
// the conversion with the copy, each against a memcpy of the 16-bit frame; every side counts frames.
Ratios present_against_memcpy(int width, int height, int green_bits)
{
    PresentRig rig(width, height, green_bits);
    fill_frame(rig.drawing);
    const RECT area{0, 0, width, height};
    const size_t pixels = static_cast<size_t>(width) * height;
    const size_t bytes = pixels * 2;
    PageBuffer<uint8_t> from(bytes, 1), to(bytes, 0);
    PageBuffer<uint16_t> frame(pixels, 0), copy(pixels, 0);
    for (size_t i = 0; i < pixels; ++i)
        frame[i] = static_cast<uint16_t>(i * 37);
    PageBuffer<uint32_t> converted(pixels, 0);
    const bool layout_555 = green_bits == 5;
    const bench_timing::Side present{
        [&] { IDirectDrawSurface_Blt(rig.primary, &area, rig.drawing, nullptr, DDBLT_WAIT, nullptr); }, 1.0};
    const bench_timing::Side convert{[&] {
                                         present_convert(frame.data(), width, width, height, converted.data(), width,
                                                         layout_555);
                                         benchmark::ClobberMemory();
                                     },
                                     1.0};
    const bench_timing::Side convert_and_copy{[&] {
                                                  present_convert_and_copy(frame.data(), width, width, height,
                                                                           converted.data(), width, copy.data(), width,
                                                                           layout_555);
                                                  benchmark::ClobberMemory();
                                              },
                                              1.0};
    const bench_timing::Side memcpy_side{[&] {
                                             std::memcpy(to.data(), from.data(), bytes);
                                             benchmark::DoNotOptimize(to.data());
                                             benchmark::ClobberMemory();
                                         },
                                         1.0};
    Ratios r;
    const char* const layout = layout_555 ? "5-5-5" : "5-6-5";
    const std::pair<const bench_timing::Side*, double*> rows[] = {
        {&present, &r.present}, {&convert, &r.convert}, {&convert_and_copy, &r.convert_and_copy}};
    const char* const names[] = {"present", "convert", "convert+copy"};
    for (int i = 0; i < 3; ++i) {
        const bench_timing::Comparison c = bench_timing::compare(memcpy_side, *rows[i].first);
        std::printf("%5dx%-4d %s %-13s %10.1f %12.1f %12.2f\n", width, height, layout, names[i], c.rate_b, c.rate_a,
                    c.ratio);
        *rows[i].second = c.ratio;
    }
    return r;
}
// The screen clear: a frame filled with one value, as the colour fill of a blit fills it, against
// filling its first row and copying that row down (the fill it replaced), on a frame in the cache
// and on one flushed out of every cache before each clear (as the flight's frame is when the next
// frame begins). Milliseconds of CPU time per clear, the median of rounds; only the clears are timed.
struct ClearTimes {
    double fill = 0, row_copies = 0;
};

void row_copies(uint16_t* first, int width, int height, uint16_t value)
{
    std::fill_n(first, width, value);
    for (int y = 1; y < height; ++y)
        std::memcpy(first + static_cast<ptrdiff_t>(y) * width, first, 2 * static_cast<size_t>(width));
}

void flush_from_caches(const uint16_t* pixels, size_t count)
{
#if defined(__SSE2__)
    for (size_t i = 0; i < count * 2; i += 64)
        _mm_clflush(reinterpret_cast<const char*>(pixels) + i);
    _mm_mfence();
#else
    (void)pixels, (void)count;
#endif
}

template <class Clear>
double clear_ms(std::vector<uint16_t>& frame, bool out_of_cache, Clear clear)
{
    constexpr int rounds = 9, clears = 60;
    std::vector<double> per_clear;
    for (int r = 0; r < rounds; ++r) {
        double spent = 0;
        for (int i = 0; i < clears; ++i) {
            if (out_of_cache)
                flush_from_caches(frame.data(), frame.size());
            const double start = bench_timing::thread_cpu_seconds();
            clear();
            benchmark::ClobberMemory();
            spent += bench_timing::thread_cpu_seconds() - start;
        }
        per_clear.push_back(spent / clears * 1e3);
    }
    return bench_timing::median(per_clear);
}

ClearTimes clear_times(int width, int height, bool out_of_cache)
{
    std::vector<uint16_t> frame(static_cast<size_t>(width) * height, 0x1234);
    uint16_t value = 0;
    ClearTimes t;
    for (int pass = 0; pass < 2; ++pass) {  // alternated, so that a busy machine slows both alike
        const double fill =
            clear_ms(frame, out_of_cache, [&] { pixels_fill(frame.data(), width, width, height, ++value); });
        const double copies = clear_ms(frame, out_of_cache, [&] { row_copies(frame.data(), width, height, ++value); });
        t.fill = pass == 0 ? fill : std::min(t.fill, fill);
        t.row_copies = pass == 0 ? copies : std::min(t.row_copies, copies);
    }
    return t;
}
}  // namespace

int main()
{
    const bench_timing::CoreSpeed speed_at_start = bench_timing::core_speed();
    std::printf("presenting a 16-bit frame (CPU time, medians of interleaved rounds)\n");
    std::printf("%-16s %-13s %10s %12s %12s\n", "frame", "work", "frames/s", "memcpys/s", "time/memcpy");
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        Ratios r[2];
        for (const int green_bits : {5, 6})
            r[green_bits - 5] = present_against_memcpy(width, height, green_bits);
        for (const int green_bits : {5, 6}) {
            const Ratios& x = r[green_bits - 5];
            std::printf("present/memcpy at %dx%d %s: %.2f (conversion alone %.2f, with the copy %.2f)\n", width, height,
                        green_bits == 5 ? "5-5-5" : "5-6-5", x.present, x.convert, x.convert_and_copy);
        }
    }
    std::printf("\nclearing a 16-bit frame (ms of CPU time per clear, medians; the better of two alternations)\n");
    std::printf("%-16s %-13s %10s %12s %8s\n", "frame", "cache", "fill", "row+copies", "ratio");
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1024, 768}})
        for (const bool out : {false, true}) {
            const ClearTimes t = clear_times(width, height, out);
            std::printf("%5dx%-10d %-13s %10.3f %12.3f %8.2f\n", width, height, out ? "out of cache" : "in cache",
                        t.fill, t.row_copies, t.row_copies / t.fill);
        }
    bench_timing::print_core_speed(speed_at_start);
    return 0;
}
