// Bitmap fonts: ".ufn" files loaded into a named list, text measured and drawn with line breaks, an optional glyph cache surface.
#include "graphics/draw2d/bfont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "engine/files/filenote.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/files/stream.h"
#include "graphics/draw2d/draw2d.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/palette.h"
#include "graphics/surface/surface.h"

namespace {
// Loads bitmap fonts from disk, keeps them by name in one shared list, and measures and draws text
// with the current one. Loading reads the records into vectors, packs them into one font with a
// table indexed by character code, and picks a drawer by pixel depth. Text goes from
// ufont_draw_string through ufont_draw_char to the font's drawer, which returns how far the pen
// moves. Creating a cache swaps that drawer for ufont_draw_cached, which copies rendered glyphs
// from a surface and keeps the former drawer as fallback. ufont_init must run first, since
// ufont_load refuses to work before it.
struct UfontState {
    int initialised = 0;
    ListNode* fonts = nullptr;  // ufont_entry items, newest first
    ufont_entry* current = nullptr;
    // Null when the default font failed to load or was unloaded; no other font takes its place.
    ufont_entry* default_font = nullptr;
    fileio_path* default_path = nullptr;
    int32_t cr_newline = 1;
    // A form feed moves the pen by this many space advances: a space 3 wide with spacing 1 gives 4
    // * 4 = 16 pixels.
    int32_t form_feed_multiplier = 4;
};
UfontState ufonts;

constexpr uint8_t LINE_FEED = 10;
constexpr uint8_t FORM_FEED = 12;
constexpr uint8_t CARRIAGE_RETURN = 13;

// ---- glyphs and their pixels ----

const ufont_glyph* glyph_of(const ufont* font, uint32_t code)
{
    // The range test comes before the subtraction below, which is unsigned and would wrap for a
    // code under lowest. Codes inside the range may still yield null, as the table has gaps.
    if (!font || code < font->lowest || code > font->highest)
        return nullptr;
    return font->code_table[code - font->lowest];
}

int32_t advance_of(const ufont* font, const ufont_glyph* glyph) { return glyph->width + font->spacing; }

// Packs blue into the low byte and alpha into the high byte on any host byte order, so a colour
// can be compared as one number; colour_bytes is the inverse.
uint32_t colour_word(const uint8_t* colour)
{
    return static_cast<uint32_t>(colour[0]) | static_cast<uint32_t>(colour[1]) << 8 |
           static_cast<uint32_t>(colour[2]) << 16 | static_cast<uint32_t>(colour[3]) << 24;
}

void colour_bytes(uint32_t word, uint8_t* out)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(word >> (8 * i));
}

// Each computes the BGRA colour of one pixel of a glyph and returns false for a transparent pixel.
// Loading made sure the glyph's data holds every pixel these read.
bool pixel_1bit(const ufont_glyph* g, int32_t column, int32_t row, const uint8_t* colour, uint8_t* out)
{
    // The leftmost pixel is the highest bit: column 10 is in byte 1 of the row under mask 0x80 >>
    // 2 = 0x20.
    const uint8_t byte = g->data[row * g->row_bytes + column / 8];
    if (!(byte & (0x80 >> (column % 8))))
        return false;
    std::memcpy(out, colour, 4);
    return true;
}

bool pixel_8bit(const ufont_glyph* g, int32_t column, int32_t row, const uint8_t* colour, uint8_t* out)
{
    // Palette index 0 means transparent, so palette entry 0 can't appear as ink. Other indexes
    // take blue, green and red from the palette and only alpha from the caller.
    const uint8_t index = g->data[row * g->row_bytes + column];
    if (index == 0)
        return false;
    std::memcpy(out, default_palette_entries() + 4 * index, 3);
    out[3] = colour[3];
    return true;
}

bool pixel_16bit(const ufont_glyph* g, int32_t column, int32_t row, const uint8_t* colour, uint8_t* out)
{
    // Rows are packed by width here and in the 24-bit reader; row_bytes is not used, and
    // bytes_needed counts the same way.
    const uint8_t* const at = g->data + 2 * (row * g->width + column);
    const uint32_t pixel = at[0] | at[1] << 8;
    // The whole word is tested, so 0x8000 is not transparent: its three colour fields are 0 and it
    // draws black.
    if (pixel == 0)
        return false;
    // Five bits per channel are widened by a shift, so the brightest value is 31 << 3 = 248, not
    // 255.
    out[0] = static_cast<uint8_t>((pixel & 0x1F) << 3);
    out[1] = static_cast<uint8_t>(((pixel >> 5) & 0x1F) << 3);
    out[2] = static_cast<uint8_t>(((pixel >> 10) & 0x1F) << 3);
    out[3] = colour[3];
    return true;
}

bool pixel_24bit(const ufont_glyph* g, int32_t column, int32_t row, const uint8_t* colour, uint8_t* out)
{
    const uint8_t* const at = g->data + 3 * (row * g->width + column);
    if (at[0] == 0 && at[1] == 0 && at[2] == 0)
        return false;
    // The data holds red first and the output wants blue first, hence the swapped ends.
    out[0] = at[2];
    out[1] = at[1];
    out[2] = at[0];
    out[3] = colour[3];
    return true;
}

using PixelFunction = bool (*)(const ufont_glyph*, int32_t, int32_t, const uint8_t*, uint8_t*);

PixelFunction pixel_function(uint16_t flags)
{
    switch (flags & UFONT_DEPTH_MASK) {
    case UFONT_DEPTH_1BIT: return pixel_1bit;
    case UFONT_DEPTH_8BIT: return pixel_8bit;
    case UFONT_DEPTH_16BIT: return pixel_16bit;
    case UFONT_DEPTH_24BIT: return pixel_24bit;
    default: return nullptr;
    }
}

// The bytes a glyph's pixels reach for a depth code; 0 for a depth code without a drawer.
size_t bytes_needed(uint16_t depth, const ufont_glyph& g)
{
    // Leaves early for an empty glyph because height - 1 would turn into a huge size_t when the
    // height is 0.
    if (g.width == 0 || g.height == 0)
        return 0;
    const size_t rows_before_last = static_cast<size_t>(g.height - 1);
    switch (depth) {
    // The last row counts only the bytes its pixels touch, not a full row_bytes. A glyph 10 wide
    // and 3 high with row_bytes 4 needs 2 * 4 + 2 = 10 bytes.
    case UFONT_DEPTH_1BIT: return rows_before_last * g.row_bytes + (g.width + 7u) / 8u;
    case UFONT_DEPTH_8BIT: return rows_before_last * g.row_bytes + g.width;
    case UFONT_DEPTH_16BIT: return 2u * g.width * g.height;
    case UFONT_DEPTH_24BIT: return 3u * g.width * g.height;
    // With 0 needed, glyphs of an unknown depth pass the size check; such a font loads but gets no
    // drawer from ufont_choose_drawer.
    default: return 0;
    }
}

// Cuts one axis of a copy (source start, target start, size) to the target span low..high (inclusive);
// false when nothing is left.
bool clip_copy_span(int32_t& source, int32_t& target, int32_t& size, int32_t low, int32_t high)
{
    // Cutting the low end must move the source by the same amount, or the wrong part of the glyph
    // would show. Source 0, target -3, size 8 in the span 0..3 becomes source 3, target 0, size 5,
    // and the high end then cuts the size to 4. A span wholly outside ends with size 0 or less.
    if (target < low) {
        const int32_t cut = low - target;
        source += cut;
        target = low;
        size -= cut;
    }
    if (target + size - 1 > high)
        size = high - target + 1;
    return size > 0;
}

// Plots every pixel of a glyph that is not transparent with draw_point (clipped).
void plot_glyph(const ufont_glyph* g, PixelFunction pixel, int32_t x, int32_t y, const uint8_t* colour)
{
    uint8_t out[4];
    const int32_t top = y + g->y_offset;
    for (int32_t row = 0; row < g->height; ++row)
        for (int32_t column = 0; column < g->width; ++column)
            if (pixel(g, column, row, colour, out))
                draw_point(x + column, top + row, out);
}

// The pixel reader is a template argument, so each depth gets a shared body without storing a
// reader in the font. There is no early clip test here; draw_point drops the pixels outside.
template <PixelFunction Pixel>
int32_t draw_direct(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour)
{
    const ufont_glyph* const g = glyph_of(font, code);
    if (!g)
        return 0;
    plot_glyph(g, Pixel, x, y, colour);
    return advance_of(font, g);
}

// ---- loading ----

void free_font(ufont* font)
{
    if (!font)
        return;
    // Glyph data pointers lead into font->data and table entries into font->glyphs, so these three
    // blocks are all the font owns besides itself. A cache is not freed here: ufont_unload calls
    // ufont_free_cache first.
    block_free_sized(font->code_table);
    block_free_sized(font->glyphs);
    block_free_sized(font->data);
    block_free(font, sizeof(ufont));
}

// Reads the glyph records and their data; false on a short or damaged file.
bool read_glyphs(fileio_file* file, uint16_t count, uint16_t depth, std::vector<ufont_glyph>& glyphs,
                 std::vector<uint8_t>& data, std::vector<size_t>& offsets)
{
    for (uint16_t i = 0; i < count; ++i) {
        ufont_glyph g{};
        if (!sfread_u16(file, &g.code) || !sfread_byte(file, &g.row_bytes) || !sfread_byte(file, &g.height) ||
            !sfread_byte(file, &g.y_offset) || !sfread_byte(file, &g.width) || !sfread_u16(file, &g.data_size))
            return false;
        // Refuses a record whose data is shorter than its size demands; the pixel readers do no
        // bounds checks of their own. Surplus data is accepted and kept.
        if (g.data_size < bytes_needed(depth, g))
            return false;
        // Keeps an offset, not a pointer, because the vector may move its storage as it grows.
        // build_font turns the offsets into pointers once the final block exists.
        const size_t at = data.size();
        data.resize(at + g.data_size);
        // Byte by byte, so that an archive entry's end is kept.
        for (size_t i = 0; i < g.data_size; ++i)
            if (!sfread_byte(file, &data[at + i]))
                return false;
        glyphs.push_back(g);
        offsets.push_back(at);
    }
    return true;
}

// Builds the font from what was read: the glyph array, the data block and the code table.
ufont* build_font(uint16_t flags, uint16_t spacing, uint16_t line_gap, std::vector<ufont_glyph>& glyphs,
                  const std::vector<uint8_t>& data, const std::vector<size_t>& offsets)
{
    // Zeroed memory matters: line_height starts its maximum from 0, drawer and cache start as
    // null, and free_font can run on a half-built font.
    auto* const font = static_cast<ufont*>(block_alloc_zeroed(sizeof(ufont)));
    if (!font)
        return nullptr;
    font->flags = flags;
    font->spacing = spacing;
    font->line_gap = line_gap;
    // Starting at opposite extremes lets the first glyph set both ends. The caller guarantees at
    // least one glyph, without which the range would make no sense.
    font->lowest = 0xFFFF;
    font->highest = 0;
    for (const ufont_glyph& g : glyphs) {
        font->lowest = std::min<uint32_t>(font->lowest, g.code);
        font->highest = std::max<uint32_t>(font->highest, g.code);
        font->line_height = std::max(font->line_height, g.y_offset + g.height);
    }
    // One entry for each code from lowest to highest, gaps included: glyphs for codes 65 and 70
    // alone take 6 entries, 4 of them null.
    const size_t codes = font->highest - font->lowest + 1;
    font->glyph_count = static_cast<int32_t>(glyphs.size());
    font->data_size = data.size();
    font->glyphs = static_cast<ufont_glyph*>(block_alloc_sized(sizeof(ufont_glyph) * glyphs.size()));
    font->code_table = static_cast<ufont_glyph**>(block_alloc_sized(sizeof(ufont_glyph*) * codes));
    // Glyphs may all be without data, as when a font holds only zero-sized ones, so a null block
    // counts as a failure only if there was data to store.
    font->data = data.empty() ? nullptr : static_cast<uint8_t*>(block_alloc_sized(data.size()));
    if (!font->glyphs || !font->code_table || (!data.empty() && !font->data)) {
        free_font(font);
        return nullptr;
    }
    if (!data.empty())
        std::memcpy(font->data, data.data(), data.size());
    std::fill_n(font->code_table, codes, nullptr);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        font->glyphs[i] = glyphs[i];
        font->glyphs[i].data = font->data ? font->data + offsets[i] : nullptr;
        ufont_glyph*& slot = font->code_table[glyphs[i].code - font->lowest];
        // When a file repeats a code, the first record keeps the table entry; later ones stay in
        // the glyph array but can't be looked up.
        if (!slot)
            slot = &font->glyphs[i];
    }
    return font;
}

// Reads a ".ufn" file; none when it is missing, of another kind, empty, short or damaged.
ufont* read_font_file(fileio_path* path, const char* name)
{
    char file_name[FILEIO_MAX_PATH];
    // snprintf returns the length it wanted without the terminator, so a result equal to the
    // buffer size already means the name was cut.
    if (std::snprintf(file_name, sizeof file_name, "%s.ufn", name) >= static_cast<int>(sizeof file_name))
        return nullptr;
    fileio_file* const file = sfopen(path, file_name, "rb");
    if (!file) {
        file_note(file_name, "missing or unreadable: the font is not loaded");
        return nullptr;
    }
    // The header fields are read strictly in file order by the && chain below, which stops at the
    // first failure; reordering its terms would read the wrong fields.
    uint32_t magic = 0;
    uint16_t flags = 0, spacing = 0, line_gap = 0, count = 0;
    std::vector<ufont_glyph> glyphs;
    std::vector<uint8_t> data;
    std::vector<size_t> offsets;
    ufont* font = nullptr;
    // A font without glyphs has no code range; it is refused like a damaged one.
    if (sfread_u32(file, &magic) && magic == UFONT_MAGIC && sfread_u16(file, &flags) && sfread_u16(file, &spacing) &&
        sfread_u16(file, &line_gap) && sfread_u16(file, &count) && count > 0 &&
        read_glyphs(file, count, flags & UFONT_DEPTH_MASK, glyphs, data, offsets))
        font = build_font(flags, spacing, line_gap, glyphs, data, offsets);
    else
        file_note(file_name, "not a font, short or damaged: the font is not loaded");
    sfclose(file);
    return font;
}

// Walks a circular list whose head node carries no item, so the walk starts after the head and
// ends on returning to it. Names are compared case-sensitively. It returns null before ufont_init,
// when there is no list.
ufont_entry* find_entry(const char* name)
{
    if (!ufonts.fonts || !name)
        return nullptr;
    for (const ListNode* node = ufonts.fonts->next; node != ufonts.fonts; node = node->next) {
        auto* const entry = static_cast<ufont_entry*>(node->item);
        if (std::strcmp(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

// ---- the glyph cache ----

void ufont_max_glyph_size(const ufont* font, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    // The two maxima are independent and may come from different glyphs, so a cell of this size
    // holds any glyph of the font.
    for (int32_t i = 0; i < font->glyph_count; ++i) {
        *width = std::max<int32_t>(*width, font->glyphs[i].width);
        *height = std::max<int32_t>(*height, font->glyphs[i].height);
    }
}

void ufont_cache_set_fallback(glyph_cache* cache, UfontDrawer drawer) { cache->fallback = drawer; }

// Writes the whole glyph area of a slot's cell: ink as the direct drawers compute it, transparent
// pixels as 0.
void ufont_render_glyph(const ufont* font, const glyph_cache_slot* slot)
{
    const ufont_glyph* const g = glyph_of(font, slot->code);
    const PixelFunction pixel = pixel_function(font->flags);
    if (!g || !pixel)
        return;
    // Both lookups come before the lock, so the early return above leaves no surface locked.
    LockDescriptor lock;
    lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
    if (!lock_surface(font->cache->surface, &lock))
        return;
    uint8_t colour[4], out[4];
    colour_bytes(slot->colour, colour);
    // Transparent pixels are written too, to wipe what an earlier glyph left in a reused cell.
    // Pixels beyond the new glyph's width or height may remain, but ufont_draw_cached copies only
    // the slot's recorded size.
    static const uint8_t transparent[4] = {0, 0, 0, 0};
    for (int32_t row = 0; row < g->height; ++row)
        for (int32_t column = 0; column < g->width; ++column)
            lock.write_span(&lock, slot->x + column, slot->y + row, 1,
                            pixel(g, column, row, colour, out) ? out : transparent);
    unlock_surface(&lock);
}

void ufont_cache_redraw(const ufont* font)
{
    const glyph_cache* const cache = font->cache;
    for (int32_t i = 0; i < cache->slot_count; ++i)
        if (cache->slots[i].flags & 1)
            ufont_render_glyph(font, &cache->slots[i]);
}

// Load callback of cache surfaces: renders the slots again when the surface is recreated.
int ufont_cache_restore(sSurface* surface, void*)
{
    // The callback receives only the surface, so the owning font is found by comparing surfaces.
    // Each occupied slot keeps its code and colour, which is enough to render it again.
    if (!ufonts.fonts)
        return 1;
    for (const ListNode* node = ufonts.fonts->next; node != ufonts.fonts; node = node->next) {
        const ufont* const font = static_cast<ufont_entry*>(node->item)->font;
        if (font->cache && font->cache->surface == surface)
            ufont_cache_redraw(font);
    }
    return 1;
}

// Places a glyph in a free slot, or in the least used one when that was used less than the code;
// none when neither is possible.
glyph_cache_slot* ufont_cache_glyph(const ufont* font, uint32_t code, uint32_t colour)
{
    // Expects code to have a glyph and its count to be already raised for this draw, as
    // ufont_draw_cached does; otherwise the index or the comparison below would be wrong.
    glyph_cache* const cache = font->cache;
    const uint32_t index = code - font->lowest;
    const uint16_t code_count = cache->code_counts[index];
    glyph_cache_slot* chosen = nullptr;
    for (int32_t i = 0; i < cache->slot_count && !chosen; ++i)
        if (!(cache->slots[i].flags & 1))
            chosen = &cache->slots[i];
    if (!chosen) {
        glyph_cache_slot* candidate = &cache->slots[0];
        // The <= makes the last of several equally little used slots the candidate.
        for (int32_t i = 1; i < cache->slot_count; ++i)
            if (cache->slots[i].use_count <= candidate->use_count)
                candidate = &cache->slots[i];
        // The occupant wins a tie. A glyph drawn once has use count 2 (1 copied from its code, 1
        // added by the draw), so a rival code is refused at counts 1 and 2 and takes the slot on
        // its third visible draw.
        if (candidate->use_count >= code_count)
            return nullptr;
        *candidate->owner = nullptr;
        // The line above cleared the evicted code's entry through owner; otherwise that code would
        // go on drawing from a cell that now shows another glyph. Its draw count stays, so it can
        // win a slot back.
        chosen = candidate;
    }
    const ufont_glyph* const g = glyph_of(font, code);
    // Starts from the code's whole history instead of 0, so a newly placed glyph isn't the first
    // to be evicted again.
    chosen->use_count = code_count;
    chosen->flags |= 1;
    chosen->code = code;
    chosen->width = g->width;
    chosen->height = g->height;
    chosen->colour = colour;
    chosen->owner = &cache->code_slots[index];
    cache->code_slots[index] = chosen;
    // Must come last: rendering reads the code, colour and cell position from the slot.
    ufont_render_glyph(font, chosen);
    return chosen;
}

void free_cache_parts(glyph_cache* cache)
{
    // The surface is tested because ufont_create_cache also calls this for a cache that failed
    // before its surface was made.
    if (cache->surface)
        free_surface(cache->surface);
    block_free_sized(cache->code_slots);
    block_free_sized(cache->code_counts);
    block_free_sized(cache->slots);
    block_free(cache, sizeof(glyph_cache));
}

// Stops at 0xFFFF; wrapping to 0 would make the most used glyph look like the least used one.
uint16_t saturated_increment(uint16_t count) { return count == 0xFFFF ? count : static_cast<uint16_t>(count + 1); }
}  // namespace

// ---- drawers ----

int32_t ufont_draw_glyph_1bit(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour)
{
    return draw_direct<pixel_1bit>(font, x, y, code, colour);
}

// Skips a glyph wholly outside the clip window before plotting; the advance is returned all the same.
int32_t ufont_draw_glyph_8bit(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour)
{
    const ufont_glyph* const g = glyph_of(font, code);
    if (!g)
        return 0;
    const ClipWindow& w = clip_window;
    const int32_t top = y + g->y_offset;
    // The window's ends are inclusive. With x0 = 0, a glyph 8 wide at x = -8 ends at column -1 and
    // is skipped, while at x = -7 its last column is plotted.
    if (top <= w.y1 && top + g->height > w.y0 && x <= w.x1 && x + g->width > w.x0)
        plot_glyph(g, pixel_8bit, x, y, colour);
    return advance_of(font, g);
}

int32_t ufont_draw_glyph_16bit(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour)
{
    return draw_direct<pixel_16bit>(font, x, y, code, colour);
}

int32_t ufont_draw_glyph_24bit(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour)
{
    return draw_direct<pixel_24bit>(font, x, y, code, colour);
}

// Looks the glyph up in the cache, renders it on a miss or colour change, then copies its cell to
// the target. A code has at most one slot, so drawing it alternately in two colours renders it
// again each time.
int32_t ufont_draw_cached(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour)
{
    const ufont_glyph* const g = glyph_of(font, code);
    if (!g)
        return 0;
    const int32_t advance = advance_of(font, g);
    // A space only moves the pen; returning here keeps it from being counted and from taking a
    // slot.
    if (code == 32)
        return advance;
    const ClipWindow& w = clip_window;
    const int32_t top = y + g->y_offset;
    // A glyph out of view returns before the counting below, so text scrolled off the window can't
    // push visible glyphs out of the cache.
    if (!(x + g->width >= w.x0 && top + g->height >= w.y0 && x <= w.x1 && top <= w.y1))
        return advance;
    glyph_cache* const cache = font->cache;
    const uint32_t index = code - font->lowest;
    cache->code_counts[index] = saturated_increment(cache->code_counts[index]);
    uint32_t key = colour_word(colour);
    // Pixels with their own colours take only alpha from the caller. Dropping the other three
    // bytes from the key avoids rendering the cell again for colours that give the same result.
    if (font->flags & UFONT_OWN_COLOURS)
        key &= 0xFF000000u;
    glyph_cache_slot* slot = cache->code_slots[index];
    if (slot && slot->colour != key) {
        slot->colour = key;
        ufont_render_glyph(font, slot);
    }
    if (!slot) {
        slot = ufont_cache_glyph(font, code, key);
        // With no slot to be had, the direct drawer draws with the caller's full colour, not the
        // reduced key. Without a fallback nothing is drawn and the pen stays put.
        if (!slot)
            return cache->fallback ? cache->fallback(font, x, y, code, colour) : 0;
    }
    slot->use_count = saturated_increment(slot->use_count);
    // The copy honours the clip window on any render target (a copy into a surface other than the
    // screen is otherwise clipped only to that surface), as the direct drawers' points do.
    int32_t sx = slot->x, sy = slot->y, width = slot->width, height = slot->height, dx = x, dy = top;
    if (clip_copy_span(sx, dx, width, w.x0, w.x1) && clip_copy_span(sy, dy, height, w.y0, w.y1))
        copy_surface_rect(cache->surface, sx, sy, width, height, nullptr, dx, dy,
                          cache->surface->flags & SURFACE_COLOUR_KEY ? 1 : 0);
    return advance;
}

// ---- the font list ----

int ufont_init(fileio_path* path)
{
    if (ufonts.initialised)
        return 1;
    // Set before the default font is loaded because ufont_load checks it; the list and default
    // path must be ready by then as well.
    ufonts.initialised = 1;
    ufonts.fonts = list_create();
    ufonts.default_path = path;
    // A failed load is no error here: the function still returns 1, with no default or current
    // font, and drawing does nothing until another font is loaded.
    ufonts.default_font = ufont_load(path, "san8");
    ufonts.current = ufonts.default_font;
    ufonts.cr_newline = 1;
    ufonts.form_feed_multiplier = 4;
    return 1;
}

ufont_entry* ufont_load(fileio_path* path, const char* name)
{
    if (!ufonts.initialised || !name)
        return nullptr;
    // The name alone identifies a font. A second load of the same name returns the first entry
    // even when another path is given, so names in the list stay unique.
    if (ufont_entry* const loaded = find_entry(name))
        return loaded;
    ufont* const font = read_font_file(path ? path : ufonts.default_path, name);
    if (!font)
        return nullptr;
    // The result is ignored on purpose of flow: a font of unknown depth still loads and can be
    // measured, but draws nothing.
    ufont_choose_drawer(font);
    auto* const entry = static_cast<ufont_entry*>(block_alloc(sizeof(ufont_entry)));
    const size_t name_size = std::strlen(name) + 1;
    char* const copy = static_cast<char*>(block_alloc_sized(name_size));
    if (!entry || !copy) {
        block_free(entry, sizeof(ufont_entry));
        block_free_sized(copy);
        free_font(font);
        return nullptr;
    }
    // The entry owns this copy of the name, so the caller's string may go away after the call.
    std::memcpy(copy, name, name_size);
    *entry = {font, copy};
    list_push_front(entry, ufonts.fonts);
    // The first font loaded while none is current becomes current; later loads leave the choice to
    // ufont_select.
    if (!ufonts.current)
        ufonts.current = entry;
    return entry;
}

int ufont_select(const char* name)
{
    ufont_entry* const entry = find_entry(name);
    if (!entry)
        return 0;
    ufonts.current = entry;
    return 1;
}

int ufont_is_loaded(const char* name) { return find_entry(name) != nullptr; }

int ufont_unload(const char* name)
{
    ufont_entry* const entry = find_entry(name);
    if (!entry)
        return 0;
    // Must precede free_font, which doesn't know about the cache; freeing the font first would
    // lose the only pointer to it.
    ufont_free_cache(entry->font);
    list_remove(entry, ufonts.fonts);
    if (ufonts.default_font == entry)
        ufonts.default_font = nullptr;
    if (ufonts.current == entry)
        ufonts.current = static_cast<ufont_entry*>(list_first(ufonts.fonts));
    free_font(entry->font);
    // The name goes only after the search is over, since the caller may pass entry->name itself,
    // as ufont_reset_for_tests does.
    block_free_sized(entry->name);
    block_free(entry, sizeof(ufont_entry));
    return 1;
}

ufont* ufont_current() { return ufonts.current ? ufonts.current->font : nullptr; }

ufont* ufont_default() { return ufonts.default_font ? ufonts.default_font->font : nullptr; }

// Values other than 0 and 1 are stored as they are; then neither character moves down a line, and
// carriage return still goes back to the start x.
void ufont_set_cr_newline(int32_t mode) { ufonts.cr_newline = mode; }

// ---- measuring and drawing text ----

int32_t ufont_measure(const ufont* font, const char* text, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    if (!font || !text)
        return 0;
    // Follows the same break rules as ufont_draw_string, so the two must change together. In mode
    // 1, "AB\rC" with advances of 6 and a line of 10 measures 12 by 20. In either mode "\r\n"
    // makes one break.
    const int32_t line = font->line_height + font->line_gap;
    int32_t running = 0;
    // Bytes are read as unsigned, so characters from 128 to 255 look up those codes instead of
    // huge ones made from negative values.
    for (const auto* byte = reinterpret_cast<const unsigned char*>(text); *byte; ++byte) {
        if (*byte == LINE_FEED) {
            // Line feed leaves the running width alone because drawing keeps pen_x too: in mode 0,
            // "AB\nC" with advances of 6 is 18 wide, not 12.
            if (ufonts.cr_newline == 0)
                *height += line;
        } else if (*byte == FORM_FEED) {
            if (const ufont_glyph* const space = glyph_of(font, 32))
                running += advance_of(font, space) * ufonts.form_feed_multiplier;
        } else if (*byte == CARRIAGE_RETURN) {
            *width = std::max(*width, running);
            if (ufonts.cr_newline == 1)
                *height += line;
            running = 0;
        } else if (const ufont_glyph* const g = glyph_of(font, *byte)) {
            running += advance_of(font, g);
        }
    }
    *width = std::max(*width, running);
    *height += line;
    return line;
}

int32_t ufont_measure_current(const char* text, int32_t* width, int32_t* height)
{
    return ufont_measure(ufont_current(), text, width, height);
}

void ufont_draw_string(const char* text, int32_t x, int32_t y, const uint8_t* colour)
{
    const ufont* const font = ufont_current();
    if (!font || !text)
        return;
    const int32_t line = font->line_height + font->line_gap;
    int32_t pen_x = x, pen_y = y;
    for (const auto* byte = reinterpret_cast<const unsigned char*>(text); *byte; ++byte) {
        if (*byte == LINE_FEED) {
            if (ufonts.cr_newline == 0)
                pen_y += line;
        } else if (*byte == FORM_FEED) {
            if (const ufont_glyph* const space = glyph_of(font, 32))
                pen_x += advance_of(font, space) * ufonts.form_feed_multiplier;
        } else if (*byte == CARRIAGE_RETURN) {
            if (ufonts.cr_newline == 1)
                pen_y += line;
            // Returns to the caller's x, not to 0, whichever mode is set.
            pen_x = x;
        } else {
            pen_x += ufont_draw_char(pen_x, pen_y, *byte, colour);
        }
    }
}

int32_t ufont_draw_char(int32_t x, int32_t y, uint32_t code, const uint8_t* colour)
{
    ufont* const font = ufont_current();
    if (!font || !font->drawer)
        return 0;
    return font->drawer(font, x, y, code, colour);
}

// ---- drawers and the cache ----

UfontDrawer ufont_set_drawer(ufont* font, UfontDrawer drawer)
{
    // While a cache exists, the fallback is replaced and returned in place of font->drawer, so
    // ufont_draw_cached stays installed and the new drawer takes over once the cache is freed.
    if (font->cache) {
        const UfontDrawer previous = font->cache->fallback;
        ufont_cache_set_fallback(font->cache, drawer);
        return previous;
    }
    const UfontDrawer previous = font->drawer;
    font->drawer = drawer;
    return previous;
}

int ufont_choose_drawer(ufont* font)
{
    static const struct {
        uint16_t depth;
        UfontDrawer drawer;
    } table[] = {
        {UFONT_DEPTH_1BIT, ufont_draw_glyph_1bit},
        {UFONT_DEPTH_8BIT, ufont_draw_glyph_8bit},
        {UFONT_DEPTH_16BIT, ufont_draw_glyph_16bit},
        {UFONT_DEPTH_24BIT, ufont_draw_glyph_24bit},
    };
    for (const auto& row : table) {
        // The masked depth must equal one code exactly: combined bits such as 2 | 4 = 6 match
        // nothing and leave the font without a drawer.
        if (row.depth == (font->flags & UFONT_DEPTH_MASK)) {
            ufont_set_drawer(font, row.drawer);
            return 1;
        }
    }
    ufont_set_drawer(font, nullptr);
    return 0;
}

int32_t ufont_create_cache(ufont* font, uint16_t surface_flags, int32_t columns, int32_t rows)
{
    // An existing cache is never resized; the caller has to free it first.
    if (font->cache)
        return UFONT_CACHE_EXISTS;
    int32_t cell_width, cell_height;
    ufont_max_glyph_size(font, &cell_width, &cell_height);
    // The surface's sides are 16-bit; a grid that cannot be made has no surface.
    if (columns < 1 || rows < 1 || cell_width < 1 || cell_height < 1 ||
        static_cast<int64_t>(columns) * cell_width > 0xFFFF || static_cast<int64_t>(rows) * cell_height > 0xFFFF)
        return UFONT_CACHE_NO_SURFACE;
    const size_t codes = font->highest - font->lowest + 1;
    // Zeroed so that parts not yet made are null when free_cache_parts cleans up after a failure.
    auto* const cache = static_cast<glyph_cache*>(block_alloc_zeroed(sizeof(glyph_cache)));
    if (!cache)
        return UFONT_CACHE_NO_MEMORY;
    cache->slot_count = columns * rows;
    cache->code_slots = static_cast<glyph_cache_slot**>(block_alloc_sized(sizeof(glyph_cache_slot*) * codes));
    cache->code_counts = static_cast<uint16_t*>(block_alloc_sized(sizeof(uint16_t) * codes));
    cache->slots = static_cast<glyph_cache_slot*>(
        block_alloc_sized(sizeof(glyph_cache_slot) * static_cast<size_t>(cache->slot_count)));
    if (!cache->code_slots || !cache->code_counts || !cache->slots) {
        free_cache_parts(cache);
        return UFONT_CACHE_NO_MEMORY;
    }
    std::fill_n(cache->code_slots, codes, nullptr);
    std::fill_n(cache->code_counts, codes, 0);
    cache->surface = create_surface(surface_flags, columns * cell_width, rows * cell_height, 0, 0, 0, nullptr, nullptr);
    if (!cache->surface) {
        free_cache_parts(cache);
        return UFONT_CACHE_NO_SURFACE;
    }
    // Set before any slot is filled, so a recreated surface gets its glyphs back through the
    // slots.
    cache->surface->load_callback = ufont_cache_restore;
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i)
            cache->slots[j * columns + i] = {0, 0, i * cell_width, j * cell_height, 0, 0, 0, 0, nullptr};
    // The direct drawer must be saved before the cached one replaces it, or the fallback would
    // call itself. Changing the font only here, after the last possible failure, leaves it as it
    // was on every error return.
    cache->fallback = font->drawer;
    font->cache = cache;
    font->drawer = ufont_draw_cached;
    return 0;
}

void ufont_free_cache(ufont* font)
{
    glyph_cache* const cache = font ? font->cache : nullptr;
    if (!cache)
        return;
    // Puts back the current fallback, which may be one set by ufont_set_drawer after the cache was
    // made.
    font->drawer = cache->fallback;
    font->cache = nullptr;
    free_cache_parts(cache);
}

void ufont_reset_for_tests()
{
    // Goes through ufont_unload so that caches, names and fonts are freed too; the list itself can
    // go only when it is empty.
    while (ufonts.fonts && list_first(ufonts.fonts))
        ufont_unload(static_cast<ufont_entry*>(list_first(ufonts.fonts))->name);
    if (ufonts.fonts)
        list_destroy(ufonts.fonts);
    // Clearing the initialised flag along with the rest lets ufont_init run again.
    ufonts = UfontState{};
}
