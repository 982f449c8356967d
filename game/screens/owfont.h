// owFont: a font that draws a region's text word-wrapped, each line centred in the text's rectangle.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/media/font.h"

struct class_record;

struct ow_font_instance : font_instance {
    int32_t centre;  // 1 after reset and with ":centre"; every line is centred either way
};

extern class_record* ow_font_class;

class_record* owfont_declare_class();

ow_font_instance* ow_font_of(int32_t id);

// The rectangle a text is laid out in (x and y in the drawing surface) and the height of one line.
struct owfont_box {
    int32_t x, y, w, h;
    int32_t line_height;
};
// The width of a text in the font.
using owfont_measure = std::function<int32_t(const std::string& text)>;
// The lines of a text, word-wrapped and each centred in the box: a line breaks at its last blank that
// still fits; a word wider than the box joins the words after it into a line that is never drawn;
// lines are laid out while they start above the box's bottom less one line.
std::vector<font_run> owfont_layout(const char* text, const owfont_box& box, const owfont_measure& measure);
