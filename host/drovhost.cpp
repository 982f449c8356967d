// The engine's host program: the framework's main loop around the host application (host/hostapp.h).
// Any -H option runs it on the headless backend; the options of a network build run it in network mode.
#include <string>

#include "engine/app/winmain.h"
#include "host/hostapp.h"
#include "host/hostnet.h"
#include "platform/core/backend.h"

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
}  // namespace

int app_register_hooks() { return host_register_hooks(); }

int main(int argc, char** argv)
{
    platform_select_backend(host_wants_headless(argc, argv) ? PlatformBackend::headless
                                                            : platform_backend_from_environment());
    host_link_modules();
    // The options of a network build ask for network play: the framework's -N goes first.
    host_net_set_mode(host_net_wanted(argc, argv));
    const std::string command_line =
        (host_net_mode() ? std::string("-N ") : std::string()) + join_arguments(argc, argv);
    return WinMain(nullptr, nullptr, command_line.c_str(), SW_SHOWNORMAL);
}
