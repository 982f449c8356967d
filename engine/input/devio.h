// Input devices as one module: keyboard, mouse and joysticks with the virtual buttons, channels and input maps they feed.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

// Start-up: keyboard, mouse and joysticks.
void devio_init();
// After the symbol table: virtual buttons, analog and point-of-view channels, input maps.
void devio_setup();
// Once per active main-loop pass: joysticks, the mouse, then the held bindings.
void devio_update();
// Shut-down, in the reverse order.
void devio_tidyup();

// The window procedure's handling of every message: mouse first, then keyboard.
void devio_mouse_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void devio_keyboard_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// b := a - b for 64-bit counters.
void counter64_diff(const int64_t* a, int64_t* b);
