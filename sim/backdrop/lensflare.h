// Lens flares and sun glare.
#pragma once

#include <cstdint>

// 0 none; 1 flares over everything; 2 flares in the overlay callback; 3 also the sun glare.
extern int32_t lensflare_mode;

// Sets the flare mode and, with count -1, the fixed sun flare.
void lensflare_setup(int32_t mode, int32_t count, int32_t size, int32_t points);
void lensflare_draw();
void sun_glare_flash();
