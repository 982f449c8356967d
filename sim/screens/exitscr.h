// The exit overlay: leave the game or go back to the flight.
#pragma once

void exit_screen_enter();
void exit_screen_leave();
void exit_screen_frame();
