// The help pages overlay.
#include "sim/screens/helpscr.h"

// No help pages exist yet: the overlay has nothing to open, draw or close.
void help_screen_enter(int32_t) {}
void help_screen_leave() {}
void help_screen_frame() {}
