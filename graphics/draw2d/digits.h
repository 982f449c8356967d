// Digit glyphs: the ten digits in a small (3 × 5) or large (5 × 9) set, drawn clipped and centred on a point.
#pragma once

#include <cstdint>

using DigitGlyphRoutine = void (*)(int32_t x, int32_t y, const uint8_t* colour);

struct DigitGlyph {
    DigitGlyphRoutine draw;  // draws the digit centred on (x, y)
    int32_t size;            // 4 for the small set, 7 for the large set
};

// The set in use, digits 0 to 9; empty until select_digit_glyphs.
extern DigitGlyph digit_glyphs[10];

// The large set for screens 512 pixels wide or more, else the small set.
void select_digit_glyphs(uint32_t screen_width);
