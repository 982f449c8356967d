// Driving dialogs and controls as the user does (tests and the headless backend): clicks, typing, choices and keys by control id.
#pragma once

#include <string>

#include "platform/dialog/dialogtypes.h"

// Each call goes through the same messages as the mouse and keyboard, so the host sees the same
// notifications in the same order. False when the control is missing, hidden or disabled.
// A click: the button pressed and released over the control's centre.
bool dialog_driver_click(HWND host, int id);
// Focuses the control with a click and types the characters (Backspace is '\b').
bool dialog_driver_type(HWND host, int id, const std::string& text);
// Chooses an item of a drop-down list (opening it, then clicking the row) or of a list box.
bool dialog_driver_select(HWND host, int id, int index);
// A key pressed and released on the host (WM_KEYDOWN, its WM_CHAR for Enter, Escape, Tab and Backspace).
void dialog_driver_key(HWND host, WPARAM key);
