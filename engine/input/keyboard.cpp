// Keyboard: key messages into virtual buttons with left and right modifier variants, lock lights, and a queue of typed characters.
#include "engine/input/keyboard.h"

#include "engine/input/vbutton.h"
#include "platform/win32/input.h"

namespace {
struct KeyboardState {
    bool initialised = false;
    uint8_t queue[KBD_QUEUE_SIZE] = {};
    int count = 0;
    int read = 0;
    int write = 0;
    KbdCharHook hook = nullptr;
};
KeyboardState kbd;

constexpr LPARAM repeat_bit = LPARAM{1} << 30;

// The 9-bit scan-code field: the scan code and the extended-key bit.
unsigned scan_field(LPARAM lparam) { return static_cast<unsigned>((lparam >> 16) & 0x1FF); }

// The left/right or main/keypad button of a key, or -1 for keys without variants.
int variant_button(int key, unsigned field)
{
    switch (key) {
    case VK_RETURN: return field == 0x1C ? VBUTTON_MAIN_ENTER : VBUTTON_PAD_ENTER;
    case VK_SHIFT: return field == 0x2A ? static_cast<int>(VK_LSHIFT) : static_cast<int>(VK_RSHIFT);
    case VK_CONTROL: return field == 0x1D ? static_cast<int>(VK_LCONTROL) : static_cast<int>(VK_RCONTROL);
    case VK_MENU: return field == 0x38 ? static_cast<int>(VK_LMENU) : static_cast<int>(VK_RMENU);
    default: return -1;
    }
}

int lock_button(int key)
{
    switch (key) {
    case VK_CAPITAL: return VBUTTON_CAPS_TOGGLE;
    case VK_NUMLOCK: return VBUTTON_NUM_TOGGLE;
    case VK_SCROLL: return VBUTTON_SCROLL_TOGGLE;
    default: return -1;
    }
}

void queue_char(int character)
{
    if (kbd.count < KBD_QUEUE_SIZE) {
        kbd.queue[kbd.write] = static_cast<uint8_t>(character);
        kbd.write = (kbd.write + 1) % KBD_QUEUE_SIZE;
        ++kbd.count;
    }
    if (kbd.hook)
        kbd.hook(character);
}
}  // namespace

int keyboard_init()
{
    kbd_flush_chars();
    kbd.initialised = true;
    return 1;
}

void keyboard_tidyup()
{
    kbd_flush_chars();
    kbd.hook = nullptr;
    kbd.initialised = false;
}

void keyboard_window_message(UINT message, WPARAM wparam, LPARAM lparam)
{
    // The system-key messages carry Alt, F10 and every key pressed while Alt is down; they count as
    // key presses too, or no binding with Alt (Alt+X, quit) could ever fire.
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!(lparam & repeat_bit))
            keyboard_key_event(static_cast<int>(wparam), 1, lparam);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP: keyboard_key_event(static_cast<int>(wparam), 0, lparam); break;
    case WM_CHAR: queue_char(static_cast<int>(wparam & 0xFF)); break;
    default: break;
    }
}

void keyboard_key_event(int key, int down, LPARAM lparam)
{
    if (key < 0 || key > 255)
        return;
    const int variant = variant_button(key, scan_field(lparam));
    if (variant >= 0)
        vbutton_set_state(variant, down);
    const int lock = lock_button(key);
    if (lock >= 0 && down)
        vbutton_set_state(lock, !vbutton_state(lock));
    vbutton_set_state(key, down);
}

void keyboard_sync()
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // Button 0 stands for "always down" and has no key behind it.
    for (int key = 1; key < 256; ++key)
        if (vbutton_state(key) && !(keys[key] & 0x80))
            vbutton_set_state(key, 0);
    const struct {
        int button;
        WPARAM key;
    } locks[] = {
        {VBUTTON_CAPS_TOGGLE, VK_CAPITAL}, {VBUTTON_NUM_TOGGLE, VK_NUMLOCK}, {VBUTTON_SCROLL_TOGGLE, VK_SCROLL}};
    for (const auto& lock : locks) {
        const int light = keys[lock.key] & 0x01;
        if (vbutton_state(lock.button) != light)
            vbutton_set_state(lock.button, light);
    }
}

int kbd_get_char()
{
    if (kbd.count == 0)
        return -1;
    const int character = kbd.queue[kbd.read];
    kbd.read = (kbd.read + 1) % KBD_QUEUE_SIZE;
    --kbd.count;
    return character;
}

void kbd_flush_chars()
{
    kbd.count = 0;
    kbd.read = 0;
    kbd.write = 0;
}

KbdCharHook kbd_set_char_hook(KbdCharHook hook)
{
    const KbdCharHook previous = kbd.hook;
    kbd.hook = hook;
    return previous;
}
