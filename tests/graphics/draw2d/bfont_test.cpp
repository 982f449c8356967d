// Bitmap fonts: loading ".ufn" files made by tools/make_ufn.py, refusing damaged ones, measuring, line breaks, drawing, the glyph cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/draw2d/draw2d_fixture.h"
#include "engine/files/fileio.h"
#include "graphics/draw2d/bfont.h"
#include "graphics/surface/palette.h"
#include "platform/core/vfs.h"
#include "test_support.h"

namespace {
using Picture = std::vector<std::string>;

// Glyphs A (3 × 5), B (4 × 4, two rows down), C (2 × 2) and the space (2 wide); spacing 1, line gap 2:
// line height 6, line step 8.
const char* const abc_font = R"({"flags": 2, "spacing": 1, "line_gap": 2, "glyphs": [
  {"code": 65, "rows": ["###", "#.#", "###", "#.#", "#.#"]},
  {"code": 66, "rows": ["###.", "#..#", "###.", "####"], "y_offset": 2},
  {"code": 67, "rows": ["##", "##"]},
  {"code": 32, "rows": ["..", ".."]}]})";

// A screen together with a temporary folder in which each test builds its own font files. A font
// is described in JSON, turned into a ".ufn" file by the generator, and loaded through path, so
// the tests cover the file format as well as the drawing. No default font is put in the folder,
// which is why the first font a test loads becomes the current one.
class Fonts : public PixelScreen {
protected:
    void SetUp() override
    {
        PixelScreen::SetUp();
        ufont_reset_for_tests();
        folder = make_temp_dir();
        // The font code takes a Windows path, so the folder is translated and given the closing
        // backslash that marks it as a directory.
        path = fileio_define_path((vfs_windows_path(folder.c_str()) + "\\").c_str(), nullptr);
        ASSERT_NE(path, nullptr);
        ufont_init(path);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the fonts go first, while the path and the
        // screen that their caches draw on still exist.
        ufont_reset_for_tests();
        fileio_free_path(path);
        std::filesystem::remove_all(folder);
        PixelScreen::TearDown();
    }

    // Writes "<name>.ufn" from a JSON description through the generator.
    void write_font(const std::string& name, const std::string& description)
    {
        const std::filesystem::path json = folder / (name + ".json");
        // The temporary stream closes at the end of this statement, so the description is wholly
        // on disk before the generator reads it.
        std::ofstream(json) << description;
        run_tool("json " + json.string() + " " + (folder / (name + ".ufn")).string());
    }
    void run_tool(const std::string& arguments)
    {
        const std::string command = "/usr/bin/python3 " + source_path("tools/make_ufn.py") + " " + arguments;
        // A failed assertion leaves just this helper and the caller carries on, so the tests also
        // check what the load returns.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Writes, generates and loads in one step, and returns null when the file is refused. Fonts
    // are found by name once loaded, so using a name again gives the earlier font unless the fonts
    // were reset or that one unloaded. The font belongs to the font list, and the caller must not
    // free it.
    ufont* load(const std::string& name, const std::string& description)
    {
        write_font(name, description);
        ufont_entry* const entry = ufont_load(path, name.c_str());
        return entry ? entry->font : nullptr;
    }

    std::filesystem::path folder;
    fileio_path* path = nullptr;
};

TEST_F(Fonts, LoadsTheHeaderAndGlyphs)
{
    ufont* const font = load("abc", abc_font);
    ASSERT_NE(font, nullptr);
    // The tallest reach below the line's top: B has 4 rows starting 2 down, which makes 6, against
    // 5 for A.
    EXPECT_EQ(font->line_height, 6);
    EXPECT_EQ(font->spacing, 1);
    EXPECT_EQ(font->line_gap, 2);
    // The range of codes comes from the glyphs themselves, space (32) to C (67), although the file
    // lists A first.
    EXPECT_EQ(font->lowest, 32u);
    EXPECT_EQ(font->highest, 67u);
    EXPECT_EQ(font->drawer, ufont_draw_glyph_1bit);
    EXPECT_EQ(ufont_current(), font);                   // the first font loaded becomes current
    // The null path shows that a name already in the list is answered without looking for a file.
    EXPECT_EQ(ufont_load(nullptr, "abc")->font, font);  // loaded once, by name
    // Names in the list compare case-sensitively; the file name does not.
    ufont_entry* const other = ufont_load(path, "ABC");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->font, font);
    EXPECT_EQ(fileio_open_file_count(), 0);
}

TEST_F(Fonts, MeasuresWithBothLineBreakModes)
{
    ufont* const font = load("abc", abc_font);
    ASSERT_NE(font, nullptr);
    struct {
        int32_t mode;
        const char* text;
        int32_t width, height;
    } const cases[] = {
        {1, "AB", 9, 8},        {1, "AB\r\nBA", 9, 16},  // carriage return starts the line, line feed is ignored
        {1, "AB\rAAA", 12, 16},                          // the wider line counts
        {1, "AB\n", 9, 8},                               // a line feed alone does nothing
        {1, "A\fB", 21, 8},                              // form feed: 4 × (space 2 + spacing 1)
        {1, "AZz\xff", 4, 8},                            // codes without a glyph add nothing
        {1, "", 0, 8},          {0, "AB\nBA", 18, 16},   // line feed moves down; the line goes on where it was
        {0, "AB\rA", 9, 8},                              // carriage return only returns to the start
        {0, "AB\r\nBA", 9, 16},
    };
    // A glyph advances by its width plus the spacing, also at the end of a line, so "AB" is (3 +
    // 1) + (4 + 1) = 9. A form feed adds 4 × 3 = 12, which makes "A\fB" 4 + 12 + 5 = 21. In mode 0
    // a line feed keeps x, so "AB\nBA" measures 9 + 9 = 18.
    for (const auto& c : cases) {
        ufont_set_cr_newline(c.mode);
        // Starting from -1 shows up an output that was not written, even where the expected width
        // is 0.
        int32_t width = -1, height = -1;
        // The return value is the line step, line height 6 plus gap 2, whatever the text holds.
        EXPECT_EQ(ufont_measure(font, c.text, &width, &height), 8) << c.text;
        EXPECT_EQ(width, c.width) << c.mode << " " << c.text;
        EXPECT_EQ(height, c.height) << c.mode << " " << c.text;
    }
}

TEST_F(Fonts, FormFeedNeedsASpaceGlyph)
{
    ufont* const font = load("nospace", R"({"spacing": 1, "glyphs": [{"code": 65, "rows": ["###"]}]})");
    ASSERT_NE(font, nullptr);
    int32_t width, height;
    ufont_measure(font, "A\fA", &width, &height);
    // Two As of 3 + 1 each. The form feed takes its width from the space glyph, and without one it
    // adds nothing.
    EXPECT_EQ(width, 8);
}

TEST_F(Fonts, DrawsStringsWithLineBreaks)
{
    ASSERT_NE(load("abc", abc_font), nullptr);
    struct {
        int32_t mode;
        const char* text;
        Picture expected;  // x 0..15, y 0..11 after drawing at (1, 1)
    } const cases[] = {
        {1,
         "AB",
         {"................", ".###.....", ".#.#.....", ".###.###.", ".#.#.#..#", ".#.#.###.", ".....####",
          "................", "................", "................", "................", "................"}},
        {0,
         "C\nC",  // the second C one line (8 rows) down, where the first ended
         {"................", ".##.............", ".##.............", "................", "................",
          "................", "................", "................", "................", "....##..........",
          "....##..........", "................"}},
        {0,
         "CC\rC",  // carriage return in mode 0: back to the start x on the same line
         {"................", ".##.##..........", ".##.##..........", "................", "................",
          "................", "................", "................", "................", "................",
          "................", "................"}},
        {1,
         "C\r\nC",
         {"................", ".##.............", ".##.............", "................", "................",
          "................", "................", "................", "................", ".##.............",
          ".##.............", "................"}},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or the pixels of the case before would be counted too.
        driver_slots.drv_clear_screen(black);
        ufont_set_cr_newline(c.mode);
        // From (1, 1) a new line starts at y 1 + 8 = 9. In mode 0 the second C of "C\nC" also
        // keeps its x, 1 + 2 + 1 = 4.
        ufont_draw_string(c.text, 1, 1, red);
        Picture expected = c.expected;
        // The expected rows may stop after their last pixel of interest; they are filled with dots
        // to the 16 columns compared.
        for (std::string& row : expected)
            row.resize(16, '.');
        EXPECT_EQ(picture(0, 0, 16, 12), expected) << c.text;
        // The picture covers 16 × 12 pixels; the count catches anything drawn outside it.
        EXPECT_EQ(drawn_count(), count_set(expected)) << c.text;
    }
}

TEST_F(Fonts, FontListSelectsAndUnloads)
{
    ASSERT_NE(load("one", abc_font), nullptr);
    ASSERT_NE(load("two", abc_font), nullptr);
    ASSERT_NE(load("three", abc_font), nullptr);
    // Loading further fonts does not change the current one: it is still the first. Asking by a
    // loaded name also serves here to look up a font's pointer.
    EXPECT_EQ(ufont_current(), ufont_load(path, "one")->font);
    EXPECT_EQ(ufont_select("two"), 1);
    EXPECT_EQ(ufont_current(), ufont_load(path, "two")->font);
    // An unknown name is reported with 0.
    EXPECT_EQ(ufont_select("four"), 0);
    // "two" is the current font at this point, so unloading it has to choose another, or
    // ufont_current would point to a freed font.
    EXPECT_EQ(ufont_unload("two"), 1);
    EXPECT_EQ(ufont_is_loaded("two"), 0);
    EXPECT_EQ(ufont_current(), ufont_load(path, "three")->font);  // the newest remaining
    EXPECT_EQ(ufont_unload("two"), 0);
    EXPECT_EQ(ufont_unload("three"), 1);
    EXPECT_EQ(ufont_unload("one"), 1);
    EXPECT_EQ(ufont_current(), nullptr);
    ufont_draw_string("AB", 1, 1, red);  // nothing current: nothing drawn
    EXPECT_EQ(ufont_draw_char(1, 1, 'A', red), 0);
    int32_t width = -1, height = -1;
    EXPECT_EQ(ufont_measure_current("AB", &width, &height), 0);
    EXPECT_EQ(drawn_count(), 0);
}

TEST_F(Fonts, InitLoadsTheDefaultFontOnce)
{
    // Undoes the set-up made by the fixture, so that loading can be tried before ufont_init.
    ufont_reset_for_tests();
    EXPECT_EQ(ufont_load(path, "abc"), nullptr);  // not set up
    // "san8" is the name under which ufont_init looks for the default font, so the file has to
    // exist before the call.
    write_font("san8", abc_font);
    ASSERT_EQ(ufont_init(path), 1);
    ASSERT_NE(ufont_default(), nullptr);
    EXPECT_EQ(ufont_current(), ufont_default());
    // Already set up, the second call returns 1 and needs no path.
    EXPECT_EQ(ufont_init(nullptr), 1);
    EXPECT_TRUE(ufont_is_loaded("san8"));
    int32_t width, height;
    ufont_measure_current("A\r\nA", &width, &height);  // mode 1 after set-up
    EXPECT_EQ(height, 16);
}

// Files that cannot be read are skipped: none, no message, no file left open, nothing read past the data.
TEST_F(Fonts, RefusesMissingAndDamagedFiles)
{
    // In the later cases the data falls short of the size. Nine 1-bit pixels need 2 bytes a row
    // where the record says 1. Two by two 8-bit pixels need 4 bytes and get 3. Two pixels need 4
    // bytes at 16 bits and get 2, or 6 bytes at 24 bits and get 3.
    struct {
        const char* what;
        const char* description;
    } const cases[] = {
        {"another magic", R"({"magic": 1431127601, "glyphs": [{"code": 65, "rows": ["#"]}]})"},
        {"no glyphs", R"({"glyphs": []})"},
        {"fewer glyphs than counted", R"({"count": 2, "glyphs": [{"code": 65, "rows": ["#"]}]})"},
        {"cut in a record", R"({"glyphs": [{"code": 65, "rows": ["#"]}], "truncate": 3})"},
        {"cut in the data", R"({"glyphs": [{"code": 65, "rows": ["##", "##"], "data_size": 9}]})"},
        {"1-bit rows longer than the data", R"({"glyphs": [{"code": 65, "rows": ["#", "#", "#"], "row_bytes": 2}]})"},
        {"1-bit row bytes short of the width",
         R"({"glyphs": [{"code": 65, "rows": ["#########"], "row_bytes": 1, "data": "ff"}]})"},
        {"8-bit data short",
         R"({"flags": 4, "colours": {"#": 7}, "glyphs": [{"code": 65, "rows": ["##", "##"], "data": "070707"}]})"},
        {"16-bit data short",
         R"({"flags": 8, "colours": {"#": 31}, "glyphs": [{"code": 65, "rows": ["##"], "data": "1f00"}]})"},
        {"24-bit data short",
         R"({"flags": 16, "colours": {"#": [1, 2, 3]}, "glyphs": [{"code": 65, "rows": ["##"], "data": "010203"}]})"},
    };
    for (const auto& c : cases) {
        // The same name serves for each case because a refused file does not enter the font list;
        // a font that slipped through would be found by name in the next case.
        write_font("bad", c.description);
        EXPECT_EQ(ufont_load(path, "bad"), nullptr) << c.what;
        // Refusal can come at different points of reading, and the file has to be closed on each
        // of those ways out.
        EXPECT_EQ(fileio_open_file_count(), 0) << c.what;
    }
    EXPECT_EQ(ufont_load(path, "missing"), nullptr);
    // None of the refused files became the current font.
    EXPECT_EQ(ufont_current(), nullptr);
}

TEST_F(Fonts, FirstOfDuplicateCodesWinsAndUnknownDepthDrawsNothing)
{
    ufont* const font = load(
        "dup", R"({"glyphs": [{"code": 65, "rows": ["#"]}, {"code": 65, "rows": ["###", "###"], "y_offset": 1}]})");
    ASSERT_NE(font, nullptr);
    // The second A decides here: 2 rows starting 1 down reach 3, whereas the first A is just 1
    // high.
    EXPECT_EQ(font->line_height, 3);  // every glyph counts for the line height
    // The advance is that of the first A, 1 wide plus a spacing of 1; the second, 3 wide, would
    // give 4.
    EXPECT_EQ(ufont_draw_char(0, 0, 'A', red), 2);
    EXPECT_EQ(drawn_count(), 1);
    // Flags 6 joins 2 and 4, the 1-bit and the 8-bit depths, so no single drawer fits. The font
    // loads all the same, with no drawer.
    ufont* const odd =
        load("odd", R"({"flags": 6, "glyphs": [{"code": 65, "rows": ["#"], "row_bytes": 1, "data": "ff"}]})");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->drawer, nullptr);
    EXPECT_EQ(ufont_choose_drawer(odd), 0);
    ufont_select("odd");
    EXPECT_EQ(ufont_draw_char(5, 5, 'A', red), 0);
    // Still the one pixel of the first font, as the screen was not cleared in between.
    EXPECT_EQ(drawn_count(), 1);
}

// The colour each depth gives a pixel, as handed to the driver's point entry.
struct PointCall {
    int32_t x, y;
    uint8_t colour[4];
};
// Held in a function's static because the driver's point entry is a plain function pointer: the
// lambda put there cannot capture a local list.
std::vector<PointCall>& point_calls()
{
    static std::vector<PointCall> calls;
    return calls;
}

TEST_F(Fonts, EachDepthComputesItsColours)
{
    const uint8_t colour[4] = {10, 20, 30, 77};
    const uint8_t* const palette = default_palette_entries();
    // Worked values: palette entries take 4 bytes, so index 1 starts at byte 4 and index 200 at
    // byte 800. 31744 is 31 << 10, red 31 × 8 = 248. 993 is 31 × 32 + 1, green 248 and blue 8. The
    // 24-bit data has red first, so 1, 2, 3 arrives as blue 3, green 2, red 1. In each case the
    // alpha, 77, is the drawing colour's.
    struct {
        const char* what;
        const char* description;
        std::vector<std::vector<int>> expected;  // x, y, blue, green, red, alpha
    } const cases[] = {
        {"1-bit: the colour unchanged",
         R"({"flags": 2, "glyphs": [{"code": 65, "rows": [".#", "#."]}]})",
         {{1, 0, 10, 20, 30, 77}, {0, 1, 10, 20, 30, 77}}},
        {"8-bit: the default palette with the colour's alpha",
         R"({"flags": 4, "colours": {"a": 1, "b": 200}, "glyphs": [{"code": 65, "rows": ["a.b"]}]})",
         {{0, 0, palette[4], palette[5], palette[6], 77}, {2, 0, palette[800], palette[801], palette[802], 77}}},
        {"16-bit: 5-5-5 red, green, blue",
         R"({"flags": 8, "colours": {"a": 31744, "b": 993}, "glyphs": [{"code": 65, "rows": ["a", ".", "b"]}]})",
         {{0, 0, 0, 0, 248, 77}, {0, 2, 8, 248, 0, 77}}},
        {"24-bit: three bytes red, green, blue, rows 3 × width apart",
         R"({"flags": 16, "colours": {"a": [1, 2, 3], "b": [0, 0, 9]}, "glyphs": [{"code": 65, "rows": ["a.", ".b"]}]})",
         {{0, 0, 3, 2, 1, 77}, {1, 1, 9, 0, 0, 77}}},
    };
    // The slot table is copied whole and put back after the loop, so that the screen's tidy-up
    // works with the real driver again.
    const DriverSlots saved = driver_slots;
    driver_slots.drv_point = [](int32_t x, int32_t y, const uint8_t* c) {
        point_calls().push_back({x, y, {c[0], c[1], c[2], c[3]}});
    };
    for (const auto& c : cases) {
        // The cases share the name "depth". Without the reset the second load would return the
        // first case's font.
        ufont_reset_for_tests();
        ufont_init(path);
        ASSERT_NE(load("depth", c.description), nullptr) << c.what;
        point_calls().clear();
        ufont_draw_char(0, 0, 'A', colour);
        std::vector<std::vector<int>> got;
        for (const PointCall& p : point_calls())
            got.push_back({p.x, p.y, p.colour[0], p.colour[1], p.colour[2], p.colour[3]});
        EXPECT_EQ(got, c.expected) << c.what;
    }
    driver_slots = saved;
}

TEST_F(Fonts, SampleFontFromTheGenerator)
{
    // The depths are given as the font's flag values: 2 for 1-bit, 4 for 8-bit, 8 for 16-bit and
    // 16 for 24-bit. The text must look and measure the same in each.
    for (const int depth : {2, 4, 8, 16}) {
        ufont_reset_for_tests();
        ufont_init(path);
        run_tool("sample " + (folder / "sample.ufn").string() + " " + std::to_string(depth));
        ASSERT_NE(ufont_load(path, "sample"), nullptr) << depth;
        int32_t width, height;
        EXPECT_EQ(ufont_measure_current("Hello", &width, &height), 8) << depth;
        // Five glyphs of 6 each: 5 columns and a spacing of 1.
        EXPECT_EQ(width, 30) << depth;
        driver_slots.drv_clear_screen(black);
        ufont_draw_string("I", 0, 0, red);
        EXPECT_EQ(picture(0, 0, 5, 7), (Picture{".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}))
            << depth;
    }
}

// ---- the glyph cache ----

std::vector<uint32_t>& fallback_codes()
{
    static std::vector<uint32_t> codes;
    return codes;
}

// Draws just as the ordinary 1-bit drawer does but notes the code first, so that a test can tell
// which glyphs were drawn past the cache.
int32_t recording_fallback(ufont* font, int32_t x, int32_t y, uint32_t code, const uint8_t* colour)
{
    fallback_codes().push_back(code);
    return ufont_draw_glyph_1bit(font, x, y, code, colour);
}

// Starts each test with the "abc" font loaded, current and without a cache, and with the list of
// fallback codes empty. The helpers work on the font member, so a test that turns to another font
// has to set it.
class FontCache : public Fonts {
protected:
    void SetUp() override
    {
        Fonts::SetUp();
        font = load("abc", abc_font);
        ASSERT_NE(font, nullptr);
        fallback_codes().clear();
    }
    // Paints the cache surface green, so that a cell that is not rendered again shows it.
    void spoil_cache()
    {
        const uint8_t green[4] = {0, 255, 0, 255};
        const int32_t whole[4] = {0, 0, font->cache->surface->width, font->cache->surface->height};
        driver_slots.drv_fill(font->cache->surface, 0, whole, green);
    }
    // Gives the reference picture, drawn without the cache. The font's cache and drawer are set
    // aside for the one string and then put back, and the screen is left black. It draws with the
    // current font, which must therefore be the member and a 1-bit one. The text starts at (1, 1),
    // so a comparison has to draw it there too.
    Picture direct_picture(const char* text, const uint8_t* colour)
    {
        glyph_cache* const cache = font->cache;
        font->cache = nullptr;
        const UfontDrawer drawer = font->drawer;
        font->drawer = ufont_draw_glyph_1bit;
        driver_slots.drv_clear_screen(black);
        ufont_draw_string(text, 1, 1, colour);
        // Read before the screen is cleared again below.
        const Picture out = picture(0, 0, 16, 8);
        font->drawer = drawer;
        font->cache = cache;
        driver_slots.drv_clear_screen(black);
        return out;
    }
    ufont* font = nullptr;
};

TEST_F(FontCache, CachedTextLooksLikeDirectText)
{
    const Picture expected = direct_picture("ABC A", red);
    // Four slots are enough for the four different codes in the text, A, B, C and the space, so
    // nothing has to be evicted.
    ASSERT_EQ(ufont_create_cache(font, SURFACE_COLOUR_KEY, 4, 1), 0);
    EXPECT_EQ(font->drawer, ufont_draw_cached);
    ufont_draw_string("ABC A", 1, 1, red);
    EXPECT_EQ(picture(0, 0, 16, 8), expected);
    EXPECT_TRUE(fallback_codes().empty());
    // A font has one cache at a time; the old one must be freed before another is made.
    EXPECT_EQ(ufont_create_cache(font, SURFACE_COLOUR_KEY, 4, 1), UFONT_CACHE_EXISTS);
    ufont_free_cache(font);
    // Freeing the cache gives the font back its direct drawer. Otherwise it would go on drawing
    // through a cache that is gone.
    EXPECT_EQ(font->drawer, ufont_draw_glyph_1bit);
    // A slot count of 0 or one too large for a surface is refused, and the font is left without a
    // cache.
    EXPECT_EQ(ufont_create_cache(font, SURFACE_COLOUR_KEY, 0, 1), UFONT_CACHE_NO_SURFACE);
    EXPECT_EQ(ufont_create_cache(font, SURFACE_COLOUR_KEY, 70000, 1), UFONT_CACHE_NO_SURFACE);
    EXPECT_EQ(font->cache, nullptr);
}

// Two slots, "ABA": A and B take them; C (used once) cannot evict A or B and is drawn directly; once
// drawn more often than a slot was used, it takes the least used slot.
TEST_F(FontCache, SlotsGoToTheMostUsedGlyphs)
{
    ASSERT_EQ(ufont_create_cache(font, SURFACE_COLOUR_KEY, 2, 1), 0);
    // With a cache in place this replaces the drawer behind it and returns the old one; the font
    // itself goes on drawing through the cache.
    EXPECT_EQ(ufont_set_drawer(font, recording_fallback), ufont_draw_glyph_1bit);
    EXPECT_EQ(font->drawer, ufont_draw_cached);
    ufont_draw_string("ABA", 1, 1, red);
    EXPECT_TRUE(fallback_codes().empty());
    // Slots are given out in the order in which glyphs are first drawn. After "ABA" A has been
    // used twice and B once.
    EXPECT_EQ(font->cache->slots[0].code, 'A');
    EXPECT_EQ(font->cache->slots[1].code, 'B');
    ufont_draw_string("C", 1, 1, red);
    EXPECT_EQ(fallback_codes(), std::vector<uint32_t>{'C'});
    // The first of these Cs has one draw before it, no more than B's one use, and is drawn
    // directly. The second has two and passes B. A's two uses still hold slot 0.
    ufont_draw_string("CC", 1, 1, red);
    EXPECT_EQ(fallback_codes(), (std::vector<uint32_t>{'C', 'C'}));  // the third C takes B's slot
    EXPECT_EQ(font->cache->slots[1].code, 'C');
    // The table is indexed from the lowest code, so B is entry 66 - 32 = 34. It must be emptied on
    // eviction, or B would be drawn from the cell that now holds C.
    EXPECT_EQ(font->cache->code_slots['B' - font->lowest], nullptr);
    driver_slots.drv_clear_screen(black);
    ufont_draw_string("C", 1, 1, red);
    // C's 2 × 2 block, now copied from the slot taken from B.
    EXPECT_EQ(picture(0, 0, 4, 4), (Picture{"....", ".##.", ".##.", "...."}));
}

TEST_F(FontCache, ANewColourRendersTheSlotAgain)
{
    const Picture red_a = direct_picture("A", red);
    ASSERT_EQ(ufont_create_cache(font, SURFACE_COLOUR_KEY, 2, 1), 0);
    ufont_draw_string("A", 1, 1, red);
    // The green cell tells copying from rendering: if the next draw copies the slot, the green
    // shows, and if it renders the slot again, the glyph is whole.
    spoil_cache();
    driver_slots.drv_clear_screen(black);
    ufont_draw_string("A", 1, 1, red);  // same colour: the spoilt cell is copied
    EXPECT_NE(picture(0, 0, 16, 8), red_a);
    const uint8_t blue[4] = {255, 0, 0, 255};
    driver_slots.drv_clear_screen(black);
    ufont_draw_string("A", 1, 1, blue);
    EXPECT_EQ(picture(0, 0, 16, 8), red_a);  // same shape, drawn anew
    // The picture tells set pixels from unset ones and not their colour, so the blue, 0x001f in
    // 5-6-5, is checked here.
    EXPECT_EQ(target_pixel(1, 1), 0x001f);
}

TEST_F(FontCache, OwnColourFontsRenderAgainOnlyForANewAlpha)
{
    // Flags 17 is 16, the 24-bit depth, with 1 added for a font that keeps the colours in its
    // file.
    ufont* const coloured =
        load("own", R"({"flags": 17, "colours": {"#": [255, 0, 0]}, "glyphs": [{"code": 65, "rows": ["##", "#."]}]})");
    ASSERT_NE(coloured, nullptr);
    // "abc" was loaded first and is still current, so this font has to be selected.
    ufont_select("own");
    ASSERT_EQ(ufont_create_cache(coloured, SURFACE_COLOUR_KEY, 1, 1), 0);
    ufont_draw_string("A", 0, 0, red);
    EXPECT_EQ(picture(0, 0, 3, 3), (Picture{"##.", "#..", "..."}));  // 24-bit glyphs are rendered into the cache
    EXPECT_EQ(target_pixel(0, 0), 0xf800);
    // spoil_cache paints the cache of the font member.
    font = coloured;
    spoil_cache();
    const uint8_t blue[4] = {255, 0, 0, 255};
    ufont_draw_string("A", 0, 0, blue);
    // 0x07e0 is the green of the spoilt cell. Red and blue both have alpha 255, and as the glyph's
    // colour comes from the file there was nothing to render again.
    EXPECT_EQ(target_pixel(0, 0), 0x07e0);  // the colour changed but not its alpha: spoilt cell
    const uint8_t blue_half[4] = {255, 0, 0, 128};
    ufont_draw_string("A", 0, 0, blue_half);
    // Alpha 128 differs from the 255 the cell was made with, so it is rendered anew and shows the
    // file's red, whatever blue was asked for.
    EXPECT_EQ(target_pixel(0, 0), 0xf800);
}

TEST_F(FontCache, GlyphsOutsideTheWindowOnlyAdvance)
{
    Picture expected = direct_picture("AB", red);
    // Blanks columns 0 to 4, which hold the margin, A and its spacing; B starts at 1 + 3 + 1 = 5.
    for (std::string& row : expected)
        row.replace(0, 5, ".....");
    ASSERT_EQ(ufont_create_cache(font, SURFACE_COLOUR_KEY, 2, 1), 0);
    // The window's left edge is placed exactly where B begins.
    gfx_set_clip(5, 31, 0, 23);
    ufont_draw_string("AB", 1, 1, red);  // A (x 1..3) lies wholly left of the window
    // A skipped glyph is not counted as used, so text outside the window cannot push visible
    // glyphs out of their slots.
    EXPECT_EQ(font->cache->code_counts['A' - font->lowest], 0);
    EXPECT_EQ(font->cache->code_counts['B' - font->lowest], 1);
    EXPECT_EQ(picture(0, 0, 16, 8), expected);  // B stays in place
}

TEST_F(FontCache, RestoringTheSurfaceRendersTheSlotsAgain)
{
    const Picture expected = direct_picture("AB", red);
    ASSERT_EQ(ufont_create_cache(font, SURFACE_COLOUR_KEY, 2, 1), 0);
    ufont_draw_string("AB", 1, 1, red);
    // Stands for a surface that has lost its picture.
    spoil_cache();
    sSurface* const surface = font->cache->surface;
    // Called as a restore of the surface would call it: it must render the slots in use again from
    // the font's glyphs.
    ASSERT_EQ(surface->load_callback(surface, surface->descriptor), 1);
    driver_slots.drv_clear_screen(black);
    // The colour is the same as before, so drawing alone would copy the green cells; a right
    // picture proves that the callback rendered them.
    ufont_draw_string("AB", 1, 1, red);
    EXPECT_EQ(picture(0, 0, 16, 8), expected);
}
}  // namespace
