// Test fixture: a headless main window and a software screen on memory DirectDraw surfaces.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/app/mainwindow.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/app/screenconfig.h"
#include "engine/base/stop.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/shape/shape.h"
#include "graphics/shape/shapeload.h"
#include "graphics/surface/surface.h"
#include "graphics/software/swdraw.h"
#include "graphics/software/swscreen.h"
#include "platform/directx/ddraw.h"
#include "platform/win32/window.h"

// Gives each test a headless window and the software renderer, and takes both down afterwards.
// SetUp does not open a screen: a test calls open_screen with a size, a layout and flags, draws
// through driver_slots, and reads the result back with target_pixels or target_pixel. TearDown
// closes the screen, checks that no DirectDraw object is left, and puts back the display settings
// that tests change.
inline LRESULT fixture_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(window, message, wparam, lparam);
}

// A windowed (or full-screen) software screen of the given size and layout, up before each test and
// tidied after it.
class ScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        setup_memory();
        gfx_add_renderer(software_renderer_driver());
        // Windows, injected failures and failing restores are process-wide, so they are cleared
        // before the window is made.
        headless_windows_reset();
        headless_ddraw_set_failures({});
        headless_ddraw_fail_restores(0);
        WNDCLASSEXA window_class = {};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = fixture_window_proc;
        window_class.lpszClassName = "Screen Test";
        RegisterClassExA(&window_class);
        main_hwnd = CreateWindowExA(0, "Screen Test", "Screen Test", WS_OVERLAPPEDWINDOW, 100, 50, 320, 200, nullptr,
                                    nullptr, nullptr, nullptr);
        ASSERT_NE(main_hwnd, nullptr);
    }

    void TearDown() override
    {
        // Cached shapes hold texture surfaces, which the screen's tidy-up frees with every other one.
        while (ListNode* const cache = shape_cache()) {
            auto* const cached = static_cast<shape*>(list_first(cache));
            if (!cached)
                break;
            free_shape(cached);
        }
        gfx_tidy_screen();
        shape_textures_reset_for_tests();
        // Counted after the tidy-up, so a surface that the tidy-up missed fails the test that made
        // it.
        EXPECT_EQ(ddraw_live_objects(), 0);
        // Tests change the desktop's format and size; the next one starts again from 16 bits with
        // 6 green and 1024 x 768.
        headless_ddraw_set_desktop_format(16, 6);
        headless_ddraw_set_failures({});
        headless_windows_reset();
        headless_set_screen_size(1024, 768);
        main_hwnd = nullptr;
        stop_reset_for_tests();
    }

public:
    // Public and static so that code outside the fixture, such as a framework's configuration
    // hook, can build a configuration too.
    static ScreenConfig config_of(uint32_t width, uint32_t height, uint32_t flags)
    {
        ScreenConfig config;
        config.screen_type = SCREEN_TYPE_SOFTWARE;
        config.width = width;
        config.height = height;
        config.flags = flags;
        return config;
    }

protected:
    // Sets a screen up; the green width 5 selects the 5-5-5 layout.
    bool open_screen(uint32_t width, uint32_t height, int green_bits = 6, uint32_t flags = 0x80)
    {
        headless_ddraw_set_desktop_format(16, green_bits);
        // Kept in the member because set-up writes its corrections back through the pointer, where
        // a test can read them.
        config = config_of(width, height, flags);
        return gfx_setup_screen(&config) == 1;
    }

    // The render target's pixels, row by row.
    std::vector<uint16_t> target_pixels()
    {
        LockDescriptor lock;
        lock.flags = LOCK_WHOLE_SURFACE | LOCK_READ;
        std::vector<uint16_t> out;
        if (!driver_slots.drv_lock(render_target, &lock))
            return out;
        for (int32_t y = 0; y < lock.height; ++y) {
            // Rows lie a pitch apart, which may be more than the width, so the address is worked
            // out per row.
            const auto* row = reinterpret_cast<const uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch);
            out.insert(out.end(), row, row + lock.width);
        }
        driver_slots.drv_unlock(&lock);
        return out;
    }

    // Copies the whole target for one pixel. On a 64 wide target (1, 2) is element 2 * 64 + 1 =
    // 129; x and y must lie inside, and the target must be lockable.
    uint16_t target_pixel(int x, int y) { return target_pixels()[static_cast<size_t>(y) * render_target->width + x]; }

    ScreenConfig config;
};
