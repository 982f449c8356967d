// Player flight control.
#include "sim/control/fltcont.h"

int32_t flight_control_on = 0;

// No flight control tuning is read yet.
void flt_cont_load() {}
