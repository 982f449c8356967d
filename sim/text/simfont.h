// The flight's text drawing: one call over the bitmap fonts, the graphics engine's segment font and the
// flight's own vector font.
#pragma once

#include <cstdint>

// Font kinds.
constexpr int32_t SIMFONT_HUD = 0;       // bitmap font "hud"
constexpr int32_t SIMFONT_SMALL = 1;     // bitmap font "lith10pt"
constexpr int32_t SIMFONT_LARGE = 2;     // bitmap font "lith18pt"
constexpr int32_t SIMFONT_SEGMENT = 3;   // the graphics engine's 16-segment vector font
constexpr int32_t SIMFONT_VECTOR = 4;    // the flight's vector font
constexpr int32_t SIMFONT_VECTOR_B = 5;  // the flight's vector font again

// Loads the three bitmap fonts from the GUI's "fonts" folder with their glyph caches (a missing font
// stops the program), then reads the vector font at a 5 by 7 cell. Once, at program start.
void simfont_init();
// At shut-down: nothing to release.
void simfont_free();
// Draws a text with its top-left corner at pixel (x, y) in a colour (blue, green, red, alpha). Kinds
// other than 0 to 5 draw as kind 1. Nothing happens for no text.
void simfont_draw_text(const char* text, int32_t x, int32_t y, int32_t kind, const uint8_t* colour);
// The width and height of a text in a font kind (kinds other than 0 to 5 measure as kind 1). Nothing
// happens for no text.
void simfont_text_size(int32_t kind, const char* text, int16_t* width, int16_t* height);
// The pixels simfont_draw_text can write for a text at (x, y): box gets x0, y0, x1, y1 (inclusive).
// Known for the flight's vector font only: false for the other kinds, and when the text writes none.
bool simfont_text_box(const char* text, int32_t x, int32_t y, int32_t kind, int32_t box[4]);

// Tests: forgets the fonts (the graphics engine keeps them loaded).
void simfont_reset();
