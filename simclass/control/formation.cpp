// Waves and formations: the controllers that lead groups of units.
#include "simclass/control/formation.h"

// No formations exist yet: nothing is attacked by any.
int32_t formation_attacker_count(int32_t) { return 0; }
