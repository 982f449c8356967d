// Font: a GUI object that draws and measures texts with a ".ufn" bitmap font, optionally through a
// glyph cache and with word wrap inside the text's rectangle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/core/guibase.h"

struct class_record;
struct ufont;

constexpr int32_t FONT_NAME_SIZE = 10;  // nine characters and the NUL

struct font_instance : gui_base_instance {
    ufont* font;  // none: the object draws nothing
    int32_t wrap;
    char name[FONT_NAME_SIZE];
};

// One piece of a laid-out text: drawn in one call at (x, y).
struct font_run {
    std::string text;
    int32_t x, y;
};

extern class_record* font_class;

// Declares Font (after Gui_Base) with its selectors.
class_record* font_declare_class();

// The font record of a live Font, or none.
font_instance* font_of(int32_t id);

// Word-wrapped layout of a text with the current engine font, from (x, y) within width pixels: words
// (each carrying its leading blank) go on while they end left of the right edge; a word that does not
// fit starts a new line without its blank, and a word wider than the whole width is broken between
// characters. CR starts a new line (one "W" lower), LF is ignored; a word of 256 characters ends the
// layout there.
std::vector<font_run> font_wrap_layout(const char* text, int32_t x, int32_t y, int32_t width);

// Font's handlers.
int32_t font_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t font_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t font_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t font_draw_text(int32_t id, intptr_t request, intptr_t, intptr_t);
int32_t font_get_size(int32_t id, intptr_t text, intptr_t out, intptr_t);

// Tests only: forgets which fonts are shared (the engine's font list is reset separately).
void font_reset_for_tests();
