// Attached sounds: samples that play at an object and follow it.
#include "simclass/appendage/appsound.h"

// No attached sounds exist yet: none is made and nothing is heard.
int32_t new_app_sound(int32_t, int32_t, float, int32_t) { return 0; }
