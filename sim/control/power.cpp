// Power, shields and repair of the player's ship.
#include "sim/control/power.h"

// No repairs run yet: the count is only raised.
int32_t repair_count = 0;
