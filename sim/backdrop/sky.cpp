// Cloud layers, horizon and haze of a surface mission.
#include "sim/backdrop/sky.h"

// No sky exists yet: there is no horizon to fill.
void sky_draw_background() {}
