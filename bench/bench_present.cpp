// Presenting a 16-bit frame (conversion to XRGB8888 and showing it) at 640x480 and 1024x768 in both
// layouts, against a plain memcpy of the frame; ends with the ratio at 1024x768 (the slower layout).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_timing.h"
#include "platform/core/backend.h"
#include "platform/directx/ddraw.h"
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

// Presenting (a blit of the drawing surface to the primary, which shows it) against a memcpy of the
// 16-bit frame; both sides count frames. Returns present time / memcpy time.
double present_against_memcpy(int width, int height, int green_bits)
{
    PresentRig rig(width, height, green_bits);
    fill_frame(rig.drawing);
    const RECT area{0, 0, width, height};
    const size_t bytes = static_cast<size_t>(width) * height * 2;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    const bench_timing::Side present{
        [&] { IDirectDrawSurface_Blt(rig.primary, &area, rig.drawing, nullptr, DDBLT_WAIT, nullptr); }, 1.0};
    const bench_timing::Side copy{[&] {
                                      std::memcpy(to.data(), from.data(), bytes);
                                      benchmark::DoNotOptimize(to.data());
                                      benchmark::ClobberMemory();
                                  },
                                  1.0};
    const bench_timing::Comparison c = bench_timing::compare(copy, present);
    std::printf("%5dx%-4d %s %10.1f %12.1f %12.2f\n", width, height, green_bits == 5 ? "5-5-5" : "5-6-5", c.rate_b,
                c.rate_a, c.ratio);
    return c.ratio;
}
}  // namespace

int main()
{
    std::printf("presenting a 16-bit frame (CPU time, medians of interleaved rounds)\n");
    std::printf("%-16s %10s %12s %12s\n", "frame", "presents/s", "memcpys/s", "present/memcpy");
    double worst_640 = 0, worst_1024 = 0;
    for (const int green_bits : {5, 6})
        worst_640 = std::max(worst_640, present_against_memcpy(640, 480, green_bits));
    for (const int green_bits : {5, 6})
        worst_1024 = std::max(worst_1024, present_against_memcpy(1024, 768, green_bits));
    std::printf("present/memcpy at 640x480: %.2f\n", worst_640);
    std::printf("present/memcpy at 1024x768: %.2f\n", worst_1024);
    return 0;
}
