// The session launcher's settings of one run: renderer, names, time limit, team and the sessions found, and the network build they start.
#include "launch/lobbyrun/lobbysettings.h"

#include <cstring>
#include <iterator>

#include "engine/base/memory.h"
#include "launch/lobbyrun/netbrowse.h"
#include "platform/dialog/controls.h"
#include "platform/win32/msgbox.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/process.h"
#include "platform/win32/window.h"

namespace {
LobbySettings settings;

struct RendererRow {
    const char* command_option;
    int index;
};

// The order in which the command line is compared.
constexpr RendererRow RENDERER_OPTIONS[] = {
    {"-ar1", 2}, {"-ar2", 3}, {"-arm", 1}, {"-arr", 0}, {"-ar3", 4}, {"-ark", 5}, {"-arp", 6},
};
constexpr size_t RENDERER_OPTION_LENGTH = 4;

struct NetworkBuild {
    const char* program;
    const char* option;
};

constexpr NetworkBuild NETWORK_BUILDS[LOBBY_RENDERERS] = {
    {"Dronetdx.exe", "-arr"}, {"Dronetdx.exe", "-arm"}, {"Dronetdx.exe", "-ar1"}, {"Dronetdx.exe", "-ar2"},
    {"Dronetfx.exe", "-ar3"}, {"Dronetk6.exe", "-ark"}, {"Dronetsw.exe", "-arp"},
};

// The window classes of the programs a network build may be: the game, and the engine's host program
// that stands in for it. Each runs once per desktop: a second one started beside it ends at once.
constexpr const char* NETWORK_BUILD_CLASSES[] = {"Drovanthe", "Drov Host"};

constexpr int WAIT_STEP_MS = 20;
constexpr char START_FAILED_CAPTION[] = "Network Game Launcher";
constexpr char START_FAILED_TEXT[] = "Unable to start the network game ";
constexpr char RUNNING_TEXT[] =
    " is already running on this desktop, and a second network game cannot run beside it: it would end at "
    "once. To host and join on one machine, start the second launcher on another display (an X server of its "
    "own, named by DISPLAY).";

// The class of a network build already running on this desktop, or none.
const char* running_network_build()
{
    for (const char* const class_name : NETWORK_BUILD_CLASSES)
        if (FindWindowA(class_name, nullptr))
            return class_name;
    return nullptr;
}

const NetworkBuild& build_of(int renderer)
{
    return NETWORK_BUILDS[renderer >= 0 && renderer < LOBBY_RENDERERS ? renderer : 0];
}

// Answers the window system while the network build runs; a quit request is kept for afterwards.
void pump_messages(bool* quit, int* quit_code)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            *quit = true;
            *quit_code = static_cast<int>(msg.wParam);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
}  // namespace

LobbySettings& lobby_settings() { return settings; }

void lobby_settings_reset()
{
    lobby::free_session_names(settings.session_names);
    settings = LobbySettings{};
}

int renderer_index_of(const char* command_line)
{
    if (!command_line)
        return 0;
    for (const RendererRow& row : RENDERER_OPTIONS)
        if (std::strncmp(command_line, row.command_option, RENDERER_OPTION_LENGTH) == 0)
            return row.index;
    return 0;
}

const char* network_build_program(int renderer) { return build_of(renderer).program; }

const char* network_build_option(int renderer) { return build_of(renderer).option; }

void argv_append(const char* text, char** list)
{
    for (int i = 0; i < ARGUMENT_LIST_SIZE; ++i) {
        if (list[i])
            continue;
        const size_t size = std::strlen(text) + 1;
        list[i] = static_cast<char*>(block_alloc_sized(size));
        if (list[i])
            std::memcpy(list[i], text, size);
        return;
    }
}

void argv_free(char** list)
{
    for (int i = 0; i < ARGUMENT_LIST_SIZE; ++i) {
        if (list[i])
            block_free_sized(list[i]);
        list[i] = nullptr;
    }
}

void run_network_build(HWND dialog, char** list)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < ARGUMENT_LIST_SIZE && list[i]; ++i)
        arguments.emplace_back(list[i]);
    // The build would end at once, its reason on its error output only: the player is told here instead.
    if (const char* const running = running_network_build()) {
        std::string text = running;
        text.append(RUNNING_TEXT, sizeof RUNNING_TEXT - 1);
        MessageBoxA(dialog, text.c_str(), START_FAILED_CAPTION, MB_ICONHAND | MB_OK);
        return;
    }
    ProcessId child = 0;
    if (process_start_waitable(arguments, &child) < 32) {
        const std::string text = START_FAILED_TEXT + (arguments.empty() ? std::string() : arguments[0]);
        MessageBoxA(dialog, text.c_str(), START_FAILED_CAPTION, MB_ICONHAND | MB_OK);
        return;
    }
    EnableWindow(dialog, FALSE);
    if (settings.main_window)
        EnableWindow(settings.main_window, FALSE);
    bool quit = false;
    int quit_code = 0;
    while (!process_wait(child, WAIT_STEP_MS, nullptr))
        pump_messages(&quit, &quit_code);
    EnableWindow(dialog, TRUE);
    if (settings.main_window)
        EnableWindow(settings.main_window, TRUE);
    if (quit)
        PostQuitMessage(quit_code);
}
