// Keyboard state, cursor and synthesised mouse calls: the user32 input calls, with a scripted headless keyboard.
//
// The keyboard and the cursor are the backend's (platform/desktop/input_desktop.cpp,
// platform/headless/input_headless.cpp, which also keeps the script).
#include "platform/win32/input.h"

#include <cstring>

#include "platform/win32/input_backend.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"
#include "platform/win32/windowrecord.h"

namespace {
// Synthesised mouse calls become cursor warps, button changes and posted window messages, while
// keyboard and mouse-setting queries are answered from the backend and a small shared state.
// mouse_event reports the call to the backend, moves through SetCursorPos, then posts button
// messages at wherever the cursor ended up. Both paths meet in post_mouse, which addresses the
// input window and takes its key bits from GetKeyboardState. The shared state holds the mouse
// settings and the backend table, which is called without a null check.
constexpr int fresh_mouse_params[3] = {6, 10, 1};  // thresholds and acceleration, as a fresh system has them

struct InputState {
    int mouse_params[3] = {fresh_mouse_params[0], fresh_mouse_params[1], fresh_mouse_params[2]};
    const InputOps* ops = &input_desktop_ops;
};
InputState input;

// Tests only the down bit, so a key that is merely toggled on (0x01) does not count.
bool key_down(const BYTE* state, WPARAM vk) { return (state[vk] & 0x80) != 0; }

// ---- cursor ----

bool inside(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Drops the message when there is no input window or the point lies outside it. Coordinates are
// sent relative to the window's rectangle: screen x 130 with a left edge of 100 gives 30.
void post_mouse(UINT message, POINT screen)
{
    HWND const window = window_input_target();
    if (!window || !inside(window->rect, screen))
        return;
    const LPARAM position =
        MAKELPARAM(static_cast<WORD>(screen.x - window->rect.left), static_cast<WORD>(screen.y - window->rect.top));
    PostMessageA(window, message, input_mouse_key_bits(), position);
}

int clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// Absolute mouse_event coordinates (0..65535 over the desktop) back to pixels: the smallest pixel
// whose scaled value reaches the coordinate, so that pixel * 65535 / (size - 1) maps back exactly.
int absolute_to_pixel(DWORD value, int size)
{
    if (size <= 1)
        return 0;
    // For size 640, pixel 100 scales to 10255; 10255 * 639 / 65535 would truncate to 99, but
    // adding 65534 first rounds up to 100. Values above 65535 are capped, so the result never
    // passes size - 1.
    const int64_t scaled = static_cast<int64_t>(value > 65535 ? 65535 : value) * (size - 1);
    return static_cast<int>((scaled + 65534) / 65535);
}

void post_mouse_buttons(DWORD flags)
{
    constexpr struct {
        DWORD flag;
        UINT message;
        WPARAM vk;
        bool down;
    } buttons[] = {
        {MOUSEEVENTF_LEFTDOWN, WM_LBUTTONDOWN, VK_LBUTTON, true},
        {MOUSEEVENTF_LEFTUP, WM_LBUTTONUP, VK_LBUTTON, false},
        {MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONDOWN, VK_RBUTTON, true},
        {MOUSEEVENTF_RIGHTUP, WM_RBUTTONUP, VK_RBUTTON, false},
        {MOUSEEVENTF_MIDDLEDOWN, WM_MBUTTONDOWN, VK_MBUTTON, true},
        {MOUSEEVENTF_MIDDLEUP, WM_MBUTTONUP, VK_MBUTTON, false},
    };
    // One call may carry several flags; the table order puts a button's press before its release,
    // so both together make a click.
    for (const auto& button : buttons) {
        if (!(flags & button.flag))
            continue;
        // The backend hears of the button first, because post_mouse reads the key state for the
        // message's MK_ bits.
        input.ops->button(button.vk, button.down);
        post_mouse(button.message, input.ops->cursor());
    }
}
}  // namespace

void input_use_ops(const InputOps* ops) { input.ops = ops; }

// Resets the settings only; the chosen backend stays.
void input_clear() { std::memcpy(input.mouse_params, fresh_mouse_params, sizeof input.mouse_params); }

WPARAM input_mouse_key_bits()
{
    BYTE state[256];
    GetKeyboardState(state);
    WPARAM bits = 0;
    if (key_down(state, VK_LBUTTON))
        bits |= MK_LBUTTON;
    if (key_down(state, VK_RBUTTON))
        bits |= MK_RBUTTON;
    if (key_down(state, VK_MBUTTON))
        bits |= MK_MBUTTON;
    if (key_down(state, VK_SHIFT))
        bits |= MK_SHIFT;
    if (key_down(state, VK_CONTROL))
        bits |= MK_CONTROL;
    return bits;
}

BOOL GetKeyboardState(BYTE* state)
{
    if (!state)
        return FALSE;
    input.ops->keyboard_state(state);
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Keeps the point on the screen: on a 640-pixel width, x = 700 becomes 639.
    const POINT point = {clamp(x, 0, GetSystemMetrics(SM_CXSCREEN) - 1),
                         clamp(y, 0, GetSystemMetrics(SM_CYSCREEN) - 1)};
    HWND const window = window_input_target();
    input.ops->warp_cursor(window && inside(window->rect, point) ? window : nullptr, point);
    // The window system may or may not report a warp as motion; the move is always delivered here.
    post_mouse(WM_MOUSEMOVE, point);
    return TRUE;
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, uintptr_t)
{
    input.ops->mouse_event_sent(flags, dx, dy, data, input.mouse_params);
    if (flags & MOUSEEVENTF_MOVE) {
        if (flags & MOUSEEVENTF_ABSOLUTE) {
            SetCursorPos(absolute_to_pixel(dx, GetSystemMetrics(SM_CXSCREEN)),
                         absolute_to_pixel(dy, GetSystemMetrics(SM_CYSCREEN)));
        } else {
            const POINT at = input.ops->cursor();
            // Relative offsets arrive unsigned; the cast restores the sign, so 0xFFFFFFFB moves by
            // -5.
            SetCursorPos(at.x + static_cast<int32_t>(dx), at.y + static_cast<int32_t>(dy));
        }
    }
    // Buttons come after the move, so a combined call clicks at the new position.
    post_mouse_buttons(flags);
}

BOOL SystemParametersInfoA(UINT action, UINT, void* value, UINT)
{
    int* const values = static_cast<int*>(value);
    switch (action) {
    case SPI_GETMOUSE:
        // On failure the caller's three integers are left untouched.
        if (!values || !input.ops->mouse_settings_readable())
            return FALSE;
        std::memcpy(values, input.mouse_params, sizeof input.mouse_params);
        return TRUE;
    case SPI_SETMOUSE:
        if (!values)
            return FALSE;
        std::memcpy(input.mouse_params, values, sizeof input.mouse_params);
        return TRUE;
    default: return FALSE;
    }
}
