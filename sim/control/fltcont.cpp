// Player flight control.
#include "sim/control/fltcont.h"

int32_t flight_control_on = 0;

// No flight control tuning is read yet.
void flt_cont_load() {}

// No control profile is read yet: the axes have no dead zone.
int32_t flt_cont_dead_zone() { return 0; }

// No throttle axis or stick is read yet: the ship flies on as it is.
void flt_cont_throttle() {}
void flt_cont_update() {}
