// Surfaces and palettes: lock checks, clipped and stretched copies, palette entries and palette files with ".FPI" tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "engine/base/list.h"
#include "platform/core/vfs.h"
#include "graphics/surface/palette.h"
#include "graphics/core/screen_fixture.h"
#include "test_support.h"

namespace {
// Exercises surfaces and palettes on an open 640 × 480 screen, which the fixture sets up before
// each test. Most checks write or copy known values and then read the 16-bit pixels straight from
// driver_data->levels, where a pixel sits at y * width + x. Lock failures are recognised by the
// last warning text, since the call itself returns just 0. The palette tests work on default
// entries and a global palette that outlive a single load, so the order of their steps matters.
class SurfaceTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // screen.
        ASSERT_TRUE(open_screen(640, 480));
    }
};

TEST_F(SurfaceTest, LockChecksInOrder)
{
    sSurface* const surface = create_surface(SURFACE_TEXTURE, 16, 8, 1, 0, 0, nullptr, nullptr);
    ASSERT_NE(surface, nullptr);
    sSurface bare;
    // Each row passes the checks that the rows before it fail, so the warning shows the order of
    // the checks. The surface has one mip level besides the top, which makes level 2 the first one
    // out of range. The last row has a valid rectangle, so only its flags can stop it.
    const struct {
        sSurface* surface;
        uint32_t flags, level;
        int32_t x, y, width, height;
        const char* warning;
    } cases[] = {
        {nullptr, LOCK_READ, 0, 0, 0, 1, 1, "Illegal parameters to lock surface"},
        {&bare, LOCK_READ, 0, 0, 0, 1, 1, "Unable to lock surface, no driver data"},
        {surface, LOCK_READ, 2, 0, 0, 1, 1, "Attempt to lock out of range mip-level"},
        {surface, LOCK_READ, 0, -1, 0, 1, 1, "Illegal rectangle provided to lock surface"},
        {surface, LOCK_READ, 0, 0, 0, 17, 1, "Illegal rectangle provided to lock surface"},
        {surface, LOCK_READ, 0, 10, 0, 8, 1, "Illegal rectangle provided to lock surface"},  // runs past the edge
        {surface, LOCK_READ, 1, 0, 3, 1, 2, "Illegal rectangle provided to lock surface"},   // level 1 is 8 × 4
        {surface, LOCK_READ | LOCK_WRITE, 0, 0, 0, 1, 1, "Incompatible flags provided to lock surface"},
    };
    for (const auto& c : cases) {
        LockDescriptor lock;
        lock.flags = c.flags;
        lock.level = c.level;
        lock.x = c.x;
        lock.y = c.y;
        lock.width = c.width;
        lock.height = c.height;
        EXPECT_EQ(lock_surface(c.surface, &lock), 0) << c.warning;
        EXPECT_STREQ(surface_last_warning(), c.warning);
    }
    LockDescriptor lock;
    lock.flags = LOCK_WRITE;
    lock.level = 1;
    lock.x = 6;
    lock.y = 2;
    lock.width = 2;
    lock.height = 2;
    ASSERT_EQ(lock_surface(surface, &lock), 1);
    // Level 1 is 8 pixels of 2 bytes wide, so a row takes 16 bytes and the rectangle at (6, 2)
    // begins 2 * 16 + 6 * 2 = 44 bytes in. The rectangle ends exactly at the right and bottom
    // edges, which is still allowed.
    EXPECT_EQ(lock.pitch, 16);
    EXPECT_EQ(lock.base, reinterpret_cast<uint8_t*>(surface->driver_data->levels[1]) + 2 * 16 + 12);
    EXPECT_EQ(unlock_surface(&lock), 1);
    // A descriptor is good for one unlock; the second call with it must fail and leave a warning.
    EXPECT_EQ(unlock_surface(&lock), 0);
    EXPECT_STREQ(surface_last_warning(), "Attempt to unlock a surface with an illegal lock descriptor");
    free_surface(surface);
}

TEST_F(SurfaceTest, SpanFunctionsOfALock)
{
    sSurface* const surface = create_surface(SURFACE_COLOUR_KEY, 4, 2, 0, 0, 0, nullptr, nullptr);
    const uint8_t colours[8] = {0, 0, 255, 255, 9, 9, 9, 0};
    LockDescriptor lock;
    lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
    ASSERT_EQ(lock_surface(surface, &lock), 1);
    lock.write_span(&lock, 1, 1, 2, colours);
    // Column 1 of row 1 is index 1 * 4 + 1 = 5, and 0xf800 is full red in 5-6-5.
    EXPECT_EQ(surface->driver_data->levels[0][5], 0xf800);
    EXPECT_EQ(surface->driver_data->levels[0][6], 0);  // alpha 0 on a keyed surface
    uint8_t back[8] = {};
    lock.read_span(&lock, 1, 1, 2, back);
    EXPECT_EQ(back[2], 255);
    EXPECT_EQ(back[7], 0);
    const uint8_t indexes[2] = {245, 0};  // white of the colour cube, and entry 0
    lock.write_indexed_span(&lock, 0, 0, 2, indexes);
    // Filled with 77 so that the 0 expected in the second place has to come from the read.
    uint8_t read[2] = {77, 77};
    lock.read_indexed_span(&lock, 0, 0, 2, read);
    // Entries 29 and 245 are both white, so an index does not always survive the trip through a
    // pixel.
    EXPECT_EQ(read[0], 29);  // white is first found at the end of the grey ramp
    EXPECT_EQ(read[1], 0);
    unlock_surface(&lock);
    free_surface(surface);
}

TEST_F(SurfaceTest, CopyClipsToTheClipWindowOfTheScreen)
{
    // Every source pixel holds its own index plus 1, so a copied value tells which source pixel it
    // came from, and 0 means nothing was copied there.
    sSurface* const source = create_surface(0, 10, 10, 0, 0, 0, nullptr, nullptr);
    for (int i = 0; i < 100; ++i)
        source->driver_data->levels[0][i] = static_cast<uint16_t>(i + 1);
    const uint8_t black[4] = {0, 0, 0, 255};
    driver_slots.drv_clear_screen(black);
    // With no destination surface the copy goes to the screen. From (636, 475) only 4 columns and
    // 5 rows fit, so the last visible pixel comes from source column 3, row 4.
    copy_surface_rect(source, 0, 0, 10, 10, nullptr, 636, 475, 0);  // right and bottom edges
    EXPECT_EQ(target_pixel(636, 475), 1);
    EXPECT_EQ(target_pixel(639, 479), 4 * 10 + 3 + 1);
    // To an off-screen surface the surface's own bounds apply.
    sSurface* const destination = create_surface(0, 6, 6, 0, 0, 0, nullptr, nullptr);
    // The column at -1 is cut off, which moves the source start from column 2 to 3: destination
    // (0, 3) gets source (3, 2), value 24. Row 2 lies above the copy and stays 0.
    copy_surface_rect(source, 2, 2, 8, 8, destination, -1, 3, 0);
    EXPECT_EQ(destination->driver_data->levels[0][3 * 6 + 0], 2 * 10 + 3 + 1);
    EXPECT_EQ(destination->driver_data->levels[0][5 * 6 + 5], 4 * 10 + 8 + 1);
    EXPECT_EQ(destination->driver_data->levels[0][2 * 6 + 0], 0);
    free_surface(source);
    free_surface(destination);
}

TEST_F(SurfaceTest, StretchClipsEachRectangleOnItsOwn)
{
    sSurface* const source = create_surface(0, 32, 4, 0, 0, 0, nullptr, nullptr);
    sSurface* const destination = create_surface(0, 16, 4, 0, 0, 0, nullptr, nullptr);
    for (int x = 0; x < 32; ++x)
        source->driver_data->levels[0][x] = static_cast<uint16_t>(x + 1);
    // Origin -4, width 20: 16 source columns from 0 onto 16 destination columns.
    stretch_surface_rect(source, -4, 0, 20, 1, destination, 0, 0, 16, 1);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(destination->driver_data->levels[0][x], x + 1);
    free_surface(source);
    free_surface(destination);
}

TEST_F(SurfaceTest, FreeingTheRenderTargetDoesNothing)
{
    // The render target is the screen surface here, and its driver data must survive the call.
    free_surface(render_target);
    free_file_surface(nullptr);
    EXPECT_EQ(render_target, &screen_surface);
    EXPECT_NE(screen_surface.driver_data, nullptr);
}

TEST_F(SurfaceTest, LoadCallbacksFillAndCanFail)
{
    // A load callback reports success with a nonzero result; it captures nothing, so it can be
    // passed as a plain function.
    const auto fill = [](sSurface* surface, void*) {
        surface->driver_data->levels[0][0] = 0x1234;
        return 1;
    };
    sSurface* const loaded = create_surface(0, 2, 2, 0, 0, 0, fill, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->driver_data->levels[0][0], 0x1234);
    EXPECT_EQ(create_surface(
                  0, 2, 2, 0, 0, 0, [](sSurface*, void*) { return 0; }, nullptr),
              nullptr);
    // Only the first surface is counted: one whose callback failed must not stay in the list.
    EXPECT_EQ(list_count(surface_list()), 1);
    // A screen change gives the surface new driver data and runs its callback again.
    ScreenConfig bigger = config_of(320, 240, 0x80);
    ASSERT_EQ(gfx_change_screen(&bigger), 1);
    EXPECT_EQ(loaded->driver_data->levels[0][0], 0x1234);
    free_surface(loaded);
}

TEST_F(SurfaceTest, DefaultPaletteAndEntries)
{
    // Entries are four bytes each, blue, green, red, alpha. The grey ramp runs over entries 10 to
    // 29 in 19 steps, and the colour cube over 30 to 245, 6 * 6 * 6 entries in steps of 51, so
    // green first rises at entry 30 + 6 = 36.
    const uint8_t* const entries = default_palette_entries();
    EXPECT_EQ(entries[4 * 10 + 2], 0);
    EXPECT_EQ(entries[4 * 29 + 2], 255);
    EXPECT_EQ(entries[4 * 11 + 1], 13);  // 255 / 19
    EXPECT_EQ(entries[4 * 31 + 0], 51);  // the cube, blue fastest
    EXPECT_EQ(entries[4 * 36 + 1], 51);
    EXPECT_EQ(entries[4 * 245 + 2], 255);
    EXPECT_EQ(entries[4 * 246 + 3], 0);
    sSurface* const surface = create_surface(0, 2, 2, 0, 0, 0, nullptr, nullptr);
    // A new surface shares the default entries. The first change must give it its own, or it would
    // recolour every other surface that shares them.
    EXPECT_EQ(surface->palette->entries, entries);
    std::vector<uint8_t> colours(4 * 7, 0x42);
    set_palette_entries(surface, 250, 6, colours.data());
    EXPECT_NE(surface->palette->entries, entries);  // its own entries now
    EXPECT_EQ(surface->palette->entries[4 * 255], 0x42);
    EXPECT_EQ(entries[4 * 255], 0);
    // 250 + 6 = 256 just fits, 250 + 7 does not. The buffer holds seven colours, so the refusal
    // concerns the palette range and not the source data.
    EXPECT_EQ(expect_exit([&] { set_palette_entries(surface, 250, 7, colours.data()); }),
              "Attempt to set out of range palette entries");
    EXPECT_EQ(expect_exit([&] { set_palette_entries(surface, -1, 2, colours.data()); }),
              "Attempt to set out of range palette entries");
    free_surface(surface);
}

TEST_F(SurfaceTest, PaletteFileWithInverseTable)
{
    const std::string folder = make_temp_dir();
    {
        // The inner block closes both files, and so flushes them, before load_palette reads them.
        std::ofstream text(folder + "/game.pal");
        // A count, then that many lines of decimal index with hexadecimal red, green and blue; a
        // second count starts the lines of index and alpha.
        text << "# palette\n3\n0 ff ff ff\n12 10 20 30\n200 aa bb cc\n1\n12 80\n";
        // The upper-case name checks that the table is found for game.pal despite the difference
        // in case.
        std::ofstream table(folder + "/GAME.FPI", std::ios::binary);
        const std::vector<char> bytes(INVERSE_TABLE_SIZE, 7);
        table.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fileio_path* const path = fileio_define_path(vfs_windows_path(folder.c_str()).c_str(), nullptr);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(load_palette(path, "game.pal", 0, 100), 1);
    const uint8_t* const entries = default_palette_entries();
    EXPECT_EQ(entries[0 * 4 + 2], 0xff);
    EXPECT_EQ(entries[0 * 4 + 3], 0);  // entry 0 keeps alpha 0
    EXPECT_EQ(entries[12 * 4 + 2], 0x10);
    EXPECT_EQ(entries[12 * 4 + 0], 0x30);
    EXPECT_EQ(entries[12 * 4 + 3], 0x80);  // the alpha section
    EXPECT_EQ(entries[13 * 4 + 3], 0);     // cleared, not in the file
    // Entry 200 is cube position 170 = 4 * 36 + 4 * 6 + 2, so its red is 4 * 51 = 204, not the
    // 0xaa in the file.
    EXPECT_EQ(entries[200 * 4 + 2], 204);  // outside first .. last: the cube entry stays
    ASSERT_NE(global_palette.inverse_table, nullptr);
    EXPECT_EQ(global_palette.inverse_table[12345], 7);
    ASSERT_EQ(load_palette(path, "game.pal", 0, 100), 1);
    EXPECT_NE(global_palette.inverse_table, nullptr);
    {
        std::ofstream table(folder + "/GAME.FPI", std::ios::binary | std::ios::trunc);
        table.write("short", 5);  // a short table is dropped
    }
    ASSERT_EQ(load_palette(path, "game.pal", 0, 100), 1);
    EXPECT_EQ(global_palette.inverse_table, nullptr);
    std::remove((folder + "/GAME.FPI").c_str());
    // Loading twice without a table covers a load that starts with no table in place as well.
    ASSERT_EQ(load_palette(path, "game.pal", 0, 100), 1);
    ASSERT_EQ(load_palette(path, "game.pal", 0, 100), 1);
    EXPECT_EQ(global_palette.inverse_table, nullptr);
    EXPECT_EQ(load_palette(path, "missing.pal", 0, 100), 0);
    // The last entry is 255, so a range ending at 256 is refused.
    EXPECT_EQ(load_palette(path, "game.pal", 0, 256), 0);
    fileio_free_path(path);
}
}  // namespace
