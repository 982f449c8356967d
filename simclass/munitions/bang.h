// Explosion flashes.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

// A flash of a colour at a place, moving with the velocity (none: still), of a size: its id or 0.
int32_t new_bang(int32_t colour, const Vector3* place, const Vector3* velocity, int32_t size);
// The explosion sound of a flash size at the object.
void explosion_sound(int32_t id, int32_t size);
