// Application framework: start-up, the message-pumping main loop and shut-down around the application's hooks.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

// Set just before the main loop starts; cleared when it ends and by the stop hook.
extern int32_t app_running;
// Set by the application to end the main loop after the current pass.
extern int32_t app_quit;
// The wParam of the WM_QUIT that ended message pumping (0 after a GetMessage error).
extern uint32_t app_exit_code;
extern HINSTANCE app_instance;

// The whole run of a program: start-up with the given registration function, the main loop and
// shut-down; the exit code. WinMain calls it with the application's app_register_hooks.
int app_run(int (*register_hooks)(), HINSTANCE instance, const char* command_line, int show_command);

// FindWindow with the class app_title: a window found is restored if minimised and brought to the
// foreground, and 1 is returned.
int find_running_instance();
// Gets, translates and dispatches every pending message; 1 when WM_QUIT (or an error) was met, whose
// code becomes the exit code; 0 when the queue is empty.
int dispatch_pending_messages();
// True while the window is inactive, suspended or in a menu: nothing is drawn then.
bool window_quiet();
// The stop hook registered once the graphics screen is up: tidies the screen, destroys the windows
// and posts the quit message before the fatal message is shown.
void app_stop_tidy();

// Tests only: back to the state before a run.
void app_reset_for_tests();
