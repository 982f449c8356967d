// Mouse: button messages into virtual buttons, every mouse message to the GUI's hook, and a relative mode for steering.
#include "engine/input/mouse.h"

#include "engine/app/mainwindow.h"
#include "engine/app/screenconfig.h"
#include "engine/input/vbutton.h"
#include "platform/win32/input.h"
#include "platform/win32/window.h"

namespace {
// Turns window messages into virtual buttons, hook calls and steering movement. Activation, move
// and size messages keep the active flag and the client rectangle current, and the rest of the
// code relies on both. While the window is active, mouse messages go to the hook in normal mode;
// in relative mode moves are measured from the client centre instead. mouse_update then publishes
// that offset as the movement and puts the cursor back, and mouse_get_delta hands it out once.
// mouse_send_event works the other way and injects events into the system.
struct MouseState {
    bool initialised = false;
    bool relative = false;
    bool active = false;
    RECT client = {};     // the main window's client area on the screen
    POINT offset = {};    // the cursor's last push from the client centre
    POINT movement = {};  // of the last update
    MouseMessageHook hook = nullptr;
};
MouseState mouse;

POINT client_centre()
{
    return {(mouse.client.left + mouse.client.right) / 2, (mouse.client.top + mouse.client.bottom) / 2};
}

void recentre()
{
    const POINT centre = client_centre();
    SetCursorPos(centre.x, centre.y);
}

// Screen and client positions can be negative, for instance on a monitor left of the primary one:
// the word 0xFFF6 has to read as -10, not 65526.
int16_t signed_low(LPARAM lparam) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lparam))); }
int16_t signed_high(LPARAM lparam) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lparam))); }

// The virtual button of a button message and whether it goes down; 0 for other messages.
int button_of(UINT message, int* down)
{
    // A window that receives double clicks gets the DBLCLK message in place of the second DOWN, so
    // it has to count as a press. The results 1, 2 and 4 are the Windows key codes of the buttons.
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: *down = 1; return 1;
    case WM_LBUTTONUP: *down = 0; return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: *down = 1; return 2;
    case WM_RBUTTONUP: *down = 0; return 2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: *down = 1; return 4;
    case WM_MBUTTONUP: *down = 0; return 4;
    default: return 0;
    }
}

void relative_move(LPARAM lparam)
{
    POINT at = {signed_low(lparam), signed_high(lparam)};
    ClientToScreen(main_hwnd, &at);
    const POINT centre = client_centre();
    // The offset is replaced, not summed, as the cursor itself stays displaced until mouse_update
    // recentres it. With the centre at (400, 300), a cursor at (412, 295) gives (12, -5).
    mouse.offset = {at.x - centre.x, at.y - centre.y};
    SetCursor(nullptr);
}

uint32_t modifier_bits()
{
    // The bits come from the virtual buttons, not from the message's wparam, so they agree with
    // what button bindings see.
    uint32_t bits = 0;
    if (vbutton_state(VK_SHIFT))
        bits |= MOUSE_MOD_SHIFT;
    if (vbutton_state(VK_CONTROL))
        bits |= MOUSE_MOD_CONTROL;
    if (vbutton_state(VK_MENU))
        bits |= MOUSE_MOD_ALT;
    if (vbutton_state(1))
        bits |= MOUSE_MOD_LEFT;
    if (vbutton_state(2))
        bits |= MOUSE_MOD_RIGHT;
    if (vbutton_state(4))
        bits |= MOUSE_MOD_MIDDLE;
    return bits;
}

int32_t clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

// A pixel position as the 0..65535 of absolute mouse events.
int32_t scale_to_absolute(int32_t position, int32_t size)
{
    // Avoids a division by zero below.
    if (size <= 1)
        return 0;
    // The last pixel has to reach the full 65535, hence size - 1: in a width of 800, pixel 799
    // gives 65535 and pixel 400 gives 32808. The product is 64-bit because it passes the 32-bit
    // limit from position 32769 on.
    const int64_t scaled = static_cast<int64_t>(clamp(position, 0, size - 1)) * 65535 / (size - 1);
    return static_cast<int32_t>(scaled > 65535 ? 65535 : scaled);
}

void send_absolute(uint32_t flags, int32_t x, int32_t y)
{
    int32_t width;
    int32_t height;
    const uint32_t screen_flags = screen_config.flags;
    // Here the caller's pixels already count as screen pixels; in the other branch they are client
    // pixels and must be moved to screen coordinates before scaling.
    if ((screen_flags & SCREEN_FULL_SCREEN) && !(screen_flags & SCREEN_REPAINT_ON_ACTIVATE)) {
        width = static_cast<int32_t>(screen_config.width);
        height = static_cast<int32_t>(screen_config.height);
    } else {
        POINT at = {x, y};
        ClientToScreen(main_hwnd, &at);
        x = at.x;
        y = at.y;
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
    }
    mouse_event(flags, static_cast<DWORD>(scale_to_absolute(x, width)),
                static_cast<DWORD>(scale_to_absolute(y, height)), 0, 0);
}
}  // namespace

int mouse_init()
{
    // This also drops the hook and relative mode, so both must be set after mouse_init. The window
    // counts as inactive until an activation message arrives.
    mouse = MouseState{};
    mouse.initialised = true;
    return 1;
}

void mouse_tidyup() { mouse = MouseState{}; }

void mouse_window_message(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_ACTIVATEAPP: mouse.active = wparam != 0; break;
    case WM_ACTIVATE:
        // The high word only says whether the window is minimised; the low word is the state.
        mouse.active = LOWORD(wparam) != WA_INACTIVE;
        break;
    case WM_MOVE:
    case WM_SIZE: {
        const int32_t width = mouse.client.right - mouse.client.left;
        const int32_t height = mouse.client.bottom - mouse.client.top;
        // A move carries the client area's size along; a size change keeps its corner.
        if (message == WM_MOVE) {
            mouse.client.left = signed_low(lparam);
            mouse.client.top = signed_high(lparam);
            mouse.client.right = mouse.client.left + width;
            mouse.client.bottom = mouse.client.top + height;
        } else {
            mouse.client.right = mouse.client.left + LOWORD(static_cast<uintptr_t>(lparam));
            mouse.client.bottom = mouse.client.top + HIWORD(static_cast<uintptr_t>(lparam));
        }
        // The centre has just moved; without this the cursor's old place would count as a push at
        // the next move message.
        if (mouse.relative && mouse.active)
            recentre();
        break;
    }
    default: break;
    }
    int down = 0;
    // Comes before the hook call, so the record of a left press already carries MOUSE_MOD_LEFT and
    // that of a release no longer does. Buttons are tracked in relative mode and while inactive
    // too.
    if (const int button = button_of(message, &down))
        vbutton_set_state(button, down);
    if (message == WM_MOUSEMOVE && mouse.active && mouse.relative)
        relative_move(lparam);
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK && mouse.active && !mouse.relative)
        mouse_queue_message(message, LOWORD(static_cast<uintptr_t>(lparam)), HIWORD(static_cast<uintptr_t>(lparam)));
}

void mouse_queue_message(UINT message, uint16_t x, uint16_t y)
{
    // The record lives on the stack and the hook runs at once, so a hook that wants to keep it
    // must copy it.
    const MouseMessage record = {message, x, y, modifier_bits()};
    if (mouse.hook)
        mouse.hook(&record);
}

MouseMessageHook mouse_set_message_hook(MouseMessageHook hook)
{
    const MouseMessageHook previous = mouse.hook;
    mouse.hook = hook;
    return previous;
}

int mouse_set_relative(int on)
{
    const int was = mouse.relative ? 1 : 0;
    mouse.relative = on != 0;
    if (mouse.relative)
        SetCursor(nullptr);
    return was;
}

void mouse_update()
{
    if (mouse.relative && mouse.active) {
        // Movement that nobody read since the last update is overwritten, not added to.
        mouse.movement = mouse.offset;
        recentre();
    } else {
        mouse.movement = {0, 0};
    }
}

void mouse_get_delta(int32_t* x, int32_t* y)
{
    if (x)
        *x = mouse.movement.x;
    if (y)
        *y = mouse.movement.y;
    // Both parts are cleared even when one pointer is null, so x and y have to be fetched in the
    // same call.
    mouse.movement = {0, 0};
}

void mouse_send_event(uint32_t flags, int32_t x, int32_t y)
{
    const bool no_acceleration = (flags & MOUSE_EVENT_NO_ACCELERATION) != 0;
    // The flag belongs to the engine, so it is removed before the flags reach mouse_event.
    flags &= ~MOUSE_EVENT_NO_ACCELERATION;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        send_absolute(flags, x, y);
        return;
    }
    if (!no_acceleration || !(flags & MOUSEEVENTF_MOVE)) {
        mouse_event(flags, static_cast<DWORD>(x), static_cast<DWORD>(y), 0, 0);
        return;
    }
    int saved[3] = {0, 0, 0};
    if (!SystemParametersInfoA(SPI_GETMOUSE, 0, saved, 0))
        saved[0] = saved[1] = saved[2] = 0;
    // The three values are the two thresholds and the acceleration; all 0 makes the move arrive
    // unscaled. The setting applies to the whole system, so it is put back right after the event.
    int off[3] = {0, 0, 0};
    SystemParametersInfoA(SPI_SETMOUSE, 0, off, 0);
    mouse_event(flags, static_cast<DWORD>(x), static_cast<DWORD>(y), 0, 0);
    SystemParametersInfoA(SPI_SETMOUSE, 0, saved, 0);
}
