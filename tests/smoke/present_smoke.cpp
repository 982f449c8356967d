// Desktop smoke test: a software screen in a real window presents a known frame, which is read back from the display.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app/mainwindow.h"
#include "engine/base/memory.h"
#include "engine/app/screenconfig.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/software/swscreen.h"
#include "platform/core/backend.h"
#include "platform/directx/ddraw.h"
#include "platform/win32/window.h"

namespace {
// Draws four coloured quadrants through the software renderer's driver, flips them into a real
// window and compares what the display shows with the colours drawn. The window is made first and
// held in main_hwnd; present_and_check then runs on it with 6 and then 5 green bits, setting up
// and tidying its own screen each time. The exit code is 0 when both passes match, 1 on a failure
// and 77 for a skip.
constexpr int skipped = 77;
constexpr uint32_t width = 64, height = 48;

LRESULT smoke_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(window, message, wparam, lparam);
}

// Quadrants red, green, blue and white, drawn through the driver and presented.
bool present_and_check(int green_bits)
{
    headless_ddraw_set_desktop_format(16, green_bits);
    gfx_add_renderer(software_renderer_driver());
    ScreenConfig config;
    config.screen_type = 11;
    config.width = width;
    config.height = height;
    config.flags = 0x80;
    if (!gfx_setup_screen(&config)) {
        std::fprintf(stderr, "present_smoke: screen set-up failed\n");
        return false;
    }
    // Bytes run blue, green, red, alpha, so {0, 0, 255, 255} is the red expected as 0xff0000.
    // Channels are only 0 or 255, which lets one expected table serve both green depths.
    const uint8_t colours[4][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    const uint32_t expected[4] = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};
    const int w = width / 2, h = height / 2;
    for (int q = 0; q < 4; ++q)
        driver_slots.drv_fill_rect((q % 2) * w, (q / 2) * h, (q % 2) * w + w, (q / 2) * h + h, colours[q]);
    gfx_flip();
    std::vector<uint32_t> pixels;
    int shown_width = 0, shown_height = 0;
    // The read has to come before the screen is tidied away; the tidy-up in turn precedes the
    // checks, so their early returns leave no screen behind.
    const bool read = ddraw_read_display(&pixels, &shown_width, &shown_height);
    gfx_tidy_screen();
    if (!read || shown_width < static_cast<int>(width) || shown_height < static_cast<int>(height)) {
        std::fprintf(stderr, "present_smoke: nothing shown (%dx%d)\n", shown_width, shown_height);
        return false;
    }
    // Sample the middle of each quadrant, scaled to what the window shows.
    for (int q = 0; q < 4; ++q) {
        // The window may show the frame enlarged: for quadrant 1 shown 128 wide, (32 + 16) * 128 /
        // 64 gives x = 96, well away from the quadrant's edges.
        const int x = ((q % 2) * w + w / 2) * shown_width / static_cast<int>(width);
        const int y = ((q / 2) * h + h / 2) * shown_height / static_cast<int>(height);
        const uint32_t got = pixels[static_cast<size_t>(y) * shown_width + x] & 0xffffff;
        if (got != expected[q]) {
            std::fprintf(stderr, "present_smoke: green %d quadrant %d: %06x, expected %06x\n", green_bits, q, got,
                         expected[q]);
            return false;
        }
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--skip") == 0) {
        std::printf("present_smoke: xvfb-run is missing, skipped\n");
        return skipped;
    }
    platform_select_backend(PlatformBackend::desktop);
    setup_memory();
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = smoke_proc;
    window_class.lpszClassName = "Present Smoke";
    RegisterClassExA(&window_class);
    main_hwnd = CreateWindowExA(0, "Present Smoke", "Present Smoke", WS_OVERLAPPEDWINDOW, 20, 20, 64, 48, nullptr,
                                nullptr, nullptr, nullptr);
    if (!main_hwnd) {
        std::fprintf(stderr, "present_smoke: no window (no display?)\n");
        return 1;
    }
    ShowWindow(main_hwnd, 1);
    // A failed first pass skips the second.
    const bool ok = present_and_check(6) && present_and_check(5);
    DestroyWindow(main_hwnd);
    std::printf("present_smoke: %s\n", ok ? "frames shown and read back" : "FAILED");
    return ok ? 0 : 1;
}
