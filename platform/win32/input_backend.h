// Inside the platform layer only: what an input backend provides (SDL's keyboard and mouse, or scripted ones).
#pragma once

#include "platform/win32/input.h"

struct InputOps {
    // Fills all 256 key bytes as GetKeyboardState reports them.
    void (*keyboard_state)(BYTE* state);
    // Where the cursor is, in screen coordinates.
    POINT (*cursor)();
    // Moves the cursor to a screen point; window is the input window when the point is inside it, else null.
    void (*warp_cursor)(HWND window, POINT point);
    // A synthesised press or release of a mouse button (VK_LBUTTON, VK_RBUTTON or VK_MBUTTON).
    void (*button)(WPARAM vk, bool down);
    // A synthesised mouse call as it was made, with the acceleration setting at the time.
    void (*mouse_event_sent)(DWORD flags, DWORD dx, DWORD dy, DWORD data, const int accel[3]);
    // Whether the get-mouse action may answer.
    bool (*mouse_settings_readable)();
};

extern const InputOps input_desktop_ops;
extern const InputOps input_headless_ops;
void input_use_ops(const InputOps* ops);

// The MK_ bits of a mouse message from the current key state.
WPARAM input_mouse_key_bits();
// Puts the mouse settings back as a fresh system has them.
void input_clear();
