// Bitmap fonts: ".ufn" files loaded into a named list, text measured and drawn with line breaks, an optional glyph cache surface.
#pragma once

#include <cstddef>
#include <cstdint>

struct fileio_path;
struct sSurface;
struct ufont;

// Draws one glyph with its top-left pen at (x, y) and returns the advance, width + spacing, or 0 when
// the font has no glyph for the code. Colours are four bytes blue, green, red, alpha.
using UfontDrawer = int32_t (*)(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour);

constexpr uint32_t UFONT_MAGIC = 0x55464E31;
// Font flags: the glyphs carry their own colours; the depth code and its values.
constexpr uint16_t UFONT_OWN_COLOURS = 0x1;
constexpr uint16_t UFONT_DEPTH_MASK = 0x1E;
constexpr uint16_t UFONT_DEPTH_1BIT = 2;
constexpr uint16_t UFONT_DEPTH_8BIT = 4;
constexpr uint16_t UFONT_DEPTH_16BIT = 8;
constexpr uint16_t UFONT_DEPTH_24BIT = 16;

struct ufont_glyph {
    const uint8_t* data;  // data_size bytes in the font's data block
    uint8_t row_bytes;
    uint8_t height;
    uint8_t y_offset;  // rows from the pen position to the glyph's top
    uint8_t width;     // also the advance before spacing
    uint16_t code;
    uint16_t data_size;
};

struct glyph_cache_slot {
    uint32_t flags;  // bit 0 occupied
    uint16_t use_count;
    int32_t x, y;  // the slot's cell in the cache surface
    int32_t width, height;
    uint32_t colour;  // the colour key it was rendered with
    uint32_t code;
    glyph_cache_slot** owner;  // the code's slot entry
};

struct glyph_cache {
    sSurface* surface;
    glyph_cache_slot** code_slots;  // per code - lowest code
    uint16_t* code_counts;          // visible draws per code, held at 0xFFFF
    glyph_cache_slot* slots;        // columns × rows, row by row
    int32_t slot_count;
    UfontDrawer fallback;  // the direct drawer the font had before
};

struct ufont {
    uint16_t flags;
    int32_t line_height;  // largest y offset + height
    uint32_t lowest, highest;
    int32_t spacing;
    int32_t line_gap;
    ufont_glyph** code_table;  // highest - lowest + 1 entries, none for codes without a glyph
    ufont_glyph* glyphs;
    int32_t glyph_count;
    uint8_t* data;
    size_t data_size;
    UfontDrawer drawer;  // none: characters draw nothing and advance 0
    glyph_cache* cache;
};

struct ufont_entry {
    ufont* font;
    char* name;
};

// Results of ufont_create_cache.
constexpr int32_t UFONT_CACHE_NO_MEMORY = -2;
constexpr int32_t UFONT_CACHE_EXISTS = -5;
constexpr int32_t UFONT_CACHE_NO_SURFACE = -6;

int ufont_init(fileio_path* path);
// The loaded font of that name, else the file "<name>.ufn" through path (the default path when none);
// none when the file is missing, another kind of file, or damaged.
ufont_entry* ufont_load(fileio_path* path, const char* name);
int ufont_select(const char* name);
int ufont_is_loaded(const char* name);
int ufont_unload(const char* name);
ufont* ufont_current();
ufont* ufont_default();
// 1: carriage return starts a new line and line feed is ignored; 0: line feed moves down a line and
// carriage return only returns to the start x.
void ufont_set_cr_newline(int32_t mode);
int32_t ufont_measure(const ufont* font, const char* text, int32_t* width, int32_t* height);
int32_t ufont_measure_current(const char* text, int32_t* width, int32_t* height);
void ufont_draw_string(const char* text, int32_t x, int32_t y, const uint8_t* colour);
int32_t ufont_draw_char(int32_t x, int32_t y, uint32_t code, const uint8_t* colour);

int32_t ufont_create_cache(ufont* font, uint16_t surface_flags, int32_t columns, int32_t rows);
void ufont_free_cache(ufont* font);
UfontDrawer ufont_set_drawer(ufont* font, UfontDrawer drawer);
int ufont_choose_drawer(ufont* font);

// The direct drawers by depth code, and the cached drawer.
int32_t ufont_draw_glyph_1bit(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour);
int32_t ufont_draw_glyph_8bit(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour);
int32_t ufont_draw_glyph_16bit(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour);
int32_t ufont_draw_glyph_24bit(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour);
int32_t ufont_draw_cached(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour);

// Tests only: unloads every font and forgets the set-up.
void ufont_reset_for_tests();
