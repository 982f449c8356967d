// Lens flares and sun glare.
#include "sim/backdrop/lensflare.h"

int32_t lensflare_mode = 0;

// No sun or flare pictures exist yet: nothing is drawn.
void lensflare_draw() {}
void sun_glare_flash() {}
// No flare pictures exist yet: there is nothing to set up.
void lensflare_setup(int32_t, int32_t, int32_t, int32_t) {}
