// Keyboard: key messages into virtual buttons with left and right modifier variants, lock lights, and a queue of typed characters.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

constexpr int KBD_QUEUE_SIZE = 16;

using KbdCharHook = void (*)(int character);

int keyboard_init();
void keyboard_tidyup();
// WM_KEYDOWN (not auto-repeats) and WM_KEYUP go to keyboard_key_event; WM_CHAR is queued. Every
// other message, the system-key messages included, is ignored.
void keyboard_window_message(UINT message, WPARAM wparam, LPARAM lparam);
// Sets the key's virtual button, after its variant (main or keypad Enter, left or right Shift,
// Control, Alt) chosen by the scan-code field of lparam; a lock key going down flips its light.
void keyboard_key_event(int key, int down, LPARAM lparam);
// After a focus change: releases the buttons of keys that are up and re-reads the lock lights.
void keyboard_sync();
// The oldest queued character (0..255), or -1 when none is queued.
int kbd_get_char();
void kbd_flush_chars();
// Every typed character reaches the hook, also one the full queue drops. Returns the previous hook.
KbdCharHook kbd_set_char_hook(KbdCharHook hook);
