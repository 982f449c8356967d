// Segment vector font: digits, letters and the minus sign from 16 scalable line segments, drawn as clipped 2D lines.
#pragma once

#include <cstdint>

struct VectorFontSize {
    int32_t width, height, spacing;
};

// The size as last set (5, 7, 2 after screen set-up).
VectorFontSize vector_font_size();
// Stores the size and scales the segment template to it; widths and heights below 1 scale like 1.
void set_vector_font_size(int32_t width, int32_t height, int32_t spacing);
// (x, y) is the top-left corner of the character cell; characters outside the set draw nothing.
void draw_vector_char(int32_t x, int32_t y, char character, const uint8_t* colour);
// Draws left to right, advancing width + spacing per character.
void draw_vector_text(int32_t x, int32_t y, const char* text, const uint8_t* colour);
