// The flight's text drawing: one call over the bitmap fonts, the graphics engine's segment font and the
// flight's own vector font.
#include "sim/text/simfont.h"

#include <cstring>
#include <string>

#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "game/utils/setpaths.h"
#include "graphics/draw2d/bfont.h"
#include "graphics/draw2d/vfont.h"
#include "sim/text/vfont3d.h"

namespace {
constexpr const char* source_name = "simutil.cpp";
constexpr int32_t select_line = 170;

struct BitmapFont {
    const char* name;
    int32_t missing_line;
};
// By kind 0 to 2.
constexpr BitmapFont bitmap_fonts[] = {{"hud", 104}, {"lith10pt", 93}, {"lith18pt", 84}};
constexpr int bitmap_font_count = 3;
// The load order at program start: large, small, then the HUD's.
constexpr int32_t load_order[] = {SIMFONT_LARGE, SIMFONT_SMALL, SIMFONT_HUD};
// Glyph caches: surface flags and the columns and rows of cached glyphs.
constexpr uint16_t cache_flags = 1;
constexpr int32_t cache_columns = 4, cache_rows = 4;

// The vector font's cell at program start.
constexpr int32_t start_cell_width = 5, start_cell_height = 7, start_cell_spacing = 1;

struct FontState {
    ufont* fonts[bitmap_font_count] = {};
    // The bitmap font kind selected last (-1 none).
    int32_t selected = -1;
};
FontState state;

int32_t effective_kind(int32_t kind) { return kind >= SIMFONT_HUD && kind <= SIMFONT_VECTOR_B ? kind : SIMFONT_SMALL; }

void select_bitmap_font(int32_t kind)
{
    if (!ufont_select(bitmap_fonts[kind].name))
        stop("%s %d", source_name, select_line);
    state.selected = kind;
}
}  // namespace

void simfont_init()
{
    fileio_path* const fonts = fileio_define_path("fonts", gui_root);
    for (const int32_t kind : load_order) {
        ufont_entry* const entry = fonts ? ufont_load(fonts, bitmap_fonts[kind].name) : nullptr;
        if (!entry) {
            // The message names the module and line; the lines under it the font's file and what is wrong.
            const std::string file = std::string(bitmap_fonts[kind].name) + ".ufn";
            const FileReading reading(file.c_str());
            file_reading_fault("missing from the fonts folder, or no font this program reads");
            stop("%s %d", source_name, bitmap_fonts[kind].missing_line);
        }
        ufont_create_cache(entry->font, cache_flags, cache_columns, cache_rows);
        state.fonts[kind] = entry->font;
    }
    fileio_free_path(fonts);
    vfont3d_init(start_cell_width, start_cell_height, start_cell_spacing);
}

void simfont_free() {}

void simfont_draw_text(const char* text, int32_t x, int32_t y, int32_t kind, const uint8_t* colour)
{
    if (!text)
        return;
    kind = effective_kind(kind);
    if (kind == SIMFONT_SEGMENT) {
        draw_vector_text(x, y, text, colour);
    } else if (kind >= SIMFONT_VECTOR) {
        vfont3d_draw_string(x, y, text, colour, 0);
    } else {
        select_bitmap_font(kind);
        ufont_draw_string(text, x, y, colour);
    }
}

void simfont_text_size(int32_t kind, const char* text, int16_t* width, int16_t* height)
{
    if (!text)
        return;
    kind = effective_kind(kind);
    if (kind >= SIMFONT_SEGMENT) {
        const auto length = static_cast<int32_t>(std::strlen(text));
        const int32_t w = length > 0 ? (length - 1) * vfont3d.spacing + length * vfont3d.width : 0;
        *width = static_cast<int16_t>(w);
        *height = static_cast<int16_t>(vfont3d.height + 1);
        return;
    }
    int32_t w = 0, h = 0;
    if (state.fonts[kind])
        ufont_measure(state.fonts[kind], text, &w, &h);
    *width = static_cast<int16_t>(w);
    *height = static_cast<int16_t>(h);
}

bool simfont_text_box(const char* text, int32_t x, int32_t y, int32_t kind, int32_t box[4])
{
    kind = effective_kind(kind);
    return text && kind >= SIMFONT_VECTOR && vfont3d_string_box(x, y, text, box);
}

void simfont_reset() { state = FontState{}; }
