// Tanks: the ground vehicles.
#include "simclass/ground/tank.h"

// No ground vehicles exist yet: nothing is made.
int32_t new_tank(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
