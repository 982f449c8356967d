// The session launcher: its window with Host Game, Join Game and Exit Game, and its start.
#pragma once

#include "platform/win32/win32types.h"

constexpr int COMMAND_HOST_GAME = 8001;
constexpr int COMMAND_JOIN_GAME = 8002;
constexpr int COMMAND_EXIT_GAME = 8010;
constexpr int LAUNCHER_WIDTH = 315;
constexpr int LAUNCHER_HEIGHT = 410;

// The application identifier of the game's sessions.
extern const GUID LOBBY_APPLICATION_GUID;  // {498CB684-EA8A-11D1-8389-0060082C6AA2}

// Runs the launcher until it quits; the quit message's code. The command line's first four
// characters choose the renderer.
int launcher_win_main(HINSTANCE instance, const char* command_line, int show_command);
// The main window while it exists.
HWND launcher_main_window();
