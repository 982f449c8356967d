// Windows: classes, window records with their procedures, sent messages, showing, geometry and painting state.
#pragma once

#include "platform/win32/win32types.h"

// Classes.
ATOM RegisterClassExA(const WNDCLASSEXA* window_class);
BOOL UnregisterClassA(const char* class_name, HINSTANCE instance);

// Creation sends WM_GETMINMAXINFO and WM_CREATE (a result of -1 fails the creation); WS_VISIBLE shows
// the window at once. Frames are empty on this platform: the client area is the whole window.
HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY, then forgets the window; the handle stays safe to pass (IsWindow gives FALSE).
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// Sent messages run the window procedure at once, in the caller.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The system's handling: WM_CLOSE destroys the window, WM_PAINT validates it, WM_ERASEBKGND fills
// the client area with the class brush.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LONG_PTR GetWindowLongA(HWND window, int index);
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value);

// Showing a top-level window activates it: WM_ACTIVATEAPP(1) and WM_ACTIVATE(WA_ACTIVE) are sent, then
// WM_SIZE and WM_MOVE. Minimising sends WM_ACTIVATE(WA_INACTIVE, minimised) and WM_SIZE(SIZE_MINIMIZED).
BOOL ShowWindow(HWND window, int command);
BOOL IsIconic(HWND window);
BOOL SetForegroundWindow(HWND window);
HWND SetFocus(HWND window);
HWND GetActiveWindow();

// Finds a top-level window by class (and title when given), in this process or, through the
// single-instance registry, in another one; a window of another process answers IsIconic,
// ShowWindow(SW_RESTORE) and SetForegroundWindow only.
HWND FindWindowA(const char* class_name, const char* title);

// Geometry, in screen coordinates of one virtual desktop.
int GetSystemMetrics(int index);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
// Sends WM_WINDOWPOSCHANGING (whose WINDOWPOS the procedure may change), then WM_MOVE and WM_SIZE.
BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);

// Painting state: an invalid visible window gets WM_PAINT when the queue is otherwise empty.
// InvalidateRect on no window does nothing (it never repaints the desktop).
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, const RECT* rect, void* region, UINT flags);

// Resources: every icon id loads (a placeholder icon); cursors by their ids.
HICON LoadIconA(HINSTANCE instance, const char* name);
BOOL DestroyIcon(HICON icon);
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor);  // none hides the pointer over the program's windows

// Menus: handles without a menu bar on this platform.
HMENU CreateMenu();
BOOL SetMenu(HWND window, HMENU menu);
BOOL DestroyMenu(HMENU menu);
BOOL DrawMenuBar(HWND window);

UINT RegisterWindowMessageA(const char* name);

// What a request from the desktop to end the program (an interrupt or terminate signal, the session
// ending) does: by default it closes the window that takes input (WM_CLOSE), and the program decides;
// when this is set it posts WM_QUIT, which ends every modal loop and then the program's own loop,
// whatever dialog is open, without answering the dialog.
void window_set_quit_ends_program(bool on);
bool window_quit_ends_program();
// The interrupt or terminate signal that asked the program to end (SIGINT, SIGTERM), 0 when none did
// since the last forget: a program ended by one exits with 128 + its number, as the shell tells it.
int window_quit_signal();
void window_forget_quit_signal();

// Headless backend: forget every window and class (no messages are sent).
void headless_windows_reset();
// Headless backend: the last painted client image of a window (0x00RRGGBB, rows top-down).
const uint32_t* headless_window_pixels(HWND window, int* width, int* height);
// Headless backend: the virtual desktop's size (default 1024 by 768).
void headless_set_screen_size(int width, int height);
