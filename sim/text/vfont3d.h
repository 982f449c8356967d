// The flight's 3D vector font ("3dfont.dat"): characters made of straight segments of a scalable cell,
// drawn through the HUD drawing context's point and line entries.
#pragma once

#include <cstdint>

struct fileio_file;

constexpr int VFONT_LETTERS = 26;
constexpr int VFONT_DIGITS = 10;
constexpr int VFONT_SYMBOLS = 12;
constexpr int VFONT_ENTRIES = VFONT_LETTERS + VFONT_DIGITS + VFONT_SYMBOLS;
constexpr int VFONT_SEGMENTS = 24;
// A glyph entry's bits: one per segment.
constexpr uint32_t VFONT_MASK = 0xFFFFFF;

// A segment's end points relative to the cell's top-left corner.
struct VfontSegment {
    int32_t x1, y1, x2, y2;
};

struct VfontState {
    // Letters A to Z, digits 0 to 9, then the symbols, each a merged segment mask.
    uint32_t glyphs[VFONT_ENTRIES];
    int32_t width, height, spacing;
    VfontSegment segments[VFONT_SEGMENTS];
};
extern VfontState vfont3d;

// Joins each pair of collinear short segments that are both set into their long segment.
uint32_t vfont3d_merge(uint32_t mask);
// Reads up to 48 hexadecimal masks from an open file; the number read. Bits above the 24 segments are
// dropped.
int32_t vfont3d_read(fileio_file* file, uint32_t* masks);

// Sets the vector font's cell size in pixels and its spacing: reads "3dfont.dat" from the data folder
// (a missing file or fewer than 48 masks stop the program), merges the glyphs and scales the segments.
void vfont3d_init(int32_t width, int32_t height, int32_t spacing);
// Draws a text from left to right with the first cell's top-left corner at (x, y); the flag has no
// effect.
void vfont3d_draw_string(int32_t x, int32_t y, const char* text, const uint8_t* colour, int32_t flag);
// Draws one character at the cursor; the sharp s moves the cursor on by one cell.
void vfont3d_draw_char(int32_t* cursor, int32_t y, uint8_t character, const uint8_t* colour, int32_t flag);
// The pixels a text drawn by vfont3d_draw_string at (x, y) can write: box gets x0, y0, x1, y1
// (inclusive); false when it writes none.
bool vfont3d_string_box(int32_t x, int32_t y, const char* text, int32_t box[4]);

// Tests: the font as at program start.
void vfont3d_reset();
