// The program's entry point and the application's registration function that it calls first.
#pragma once

#include "platform/win32/win32types.h"

// Provided by the application: fills app_hooks (title, hooks); 0 ends the program at once.
int app_register_hooks();

// The process entry: runs the framework with app_register_hooks; the show command goes to the main window.
int WinMain(HINSTANCE instance, HINSTANCE previous_instance, const char* command_line, int show_command);
