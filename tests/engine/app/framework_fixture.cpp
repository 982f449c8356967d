// A headless run of the framework with recording hooks and seams, shared by the framework and window tests.
#include "engine/app/framework_fixture.h"

#include <algorithm>
#include <cstring>

#include "engine/app/mainwindow.h"
#include "engine/base/stop.h"
#include "engine/app/winmain.h"
#include "platform/core/clock.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"

// Runs the real WinMain without a display and records what it does. FrameworkTest::SetUp resets
// the headless platform and the framework, then record_seams replaces engine calls with functions
// that write to framework_log. During run, the framework calls app_register_hooks, which forwards
// to test_registration, where a test installs its hooks. Tests that need pixels add the fake
// render target, whose memory is fake_target.
std::vector<std::string> framework_log;
// The seam lambdas capture nothing and read this global when called, so a test can change present
// or lock_fails after installation.
FakeRenderTarget fake_target;

namespace {
int default_registration()
{
    log_call("register");
    return 1;
}
}  // namespace

int (*test_registration)() = default_registration;

int app_register_hooks() { return test_registration(); }

void log_call(const std::string& name) { framework_log.push_back(name); }

// Compares whole entries, so counting "frame" does not include "frame while away".
int count_in_log(const std::string& name)
{
    return static_cast<int>(std::count(framework_log.begin(), framework_log.end(), name));
}

// Seams that return a result report success with 1. Those for drawing and the render target are
// not touched, so a test sets them separately.
void record_seams()
{
    app_seams.devio_init = [] { log_call("devio_init"); };
    app_seams.image_buffers_alloc = [] {
        log_call("image_buffers_alloc");
        return 1;
    };
    app_seams.devio_setup = [] { log_call("devio_setup"); };
    app_seams.gfx_register_renderers = [] { log_call("gfx_register_renderers"); };
    app_seams.gfx_setup_screen = [](ScreenConfig*) {
        log_call("gfx_setup_screen");
        return 1;
    };
    app_seams.clear_screen_buffers = [] { log_call("clear_screen_buffers"); };
    // Puts the rectangle into the entry, so a test can check it as text: a 640x480 screen gives
    // "clip 4 4 635 475".
    app_seams.gfx_set_clip_and_view = [](int left, int top, int right, int bottom) {
        log_call("clip " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
                 std::to_string(bottom));
    };
    app_seams.setup_shape = [](const char*) { log_call("setup_shape"); };
    app_seams.setup_world = [] { log_call("setup_world"); };
    app_seams.devio_update = [] { log_call("devio_update"); };
    app_seams.gfx_tidy_screen = [] { log_call("gfx_tidy_screen"); };
    app_seams.devio_tidyup = [] { log_call("devio_tidyup"); };
    app_seams.image_buffers_free = [] { log_call("image_buffers_free"); };
    app_seams.drv_pause = [](int on) { log_call(on ? "drv_pause 1" : "drv_pause 0"); };
}

// Overwrites these four hooks, so a test with its own version of one must assign it after this
// call.
void record_lifetime_hooks()
{
    app_hooks.init_hook = [] { log_call("init"); };
    app_hooks.tidy_hook = [] { log_call("tidy"); };
    app_hooks.start_hook = [] { log_call("start"); };
    app_hooks.end_hook = [] { log_call("end"); };
}

void install_fake_render_target(uint32_t width, uint32_t height, int32_t pitch)
{
    fake_target = FakeRenderTarget{};
    fake_target.width = width;
    fake_target.height = height;
    fake_target.pitch = pitch;
    // The pitch is in bytes and must be at least twice the width. A 4x2 target with pitch 16 takes
    // 32 bytes, 8 of them unused in each row.
    fake_target.pixels.assign(static_cast<size_t>(pitch) * height, 0);
    app_seams.screen_up = [] { return 1; };
    app_seams.render_target_view = [](RenderTargetView* view) {
        if (!fake_target.present)
            return 0;
        *view = {};
        view->width = fake_target.width;
        view->height = fake_target.height;
        view->format_word = fake_target.format_word;
        view->format_positions[0] = 11;  // 5-6-5: red at 11, green at 5, blue at 0
        view->format_positions[1] = 5;
        view->format_widths[0] = 5;
        view->format_widths[1] = 6;
        view->format_widths[2] = 5;
        // Widens each channel by shifting, leaving the low bits zero: 0x1234 has red 2, green 17
        // and blue 20, which become 16, 68 and 160.
        view->unpack = [](const uint8_t* pixel, uint8_t bgra[4]) {
            const uint16_t value = static_cast<uint16_t>(pixel[0] | pixel[1] << 8);
            bgra[0] = static_cast<uint8_t>((value & 31) << 3);
            bgra[1] = static_cast<uint8_t>(((value >> 5) & 63) << 2);
            bgra[2] = static_cast<uint8_t>(((value >> 11) & 31) << 3);
            bgra[3] = 0;
        };
        return 1;
    };
    app_seams.render_target_lock = [](uint32_t flags, RenderTargetLock* lock) {
        // Lock flags other than 8 are refused, so a caller that passes something else sees a
        // failed lock.
        if (fake_target.lock_fails || flags != 8)
            return 0;
        lock->base = fake_target.pixels.data();
        lock->pitch = fake_target.pitch;
        return 1;
    };
    app_seams.render_target_unlock = [] {};
}

uint16_t fake_pixel(uint32_t x, uint32_t y)
{
    // Rows are pitch bytes apart: with pitch 16, pixel (3, 1) starts at byte 16 + 6 = 22.
    // Coordinates are not checked.
    const uint8_t* const p = fake_target.pixels.data() + y * fake_target.pitch + x * 2;
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void set_fake_pixel(uint32_t x, uint32_t y, uint16_t value)
{
    uint8_t* const p = fake_target.pixels.data() + y * fake_target.pitch + x * 2;
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

// The seams go in after app_reset_for_tests, as the tests that reset midway also do. The clock
// starts at 1000 ms, and scripted times are absolute on that clock.
void FrameworkTest::SetUp()
{
    headless_queue_reset();
    headless_windows_reset();
    headless_clock_set_ms(1000);
    stop_reset_for_tests();
    app_reset_for_tests();
    framework_log.clear();
    test_registration = default_registration;
    record_seams();
}

void FrameworkTest::TearDown()
{
    headless_windows_reset();
    headless_queue_reset();
    stop_reset_for_tests();
    app_reset_for_tests();
}

int FrameworkTest::run(const char* command_line) { return WinMain(nullptr, nullptr, command_line, SW_SHOWNORMAL); }
