// Lens flares and sun glare.
#include "sim/backdrop/lensflare.h"

int32_t lensflare_mode = 0;

// No sun or flare pictures exist yet: nothing is drawn.
void lensflare_draw() {}
void sun_glare_flash() {}
