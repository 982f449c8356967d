// The flight's bitmap fonts.
#pragma once

#include <cstdint>

// Loads the flight's fonts at program start; frees them at shut-down.
void simfont_init();
void simfont_free();
// Draws text with its top-left corner at pixel (x, y) in a font kind and a colour (blue, green, red,
// alpha).
void simfont_draw_text(const char* text, int32_t x, int32_t y, int32_t kind, const uint8_t* colour);
