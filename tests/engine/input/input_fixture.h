// Shared fixture of the input tests: a clean headless keyboard, mouse and joysticks, the device module set up, a callback log.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/input/devio.h"
#include "engine/base/frameclock.h"
#include "engine/app/mainwindow.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "platform/core/clock.h"
#include "platform/win32/input.h"
#include "platform/win32/joystick.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"
#include "test_support.h"

// Every binding callback writes "<tag><state>" to the log; the data word is the tag character.
inline std::string& input_log()
{
    static std::string log;
    return log;
}

inline void log_callback(intptr_t data, int state)
{
    std::string& log = input_log();
    if (!log.empty())
        log += ' ';
    log += static_cast<char>(data);
    log += static_cast<char>('0' + state);
}

class InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        setup_memory();
        stop_reset_for_tests();
        setup_symbols();
        setup_symbol_constants();
        headless_input_reset();
        headless_joysticks_reset();
        headless_queue_reset();
        headless_windows_reset();
        headless_set_screen_size(1024, 768);
        input_log().clear();
        tick_step = 10;
    }
    void TearDown() override
    {
        devio_tidyup();
        if (main_hwnd == window)
            main_hwnd = nullptr;
        headless_windows_reset();
        headless_queue_reset();
        headless_input_reset();
        headless_joysticks_reset();
        free_symbols();
    }
    // The device module: initialised (keyboard, mouse, joysticks as they are now) and set up.
    void start_devices()
    {
        devio_init();
        devio_setup();
    }
    // A shown top-level window at (x, y) whose procedure hands every message to the input modules,
    // standing in as the main window.
    HWND open_window(int x, int y, int width, int height)
    {
        WNDCLASSEXA window_class = {};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = input_window_proc;
        window_class.lpszClassName = "InputTestWindow";
        RegisterClassExA(&window_class);
        window = CreateWindowExA(0, "InputTestWindow", "input", WS_POPUP, x, y, width, height, nullptr, nullptr,
                                 nullptr, nullptr);
        main_hwnd = window;
        ShowWindow(window, SW_SHOW);
        return window;
    }
    // Dispatches every message waiting (scripted events due at the current virtual time included).
    static void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    static LRESULT input_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        devio_mouse_message(window, message, wparam, lparam);
        devio_keyboard_message(window, message, wparam, lparam);
        return DefWindowProcA(window, message, wparam, lparam);
    }

    HWND window = nullptr;
};
