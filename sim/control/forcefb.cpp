// Force feedback of the player's joystick.
#include "sim/control/forcefb.h"

// No force-feedback device is driven: nothing to start, update or stop.
void forcefb_start() {}
void forcefb_update() {}
void forcefb_stop() {}
// No force-feedback device is opened yet: there is nothing to push.
void forcefb_set(int32_t, int32_t, int32_t, int32_t) {}
int32_t forcefb_play_effect(int32_t, int32_t, int32_t) { return 0; }
