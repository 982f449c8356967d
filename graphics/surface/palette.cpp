// Palettes: the default 256 entries, surface palettes, the global palette and palette files with ".FPI" tables.
#include "graphics/surface/palette.h"

#include <cstring>
#include <new>

#include "engine/files/fileio.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/stream.h"
#include "graphics/core/driver.h"
#include "graphics/surface/surface.h"

// Keeps the 256 default colours, the global palette that uses them directly, and the palettes of
// single surfaces, which share them until first changed. init_palettes has to run first, as it
// builds the colours and points the global palette at them. set_palette_entries changes one
// surface's palette, while load_palette rewrites the defaults from a file and then looks for the
// matching inverse table. Both pass the changed range on to the driver, with a further call when
// the palette's owner is a texture.
Palette global_palette;

namespace {
constexpr size_t entries_size = 4 * PALETTE_ENTRIES;

struct PaletteState {
    uint8_t default_entries[entries_size] = {};
};
PaletteState palette_state;

// An entry is four bytes in the order blue, green, red, alpha; the casts keep the low eight bits
// of each value.
void set_entry(uint8_t* entry, int red, int green, int blue, int alpha)
{
    entry[0] = static_cast<uint8_t>(blue);
    entry[1] = static_cast<uint8_t>(green);
    entry[2] = static_cast<uint8_t>(red);
    entry[3] = static_cast<uint8_t>(alpha);
}

void build_default_entries()
{
    uint8_t* const entries = palette_state.default_entries;
    std::memset(entries, 0, entries_size);
    // Entries 10 to 29 form a grey ramp from 0 to 255: k = 10 gives entry 20 the level 2550 / 19 =
    // 134. Entries 0 to 9 stay zero.
    for (int k = 0; k < 20; ++k) {
        const int grey = k * 255 / 19;
        set_entry(entries + 4 * (10 + k), grey, grey, grey, 255);
    }
    // A 6 by 6 by 6 colour cube fills entries 30 to 245, with blue changing fastest; 246 to 255
    // stay zero. Red 5, green 0, blue 2 lands at 30 + 180 + 2 = 212 with the levels 255, 0, 102.
    int index = 30;
    for (int red = 0; red < 6; ++red)
        for (int green = 0; green < 6; ++green)
            for (int blue = 0; blue < 6; ++blue)
                set_entry(entries + 4 * index++, red * 255 / 5, green * 255 / 5, blue * 255 / 5, 255);
}

// Reads a separator character, then a hexadecimal number.
bool read_separated_hex(fileio_file* file, uint32_t* value)
{
    // Exactly one character is dropped, whichever it is.
    sfgetc(file);
    return sfread_hex(file, value) != 0;
}

// The colours; a file without its count, or ending before its last colour, gets a note.
void read_colours(fileio_file* file, const char* name, int32_t first, int32_t last)
{
    int32_t count = 0;
    if (!sfread_int(file, &count)) {
        file_note(name, "no colour count: no colours read");
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = 0;
        uint32_t red = 0, green = 0, blue = 0;
        if (!sfread_int(file, &index) || !read_separated_hex(file, &red) || !read_separated_hex(file, &green) ||
            !read_separated_hex(file, &blue)) {
            file_note(name, "ends after %d of its %d colours", i, count);
            return;
        }
        // A colour outside the range is read in full before being skipped, so the file position
        // stays in step with the count.
        if (index < first || index > last)
            continue;
        // The alpha set here is provisional, 0 for entry 0 and 3 for the others; it stays unless
        // read_alphas replaces it.
        set_entry(palette_state.default_entries + 4 * index, red & 0xff, green & 0xff, blue & 0xff, index == 0 ? 0 : 3);
    }
}

// The optional alphas; a file ending before its last alpha gets a note.
void read_alphas(fileio_file* file, const char* name, int32_t first, int32_t last)
{
    int32_t count = 0;
    // A missing count is no error and gets no note, because the alpha section may be absent.
    if (!sfread_int(file, &count))
        return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = 0;
        uint32_t alpha = 0;
        if (!sfread_int(file, &index) || !read_separated_hex(file, &alpha)) {
            file_note(name, "ends after %d of its %d alphas", i, count);
            return;
        }
        if (index >= first && index <= last)
            palette_state.default_entries[4 * index + 3] = static_cast<uint8_t>(alpha);
    }
}

// The inverse table "<palette name>.FPI" on the same path: read whole, or no table at all.
void load_inverse_table(fileio_path* path, const char* palette_name)
{
    char base[FILEIO_MAX_FNAME];
    fileio_split_path(palette_name, nullptr, nullptr, base, nullptr);
    char table_name[FILEIO_MAX_FNAME + 8];
    std::snprintf(table_name, sizeof table_name, "%s.FPI", base);
    fileio_file* const file = sfopen(path, table_name, "rb");
    if (!file) {
        // An inverse table belongs to one set of colours, so the table of the previous palette
        // must not outlive them.
        free_inverse_table();
        return;
    }
    // A table already allocated is reused and overwritten. If the read then falls short, the
    // mixture of old and new is freed as a whole.
    if (!global_palette.inverse_table)
        global_palette.inverse_table = static_cast<uint8_t*>(block_alloc(INVERSE_TABLE_SIZE));
    // sfread reports 0 for a short read.
    if (global_palette.inverse_table && !sfread(file, global_palette.inverse_table, 1, INVERSE_TABLE_SIZE))
        free_inverse_table();
    sfclose(file);
}
}  // namespace

uint8_t* default_palette_entries() { return palette_state.default_entries; }

void init_palettes()
{
    build_default_entries();
    global_palette.count = PALETTE_ENTRIES;
    global_palette.entries = palette_state.default_entries;
    global_palette.owner = nullptr;
    global_palette.screen_palette = nullptr;
}

Palette* create_surface_palette(sSurface* owner)
{
    void* const block = block_alloc(sizeof(Palette));
    if (!block)
        stop("Unable to create palette");
    // Constructed in place, because block_alloc gives raw memory and the fields need their initial
    // values.
    Palette* const palette = new (block) Palette{};
    palette->entries = palette_state.default_entries;
    palette->owner = owner;
    driver_slots.drv_palette_a(palette);
    return palette;
}

void free_surface_palette(Palette* palette)
{
    // The driver is told first, while the palette and its entries can still be read.
    driver_slots.drv_palette_c(palette);
    // Only entries made by set_palette_entries belong to the palette. The shared defaults are
    // static storage and must never reach block_free.
    if (palette->entries && palette->entries != palette_state.default_entries)
        block_free(palette->entries, entries_size);
    block_free(palette, sizeof(Palette));
}

void set_palette_entries(sSurface* surface, int32_t first, int32_t count, const uint8_t* colours)
{
    Palette* const palette = surface->palette;
    // Negative values are refused as well: they would write before the entries.
    if (first < 0 || count < 0 || first >= palette->count || first + count > palette->count)
        stop("Attempt to set out of range palette entries");
    // The first change gives a surface palette its own copy, so that other sharers keep their
    // colours. The global palette is exempt: it writes into the defaults, and palettes still
    // sharing them change with it.
    if (palette != &global_palette && palette->entries == palette_state.default_entries) {
        uint8_t* const own = static_cast<uint8_t*>(block_alloc(entries_size));
        if (!own)
            stop("Unable to create palette");
        std::memcpy(own, palette_state.default_entries, entries_size);
        palette->entries = own;
    } else if (!palette->entries) {
        palette->entries = static_cast<uint8_t*>(block_alloc_zeroed(entries_size));
        if (!palette->entries)
            stop("Unable to create palette");
    }
    // Entries are four bytes each: first = 10 and count = 2 copy 8 bytes to offset 40.
    std::memcpy(palette->entries + 4 * first, colours, 4 * static_cast<size_t>(count));
    driver_slots.drv_palette_b(palette, first, count);
    if (palette->owner && (palette->owner->flags & SURFACE_TEXTURE))
        driver_slots.drv_palette_d(palette->owner, first, count);
}

int load_palette(fileio_path* path, const char* name, int32_t first, int32_t last)
{
    // A range outside the 256 entries would write past the default entries.
    if (first < 0 || last >= PALETTE_ENTRIES || first > last)
        return 0;
    fileio_file* const file = sfopen(path, name, "r");
    if (!file)
        return 0;
    // Entries in the range that the file does not mention end up as zero instead of keeping the
    // previous palette's colours.
    std::memset(palette_state.default_entries + 4 * first, 0, 4 * static_cast<size_t>(last - first + 1));
    read_colours(file, name, first, last);
    // The alphas follow the colours in the file, and they overwrite the alpha bytes set with the
    // colours, so the order of these two calls is fixed.
    read_alphas(file, name, first, last);
    sfclose(file);
    load_inverse_table(path, name);
    // last is included in the range, so 10 to 19 is passed on as a count of 10.
    driver_slots.drv_palette_b(&global_palette, first, last - first + 1);
    if (global_palette.owner && (global_palette.owner->flags & SURFACE_TEXTURE))
        driver_slots.drv_palette_d(global_palette.owner, first, last - first + 1);
    // Once the file has opened the result is 1, even if it ended early or there was no inverse
    // table; a file cut short only gets a note.
    return 1;
}

void free_inverse_table()
{
    if (global_palette.inverse_table)
        block_free(global_palette.inverse_table, INVERSE_TABLE_SIZE);
    // Cleared so that the next load allocates afresh and a second call does nothing.
    global_palette.inverse_table = nullptr;
}
