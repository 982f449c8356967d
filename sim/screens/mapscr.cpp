// The tactical map overlay.
#include "sim/screens/mapscr.h"

// No tactical map exists yet: the overlay has nothing to open, draw or close.
void map_screen_enter(int32_t) {}
void map_screen_leave() {}
void map_screen_frame() {}
