// Keyboard state, cursor and synthesised mouse calls: the user32 input calls, with a scripted headless keyboard.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/win32types.h"

// Virtual keys beyond the ones the window code names.
constexpr WPARAM VK_LBUTTON = 0x01;
constexpr WPARAM VK_RBUTTON = 0x02;
constexpr WPARAM VK_CANCEL = 0x03;
constexpr WPARAM VK_MBUTTON = 0x04;
constexpr WPARAM VK_CLEAR = 0x0C;
constexpr WPARAM VK_PAUSE = 0x13;
constexpr WPARAM VK_CAPITAL = 0x14;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_SNAPSHOT = 0x2C;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_LWIN = 0x5B;
constexpr WPARAM VK_RWIN = 0x5C;
constexpr WPARAM VK_APPS = 0x5D;
constexpr WPARAM VK_NUMPAD0 = 0x60;
constexpr WPARAM VK_MULTIPLY = 0x6A;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_DECIMAL = 0x6E;
constexpr WPARAM VK_DIVIDE = 0x6F;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_F10 = 0x79;
constexpr WPARAM VK_F13 = 0x7C;
constexpr WPARAM VK_NUMLOCK = 0x90;
constexpr WPARAM VK_SCROLL = 0x91;
constexpr WPARAM VK_LSHIFT = 0xA0;
constexpr WPARAM VK_RSHIFT = 0xA1;
constexpr WPARAM VK_LCONTROL = 0xA2;
constexpr WPARAM VK_RCONTROL = 0xA3;
constexpr WPARAM VK_LMENU = 0xA4;
constexpr WPARAM VK_RMENU = 0xA5;
constexpr WPARAM VK_OEM_1 = 0xBA;
constexpr WPARAM VK_OEM_PLUS = 0xBB;
constexpr WPARAM VK_OEM_COMMA = 0xBC;
constexpr WPARAM VK_OEM_MINUS = 0xBD;
constexpr WPARAM VK_OEM_PERIOD = 0xBE;
constexpr WPARAM VK_OEM_2 = 0xBF;
constexpr WPARAM VK_OEM_3 = 0xC0;
constexpr WPARAM VK_OEM_4 = 0xDB;
constexpr WPARAM VK_OEM_5 = 0xDC;
constexpr WPARAM VK_OEM_6 = 0xDD;
constexpr WPARAM VK_OEM_7 = 0xDE;
constexpr WPARAM VK_OEM_8 = 0xDF;

// Key-message lParam fields: repeat count (bits 0-15), set-1 scan code (16-23), extended key (24),
// Alt held (29), previous key state (30: set on auto-repeat and key-up), transition (31: key-up).
constexpr LPARAM key_lparam(BYTE scan, bool extended, bool repeat, bool up)
{
    LPARAM value = 1 | (static_cast<LPARAM>(scan) << 16) | (extended ? (LPARAM{1} << 24) : 0);
    if (repeat || up)
        value |= LPARAM{1} << 30;
    if (up)
        value |= static_cast<LPARAM>(static_cast<DWORD>(1u << 31));
    return value;
}

// mouse_event flags and SystemParametersInfoA actions.
constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;
constexpr DWORD MOUSEEVENTF_MIDDLEDOWN = 0x0020;
constexpr DWORD MOUSEEVENTF_MIDDLEUP = 0x0040;
constexpr DWORD MOUSEEVENTF_WHEEL = 0x0800;
constexpr DWORD MOUSEEVENTF_ABSOLUTE = 0x8000;
constexpr UINT SPI_GETMOUSE = 0x0003;
constexpr UINT SPI_SETMOUSE = 0x0004;

// The 256 key bytes: bit 0x80 down (mouse buttons 1, 2 and 4 and the left and right Shift, Control
// and Alt codes included), bit 0x01 of Caps Lock, Num Lock and Scroll Lock their toggle state.
BOOL GetKeyboardState(BYTE* state);
// Puts the cursor at a screen position; the window under it then gets WM_MOUSEMOVE at that point,
// as a real cursor move would give it.
BOOL SetCursorPos(int x, int y);
// Synthesised mouse input: moves (relative, or absolute in 0..65535 over the desktop) go through
// SetCursorPos; button flags post the button messages at the cursor.
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, uintptr_t extra_info);
// Only the get-mouse and set-mouse actions (three integers: thresholds and acceleration); they keep
// the values without changing the system's pointer behaviour.
BOOL SystemParametersInfoA(UINT action, UINT param, void* value, UINT update);

// Platform layer only: the window system's key (its place, and the key code the keyboard's layout
// gives it) as a virtual key, set-1 scan code and extended bit. The punctuation keys take their virtual
// keys from the layout's character, every other key from its place. Keypad keys give their navigation
// keys while Num Lock is off. False for keys without a code.
bool platform_translate_key(int scancode, int keycode, bool num_lock, WPARAM* vk, BYTE* scan, bool* extended);

// ---- Headless backend ----
// The keyboard state GetKeyboardState reports.
void headless_set_key_down(int vk, bool down);
void headless_set_key_toggled(int vk, bool on);
// A key message at a virtual time: when it is delivered the key state changes with it (for Shift,
// Control and Alt the left or right code by the scan code too) and WM_KEYDOWN/WM_KEYUP (or the
// system-key messages when Alt is down or the key is F10) reaches the input window.
void headless_script_key(DWORD at_ms, int vk, BYTE scan, bool extended, bool down, bool repeat = false);
// A character message (WM_CHAR) at a virtual time.
void headless_script_char(DWORD at_ms, BYTE character);
// A mouse message with client coordinates at a virtual time.
void headless_script_mouse(DWORD at_ms, UINT message, int x, int y);

struct HeadlessMouseEvent {
    DWORD flags, dx, dy, data;
    int accel[3];  // the acceleration setting while the event was sent
};
// Where the cursor is, and the cursor and mouse calls made since the last reset.
POINT headless_cursor_position();
int headless_cursor_warp_count();
const std::vector<HeadlessMouseEvent>& headless_mouse_events();
// Makes the get-mouse action fail (its three integers then read as zeros in the callers).
void headless_fail_get_mouse(bool fail);
void headless_input_reset();
