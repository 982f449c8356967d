// The main window: its procedure (activation, suspend and resume, menu loops, painting) and its life.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

extern HWND main_hwnd;           // the main window, or the subclassed host_window; none once destroyed
extern RECT client_screen_rect;  // the client area on the screen (the whole screen in full-screen mode)
extern int32_t app_active;       // 0 until the main window is created
extern int32_t app_suspended;
extern int32_t app_menu_mode;
extern int32_t suspend_depth;
extern int32_t cursor_hidden;
extern int32_t screen_restore_pending;

int create_main_window(HINSTANCE instance, int show_command);
LRESULT main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The handling every message ends in: the input modules, message_hook, WM_CLOSE swallowed, then
// the host window's own procedure or the system's.
LRESULT app_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void destroy_main_window(HINSTANCE instance);
void repaint_main_window();
void set_menu_mode(int on);
void destroy_app_menus();
void redraw_menu_bar();

// Where the main window's pictures go: the client rectangle, or in full-screen mode during a menu
// loop the whole window placed so that the client origin stays at (0, 0).
RECT main_window_paint_rect();

// Tests only: back to the state before a run.
void main_window_reset_for_tests();
