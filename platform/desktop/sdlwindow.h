// Inside the platform layer only: the desktop backend's windows and events over SDL2.
#pragma once

#include "platform/win32/win32types.h"

struct WindowRecord;

bool sdl_video_start();
// The interrupt or terminate signal that last asked the program to end (SDL turns it into a quit
// event), 0 when none did since the last forget.
int sdl_quit_signal();
void sdl_forget_quit_signal();
void sdl_screen_size(int* width, int* height);
bool sdl_window_create(WindowRecord* window);
void sdl_window_destroy(WindowRecord* window);
void sdl_window_show(WindowRecord* window, int command);
void sdl_window_place(WindowRecord* window);
void sdl_window_raise(WindowRecord* window);
void sdl_window_present(WindowRecord* window);
void sdl_set_cursor_visible(bool visible);
// Turns pending window-system events into messages; waits up to wait_ms for the first one.
// True when at least one event arrived.
bool sdl_pump_events(int wait_ms);
