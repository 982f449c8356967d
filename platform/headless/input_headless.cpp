// Headless form of the input calls (platform/win32/input): a keyboard state and a cursor that tests set
// and scripts change, and a log of the synthesised mouse calls.
#include <cstring>
#include <vector>

#include "platform/win32/input_backend.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"
#include "platform/win32/windowrecord.h"

namespace {
struct HeadlessInputState {
    BYTE keys[256] = {};
    POINT cursor = {0, 0};  // screen coordinates
    int warp_count = 0;
    std::vector<HeadlessMouseEvent> mouse_events;
    bool fail_get_mouse = false;
};
HeadlessInputState headless_input;

bool key_down(const BYTE* state, WPARAM vk) { return (state[vk] & 0x80) != 0; }

void keyboard_state(BYTE* state) { std::memcpy(state, headless_input.keys, sizeof headless_input.keys); }

POINT cursor() { return headless_input.cursor; }

void warp_cursor(HWND, POINT point)
{
    headless_input.cursor = point;
    ++headless_input.warp_count;
}

void button(WPARAM vk, bool down) { headless_set_key_down(static_cast<int>(vk), down); }

void mouse_event_sent(DWORD flags, DWORD dx, DWORD dy, DWORD data, const int accel[3])
{
    HeadlessMouseEvent event = {flags, dx, dy, data, {}};
    std::memcpy(event.accel, accel, sizeof event.accel);
    headless_input.mouse_events.push_back(event);
}

bool mouse_settings_readable() { return !headless_input.fail_get_mouse; }

// ---- script ----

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
    case VK_SHIFT: headless_set_key_down(field == 0x2A ? VK_LSHIFT : VK_RSHIFT, down); break;
    case VK_CONTROL: headless_set_key_down(field == 0x1D ? VK_LCONTROL : VK_RCONTROL, down); break;
    case VK_MENU: headless_set_key_down(field == 0x38 ? VK_LMENU : VK_RMENU, down); break;
    default: break;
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
    const bool alt_before = key_down(headless_input.keys, VK_MENU);
    if (down && !repeat) {
        // A lock key flips its light when it goes down.
        if (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL)
            headless_input.keys[vk] ^= 0x01;
    }
    headless_set_key_down(vk, down);
    set_side_key(vk, scan, extended, down);
    // Keys while Alt is held, Alt itself and F10 are system keys.
    const bool alt = down ? key_down(headless_input.keys, VK_MENU) : alt_before;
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
    headless_input.cursor = {window->rect.left + static_cast<int16_t>(x), window->rect.top + static_cast<int16_t>(y)};
    PostMessageA(window, message, input_mouse_key_bits(), MAKELPARAM(x, y));
}
}  // namespace

extern const InputOps input_headless_ops = {keyboard_state, cursor,           warp_cursor,
                                            button,         mouse_event_sent, mouse_settings_readable};

void headless_set_key_down(int vk, bool down)
{
    if (vk < 0 || vk > 255)
        return;
    BYTE& key = headless_input.keys[vk];
    key = static_cast<BYTE>(down ? (key | 0x80) : (key & ~0x80));
}

void headless_set_key_toggled(int vk, bool on)
{
    if (vk < 0 || vk > 255)
        return;
    BYTE& key = headless_input.keys[vk];
    key = static_cast<BYTE>(on ? (key | 0x01) : (key & ~0x01));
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

POINT headless_cursor_position() { return headless_input.cursor; }

int headless_cursor_warp_count() { return headless_input.warp_count; }

const std::vector<HeadlessMouseEvent>& headless_mouse_events() { return headless_input.mouse_events; }

void headless_fail_get_mouse(bool fail) { headless_input.fail_get_mouse = fail; }

void headless_input_reset()
{
    headless_input = HeadlessInputState{};
    input_clear();
}
