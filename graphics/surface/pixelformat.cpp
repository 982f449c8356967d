// Pixel formats: the driver's 16-bit 5-5-5 and 5-6-5 layouts, their BGRA8888 converters and span functions.
#include "graphics/surface/pixelformat.h"

#include <cstring>

#include "graphics/surface/palette.h"
#include "graphics/surface/surface.h"

namespace {
// Converts between four-byte blue, green, red, alpha colours and the 16-bit pixels of a locked
// surface. Four templates walk one row of a lock and run a pack or unpack converter on each pixel;
// the named 555 and 565 functions are their instances, and set_lock_span_functions puts one set of
// them into a lock. The converters read the surface's flags to decide how alpha is stored, and the
// indexed variants also go through the surface's palette. Bounds are not checked here, so callers
// must keep x, y and count inside the locked rectangle.
uint32_t expand5(uint32_t v) { return (v << 3) | (v >> 2); }

// One alpha bit has to stand for 256 levels, so the cut lies in the middle: 127 packs as
// transparent, 128 as opaque.
bool opaque(const uint8_t* colour) { return colour[COLOUR_ALPHA] >= 128; }

// The pitch counts bytes and x counts two-byte pixels, so the offset is summed on the byte pointer
// and cast last. Both terms are widened to pointer size before they are multiplied.
uint16_t* pixel_address(const LockDescriptor* lock, int32_t x, int32_t y)
{
    return reinterpret_cast<uint16_t*>(lock->base + static_cast<intptr_t>(y) * lock->pitch +
                                       2 * static_cast<intptr_t>(x));
}

// The index is not compared with the palette's count, and the surface must have a palette.
const uint8_t* palette_entry(const LockDescriptor* lock, uint8_t index)
{
    return lock->surface->palette->entries + 4 * index;
}

// The converter is fixed at compile time, so the lock has to belong to a surface of the same
// layout.
template <PackFunction pack>
void span_write(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* colours)
{
    uint16_t* const row = pixel_address(lock, x, y);
    for (int32_t i = 0; i < count; ++i)
        row[i] = static_cast<uint16_t>(pack(lock->surface, colours + 4 * i));
}

// Bits dropped by packing do not come back: red 100 is stored as 12 and read as 99.
template <UnpackFunction unpack>
void span_read(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, uint8_t* colours)
{
    const uint16_t* const row = pixel_address(lock, x, y);
    for (int32_t i = 0; i < count; ++i)
        unpack(lock->surface, row[i], colours + 4 * i);
}

// The entry's alpha takes part in packing, so on a colour-key surface that is not a texture an
// entry with alpha 0 writes pixel 0.
template <PackFunction pack>
void span_write_indexed(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* indexes)
{
    uint16_t* const row = pixel_address(lock, x, y);
    for (int32_t i = 0; i < count; ++i)
        row[i] = static_cast<uint16_t>(pack(lock->surface, palette_entry(lock, indexes[i])));
}

// Each pixel becomes the first palette entry equal to its colour in all four bytes; a colour
// without an exact entry leaves its byte as it was.
template <UnpackFunction unpack>
void span_read_indexed(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, uint8_t* indexes)
{
    const uint16_t* const row = pixel_address(lock, x, y);
    const Palette* const palette = lock->surface->palette;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t colour[4];
        unpack(lock->surface, row[i], colour);
        // Equal entries resolve to the lowest index. The colour compared here has channels widened
        // from five bits, so an entry with red 99 can match while one with red 100 cannot.
        for (int entry = 0; entry < palette->count; ++entry) {
            if (std::memcmp(palette->entries + 4 * entry, colour, 4) == 0) {
                indexes[i] = static_cast<uint8_t>(entry);
                break;
            }
        }
    }
}
}  // namespace

// Example for an opaque colour with red 255, green 128, blue 0: 31 << 10 is 0x7C00, 16 << 5 is
// 0x0200, and with bit 15 the pixel is 0xFE00.
uint32_t pack_555(const sSurface* surface, const uint8_t* colour)
{
    const uint32_t fields = (static_cast<uint32_t>(colour[COLOUR_RED] >> 3) << 10) |
                            (static_cast<uint32_t>(colour[COLOUR_GREEN] >> 3) << 5) | (colour[COLOUR_BLUE] >> 3);
    if (surface->flags & SURFACE_TEXTURE)
        return fields | (opaque(colour) ? 0x8000u : 0u);
    // Only alpha 0 is keyed out; an alpha of 1 already packs as a visible pixel.
    if ((surface->flags & SURFACE_COLOUR_KEY) && colour[COLOUR_ALPHA] == 0)
        return 0;
    // With bit 15 set, opaque black becomes 0x8000 and stays distinct from the key pixel 0.
    return fields | 0x8000u;
}

void unpack_555(const sSurface* surface, uint32_t pixel, uint8_t* colour)
{
    colour[COLOUR_RED] = static_cast<uint8_t>(expand5((pixel >> 10) & 31));
    colour[COLOUR_GREEN] = static_cast<uint8_t>(expand5((pixel >> 5) & 31));
    colour[COLOUR_BLUE] = static_cast<uint8_t>(expand5(pixel & 31));
    // The flags are tested in the same order as in pack_555. A surface with both flags therefore
    // takes its alpha from bit 15 and not from the comparison with 0.
    if (surface->flags & SURFACE_TEXTURE)
        colour[COLOUR_ALPHA] = (pixel & 0x8000) ? 255 : 0;
    else if (surface->flags & SURFACE_COLOUR_KEY)
        colour[COLOUR_ALPHA] = pixel == 0 ? 0 : 255;
    else
        colour[COLOUR_ALPHA] = 255;
}

uint32_t pack_565(const sSurface* surface, const uint8_t* colour)
{
    const uint32_t red = static_cast<uint32_t>(colour[COLOUR_RED] >> 3) << 11;
    const uint32_t blue = colour[COLOUR_BLUE] >> 3;
    if (surface->flags & SURFACE_TEXTURE) {
        // Green keeps its top five bits in bits 6-10; bit 5 is the alpha bit.
        const uint32_t green = static_cast<uint32_t>(colour[COLOUR_GREEN] >> 3) << 6;
        return red | green | blue | (opaque(colour) ? 0x20u : 0u);
    }
    if ((surface->flags & SURFACE_COLOUR_KEY) && colour[COLOUR_ALPHA] == 0)
        return 0;
    // Without the texture flag green fills bits 5-10 with six bits: 255 gives 63 << 5, which is
    // 0x07E0.
    return red | (static_cast<uint32_t>(colour[COLOUR_GREEN] >> 2) << 5) | blue;
}

// Green is taken from bits 6-10 for every surface, where both forms of pack_565 put its top five
// bits.
void unpack_565(const sSurface* surface, uint32_t pixel, uint8_t* colour)
{
    colour[COLOUR_RED] = static_cast<uint8_t>(expand5((pixel >> 11) & 31));
    colour[COLOUR_GREEN] = static_cast<uint8_t>(expand5((pixel >> 6) & 31));  // bit 5 is never green
    colour[COLOUR_BLUE] = static_cast<uint8_t>(expand5(pixel & 31));
    if (surface->flags & SURFACE_TEXTURE)
        colour[COLOUR_ALPHA] = (pixel & 0x20) ? 255 : 0;
    else if (surface->flags & SURFACE_COLOUR_KEY)
        colour[COLOUR_ALPHA] = pixel == 0 ? 0 : 255;
    else
        colour[COLOUR_ALPHA] = 255;
}

SurfacePixelFormat driver_pixel_format(PixelLayout layout)
{
    SurfacePixelFormat format;
    // Only the depth is set. The alpha position and width stay 0, although the converters keep an
    // alpha bit in texture pixels.
    format.format_word = 16;
    if (layout == PixelLayout::rgb555) {
        format.red_position = 10;
        format.red_width = 5;
        format.green_position = 5;
        format.green_width = 5;
        format.pack = pack_555;
        format.unpack = unpack_555;
    } else {
        format.red_position = 11;
        format.red_width = 5;
        format.green_position = 5;
        format.green_width = 6;
        format.pack = pack_565;
        format.unpack = unpack_565;
    }
    format.blue_position = 0;
    format.blue_width = 5;
    return format;
}

void span_write_555(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* colours)
{
    span_write<pack_555>(lock, x, y, count, colours);
}

void span_read_555(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, uint8_t* colours)
{
    span_read<unpack_555>(lock, x, y, count, colours);
}

void span_write_indexed_555(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* indexes)
{
    span_write_indexed<pack_555>(lock, x, y, count, indexes);
}

void span_read_indexed_555(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, uint8_t* indexes)
{
    span_read_indexed<unpack_555>(lock, x, y, count, indexes);
}

void span_write_565(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* colours)
{
    span_write<pack_565>(lock, x, y, count, colours);
}

void span_read_565(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, uint8_t* colours)
{
    span_read<unpack_565>(lock, x, y, count, colours);
}

void span_write_indexed_565(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, const uint8_t* indexes)
{
    span_write_indexed<pack_565>(lock, x, y, count, indexes);
}

void span_read_indexed_565(LockDescriptor* lock, int32_t x, int32_t y, int32_t count, uint8_t* indexes)
{
    span_read_indexed<unpack_565>(lock, x, y, count, indexes);
}

// The layout must be the one used for the surface's format, or pixels written through the lock
// would be decoded with the wrong bit fields.
void set_lock_span_functions(LockDescriptor* lock, PixelLayout layout)
{
    if (layout == PixelLayout::rgb555) {
        lock->write_span = span_write_555;
        lock->read_span = span_read_555;
        lock->write_indexed_span = span_write_indexed_555;
        lock->read_indexed_span = span_read_indexed_555;
    } else {
        lock->write_span = span_write_565;
        lock->read_span = span_read_565;
        lock->write_indexed_span = span_write_indexed_565;
        lock->read_indexed_span = span_read_indexed_565;
    }
}
