// The engine's host program: the framework's main loop around a small application that opens its window
// and closes when asked.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/apphooks.h"
#include "engine/framework.h"
#include "engine/mainwindow.h"
#include "engine/stop.h"
#include "engine/winmain.h"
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

void host_tidy() {}

void host_start() { std::printf("drovhost: started\n"); }

void host_end() { std::printf("drovhost: ended after %ld frames\n", host.frames); }

// Nothing is drawn yet; the frame only paces the loop and, when asked, closes the window itself.
void host_frame()
{
    ++host.frames;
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
    const std::string command_line = join_arguments(argc, argv);
    return WinMain(nullptr, nullptr, command_line.c_str(), SW_SHOWNORMAL);
}
