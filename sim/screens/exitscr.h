// The exit overlay: leave the game or go back to the flight.
#pragma once

#include <cstdint>

// The overlay's mouse cursor, in 640 by 480 units.
struct OverlayCursor {
    int32_t x, y;
};
extern OverlayCursor overlay_cursor;

void exit_screen_enter();
void exit_screen_leave();
void exit_screen_frame();
// Moves the cursor by a mouse movement, kept within the 640 by 480 page.
void exit_screen_move_cursor(int32_t dx, int32_t dy);
// The click of the mouse at the cursor: the quit button ends the game, the return button goes back to
// the flight, elsewhere nothing happens.
void exit_screen_click();

// Tests: the overlay's pictures freed and its cursor as at program start.
void exit_screen_reset();
