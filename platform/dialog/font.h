// The controls' built-in bitmap font: 5 by 7 glyphs of printable ASCII in 6 by 8 cells.
#pragma once

#include <cstdint>
#include <string>

constexpr int FONT_CELL_WIDTH = 6;
constexpr int FONT_CELL_HEIGHT = 8;

// A client image to draw into: 0x00RRGGBB pixels, rows top-down.
struct FontTarget {
    uint32_t* pixels;
    int width;
    int height;
};

int font_text_width(const std::string& text);
// Draws one line of text with its top-left corner at (x, y), clipped to the image and to the clip
// rectangle [left, right) x [top, bottom). Characters outside printable ASCII draw as '?'.
void font_draw_text(const FontTarget& target, int x, int y, const std::string& text, uint32_t colour, int left, int top,
                    int right, int bottom);
