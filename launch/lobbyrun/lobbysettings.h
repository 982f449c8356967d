// The session launcher's settings of one run: renderer, names, time limit, team and the sessions found, and the network build they start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "platform/win32/win32types.h"

constexpr size_t LOBBY_FIELD_SIZE = 32;   // holds 31 characters and the terminator
constexpr int LOBBY_TYPED_MAX = 28;       // characters read from an edit
constexpr int LOBBY_TIME_LIMIT_MAX = 20;  // minutes
constexpr int LOBBY_RENDERERS = 7;
constexpr int ARGUMENT_LIST_SIZE = 20;

struct LobbySettings {
    int renderer = 0;
    char player_name[LOBBY_FIELD_SIZE] = {};
    char session_name[LOBBY_FIELD_SIZE] = {};
    char time_text[LOBBY_FIELD_SIZE] = {};
    int minutes = 5;
    ListNode* session_names = nullptr;  // of lobby::session_name_entry, from the last browse
    HWND main_window = nullptr;
    HINSTANCE instance = nullptr;
};

LobbySettings& lobby_settings();
// Frees the session names and puts every setting back to its start value.
void lobby_settings_reset();

// The renderer index of a command line by its first four characters, compared with case; 0 when
// none matches.
int renderer_index_of(const char* command_line);
// The network build of a renderer index and the option passed on to it.
const char* network_build_program(int renderer);
const char* network_build_option(int renderer);

// Copies the text into new memory in the first empty entry of a cleared list of
// ARGUMENT_LIST_SIZE entries; a full list takes nothing.
void argv_append(const char* text, char** list);
void argv_free(char** list);
// Starts the program the list's first entry names with the whole list as its arguments and waits
// for it to end; the launcher's windows answer messages meanwhile but take no input. A program that
// cannot be started is reported in a message box.
void run_network_build(HWND dialog, char** list);
