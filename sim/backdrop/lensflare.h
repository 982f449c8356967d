// Lens flares and sun glare.
#pragma once

#include <cstdint>

// 0 none; 1 flares over everything; 2 flares in the overlay callback; 3 also the sun glare.
extern int32_t lensflare_mode;

void lensflare_draw();
void sun_glare_flash();
