// Null driver: inert entries that keep the driver table callable without a renderer; the 3D card options.
#pragma once

#include <cstdint>

// Fills every entry but drv_screen_line (which it leaves as it is) with an inert stub.
void null_driver_slots();

// "-FT n": kept when 2 <= n <= 32; nothing reads it.
void gfx_set_ft_option(int32_t n);
int32_t gfx_ft_option();
// "-FD card": 1 for a card with quirks (3DFX, ATI, MATROX, RENDITION, S3RIVA128), else 0.
int gfx_set_card_quirks(const char* text);
