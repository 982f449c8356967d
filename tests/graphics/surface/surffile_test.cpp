// Tests of the surface-file loader on files written by tools/make_surface.py.
#include <cstring>

#include "engine/app/cmdline.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/palette.h"
#include "graphics/surface/surffile.h"
#include "graphics/image/image_fixture.h"

namespace {
// The generator's pixel pattern (tools/make_surface.py).
Rgba pattern_bgra(int x, int y, int level)
{
    // Red mixes column and row, green follows the row and blue the column, so swapped axes or
    // channels show up. Blue also moves by 50 per level, which exposes a wrong mip level; the
    // green step of 1 is mostly lost in five bits.
    return Rgba{static_cast<uint8_t>(((x ^ y) * 8 + 200) & 255), static_cast<uint8_t>((y * 16 + level) & 255),
                static_cast<uint8_t>((x * 16 + level * 50) & 255), 255};
}

Rgba pattern_indexed(int x, int y, int level)
{
    // The index is worked out first and the colour derived from it, as the palette would do: index
    // 0 is (0, 255, 0) with alpha 0, index 1 is (1, 254, 7) and opaque.
    const int i = (x + 3 * y + 40 * level) % 256;
    return Rgba{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>((i * 7) & 255),
                static_cast<uint8_t>(i == 0 ? 0 : 255)};
}

// A test writes a file with make, loads it through load_sur_surface and compares the levels with
// expect_pattern. The renderer preference, the texture reduction and the minimum width are global
// settings that the loader depends on, so the fixture resets them on both sides of each test.
class SurfaceFiles : public ImageTest {
protected:
    void SetUp() override
    {
        ImageTest::SetUp();
        set_sur_preference(-1);
        texture_reduction = 0;
        texture_min_width = 1;
    }
    void TearDown() override
    {
        // Runs after a failed assertion too, so a setting changed by one test cannot reach the
        // next.
        set_sur_preference(-1);
        texture_reduction = 0;
        texture_min_width = 1;
        ImageTest::TearDown();
    }

    void make(const std::string& name, const std::string& arguments)
    {
        // Names are in single quotes so the shell keeps each as one word; arguments is left
        // unquoted because it must split into separate options.
        const std::string command =
            "/usr/bin/python3 '" + source_path("tools/make_surface.py") + "' '" + host(name) + "' " + arguments;
        // A failed assertion here leaves only make, not the calling test.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Checks surface level k against file level k + offset of the pattern.
    static void expect_pattern(sSurface* surface, uint32_t level, bool indexed, int offset = 0)
    {
        const std::vector<Rgba> got = level_pixels(surface, level);
        // Only textures shrink with the level. The shift is not held at 1, so callers must stop at
        // the last level where both sides are at least one pixel; 256 × 4 allows levels 0 to 2.
        const int shift = (surface->flags & SURFACE_TEXTURE) ? static_cast<int>(level) : 0;
        const int width = surface->width >> shift;
        const int height = surface->height >> shift;
        // Also guards the indexing below, which trusts width and height.
        ASSERT_EQ(got.size(), static_cast<size_t>(width) * height) << "level " << level;
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // After one dropped level, surface level 0 holds what the generator wrote as file
                // level 1, hence an offset of 1.
                const int file_level = static_cast<int>(level) + offset;
                const Rgba e = indexed ? pattern_indexed(x, y, file_level) : pattern_bgra(x, y, file_level);
                const Rgba& a = got[static_cast<size_t>(y) * width + x];
                // Only the top five bits are compared, because a 16-bit surface keeps no more for
                // every channel: 200 comes back as 206, and both are 25 after the shift. Alpha is
                // left out, so tests that care about it must check it themselves.
                if ((a.r >> 3) != (e.r >> 3) || (a.g >> 3) != (e.g >> 3) || (a.b >> 3) != (e.b >> 3))
                    if (++wrong <= 3)
                        ADD_FAILURE() << "level " << level << " at " << x << "," << y << ": " << int(a.r) << ","
                                      << int(a.g) << "," << int(a.b) << " expected " << int(e.r) << "," << int(e.g)
                                      << "," << int(e.b);
            }
        EXPECT_EQ(wrong, 0) << "level " << level;
    }
};

// The fields go unchanged into the generator's --version and --format options.
struct LayoutCase {
    int version;
    const char* type;
    int storage;
};

class SurfaceLayouts : public SurfaceFiles, public testing::WithParamInterface<LayoutCase> {};

// Every version, pixel kind and storage, as a texture with mip levels and as a plain surface.
TEST_P(SurfaceLayouts, PixelsOfEveryLevelArrive)
{
    const LayoutCase c = GetParam();
    const bool indexed = std::strcmp(c.type, "indexed") == 0;
    // The levels are 16 × 8, 8 × 4, 4 × 2 and 2 × 1, so all four can be checked without a side
    // reaching zero.
    make("t.sur", "--version " + std::to_string(c.version) + " --width 16 --height 8 --mips 3 --format 2:" + c.type +
                      ":" + std::to_string(c.storage));
    const int open_before = fileio_open_file_count();
    sSurface* const texture = load_sur_surface(path, "t.sur", SURFACE_TEXTURE);
    ASSERT_NE(texture, nullptr);
    // The loader must close the file before it returns; a surface does not keep it open.
    EXPECT_EQ(fileio_open_file_count(), open_before);
    EXPECT_EQ(texture->width, 16);
    EXPECT_EQ(texture->height, 8);
    EXPECT_EQ(texture->mip_count, 3);
    for (uint32_t level = 0; level <= 3; ++level)
        expect_pattern(texture, level, indexed);
    // Palette alpha is checked here because expect_pattern ignores it.
    if (indexed) {
        EXPECT_EQ(texture->palette->entries[3], 0);
        for (int i = 1; i < PALETTE_ENTRIES; ++i)
            ASSERT_EQ(texture->palette->entries[4 * i + 3], 255) << i;
    }
    // A lost surface is read again from its file.
    const uint8_t black[4] = {0, 0, 0, 255};
    const int32_t whole[4] = {0, 0, 16, 8};
    // Blackening the top level first makes the next expect_pattern depend on the reload, not on
    // pixels left from the first load.
    driver_slots.drv_fill(texture, 0, whole, black);
    ASSERT_EQ(level_pixels(texture, 0)[1].b, 0);
    // The callback gets the surface's own descriptor, which must therefore still hold all that is
    // needed to find and read the file.
    ASSERT_EQ(texture->load_callback(texture, texture->descriptor), 1);
    expect_pattern(texture, 0, indexed);
    free_sur_surface(texture);
    EXPECT_EQ(fileio_open_file_count(), open_before);

    sSurface* const plain = load_sur_surface(path, "t.sur", 0);
    ASSERT_NE(plain, nullptr);
    // The file has three mip levels, but a plain surface takes only the top one.
    EXPECT_EQ(plain->mip_count, 0);
    expect_pattern(plain, 0, indexed);
    free_sur_surface(plain);
}

// Version 2 appears with storage 0 alone, since a version 2 file with storage 1 is refused, as
// RefusedFilesGiveNoSurface checks.
INSTANTIATE_TEST_SUITE_P(All, SurfaceLayouts,
                         testing::Values(LayoutCase{1, "indexed", 0}, LayoutCase{1, "bgra", 1},
                                         LayoutCase{1, "bgra", 2}, LayoutCase{2, "indexed", 0},
                                         LayoutCase{2, "bgra", 0}, LayoutCase{3, "indexed", 0},
                                         LayoutCase{3, "indexed", 1}, LayoutCase{3, "indexed", 2},
                                         LayoutCase{3, "bgra", 0}, LayoutCase{3, "bgra", 1}, LayoutCase{3, "bgra", 2}),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             // Gives names such as v3_bgra_storage2; GoogleTest wants them unique
                             // and made of letters, digits and underscores.
                             return "v" + std::to_string(info.param.version) + "_" + info.param.type + "_storage" +
                                    std::to_string(info.param.storage);
                         });

// Kind 0 holds indexed pixels, kind 1 BGRA pixels: the pixel at (0, 0) shows which one was taken.
TEST_F(SurfaceFiles, FormatIsChosenByRendererPreference)
{
    make("k.sur", "--width 8 --height 8 --format 0:indexed:0 --format 1:bgra:0");
    // For textures, preference 3 is the one row that ranks kind 0 above kind 1.
    struct Case {
        int32_t preference;
        uint32_t flags;
        bool bgra;
    } cases[] = {
        {2, SURFACE_TEXTURE, true},
        {0, SURFACE_TEXTURE, true},
        {1, SURFACE_TEXTURE, true},
        {3, SURFACE_TEXTURE, false},
        {1, 0, true},
        {0, 0, true},
        {-1, 0, true},
        {-1, SURFACE_TEXTURE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preference " << c.preference << " flags " << c.flags);
        set_sur_preference(c.preference);
        sSurface* const surface = load_sur_surface(path, "k.sur", c.flags);
        ASSERT_NE(surface, nullptr);
        // At (0, 0) the indexed pattern is (0, 255, 0) and the BGRA one (200, 0, 0), so a wrong
        // choice cannot pass.
        expect_pattern(surface, 0, !c.bgra);
        free_sur_surface(surface);
    }
    // Preferences outside the tables choose nothing.
    set_sur_preference(2);
    // Preference 2 is valid for textures, as the first row shows, but lies past the end of the
    // shorter table for plain surfaces. Textures run out at 4.
    EXPECT_EQ(load_sur_surface(path, "k.sur", 0), nullptr);
    set_sur_preference(4);
    EXPECT_EQ(load_sur_surface(path, "k.sur", SURFACE_TEXTURE), nullptr);
    // No tag of an acceptable kind: kinds 2 and 3 are not in the non-texture order of preference 1? They
    // are, last; a file with only kind 3 loads for every table.
    set_sur_preference(1);
    make("k3.sur", "--width 8 --height 8 --format 3:bgra:0");
    sSurface* const only3 = load_sur_surface(path, "k3.sur", 0);
    EXPECT_NE(only3, nullptr);
    free_sur_surface(only3);
}

TEST_F(SurfaceFiles, RefusedFilesGiveNoSurface)
{
    // Each row spoils one thing in an otherwise ordinary 16 × 16 file, and what names the row in a
    // failure message.
    struct Case {
        const char* what;
        std::string arguments;
    } cases[] = {
        {"five tags", "--format 2:bgra:0 --tag-count 5"},
        {"no tags", "--format 2:bgra:0 --tag-count 0"},
        {"wrong identifier", "--format 2:bgra:0 --id SSURFACf"},
        {"version 4", "--version 4 --format 2:bgra:0"},
        {"console storage", "--format 2:bgra:3"},
        {"storage 7", "--format 2:bgra:7"},
        {"interleaved run-length", "--version 2 --format 2:bgra:1"},
        {"truncated run-length planes", "--format 2:bgra:1 --truncate 3"},
        {"truncated run-length rows", "--format 2:indexed:2 --truncate 1"},
        {"truncated raw planes", "--format 2:bgra:0 --truncate 1"},
        {"truncated interleaved rows", "--version 2 --format 2:bgra:0 --truncate 1"},
        {"truncated palette", "--format 2:indexed:0 --truncate 300"},
        {"short header", "--format 2:bgra:0 --truncate 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make("bad.sur", "--width 16 --height 16 --mips 1 " + c.arguments);
        const int open_before = fileio_open_file_count();
        EXPECT_EQ(load_sur_surface(path, "bad.sur", SURFACE_TEXTURE), nullptr);
        // Every refusal must also close the file, whether it comes from the header or in the
        // middle of the pixel data.
        EXPECT_EQ(fileio_open_file_count(), open_before);
    }
    EXPECT_EQ(load_sur_surface(path, "absent.sur", 0), nullptr);
    // A texture of width 16 is already below a minimum of 32 at its top level, so nothing is left
    // to load.
    texture_min_width = 32;
    make("narrow.sur", "--width 16 --height 16 --format 2:bgra:0");
    EXPECT_EQ(load_sur_surface(path, "narrow.sur", SURFACE_TEXTURE), nullptr);
}

TEST_F(SurfaceFiles, WrongPixelSizesAreRefused)
{
    make("p.sur", "--width 4 --height 4 --format 2:bgra:0");
    // The file is patched byte by byte, and the changes build up: the 16-bit size set for the
    // first case is still in place when the type becomes indexed.
    std::string bytes = file_bytes("p.sur");
    const size_t format = 256 + 6;
    bytes[format + 2] = 16;  // BGRA8888 with 16-bit pixels
    write_file("p16.sur", bytes);
    EXPECT_EQ(load_sur_surface(path, "p16.sur", 0), nullptr);
    bytes[format] = 0;  // indexed with 16-bit pixels
    write_file("i16.sur", bytes);
    EXPECT_EQ(load_sur_surface(path, "i16.sur", 0), nullptr);
    bytes[format] = 1;  // no such pixel type
    // Back to 32 bits, so the pixel type is the only thing wrong in the last case.
    bytes[format + 2] = 32;
    write_file("t1.sur", bytes);
    EXPECT_EQ(load_sur_surface(path, "t1.sur", 0), nullptr);
}

// Run-length byte 192 is a literal, 193 v is one v: the generator writes blue 192 of x = 12 as a literal
// and every single red value above 192 as (193, v).
TEST_F(SurfaceFiles, RunLengthLiteralsAndRunsOfOne)
{
    make("r.sur", "--width 16 --height 2 --format 2:bgra:1");
    const std::string bytes = file_bytes("r.sur");
    // Red at (0, 0) is 200, or 0xC8, and 0xC1 is 193, a run of one. Finding the pair proves that
    // the file really contains the case before the loader is tried on it.
    ASSERT_NE(bytes.find(std::string("\xC1\xC8", 2)), std::string::npos);
    sSurface* const surface = load_sur_surface(path, "r.sur", 0);
    ASSERT_NE(surface, nullptr);
    expect_pattern(surface, 0, false);
    // Blue at column 12 is 12 * 16 = 192, the highest value that stands for itself. Read as a run
    // it would also shift everything after it.
    EXPECT_EQ(level_pixels(surface, 0)[12].b >> 3, 192 >> 3);
    free_sur_surface(surface);
}

TEST_F(SurfaceFiles, TextureReductionDropsTopLevels)
{
    make("big.sur", "--version 2 --width 256 --height 256 --mips 8 --texel 3");
    // Stays at 1 for all three files of this test.
    texture_reduction = 1;
    sSurface* const surface = load_sur_surface(path, "big.sur", SURFACE_TEXTURE);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, 128);
    EXPECT_EQ(surface->height, 128);
    EXPECT_EQ(surface->mip_count, 7);
    // The texel value 3 doubles for the one dropped level and is stored from bit 10 up.
    EXPECT_EQ(surface->mip_data, (3u << 1) << 10);
    for (uint32_t level = 0; level <= 7; ++level)
        expect_pattern(surface, level, false, 1);
    free_sur_surface(surface);

    // With no mip levels there is nothing to drop to, so the width stays 64 and the texel value is
    // not doubled.
    make("flat.sur", "--version 2 --width 64 --height 32 --mips 0 --texel 3");
    sSurface* const flat = load_sur_surface(path, "flat.sur", SURFACE_TEXTURE);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->width, 64);
    EXPECT_EQ(flat->mip_data, 3u << 10);
    free_sur_surface(flat);

    // Version 3 keeps its mip count and drops levels only while the chain reaches the minimum width;
    // its files hold the chain down to that width.
    make("v3.sur", "--version 3 --width 64 --height 64 --mips 4 --stored-mips 6 --format 2:bgra:1");
    // Surface levels 0 to 4 come from file levels 1 to 5. Level 5 is beyond the declared count of
    // 4, which is why the file is written with six stored levels.
    sSurface* const v3 = load_sur_surface(path, "v3.sur", SURFACE_TEXTURE);
    ASSERT_NE(v3, nullptr);
    EXPECT_EQ(v3->width, 32);
    EXPECT_EQ(v3->mip_count, 4);
    for (uint32_t level = 0; level <= 4; ++level)
        expect_pattern(v3, level, false, 1);
    free_sur_surface(v3);
}

TEST_F(SurfaceFiles, MinimumWidthCutsTheChain)
{
    make("chain.sur", "--version 3 --width 256 --height 4 --mips 8 --format 2:indexed:2");
    texture_min_width = 8;
    sSurface* const surface = load_sur_surface(path, "chain.sur", SURFACE_TEXTURE);
    ASSERT_NE(surface, nullptr);
    // 256 >> 5 = 8 is the last width not below the minimum, so five of the eight mip levels
    // remain.
    EXPECT_EQ(surface->mip_count, 5);
    // Stops at level 2, where the height of 4 has come down to 1 and expect_pattern can go no
    // further.
    for (uint32_t level = 0; level <= 2; ++level)
        expect_pattern(surface, level, true);
    free_sur_surface(surface);
}

TEST_F(SurfaceFiles, InterleavedLevelsHaveTheirOwnRowCounts)
{
    make("w.sur", "--version 2 --width 128 --height 64 --mips 7");
    sSurface* const surface = load_sur_surface(path, "w.sur", SURFACE_TEXTURE);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->mip_count, 7);
    // Level 6 is 2 × 1. At level 7 the plain shift would give a height of 0, so it is counted
    // above but not compared.
    for (uint32_t level = 0; level <= 6; ++level) {
        EXPECT_EQ(level_pixels(surface, level).size(), static_cast<size_t>(128 >> level) * (64 >> level));
        expect_pattern(surface, level, false);
    }
    free_sur_surface(surface);
}

TEST_F(SurfaceFiles, SurfaceFlagsCombine)
{
    make("f.sur", "--width 8 --height 8 --flags 0x301 --format 2:bgra:0");
    sSurface* const a = load_sur_surface(path, "f.sur", SURFACE_TEXTURE | 2);
    ASSERT_NE(a, nullptr);
    // The file's 0x301 arrives whole and 4 is added, while the caller's 2 does not appear.
    EXPECT_EQ(a->flags, 0x305);
    free_sur_surface(a);
    sSurface* const b = load_sur_surface(path, "f.sur", 0x2000 | SURFACE_TEXTURE | 2);
    ASSERT_NE(b, nullptr);
    // With 0x2000 in the request the caller's 2 is kept and the file's lowest bit gives way; 0x300
    // still comes from the file.
    EXPECT_EQ(b->flags, 0x2306);
    free_sur_surface(b);
}

TEST_F(SurfaceFiles, FormatNamingAnImageReadsItsLevelsFromTheImage)
{
    REQUIRE_IMAGE_MAGICK();
    // The strip holds the levels side by side, 32 + 16 + 8 + 4 + 2 + 1 = 63 columns. The red and
    // green points mark the first pixel of the 16-wide and 8-wide levels, so a start that is off
    // by one column shows.
    magick(
        "-size 63x32 gradient:'#103070-#f0d020' -fill '#ff0000' -draw 'point 32,0' -fill '#00ff00' "
        "-draw 'point 48,0' -type TrueColor strip.pcx");
    make("img.sur", "--version 2 --width 32 --height 32 --mips 5 --format 2:bgra:0:strip.pcx");
    int w, h;
    const std::vector<Rgba> image = magick_pixels("strip.pcx", "", &w, &h);
    texture_reduction = 1;
    const int open_before = fileio_open_file_count();
    sSurface* const surface = load_sur_surface(path, "img.sur", SURFACE_TEXTURE);
    ASSERT_NE(surface, nullptr);
    // Covers both the surface file and the image it names.
    EXPECT_EQ(fileio_open_file_count(), open_before);
    EXPECT_EQ(surface->width, 16);
    EXPECT_EQ(surface->mip_count, 4);
    // Starting columns of the levels in the strip. The list begins at 32 because the reduction
    // drops the 32-wide level at column 0.
    const int columns[] = {32, 48, 56, 60, 62};
    for (uint32_t level = 0; level <= 4; ++level)
        expect_level_matches(surface, level, image, w, columns[level], 0);
    free_file_surface(surface);
}
}  // namespace
