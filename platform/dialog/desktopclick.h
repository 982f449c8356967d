// Desktop smoke tests: a click on a control of a window, made through the window system's own mouse events, or a signal, once the window shows.
#pragma once

// On the desktop backend: when a window with this title has shown, a left button press and release at
// the centre of its control id are handed to the window system's event queue, once. Nothing on the
// headless backend (its driver is dialogdriver.h).
void desktop_click_when_shown(const char* window_title, int control_id);
// Whether the click has been handed on.
bool desktop_click_done();
// On the desktop backend: when a window with this title has shown, the process sends itself the
// signal, once (as a user's interrupt or a terminate request would come).
void desktop_signal_when_shown(const char* window_title, int signal_number);
bool desktop_signal_done();
