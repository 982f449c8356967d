// The session launcher end to end on the loopback network: the host program started as a hosting network build is found by the Join dialog's browser, and the joining build it starts is seen by the host.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "host/host_run.h"
#include "launch/lobbyrun/lobbyrun.h"
#include "launch/lobbyrun/lobbyrun_resources.h"
#include "launch/lobbyrun/lobbysettings.h"
#include "platform/core/clock.h"
#include "platform/core/vfs.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/dialogbox.h"
#include "platform/dialog/dialogdriver.h"
#include "platform/dialog/resources.h"
#include "platform/net/dplay.h"
#include "platform/net/dplay_udp.h"
#include "platform/win32/msgbox.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/process.h"
#include "platform/win32/window.h"
#include "test_support.h"

#ifdef DROV_HOST_PROGRAM
namespace {
namespace fs = std::filesystem;
constexpr int HOST_FRAMES = 400;  // 8 s of real time: the browse and the join fit well inside
constexpr int JOINER_FRAMES = 10;
constexpr int WAIT_STEPS = 600;  // of 25 ms
// The host draws its full count of frames before it ends, which a sanitizer build on a busy
// machine can stretch well past the browse-and-join wait; this only bounds a hang.
constexpr int EXIT_WAIT_STEPS = 8000;

std::string read_file(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The host program with the arguments, in the folder, its output into the file; its process id.
pid_t start_host(const fs::path& folder, const std::vector<std::string>& arguments, const fs::path& output)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        FILE* const out = std::freopen(output.c_str(), "w", stdout);
        if (!out)
            ::_exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(DROV_HOST_PROGRAM));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(DROV_HOST_PROGRAM, argv.data());
        ::_exit(127);
    }
    return child;
}

bool wait_for_text(const fs::path& file, const std::string& text)
{
    for (int i = 0; i < WAIT_STEPS; ++i) {
        if (read_file(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

bool wait_for_exit(pid_t child, int* code)
{
    for (int i = 0; i < EXIT_WAIT_STEPS; ++i) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
}

void set_environment(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

int exit_step_command = COMMAND_EXIT_GAME;
int join_step_command = COMMAND_JOIN_GAME;

void click_step(void* data)
{
    if (launcher_main_window())
        dialog_driver_click(launcher_main_window(), *static_cast<int*>(data));
}
}  // namespace

TEST(LobbyLoopback, ASessionHostedByOneNetworkBuildIsFoundAndJoinedThroughTheLauncher)
{
    // The installation folder: the sample data and the host program under a network build's name.
    const fs::path folder = make_temp_dir();
    for (const fs::directory_entry& entry : fs::directory_iterator(host_data_folder()))
        fs::create_symlink(entry.path(), folder / entry.path().filename());
    fs::create_symlink(DROV_HOST_PROGRAM, folder / "Dronetdx");
    const uint16_t port = static_cast<uint16_t>(30000 + (::getpid() + 7919) % 20000);
    const bool backend_was_set = std::getenv("DROV_BACKEND") != nullptr;
    if (!backend_was_set)
        set_environment("DROV_BACKEND", "headless");
    set_environment("DROV_NET_PORT", std::to_string(port));
    set_environment("DROV_HOST_CLOSE_AFTER_FRAMES", std::to_string(HOST_FRAMES));
    // What the Host dialog's GO starts (the argument list its own test pins).
    const pid_t host =
        start_host(folder, {"-arr", "-kns", "-knnLoopback", "-knt0", "-anHana", "-as1", "-at5", "-am0", "-qd"},
                   folder / "host.out");
    ASSERT_GT(host, 0);
    ASSERT_TRUE(wait_for_text(folder / "host.out", "hosting session Loopback")) << read_file(folder / "host.out");

    set_environment("DROV_HOST_CLOSE_AFTER_FRAMES", std::to_string(JOINER_FRAMES));
    const std::string previous = vfs_current_folder();
    vfs_set_current_folder(vfs_windows_path(folder.c_str()).c_str());
    dplay_udp_set_port(port);
    headless_dialog_reset();
    headless_windows_reset();
    headless_queue_reset();
    std::vector<std::string> listed;
    headless_dialog_script([&](HWND d) {
        ControlState list = {};
        control_state(d, CONTROL_SESSIONS, &list);
        listed = list.items;
        dialog_driver_type(d, CONTROL_PLAYER_NAME, "Jo");
        dialog_driver_select(d, CONTROL_SESSIONS, 0);
        dialog_driver_click(d, CONTROL_GO);
        dialog_driver_click(d, IDCANCEL);
    });
    const DWORD now = GetTickCount();
    headless_script_call(now + 100, click_step, &join_step_command);
    headless_script_call(now + 200, click_step, &exit_step_command);
    EXPECT_EQ(launcher_win_main(nullptr, "-arr", SW_SHOWNORMAL), 0);
    vfs_set_current_folder(previous.c_str());
    dplay_udp_set_port(0);
    ::unsetenv("DROV_HOST_CLOSE_AFTER_FRAMES");
    ::unsetenv("DROV_NET_PORT");
    if (!backend_was_set)
        ::unsetenv("DROV_BACKEND");

    EXPECT_EQ(listed, (std::vector<std::string>{"Loopback"}));
    ASSERT_EQ(process_started().size(), 1u);
    EXPECT_EQ(process_started()[0],
              (std::vector<std::string>{"Dronetdx.exe", "-arr", "-knnLoopback", "-anJo", "-as0", "-am0"}));
    EXPECT_TRUE(wait_for_text(folder / "host.out", "player Jo joined session Loopback"))
        << read_file(folder / "host.out");
    EXPECT_TRUE(wait_for_text(folder / "host.out", "player Jo left session Loopback"))
        << read_file(folder / "host.out");
    int code = -1;
    EXPECT_TRUE(wait_for_exit(host, &code));
    EXPECT_EQ(code, 0) << read_file(folder / "host.out");
    headless_dialog_reset();
    headless_windows_reset();
    headless_queue_reset();
    resources_forget();
    process_forget_started();
    headless_msgbox_forget();
    stop_reset_for_tests();
    fs::remove_all(folder);
}
#endif
