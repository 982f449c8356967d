// A headless run of the framework with recording hooks and seams, shared by the framework and window tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/apphooks.h"
#include "engine/app/appseams.h"
#include "engine/app/framework.h"
#include "engine/app/screenconfig.h"

// What happened, in order: hook and seam names.
extern std::vector<std::string> framework_log;
// The registration the test program's app_register_hooks runs (default: records and returns 1).
extern int (*test_registration)();

int count_in_log(const std::string& name);
void log_call(const std::string& name);

// Installs recording stand-ins for every seam and hook (hooks only where a test asks for them).
void record_seams();
void record_lifetime_hooks();  // init, tidy, start, end

// A fake 16-bit 5-6-5 render target of the given size behind the seams (the screen counts as up).
struct FakeRenderTarget {
    uint32_t width = 4;
    uint32_t height = 2;
    uint32_t format_word = 2 << 3;  // 2 bytes per pixel
    int32_t pitch = 16;             // wider than the rows, so the copy must follow it
    std::vector<uint8_t> pixels;
    bool lock_fails = false;
    bool present = true;
};
extern FakeRenderTarget fake_target;
void install_fake_render_target(uint32_t width, uint32_t height, int32_t pitch);
uint16_t fake_pixel(uint32_t x, uint32_t y);
void set_fake_pixel(uint32_t x, uint32_t y, uint16_t value);

class FrameworkTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs WinMain with the command line; the exit code.
    int run(const char* command_line = "");
};
