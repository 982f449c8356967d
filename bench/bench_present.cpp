// Presenting a 16-bit frame (conversion to XRGB8888 and showing it) at 640x480 and 1024x768, beside a plain memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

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

void present_frame(benchmark::State& state, int width, int height, int green_bits)
{
    PresentRig rig(width, height, green_bits);
    const RECT area{0, 0, width, height};
    for (auto _ : state)
        IDirectDrawSurface_Blt(rig.primary, &area, rig.drawing, nullptr, DDBLT_WAIT, nullptr);
    state.SetBytesProcessed(state.iterations() * width * height * 2);
}

void copy_frame(benchmark::State& state, int width, int height)
{
    const size_t bytes = static_cast<size_t>(width) * height * 2;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
}  // namespace

BENCHMARK_CAPTURE(present_frame, 640x480_565, 640, 480, 6);
BENCHMARK_CAPTURE(present_frame, 640x480_555, 640, 480, 5);
BENCHMARK_CAPTURE(present_frame, 1024x768_565, 1024, 768, 6);
BENCHMARK_CAPTURE(copy_frame, 640x480, 640, 480);
BENCHMARK_CAPTURE(copy_frame, 1024x768, 1024, 768);

BENCHMARK_MAIN();
