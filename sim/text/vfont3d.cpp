// The flight's 3D vector font ("3dfont.dat"): characters made of straight segments of a scalable cell,
// drawn through the HUD drawing context's point and line entries.
#include "sim/text/vfont3d.h"

#include <algorithm>
#include <bit>

#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/utils/setpaths.h"
#include "sim/hud/hudlayout.h"

VfontState vfont3d = {};

namespace {
constexpr const char* font_file = "3dfont.dat";
constexpr const char* source_name = "vfont3d.cpp";
constexpr int32_t open_line = 115;
constexpr int32_t short_line = 148;

// End points in half cells: x 0 left, 1 centre, 2 right; y 0 top, 1 middle, 2 bottom.
constexpr VfontSegment segment_template[VFONT_SEGMENTS] = {
    {0, 0, 1, 0}, {1, 0, 2, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {2, 0, 2, 1}, {0, 1, 1, 1},
    {1, 1, 2, 1}, {0, 1, 0, 2}, {1, 1, 0, 2}, {1, 1, 1, 2}, {1, 1, 2, 2}, {2, 1, 2, 2}, {0, 2, 1, 2}, {1, 2, 2, 2},
    {0, 0, 2, 0}, {0, 0, 0, 2}, {0, 0, 2, 2}, {1, 0, 1, 2}, {2, 0, 0, 2}, {2, 0, 2, 2}, {0, 1, 2, 1}, {0, 2, 2, 2},
};

// The pairs of short segments that make each long segment 16 to 23.
struct MergePair {
    int first, second;
};
constexpr MergePair merge_pairs[] = {{0, 1}, {2, 9}, {3, 12}, {4, 11}, {5, 10}, {6, 13}, {7, 8}, {14, 15}};
constexpr int first_long_segment = 16;

constexpr int first_digit = VFONT_LETTERS;
constexpr int first_symbol = VFONT_LETTERS + VFONT_DIGITS;

struct SymbolEntry {
    uint8_t character;
    int entry;
};
constexpr SymbolEntry symbol_table[] = {
    {'-', 0}, {'+', 1}, {'(', 2}, {'[', 2}, {'{', 2}, {')', 3}, {']', 3},   {'}', 3},
    {'*', 4}, {'/', 5}, {'=', 6}, {'_', 7}, {' ', 8}, {'%', 9}, {'\\', 10},
};

enum Accent { ACCENT_NONE, ACCENT_DIAERESIS, ACCENT_GRAVE, ACCENT_ACUTE, ACCENT_TILDE, ACCENT_CIRCUMFLEX };
struct AccentEntry {
    uint8_t upper, lower;
    char base;
    Accent accent;
};
constexpr AccentEntry accent_table[] = {
    {192, 224, 'A', ACCENT_GRAVE}, {196, 228, 'A', ACCENT_DIAERESIS},  {200, 232, 'E', ACCENT_GRAVE},
    {201, 233, 'E', ACCENT_ACUTE}, {204, 236, 'I', ACCENT_GRAVE},      {209, 241, 'N', ACCENT_TILDE},
    {211, 243, 'O', ACCENT_ACUTE}, {214, 246, 'O', ACCENT_DIAERESIS},  {217, 249, 'U', ACCENT_GRAVE},
    {218, 250, 'U', ACCENT_ACUTE}, {219, 251, 'U', ACCENT_CIRCUMFLEX}, {220, 252, 'U', ACCENT_DIAERESIS},
};
constexpr uint8_t sharp_s = 223;

// Glyphs that the cell's nine points cannot draw so that they read, drawn from finer points where the
// cell has room for them (half steps of 2 pixels or more across and 3 or more down: the screens from
// 512 x 480 up, and the cell the font starts with). Through the nine points "V" reaches the bottom's
// middle only through the centre (both upper sides over a stem read as a tick and a slash: "CON'/OY"),
// and "5" is the square "S" with one corner reshaped; here "V" is two arms that meet in a point at the
// bottom's middle, and "5" a flag over a short stem, its bar a third down and its bowl rounded at the
// right. End points: x in quarters of the cell's width span (0 left to 4 right), y in sixths of its
// height span (0 top to 6 bottom).
struct FineLine {
    int32_t x0, y0, x1, y1;
};
struct FineGlyph {
    uint8_t character;
    int count;
    FineLine lines[7];
};
constexpr FineGlyph fine_glyphs[] = {
    {'V', 2, {{0, 0, 2, 6}, {4, 0, 2, 6}}},
    {'5', 7, {{0, 0, 4, 0}, {0, 0, 0, 2}, {0, 2, 3, 2}, {3, 2, 4, 3}, {4, 3, 4, 5}, {4, 5, 3, 6}, {3, 6, 0, 6}}},
};
constexpr int32_t fine_quarters = 4, fine_sixths = 6;
constexpr int32_t fine_least_half_x = 2, fine_least_half_y = 3;

void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    hud_draw_context.line(x0, y0, x1, y1, colour);
}

void draw_segments(uint32_t mask, int32_t x, int32_t y, const uint8_t* colour)
{
    for (int k = VFONT_SEGMENTS - 1; k >= 0; --k) {
        if (!(mask & (1u << k)))
            continue;
        const VfontSegment& s = vfont3d.segments[k];
        line(x + s.x1, y + s.y1, x + s.x2, y + s.y2, colour);
    }
}

void draw_accent(Accent accent, int32_t x, int32_t y, const uint8_t* colour)
{
    const int32_t w = vfont3d.width;
    switch (accent) {
    case ACCENT_DIAERESIS:
        line(x + 1, y - 1, x + 1, y - 2, colour);
        line(x + w - 3, y - 1, x + w - 3, y - 2, colour);
        break;
    case ACCENT_GRAVE: line(x + 1, y - 3, x + w - 3, y - 1, colour); break;
    case ACCENT_ACUTE: line(x + 1, y - 1, x + w - 3, y - 3, colour); break;
    case ACCENT_TILDE:
        line(x + 1, y - 1, x + (w - 2) / 3, y - 3, colour);
        line(x + 1, y - 3, x + (2 * w - 4) / 3, y - 1, colour);
        line(x + 1, y - 1, x + w - 3, y - 3, colour);
        break;
    case ACCENT_CIRCUMFLEX:
        line(x + 1, y - 1, x + (w - 2) / 2, y - 3, colour);
        line(x + (w - 2) / 2, y - 3, x + w - 3, y - 1, colour);
        break;
    case ACCENT_NONE: break;
    }
}

// The cell's half steps in pixels, as the template is scaled by them.
int32_t half_x() { return (vfont3d.width - 1) / 2; }
int32_t half_y() { return (vfont3d.height - 1) / 2; }

// The finer form of a character in the present cell; none where the cell has no room for it.
const FineGlyph* fine_glyph(uint8_t c)
{
    if (half_x() < fine_least_half_x || half_y() < fine_least_half_y)
        return nullptr;
    const uint8_t upper = c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
    for (const FineGlyph& glyph : fine_glyphs)
        if (glyph.character == upper)
            return &glyph;
    return nullptr;
}

// A finer form's line in pixels from the cell's top-left corner.
VfontSegment fine_segment(const FineLine& l)
{
    const int32_t span_x = 2 * half_x(), span_y = 2 * half_y();
    return {l.x0 * span_x / fine_quarters, l.y0 * span_y / fine_sixths, l.x1 * span_x / fine_quarters,
            l.y1 * span_y / fine_sixths};
}

void draw_fine(const FineGlyph& glyph, int32_t x, int32_t y, const uint8_t* colour)
{
    for (int k = 0; k < glyph.count; ++k) {
        const VfontSegment s = fine_segment(glyph.lines[k]);
        line(x + s.x1, y + s.y1, x + s.x2, y + s.y2, colour);
    }
}

// The glyph entry of a plain character, -1 for none.
int glyph_entry(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return first_digit + (c - '0');
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    for (const SymbolEntry& symbol : symbol_table)
        if (symbol.character == c)
            return first_symbol + symbol.entry;
    return -1;
}

const AccentEntry* accent_entry(uint8_t c)
{
    for (const AccentEntry& entry : accent_table)
        if (entry.upper == c || entry.lower == c)
            return &entry;
    return nullptr;
}

// What a character draws with the cursor at x: the full stop's point, the glyph's segments (or its
// finer form) and an accent's lines, through the visitor's point(x, y), segments(mask, x, y),
// fine(glyph, x, y) and accent(accent, x, y). The sharp s draws two cells and moves the cursor past the
// first.
template <typename Visitor>
void char_walk(int32_t* cursor, int32_t y, uint8_t character, Visitor&& visit)
{
    const int32_t x = *cursor;
    if (character == '.') {
        visit.point(x, y + vfont3d.height);
        return;
    }
    if (character == sharp_s) {
        const uint32_t mask = vfont3d.glyphs[glyph_entry('S')];
        visit.segments(mask, x, y);
        *cursor += vfont3d.spacing + vfont3d.width;
        visit.segments(mask, *cursor, y);
        return;
    }
    if (const AccentEntry* const accented = accent_entry(character)) {
        visit.segments(vfont3d.glyphs[glyph_entry(static_cast<uint8_t>(accented->base))], x, y);
        visit.accent(accented->accent, x, y);
        return;
    }
    if (const FineGlyph* const fine = fine_glyph(character)) {
        visit.fine(*fine, x, y);
        return;
    }
    const int entry = glyph_entry(character);
    if (entry >= 0)
        visit.segments(vfont3d.glyphs[entry], x, y);
}

void scale_template()
{
    const int32_t hx = half_x(), hy = half_y();
    for (int k = 0; k < VFONT_SEGMENTS; ++k) {
        const VfontSegment& t = segment_template[k];
        vfont3d.segments[k] = {t.x1 * hx, t.y1 * hy, t.x2 * hx, t.y2 * hy};
    }
}
}  // namespace

uint32_t vfont3d_merge(uint32_t mask)
{
    for (int i = 0; i < static_cast<int>(sizeof merge_pairs / sizeof merge_pairs[0]); ++i) {
        const uint32_t pair = (1u << merge_pairs[i].first) | (1u << merge_pairs[i].second);
        if ((mask & pair) == pair)
            mask = (mask & ~pair) | (1u << (first_long_segment + i));
    }
    return mask;
}

int32_t vfont3d_read(fileio_file* file, uint32_t* masks)
{
    int32_t count = 0;
    uint32_t value = 0;
    while (count < VFONT_ENTRIES && sfread_hex(file, &value))
        masks[count++] = value & VFONT_MASK;
    return count;
}

void vfont3d_init(int32_t width, int32_t height, int32_t spacing)
{
    fileio_path* const data = fileio_define_path("", data_root);
    fileio_file* const file = data ? sfopen(data, font_file, "rb") : nullptr;
    fileio_free_path(data);
    if (!file)
        stop("Can't open file %s in %s at %d", font_file, source_name, open_line);
    uint32_t masks[VFONT_ENTRIES] = {};
    const FileReading reading(font_file);
    const int32_t count = vfont3d_read(file, masks);
    sfclose(file);
    if (count < VFONT_ENTRIES) {
        file_reading_fault("holds %d of its %d glyphs (cut short, or a word among the hex numbers)", count,
                           VFONT_ENTRIES);
        stop("%s %d", source_name, short_line);
    }
    for (int i = 0; i < VFONT_ENTRIES; ++i)
        vfont3d.glyphs[i] = vfont3d_merge(masks[i]);
    vfont3d.width = width;
    vfont3d.height = height;
    vfont3d.spacing = spacing;
    scale_template();
}

void vfont3d_draw_char(int32_t* cursor, int32_t y, uint8_t character, const uint8_t* colour, int32_t)
{
    struct Draw {
        const uint8_t* colour;
        void point(int32_t x, int32_t y) const { hud_draw_context.point(x, y, colour); }
        void segments(uint32_t mask, int32_t x, int32_t y) const { draw_segments(mask, x, y, colour); }
        void fine(const FineGlyph& glyph, int32_t x, int32_t y) const { draw_fine(glyph, x, y, colour); }
        void accent(Accent accent, int32_t x, int32_t y) const { draw_accent(accent, x, y, colour); }
    };
    char_walk(cursor, y, character, Draw{colour});
}

void vfont3d_draw_string(int32_t x, int32_t y, const char* text, const uint8_t* colour, int32_t flag)
{
    if (!text)
        return;
    int32_t cursor = x;
    for (const char* at = text; *at; ++at) {
        vfont3d_draw_char(&cursor, y, static_cast<uint8_t>(*at), colour, flag);
        cursor += vfont3d.spacing + vfont3d.width;
    }
}

namespace {
// Widens a box (x0, y0, x1, y1 inclusive; x1 < x0 when empty) to a rectangle's corners.
void box_add(int32_t box[4], int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (box[2] < box[0]) {
        box[0] = x0, box[1] = y0, box[2] = x1, box[3] = y1;
        return;
    }
    box[0] = std::min(box[0], x0), box[1] = std::min(box[1], y0);
    box[2] = std::max(box[2], x1), box[3] = std::max(box[3], y1);
}

// Widens a box to a line's ends, the line given from the cell's top-left corner at (x, y): the lines
// between the ends stay within them.
void line_box(int32_t box[4], int32_t x, int32_t y, const VfontSegment& s)
{
    box_add(box, x + std::min(s.x1, s.x2), y + std::min(s.y1, s.y2), x + std::max(s.x1, s.x2),
            y + std::max(s.y1, s.y2));
}

// The pixels a glyph's segments can reach with the cell's top-left corner at (x, y).
void segments_box(uint32_t mask, int32_t x, int32_t y, int32_t box[4])
{
    for (uint32_t left = mask & VFONT_MASK; left; left &= left - 1)
        line_box(box, x, y, vfont3d.segments[std::countr_zero(left)]);
}
}  // namespace

bool vfont3d_string_box(int32_t x, int32_t y, const char* text, int32_t box[4])
{
    box[0] = box[1] = 0;
    box[2] = box[3] = -1;
    if (!text)
        return false;
    struct Reach {
        int32_t* box;
        void point(int32_t x, int32_t y) const { box_add(box, x, y, x, y); }
        void segments(uint32_t mask, int32_t x, int32_t y) const { segments_box(mask, x, y, box); }
        void fine(const FineGlyph& glyph, int32_t x, int32_t y) const
        {
            for (int k = 0; k < glyph.count; ++k)
                line_box(box, x, y, fine_segment(glyph.lines[k]));
        }
        // The accents' lines lie within the three rows above the cell, between its second column and
        // its third last.
        void accent(Accent, int32_t x, int32_t y) const
        {
            const int32_t w = vfont3d.width;
            box_add(box, x + std::min(0, w - 3), y - 3, x + std::max(1, w), y - 1);
        }
    };
    int32_t cursor = x;
    for (const char* at = text; *at; ++at) {
        char_walk(&cursor, y, static_cast<uint8_t>(*at), Reach{box});
        cursor += vfont3d.spacing + vfont3d.width;
    }
    return box[2] >= box[0];
}

void vfont3d_reset() { vfont3d = VfontState{}; }
