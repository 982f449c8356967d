// Pixel formats: BGRA8888 to 16-bit and back in both layouts, with the colour-key and one-bit-alpha rules.
#include <gtest/gtest.h>

#include <array>

#include "graphics/surface/pixelformat.h"
#include "graphics/surface/surface.h"

namespace {
using Colour = std::array<uint8_t, 4>;  // blue, green, red, alpha

// Packs single colours into 16-bit pixels and unpacks them again, in both layouts, and compares
// the results with fixed values. The pack and unpack helpers build a surface on which they set
// nothing but the flags, then pick the function of the layout, so a result depends on layout,
// flags and colour alone. The two tables pin exact bit patterns, the round trip joins both
// directions, and the last test checks the format description given for each layout.
struct PackCase {
    PixelLayout layout;
    uint16_t flags;
    Colour colour;
    uint32_t pixel;
};

uint32_t pack(PixelLayout layout, uint16_t flags, const Colour& colour)
{
    sSurface surface;
    surface.flags = flags;
    return layout == PixelLayout::rgb555 ? pack_555(&surface, colour.data()) : pack_565(&surface, colour.data());
}

Colour unpack(PixelLayout layout, uint16_t flags, uint32_t pixel)
{
    sSurface surface;
    surface.flags = flags;
    // Zeroed first, so a channel left unwritten reads as 0 where a row expects 255.
    Colour out{};
    if (layout == PixelLayout::rgb555)
        unpack_555(&surface, pixel, out.data());
    else
        unpack_565(&surface, pixel, out.data());
    return out;
}

constexpr auto L555 = PixelLayout::rgb555;
constexpr auto L565 = PixelLayout::rgb565;

TEST(PixelFormat, PackTable)
{
    // Fifth row: blue 0x18 >> 3 = 3, green 0x80 >> 3 = 16 and red 0xf8 >> 3 = 31 give 31 << 10 |
    // 16 << 5 | 3 = 0x7e03; alpha 128 adds 0x8000. A colour-keyed surface takes alpha 1 as opaque
    // already, while a texture needs 128.
    const PackCase cases[] = {
        {L555, 0, {0, 0, 0, 255}, 0x8000},            // opaque 5-5-5 pixels carry bit 15
        {L555, 0, {0, 0, 0, 0}, 0x8000},              // plain surfaces ignore alpha
        {L555, SURFACE_COLOUR_KEY, {0, 0, 0, 0}, 0},  // the key
        {L555, SURFACE_COLOUR_KEY, {255, 255, 255, 1}, 0xffff},
        {L555, SURFACE_TEXTURE, {0x18, 0x80, 0xf8, 127}, 0x7e03},  // alpha below 128: bit 15 clear
        {L555, SURFACE_TEXTURE, {0x18, 0x80, 0xf8, 128}, 0xfe03},
        {L555, SURFACE_TEXTURE | SURFACE_COLOUR_KEY, {0, 0, 0, 0}, 0},
        {L565, 0, {0xff, 0xff, 0xff, 255}, 0xffff},
        {L565, 0, {0x08, 0x0c, 0x10, 0}, 0x1061},  // green keeps six bits
        {L565, SURFACE_COLOUR_KEY, {1, 2, 3, 0}, 0},
        {L565, SURFACE_TEXTURE, {0xff, 0xff, 0xff, 255}, 0xffff},  // green in bits 6-10, alpha bit 5
        {L565, SURFACE_TEXTURE, {0xff, 0xff, 0xff, 0}, 0xffdf},
        {L565, SURFACE_TEXTURE, {0, 0x04, 0, 200}, 0x0020},  // the lowest green bit is lost
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(c.layout) << " flags " << c.flags);
        EXPECT_EQ(pack(c.layout, c.flags, c.colour), c.pixel);
    }
}

TEST(PixelFormat, UnpackTable)
{
    // A transparent texel keeps its colour: 0x7c00 on a texture gives red 255 with alpha 0.
    const struct {
        PixelLayout layout;
        uint16_t flags;
        uint32_t pixel;
        Colour colour;
    } cases[] = {
        {L555, 0, 0x7fff, {255, 255, 255, 255}},
        {L555, 0, 0x0421, {8, 8, 8, 255}},  // 1 → (1 << 3) | (1 >> 2)
        {L555, SURFACE_COLOUR_KEY, 0, {0, 0, 0, 0}},
        {L555, SURFACE_COLOUR_KEY, 0x8000, {0, 0, 0, 255}},
        {L555, SURFACE_TEXTURE, 0x7c00, {0, 0, 255, 0}},
        {L555, SURFACE_TEXTURE, 0xfc00, {0, 0, 255, 255}},
        {L565, SURFACE_TEXTURE, 0x0020, {0, 0, 0, 255}},
        {L565, 0, 0x0020, {0, 0, 0, 255}},  // green ignores bit 5
        {L565, 0, 0x07e0, {0, 255, 0, 255}},
        {L565, SURFACE_COLOUR_KEY, 0, {0, 0, 0, 0}},
        {L565, SURFACE_TEXTURE, 0xffdf, {255, 255, 255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << std::hex << c.pixel);
        EXPECT_EQ(unpack(c.layout, c.flags, c.pixel), c.colour);
    }
}

// Every 5-bit level survives a round trip in both layouts and all surface kinds, except opaque
// black on a colour-keyed 5-6-5 surface: it packs to 0, the key itself.
TEST(PixelFormat, OpaqueRoundTrip)
{
    for (const PixelLayout layout : {L555, L565}) {
        // The zero is spelt uint16_t{0} because a braced list in a range-for needs one element
        // type; a plain 0 would be an int.
        for (const uint16_t flags : {uint16_t{0}, SURFACE_COLOUR_KEY, SURFACE_TEXTURE}) {
            for (int level = 0; level < 32; ++level) {
                // Repeating the top bits below maps 31 to 255 and 17 to 136 | 4 = 140, the same
                // widening the unpackers use, so equality can be exact.
                const uint8_t v = static_cast<uint8_t>((level << 3) | (level >> 2));
                const Colour colour{v, v, v, 255};
                // In 5-5-5 the same black packs to 0x8000 and stays distinct from the key.
                const bool black_is_key = layout == L565 && flags == SURFACE_COLOUR_KEY && level == 0;
                EXPECT_EQ(unpack(layout, flags, pack(layout, flags, colour)), black_is_key ? Colour{} : colour);
            }
        }
    }
}

TEST(PixelFormat, DriverFormats)
{
    const SurfacePixelFormat f555 = driver_pixel_format(L555);
    EXPECT_EQ(f555.format_word, 16u);
    EXPECT_EQ(f555.red_position, 10);
    EXPECT_EQ(f555.green_width, 5);
    EXPECT_EQ(f555.pack, pack_555);
    const SurfacePixelFormat f565 = driver_pixel_format(L565);
    EXPECT_EQ(f565.red_position, 11);
    EXPECT_EQ(f565.green_width, 6);
    EXPECT_EQ(f565.unpack, unpack_565);
    // The description reports no alpha even though textures in this layout keep one alpha bit in
    // bit 5.
    EXPECT_EQ(f565.alpha_width, 0);
}
}  // namespace
