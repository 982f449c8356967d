// Inside the platform layer only: the record behind a window handle and the helpers shared by its modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32types.h"

struct WindowRecord {
    std::string class_name;
    std::string title;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    RECT rect = {};  // screen coordinates; the client area is the whole window
    HBRUSH background = nullptr;
    HCURSOR cursor = nullptr;
    HMENU menu = nullptr;
    bool alive = true;
    bool visible = false;
    bool iconic = false;
    bool active = false;
    bool topmost = false;
    bool invalid = false;
    bool erase_pending = false;
    bool remote = false;           // a window of another process, found through the single-instance registry
    std::vector<uint32_t> pixels;  // client image, 0x00RRGGBB, rows top-down
    void* sdl_window = nullptr;
    uint32_t sdl_id = 0;
};

inline int window_width(const WindowRecord* window) { return window->rect.right - window->rect.left; }
inline int window_height(const WindowRecord* window) { return window->rect.bottom - window->rect.top; }

// A live window of this process.
bool window_is_live(HWND window);
// The window that takes input: the active one, else the most recently shown top-level window.
HWND window_input_target();
// The window of this process behind a window-system window id (desktop backend).
HWND window_from_sdl_id(uint32_t id);
// The first invalid visible window, for WM_PAINT.
HWND window_needing_paint();
// Activation as the window system reports it: sends WM_ACTIVATEAPP and WM_ACTIVATE on a change.
void window_set_activation(HWND window, bool active, bool minimised);
// Size and position changes reported by the window system: WM_SIZE, WM_MOVE.
void window_system_moved(HWND window, int x, int y);
void window_system_resized(HWND window, int width, int height);
void window_system_minimised(HWND window, bool minimised);
// Whether the program's pointer is hidden over its windows (SetCursor(none)).
bool window_cursor_hidden();
