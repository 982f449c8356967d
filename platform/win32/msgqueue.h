// The message queue: posted messages, WM_QUIT and WM_PAINT, pumping, waiting and the headless script.
#pragma once

#include "platform/win32/win32types.h"

// Posted messages wait in first-in first-out order; PostMessage to HWND_BROADCAST does nothing.
// WM_QUIT is a flag as with PostQuitMessage (posting it again only replaces the code) and is
// delivered once the posted messages are gone; WM_PAINT comes last, for an invalid visible window.
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);
// Filters are ignored: every message of the program qualifies.
BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// 1 for a message, 0 for WM_QUIT (its wParam holds the code); never -1.
BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last);
// WM_KEYDOWN of Escape, Backspace, Enter and Tab adds the matching WM_CHAR in front of the queue.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Returns when a message is there or a window-system event was handled (a sent message counts).
// Desktop: waits for window-system events. Headless: moves the virtual clock to the next scripted
// event; with none left, posts WM_QUIT with the starve code.
BOOL WaitMessage();

// Headless script: events due at virtual times (milliseconds of GetTickCount), delivered when the
// queue is pumped at or after that time, in time order (equal times in the order scripted).
// A message goes to the active window (the last shown when none is active).
void headless_script_message(DWORD at_ms, UINT message, WPARAM wparam, LPARAM lparam);
// Activation change of the active window, as the window system reports it (minimised: inactive too).
void headless_script_activation(DWORD at_ms, bool active, bool minimised);
// Runs a function at that time (for example to destroy a window).
void headless_script_call(DWORD at_ms, void (*function)(void* data), void* data);
constexpr int HEADLESS_STARVED_QUIT_CODE = 99;
void headless_queue_set_starve_code(int code);
int headless_wait_count();  // WaitMessage calls since the last reset
int headless_script_pending();
// Forgets posted messages, the quit flag, the script and the counters.
void headless_queue_reset();
