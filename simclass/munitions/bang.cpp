// Explosion flashes.
#include "simclass/munitions/bang.h"

// No flash effect exists yet: none is made.
int32_t new_bang(int32_t, const Vector3*, const Vector3*, int32_t) { return 0; }
