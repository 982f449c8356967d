// Desktop form of the input calls (platform/win32/input): the window system's keyboard and mouse through
// SDL, and its key codes as virtual keys.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/win32/input_backend.h"
#include "platform/win32/windowrecord.h"

namespace {
// ---- key translation ----

struct KeyCode {
    SDL_Scancode scancode;
    WPARAM vk;
    BYTE scan;
    bool extended;
};

// Keys the keyboard reports by position. A punctuation key takes the virtual key of its place on a UK
// keyboard only when its layout puts none of the characters named below on it.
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

// The punctuation keys by the character the keyboard's own layout puts on them, as the window system
// names them: on a US keyboard the key above Enter is \ (BackSlash), on a UK one the key beside Enter is
// # (Hash) and \ is the extra key beside the left Shift. The scan code stays the key's place.
struct LayoutKey {
    SDL_Keycode keycode;
    WPARAM vk;
};
constexpr LayoutKey layout_keys[] = {
    {SDLK_SEMICOLON, VK_OEM_1},    {SDLK_EQUALS, VK_OEM_PLUS},   {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},    {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},
    {SDLK_QUOTE, VK_OEM_3},        {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_HASH, VK_OEM_7},        {SDLK_BACKQUOTE, VK_OEM_8},
};

// The places of the punctuation keys: only these follow the layout; letters and digits keep their
// places.
constexpr SDL_Scancode punctuation_places[] = {
    SDL_SCANCODE_GRAVE,          SDL_SCANCODE_MINUS,     SDL_SCANCODE_EQUALS,    SDL_SCANCODE_LEFTBRACKET,
    SDL_SCANCODE_RIGHTBRACKET,   SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_SEMICOLON,
    SDL_SCANCODE_APOSTROPHE,     SDL_SCANCODE_COMMA,     SDL_SCANCODE_PERIOD,    SDL_SCANCODE_SLASH,
    SDL_SCANCODE_NONUSBACKSLASH,
};

bool layout_key(SDL_Scancode code, SDL_Keycode keycode, WPARAM* vk)
{
    if (std::find(std::begin(punctuation_places), std::end(punctuation_places), code) == std::end(punctuation_places))
        return false;
    for (const LayoutKey& key : layout_keys) {
        if (key.keycode == keycode) {
            *vk = key.vk;
            return true;
        }
    }
    return false;
}

// Keypad digits 1..9 then 0, and the keypad dot: the digit keys with Num Lock on, else the
// navigation keys (keypad 5 is Clear), never extended.
struct PadKey {
    SDL_Scancode scancode;
    WPARAM digit_vk;
    WPARAM navigation_vk;
    BYTE scan;
};
constexpr PadKey pad_keys[] = {
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END, 0x4F},     {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN, 0x50},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT, 0x51},    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT, 0x4B},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR, 0x4C},   {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT, 0x4D},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME, 0x47},    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP, 0x48},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR, 0x49},   {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT, 0x52},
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

void keyboard_state(BYTE* state)
{
    std::memset(state, 0, 256);
    int count = 0;
    const Uint8* const keys = SDL_GetKeyboardState(&count);
    const SDL_Keymod mod = SDL_GetModState();
    const bool num_lock = (mod & KMOD_NUM) != 0;
    for (int code = 0; keys && code < count; ++code) {
        WPARAM vk = 0;
        BYTE scan = 0;
        bool extended = false;
        if (keys[code] && platform_translate_key(code, SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code)),
                                                 num_lock, &vk, &scan, &extended))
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

// ---- cursor ----

POINT cursor()
{
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
}

void warp_cursor(HWND window, POINT point)
{
    SDL_Window* const sdl_window = window ? static_cast<SDL_Window*>(window->sdl_window) : nullptr;
    if (sdl_window)
        SDL_WarpMouseInWindow(sdl_window, point.x - window->rect.left, point.y - window->rect.top);
    else if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_WarpMouseGlobal(point.x, point.y);
}

// ---- synthesised mouse calls ----

// The window system keeps the buttons' state itself, and no log of the calls is kept.
void button(WPARAM, bool) {}

void mouse_event_sent(DWORD, DWORD, DWORD, DWORD, const int*) {}

bool mouse_settings_readable() { return true; }
}  // namespace

extern const InputOps input_desktop_ops = {keyboard_state, cursor,           warp_cursor,
                                           button,         mouse_event_sent, mouse_settings_readable};

bool platform_translate_key(int scancode, int keycode, bool num_lock, WPARAM* vk, BYTE* scan, bool* extended)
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
            layout_key(code, static_cast<SDL_Keycode>(keycode), vk);
            return true;
        }
    }
    return false;
}
