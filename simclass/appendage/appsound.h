// Attached sounds: samples that play at an object and follow it.
#pragma once

#include <cstdint>

// A sound on the owner: the sample handle, the volume (0 to 1), -1 for a loop or 0 for one shot.
// Its id, or 0.
int32_t new_app_sound(int32_t owner, int32_t sample, float volume, int32_t looping);
