// Desktop smoke test: a launcher with one of its dialogs open takes an interrupt or terminate signal and ends with its tidy-up, writing no setting.
//
// Usage: launcher_signal_smoke. Each launcher opens its dialog through a click on its button; when the
// dialog shows, the process sends itself the signal. Every run must end by itself with exit code 128 +
// the signal's number (as a shell tells a program ended by it), its window gone, the single-instance
// claim given back, its network objects released and the dialog's setting unwritten.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "launch/lobbyrun/lobbyrun.h"
#include "launch/startup/startup.h"
#include "platform/core/backend.h"
#include "platform/core/vfs.h"
#include "platform/dialog/desktopclick.h"
#include "platform/net/dplay.h"
#include "platform/net/dplay_backend.h"
#include "platform/net/dplay_udp.h"
#include "platform/win32/registry.h"
#include "platform/win32/window.h"

namespace {
constexpr int skipped = 77;
constexpr int COMMAND_HOST_GAME = 8001;
constexpr int COMMAND_JOIN_GAME = 8002;
constexpr int OBJECTS_WAIT_STEPS = 200;  // of 25 ms: a browse given up releases its object when it returns

struct Case {
    const char* launcher;
    int signal_number;
    bool join = false;  // lobbyrun: the Join dialog, whose browse the signal comes during
};

// The DirectPlay objects still alive once those of browses given up were released (bounded).
int network_objects_left()
{
    for (int i = 0; i < OBJECTS_WAIT_STEPS && dplay_live_objects() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return dplay_live_objects();
}

// The single-instance claims left in the folder.
int claims_in(const std::filesystem::path& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().extension() == ".sock";
    return count;
}

bool run(const Case& c, const std::filesystem::path& root)
{
    const std::filesystem::path runtime = root / "runtime";
    const std::filesystem::path folder = root / "My Games" / "drov";
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(folder);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    registry_set_file((root / "registry.ini").c_str());
    registry_set_value(HKEY_LOCAL_MACHINE, "SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\App Paths\\drov.exe", "Path",
                       vfs_windows_path(folder.c_str()).c_str());
    const bool lobby = std::string(c.launcher) == "lobbyrun";
    int code = -1;
    if (lobby) {
        desktop_click_when_shown("Network Game Launcher", c.join ? COMMAND_JOIN_GAME : COMMAND_HOST_GAME);
        desktop_signal_when_shown(c.join ? "Join Game" : "Host Game", c.signal_number);
        code = launcher_win_main(nullptr, "", SW_SHOWNORMAL);
    } else {
        desktop_click_when_shown("Drovanthe Startup", COMMAND_TROUBLESHOOTING);
        desktop_signal_when_shown("Graphics Troubleshooting", c.signal_number);
        code = startup_win_main(nullptr, "", SW_SHOWNORMAL);
    }
    const bool window_gone = !FindWindowA(lobby ? "Network Game Launcher" : "Drovanthe Startup", nullptr);
    const int claims = claims_in(runtime);
    const bool written = std::filesystem::exists(folder / "frontend.dat");
    const int network_objects = network_objects_left();
    const bool ok = code == 128 + c.signal_number && desktop_click_done() && desktop_signal_done() && window_gone &&
                    claims == 0 && !written && network_objects == 0;
    std::printf(
        "%s%s, signal %d during its dialog: exit code %d, signal %s, window %s, %d claims left, setting %s, "
        "%d network objects: %s\n",
        c.launcher, c.join ? " (join)" : "", c.signal_number, code, desktop_signal_done() ? "sent" : "never sent",
        window_gone ? "gone" : "still there", claims, written ? "written" : "unwritten", network_objects,
        ok ? "ok" : "FAILED");
    return ok;
}
}  // namespace

int main()
{
    if (!std::getenv("DISPLAY")) {
        std::printf("launcher signal smoke: skipped (no display)\n");
        return skipped;
    }
    // A shell without job control starts a program in the background with interrupts ignored (as the
    // display wrapper starts this one): the launchers are tried as a terminal starts them.
    ::signal(SIGINT, SIG_DFL);
    platform_select_backend(PlatformBackend::desktop);
    // Browses stay on the loopback network, on a port of this run's own.
    dplay_use_ops(&dplay_loopback_ops);
    dplay_udp_set_port(static_cast<uint16_t>(30000 + (::getpid() + 4409) % 20000));
    const Case cases[] = {
        {"lobbyrun", SIGTERM}, {"lobbyrun", SIGINT}, {"lobbyrun", SIGTERM, true},
        {"startup", SIGTERM},  {"startup", SIGINT},
    };
    bool ok = true;
    int index = 0;
    for (const Case& c : cases) {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() /
            ("drov-signal-smoke-" + std::to_string(::getpid()) + "-" + std::to_string(index++));
        ok = run(c, root) && ok;
        std::filesystem::remove_all(root);
    }
    return ok ? 0 : 1;
}
