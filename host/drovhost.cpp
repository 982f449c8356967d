// The engine's host program: the framework's main loop around a small application that opens its window
// and closes when asked.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/apphooks.h"
#include "engine/framework.h"
#include "engine/mainwindow.h"
#include "engine/screenconfig.h"
#include "engine/stop.h"
#include "engine/winmain.h"
#include "graphics/driver.h"
#include "graphics/gfx.h"
#include "graphics/gfxlink.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"

namespace {
struct HostState {
    long close_after_frames = 0;  // from DROV_HOST_CLOSE_AFTER_FRAMES; 0: never
    long frames = 0;
};
HostState host;

int host_option(const char* text)
{
    stop("Unknown option on command line -%s", text);
}

int host_argument(const char*) { return 1; }

void host_init() {}

// The host asks for the software renderer in a window unless the command line chose a screen type.
void host_config(ScreenConfig* config)
{
    if (config->screen_type == 5) {
        config->screen_type = 11;
        config->flags &= ~SCREEN_FULL_SCREEN;
    }
}

void host_tidy() {}

void host_start() { std::printf("drovhost: started\n"); }

void host_end() { std::printf("drovhost: ended after %ld frames\n", host.frames); }

// Draws a cleared frame with a moving bar and presents it; when asked, closes the window itself.
void host_frame()
{
    ++host.frames;
    static const uint8_t background[4] = {64, 24, 8, 255};  // blue, green, red, alpha
    static const uint8_t bar[4] = {40, 200, 240, 255};
    driver_slots.drv_clear_screen(background);
    const int32_t x = static_cast<int32_t>(host.frames * 4 % 560) + 40;
    driver_slots.drv_fill_rect(x, 200, x + 40, 280, bar);
    gfx_flip();
    if (host.close_after_frames > 0 && host.frames == host.close_after_frames)
        PostMessageA(main_hwnd, WM_CLOSE, 0, 0);
    Sleep(10);
}

// Closing the window ends the program.
void host_message(UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        app_quit = 1;
}

std::string join_arguments(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}
}  // namespace

int app_register_hooks()
{
    std::snprintf(app_hooks.app_title, APP_TITLE_SIZE, "%s", "Drov Host");
    app_hooks.option_hook = host_option;
    app_hooks.argument_hook = host_argument;
    app_hooks.init_hook = host_init;
    app_hooks.config_hook = host_config;
    app_hooks.tidy_hook = host_tidy;
    app_hooks.start_hook = host_start;
    app_hooks.end_hook = host_end;
    app_hooks.frame_hook = host_frame;
    app_hooks.message_hook = host_message;
    if (const char* const frames = std::getenv("DROV_HOST_CLOSE_AFTER_FRAMES"))
        host.close_after_frames = std::strtol(frames, nullptr, 10);
    return 1;
}

int main(int argc, char** argv)
{
    platform_select_backend(platform_backend_from_environment());
    gfx_link_framework();
    const std::string command_line = join_arguments(argc, argv);
    return WinMain(nullptr, nullptr, command_line.c_str(), SW_SHOWNORMAL);
}
