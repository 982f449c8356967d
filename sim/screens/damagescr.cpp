// The damage report overlay.
#include "sim/screens/damagescr.h"

// No damage report exists yet: the overlay has nothing to open, draw or close.
void damage_screen_enter() {}
void damage_screen_leave() {}
void damage_screen_frame() {}
