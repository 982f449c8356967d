// Keyboard state, cursor and synthesised mouse calls: the user32 input calls, with a scripted headless keyboard.
#include "platform/win32/input.h"

#include <SDL.h>

#include <cstring>

#include "platform/core/backend.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"
#include "platform/win32/windowrecord.h"

namespace {
struct InputState {
    BYTE keys[256] = {};           // headless keyboard state
    POINT cursor = {0, 0};         // headless cursor, screen coordinates
    int warp_count = 0;
    std::vector<HeadlessMouseEvent> mouse_events;
    int mouse_params[3] = {6, 10, 1};  // thresholds and acceleration, as a fresh system has them
    bool fail_get_mouse = false;
};
InputState input;

// ---- key translation ----

struct KeyCode {
    SDL_Scancode scancode;
    WPARAM vk;
    BYTE scan;
    bool extended;
};

// Keys the keyboard reports by position; the punctuation keys by their places on a UK keyboard.
constexpr KeyCode key_codes[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},
    {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_GRAVE, VK_OEM_8, 0x29, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_3, 0x28, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_7, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_7, 0x2B, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_5, 0x56, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
};

// Keypad digits 1..9 then 0, and the keypad dot: the digit keys with Num Lock on, else the
// navigation keys (keypad 5 is Clear), never extended.
struct PadKey {
    SDL_Scancode scancode;
    WPARAM digit_vk;
    WPARAM navigation_vk;
    BYTE scan;
};
constexpr PadKey pad_keys[] = {
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END, 0x4F},    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN, 0x50},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT, 0x51},   {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT, 0x4B},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR, 0x4C},  {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT, 0x4D},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME, 0x47},   {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP, 0x48},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR, 0x49},  {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT, 0x52},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE, 0x53},
};

// Set-1 scan codes of the letters A..Z, of F11 and F12, and of F13..F24.
constexpr BYTE letter_scans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                   0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr BYTE high_function_scans[12] = {0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x76};

bool translate_ranges(SDL_Scancode code, WPARAM* vk, BYTE* scan)
{
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        *vk = 'A' + (code - SDL_SCANCODE_A);
        *scan = letter_scans[code - SDL_SCANCODE_A];
        return true;
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
        const int index = code - SDL_SCANCODE_1;  // 1..9 then 0
        *vk = index == 9 ? '0' : '1' + index;
        *scan = static_cast<BYTE>(0x02 + index);
        return true;
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
        *vk = VK_F1 + (code - SDL_SCANCODE_F1);
        *scan = static_cast<BYTE>(0x3B + (code - SDL_SCANCODE_F1));
        return true;
    }
    if (code == SDL_SCANCODE_F11 || code == SDL_SCANCODE_F12) {
        *vk = VK_F1 + 10 + (code - SDL_SCANCODE_F11);
        *scan = static_cast<BYTE>(0x57 + (code - SDL_SCANCODE_F11));
        return true;
    }
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24) {
        *vk = VK_F13 + (code - SDL_SCANCODE_F13);
        *scan = high_function_scans[code - SDL_SCANCODE_F13];
        return true;
    }
    return false;
}

// ---- keyboard state ----

void desktop_keyboard_state(BYTE* state)
{
    int count = 0;
    const Uint8* const keys = SDL_GetKeyboardState(&count);
    const SDL_Keymod mod = SDL_GetModState();
    const bool num_lock = (mod & KMOD_NUM) != 0;
    for (int code = 0; keys && code < count; ++code) {
        WPARAM vk = 0;
        BYTE scan = 0;
        bool extended = false;
        if (keys[code] && platform_translate_scancode(code, num_lock, &vk, &scan, &extended))
            state[vk & 0xFF] |= 0x80;
    }
    const auto side = [&](SDL_Scancode code, WPARAM vk) {
        if (keys && code < count && keys[code])
            state[vk] |= 0x80;
    };
    side(SDL_SCANCODE_LSHIFT, VK_LSHIFT);
    side(SDL_SCANCODE_RSHIFT, VK_RSHIFT);
    side(SDL_SCANCODE_LCTRL, VK_LCONTROL);
    side(SDL_SCANCODE_RCTRL, VK_RCONTROL);
    side(SDL_SCANCODE_LALT, VK_LMENU);
    side(SDL_SCANCODE_RALT, VK_RMENU);
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT))
        state[VK_LBUTTON] |= 0x80;
    if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT))
        state[VK_RBUTTON] |= 0x80;
    if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE))
        state[VK_MBUTTON] |= 0x80;
    if (mod & KMOD_CAPS)
        state[VK_CAPITAL] |= 0x01;
    if (mod & KMOD_NUM)
        state[VK_NUMLOCK] |= 0x01;
    if (mod & KMOD_SCROLL)
        state[VK_SCROLL] |= 0x01;
}

bool key_down(const BYTE* state, WPARAM vk) { return (state[vk] & 0x80) != 0; }

// The MK_ bits of a mouse message from the current key state.
WPARAM mouse_key_bits()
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

// ---- cursor ----

POINT current_cursor()
{
    if (platform_headless())
        return input.cursor;
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
}

bool inside(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

void post_mouse(UINT message, POINT screen)
{
    HWND const window = window_input_target();
    if (!window || !inside(window->rect, screen))
        return;
    const LPARAM position = MAKELPARAM(static_cast<WORD>(screen.x - window->rect.left),
                                       static_cast<WORD>(screen.y - window->rect.top));
    PostMessageA(window, message, mouse_key_bits(), position);
}

int clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// Absolute mouse_event coordinates (0..65535 over the desktop) back to pixels: the smallest pixel
// whose scaled value reaches the coordinate, so that pixel * 65535 / (size - 1) maps back exactly.
int absolute_to_pixel(DWORD value, int size)
{
    if (size <= 1)
        return 0;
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
    for (const auto& button : buttons) {
        if (!(flags & button.flag))
            continue;
        if (platform_headless())
            headless_set_key_down(static_cast<int>(button.vk), button.down);
        post_mouse(button.message, current_cursor());
    }
}

// ---- headless script ----

static_assert(sizeof(uintptr_t) >= 8, "scripted mouse events pack 48 bits into a word");

// A scripted key packed into the word a scripted call carries.
uintptr_t pack_key(int vk, BYTE scan, bool extended, bool down, bool repeat)
{
    return static_cast<uintptr_t>(vk & 0xFF) | (static_cast<uintptr_t>(scan) << 8) | (extended ? 1u << 16 : 0) |
           (down ? 1u << 17 : 0) | (repeat ? 1u << 18 : 0);
}

void set_side_key(int vk, BYTE scan, bool extended, bool down)
{
    const unsigned field = scan | (extended ? 0x100u : 0u);
    switch (vk) {
    case VK_SHIFT:
        headless_set_key_down(field == 0x2A ? VK_LSHIFT : VK_RSHIFT, down);
        break;
    case VK_CONTROL:
        headless_set_key_down(field == 0x1D ? VK_LCONTROL : VK_RCONTROL, down);
        break;
    case VK_MENU:
        headless_set_key_down(field == 0x38 ? VK_LMENU : VK_RMENU, down);
        break;
    default:
        break;
    }
}

void deliver_key(void* data)
{
    const uintptr_t packed = reinterpret_cast<uintptr_t>(data);
    const int vk = static_cast<int>(packed & 0xFF);
    const BYTE scan = static_cast<BYTE>((packed >> 8) & 0xFF);
    const bool extended = (packed & (1u << 16)) != 0;
    const bool down = (packed & (1u << 17)) != 0;
    const bool repeat = (packed & (1u << 18)) != 0;
    const bool alt_before = key_down(input.keys, VK_MENU);
    if (down && !repeat) {
        // A lock key flips its light when it goes down.
        if (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL)
            input.keys[vk] ^= 0x01;
    }
    headless_set_key_down(vk, down);
    set_side_key(vk, scan, extended, down);
    // Keys while Alt is held, Alt itself and F10 are system keys.
    const bool alt = down ? key_down(input.keys, VK_MENU) : alt_before;
    const bool system = alt || vk == static_cast<int>(VK_F10);
    LPARAM lparam = key_lparam(scan, extended, repeat, !down);
    if (alt)
        lparam |= LPARAM{1} << 29;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    if (HWND const window = window_input_target())
        PostMessageA(window, message, static_cast<WPARAM>(vk), lparam);
}

void deliver_mouse(void* data)
{
    const uintptr_t packed = reinterpret_cast<uintptr_t>(data);
    const UINT message = static_cast<UINT>(packed & 0xFFFF);
    const WORD x = static_cast<WORD>((packed >> 16) & 0xFFFF);
    const WORD y = static_cast<WORD>((packed >> 32) & 0xFFFF);
    HWND const window = window_input_target();
    if (!window)
        return;
    const WPARAM vk = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP   ? VK_LBUTTON
                      : message == WM_RBUTTONDOWN || message == WM_RBUTTONUP ? VK_RBUTTON
                      : message == WM_MBUTTONDOWN || message == WM_MBUTTONUP ? VK_MBUTTON
                                                                             : 0;
    if (vk)
        headless_set_key_down(static_cast<int>(vk),
                              message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN);
    input.cursor = {window->rect.left + static_cast<int16_t>(x), window->rect.top + static_cast<int16_t>(y)};
    PostMessageA(window, message, mouse_key_bits(), MAKELPARAM(x, y));
}
}  // namespace

bool platform_translate_scancode(int scancode, bool num_lock, WPARAM* vk, BYTE* scan, bool* extended)
{
    const SDL_Scancode code = static_cast<SDL_Scancode>(scancode);
    *extended = false;
    if (translate_ranges(code, vk, scan))
        return true;
    for (const PadKey& key : pad_keys) {
        if (key.scancode == code) {
            *vk = num_lock ? key.digit_vk : key.navigation_vk;
            *scan = key.scan;
            return true;
        }
    }
    for (const KeyCode& key : key_codes) {
        if (key.scancode == code) {
            *vk = key.vk;
            *scan = key.scan;
            *extended = key.extended;
            return true;
        }
    }
    return false;
}

BOOL GetKeyboardState(BYTE* state)
{
    if (!state)
        return FALSE;
    if (platform_headless()) {
        std::memcpy(state, input.keys, sizeof input.keys);
        return TRUE;
    }
    std::memset(state, 0, 256);
    desktop_keyboard_state(state);
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    const POINT point = {clamp(x, 0, GetSystemMetrics(SM_CXSCREEN) - 1), clamp(y, 0, GetSystemMetrics(SM_CYSCREEN) - 1)};
    input.cursor = point;
    ++input.warp_count;
    HWND const window = window_input_target();
    if (!platform_headless()) {
        SDL_Window* const sdl_window = window ? static_cast<SDL_Window*>(window->sdl_window) : nullptr;
        if (sdl_window && inside(window->rect, point))
            SDL_WarpMouseInWindow(sdl_window, point.x - window->rect.left, point.y - window->rect.top);
        else if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_WarpMouseGlobal(point.x, point.y);
    }
    // The window system may or may not report a warp as motion; the move is always delivered here.
    post_mouse(WM_MOUSEMOVE, point);
    return TRUE;
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, uintptr_t)
{
    if (platform_headless()) {
        HeadlessMouseEvent event = {flags, dx, dy, data, {}};
        std::memcpy(event.accel, input.mouse_params, sizeof event.accel);
        input.mouse_events.push_back(event);
    }
    if (flags & MOUSEEVENTF_MOVE) {
        if (flags & MOUSEEVENTF_ABSOLUTE) {
            SetCursorPos(absolute_to_pixel(dx, GetSystemMetrics(SM_CXSCREEN)),
                         absolute_to_pixel(dy, GetSystemMetrics(SM_CYSCREEN)));
        } else {
            const POINT at = current_cursor();
            SetCursorPos(at.x + static_cast<int32_t>(dx), at.y + static_cast<int32_t>(dy));
        }
    }
    post_mouse_buttons(flags);
}

BOOL SystemParametersInfoA(UINT action, UINT, void* value, UINT)
{
    int* const values = static_cast<int*>(value);
    switch (action) {
    case SPI_GETMOUSE:
        if (!values || (platform_headless() && input.fail_get_mouse))
            return FALSE;
        std::memcpy(values, input.mouse_params, sizeof input.mouse_params);
        return TRUE;
    case SPI_SETMOUSE:
        if (!values)
            return FALSE;
        std::memcpy(input.mouse_params, values, sizeof input.mouse_params);
        return TRUE;
    default:
        return FALSE;
    }
}

void headless_set_key_down(int vk, bool down)
{
    if (vk < 0 || vk > 255)
        return;
    input.keys[vk] = static_cast<BYTE>(down ? (input.keys[vk] | 0x80) : (input.keys[vk] & ~0x80));
}

void headless_set_key_toggled(int vk, bool on)
{
    if (vk < 0 || vk > 255)
        return;
    input.keys[vk] = static_cast<BYTE>(on ? (input.keys[vk] | 0x01) : (input.keys[vk] & ~0x01));
}

void headless_script_key(DWORD at_ms, int vk, BYTE scan, bool extended, bool down, bool repeat)
{
    headless_script_call(at_ms, deliver_key, reinterpret_cast<void*>(pack_key(vk, scan, extended, down, repeat)));
}

void headless_script_char(DWORD at_ms, BYTE character) { headless_script_message(at_ms, WM_CHAR, character, 1); }

void headless_script_mouse(DWORD at_ms, UINT message, int x, int y)
{
    const uintptr_t packed = (message & 0xFFFFu) | (static_cast<uintptr_t>(static_cast<WORD>(x)) << 16) |
                             (static_cast<uintptr_t>(static_cast<WORD>(y)) << 32);
    headless_script_call(at_ms, deliver_mouse, reinterpret_cast<void*>(packed));
}

POINT headless_cursor_position() { return input.cursor; }

int headless_cursor_warp_count() { return input.warp_count; }

const std::vector<HeadlessMouseEvent>& headless_mouse_events() { return input.mouse_events; }

void headless_fail_get_mouse(bool fail) { input.fail_get_mouse = fail; }

void headless_input_reset() { input = InputState{}; }
