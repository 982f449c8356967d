// The session launcher's program entry.
#include <string>

#include "launch/lobbyrun/lobbyrun.h"
#include "platform/core/backend.h"
#include "platform/win32/window.h"

// Picks the platform backend before anything else, then joins the arguments after the program's
// name with single spaces and runs the launcher with them.
int main(int argc, char** argv)
{
    platform_select_backend(platform_backend_from_environment());
    std::string command_line;
    for (int i = 1; i < argc; ++i)
        command_line += (i > 1 ? " " : "") + std::string(argv[i]);
    return launcher_win_main(nullptr, command_line.c_str(), SW_SHOWNORMAL);
}
