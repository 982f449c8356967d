// Named sound effects of the flight.
#pragma once

#include <cstdint>

// Sets the effects up at each mission start.
void ow_sound_init();
// The sample handle of a named effect, 0 when it has none.
int32_t ow_sound_named_effect(const char* name);
