// The wingman orders overlay.
#include "sim/screens/wingscr.h"

// No wingman orders screen exists yet: the overlay has nothing to open, draw or close.
void wingman_screen_enter(int32_t) {}
void wingman_screen_leave() {}
void wingman_screen_frame() {}
