// The game program: the framework's main loop around the game's hooks, on the backend that
// DROV_BACKEND names; a headless run may be scripted (game/program/runscript.h).
#include <string>

#include "engine/app/framework.h"
#include "engine/app/winmain.h"
#include "game/program/runscript.h"
#include "graphics/link/gfxlink.h"
#include "platform/core/backend.h"
#include "platform/win32/window.h"
#include "sim/frame/flightops.h"
#include "simclass/base/classtable.h"

namespace {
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

// The game's registration, then the scripted run's hook when one is asked for.
int register_program_hooks()
{
    const int registered = app_register_hooks();
    if (registered)
        run_script_install();
    return registered;
}
}  // namespace

int main(int argc, char** argv)
{
    platform_select_backend(platform_backend_from_environment());
    gfx_link_framework();
    sim_link_game();
    simclass_link_install();
    // An interrupt or a terminate signal ends the program as a quit does, wherever it comes (on the screens
    // or in a flight), with the tidy-up that saves the player's configuration; the window's close button
    // still asks.
    window_set_quit_ends_program(true);
    const std::string command_line = join_arguments(argc, argv);
    return app_run(register_program_hooks, nullptr, command_line.c_str(), SW_SHOWNORMAL);
}
