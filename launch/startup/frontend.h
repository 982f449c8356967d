// The start-up front end's shared pieces: its window and instance, error boxes, centring and button making.
#pragma once

#include <string>

#include "platform/win32/win32types.h"

// The main window (none before it is made and after it is gone) and the program instance.
HWND startup_main_window();
void startup_set_main_window(HWND window);
HINSTANCE startup_instance();
void startup_set_instance(HINSTANCE instance);

// Error boxes: kind 5 is the CD text, any other kind the installation text; a detail (which file or
// folder, and what is wrong with it) follows the text after an empty line.
constexpr int ERROR_BOX_CD = 5;
constexpr int ERROR_BOX_INSTALLATION = 3;
void startup_error_box(int kind, const std::string& detail = {});
// A folder or file of the installation by its Windows name and, when it differs, the host path it stands
// for: "C:\games\drov (/games/drov)".
std::string startup_shown_name(const std::string& windows_name);
// Why a program could not be started, after process_start's result (below 32).
const char* startup_start_failure(unsigned result);

// Where a window of the given size is centred in an area: ((area - size - 1) / 2) per axis,
// truncating toward zero.
POINT centred_position(int area_width, int area_height, const RECT& window);
// Moves a top-level window to the centre of the screen without changing its size or Z order.
void center_window(HWND window);
// A control with a text of the string table, as a child of parent; the id is the command id.
HWND create_text_button(const char* class_name, int text_id, DWORD style, int x, int y, int width, int height,
                        HWND parent, int command_id, HINSTANCE instance, void* parameter);
// The text of a string of the string table.
const char* startup_text(int id);
