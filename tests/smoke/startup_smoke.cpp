// Desktop smoke test: the start-up front end opens its real window, its Play button is clicked through the window system, and it starts the game.
//
// Usage: startup_smoke <recording program>. The recording program stands in for the game.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "launch/startup/startup.h"
#include "platform/core/backend.h"
#include "platform/core/vfs.h"
#include "platform/dialog/desktopclick.h"
#include "platform/win32/registry.h"
#include "platform/win32/window.h"

namespace {
// Runs the real start-up front end against a throwaway game folder and checks what the program it
// starts has recorded. The folder, registry file and log are prepared first, then the click is
// arranged, and only then does startup_win_main run. The test passes when the front end returns 0,
// the click was made and the record matches exactly.
constexpr int skipped = 77;

std::string read_all(const std::string& name)
{
    // A log not yet created reads as an empty string, so the polling in main simply goes on.
    std::ifstream file(name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !std::getenv("DISPLAY")) {
        std::printf("startup smoke: skipped (no display or no recording program)\n");
        return skipped;
    }
    platform_select_backend(PlatformBackend::desktop);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("drov-startup-smoke-" + std::to_string(::getpid()));
    const std::filesystem::path folder = root / "My Games" / "drov";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(argv[1], folder / "drovsw");
    std::ofstream(folder / "drovexe.dat", std::ios::binary) << "PENTIUM_RENDERER\r\ndrovsw.exe -arp\r\n";
    const std::string log = (root / "args.txt").string();
    ::setenv("DROV_RECORD_ARGS", log.c_str(), 1);
    registry_set_file((root / "registry.ini").c_str());
    registry_set_value(HKEY_LOCAL_MACHINE, "SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\App Paths\\drov.exe", "Path",
                       vfs_windows_path(folder.c_str()).c_str());

    // Arranged beforehand because startup_win_main returns only once the front end is over.
    desktop_click_when_shown("Drovanthe Startup", COMMAND_PLAY);
    const int code = startup_win_main(nullptr, "", SW_SHOWNORMAL);
    std::string record;
    // The game may still be writing after the front end returns: wait up to 1000 * 10 ms, about 10
    // seconds, for "end", the recorder's last line.
    for (int i = 0; i < 1000 && record.find("end\n") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        record = read_all(log);
    }
    // The recorder leaves out the program's own name, so only -arp appears, and the working folder
    // must be the game's.
    const std::string expected = "run\narg -arp\ncwd " + folder.string() + "\nend\n";
    const bool ok = code == 0 && desktop_click_done() && record == expected;
    std::printf("startup smoke: exit code %d, click %s, game started with: %s\n", code,
                desktop_click_done() ? "made" : "never made", record.c_str());
    std::filesystem::remove_all(root);
    return ok ? 0 : 1;
}
