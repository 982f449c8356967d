// The start-up front end: its window, eight buttons and their enable rules, and the commands that start the game and its helpers.
#pragma once

#include "platform/win32/win32types.h"

// Command ids of the buttons.
constexpr int COMMAND_INSTALL = 8001;
constexpr int COMMAND_PLAY = 8002;
constexpr int COMMAND_INSTALL_DIRECTX = 8004;
constexpr int COMMAND_EXIT = 8005;
constexpr int COMMAND_UNINSTALL = 8006;
constexpr int COMMAND_NETWORK = 8008;
constexpr int COMMAND_CHANGE_DRIVER = 8009;
constexpr int COMMAND_TROUBLESHOOTING = 8010;

constexpr int STARTUP_WIDTH = 325;
constexpr int STARTUP_HEIGHT = 545;

// Runs the front end until it quits; the quit message's code (0). Ends at once with 0 when the game
// or another front end is running. The command line is not used.
int startup_win_main(HINSTANCE instance, const char* command_line, int show_command);

// The renderer option of a driver key for the network launcher ("" when no row's key begins it).
const char* network_renderer_option(const char* key);
