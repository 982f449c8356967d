// Named sound effects of the flight.
#include "simclass/sound/owsound.h"

// No effect samples are loaded yet: every effect is silent.
void ow_sound_init() {}
int32_t ow_sound_named_effect(const char*) { return 0; }
