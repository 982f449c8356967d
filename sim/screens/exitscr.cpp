// The exit overlay: leave the game or go back to the flight.
#include "sim/screens/exitscr.h"

// No exit screen pictures exist yet: the overlay has nothing to open, draw or close (a second close
// request of the window still ends the game).
void exit_screen_enter() {}
void exit_screen_leave() {}
void exit_screen_frame() {}
