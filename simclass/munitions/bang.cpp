// Explosion flashes.
#include "simclass/munitions/bang.h"

// No flash effect exists yet: none is made.
int32_t new_bang(int32_t, const Vector3*, const Vector3*, int32_t) { return 0; }

// No explosion samples are chosen yet: nothing is heard.
void explosion_sound(int32_t, int32_t) {}
