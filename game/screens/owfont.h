// owFont: a font that draws a region's text word-wrapped, each line centred in the text's rectangle.
#pragma once

#include <cstdint>

#include "gui/media/font.h"

struct class_record;

struct ow_font_instance : font_instance {
    int32_t centre;  // 1 after reset and with ":centre"; every line is centred either way
};

extern class_record* ow_font_class;

class_record* owfont_declare_class();

ow_font_instance* ow_font_of(int32_t id);
