// The tactical map overlay.
#include "sim/screens/mapscr.h"

int32_t map_distance = -1038;
int32_t map_plane = 0;

// No tactical map exists yet: the overlay has nothing to open, draw or close.
void map_screen_enter(int32_t) {}
void map_screen_leave() {}
void map_screen_frame() {}
