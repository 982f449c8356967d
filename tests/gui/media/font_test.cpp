// Font: loading and sharing, the glyph cache keys, measuring, the wrap layout, drawing and the stop for
// uncached texts larger than the surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/bfont.h"
#include "graphics/surface/surface.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/media/font.h"
#include "gui/region/region.h"
#include "test_support.h"

namespace {
// Glyphs A (3 × 5) and the space (2 wide), spacing 1.
const char* const a_font = R"({"flags": 2, "spacing": 1, "line_gap": 2, "glyphs": [
  {"code": 65, "rows": ["###", "#.#", "###", "#.#", "#.#"]},
  {"code": 87, "rows": ["#.#", "#.#", "#.#", "###", "###", "#.#", "#.#"]},
  {"code": 32, "rows": ["..", ".."]}]})";

class FontTest : public GuiScreenTest {
protected:
    void SetUp() override
    {
        GuiScreenTest::SetUp();
        ufont_init(current_path);
        gui_font_path = current_path;
        font_declare_class();
        write_font("small", a_font);
    }
    void TearDown() override
    {
        gui_font_path = nullptr;
        GuiScreenTest::TearDown();
    }
    void write_font(const std::string& name, const std::string& description)
    {
        write_file(name + ".json", description);
        const std::string command = "/usr/bin/python3 " + source_path("tools/make_ufn.py") + " json " +
                                    (temp / (name + ".json")).string() + " " + (temp / (name + ".ufn")).string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static std::vector<std::string> layout(const char* text, int32_t width)
    {
        std::vector<std::string> out;
        EXPECT_NE(ufont_load(current_path, "small"), nullptr);
        ufont_select("small");
        for (const font_run& run : font_wrap_layout(text, 10, 20, width))
            out.push_back(run.text + "@" + std::to_string(run.x) + "," + std::to_string(run.y));
        return out;
    }
};

TEST_F(FontTest, LoadsMeasuresAndSharesTheEngineFont)
{
    load("Font one ( :file small ) Font two ( :file small :wrap ) Font none ( :wrap )");
    const font_instance* const one = font_of(named("one"));
    ASSERT_NE(one->font, nullptr);
    EXPECT_EQ(std::string(one->name), "small");
    EXPECT_EQ(one->wrap, 0);
    EXPECT_EQ(font_of(named("two"))->wrap, 1);
    EXPECT_EQ(font_of(named("none"))->font, nullptr);
    int32_t size[4] = {9, 9, 9, 9};
    EXPECT_EQ(send_message2(named("one"), gui_sel.GUI_get_size, reinterpret_cast<intptr_t>("AA"),
                            reinterpret_cast<intptr_t>(size)),
              1);
    EXPECT_EQ(size[0], 0);
    EXPECT_EQ(size[1], 0);
    EXPECT_EQ(size[2], 8);  // two advances of 3 and the spacing 1
    EXPECT_EQ(size[3], 9);  // the line height 7 (of "W") and the gap 2
    EXPECT_EQ(send_message2(named("none"), gui_sel.GUI_get_size, reinterpret_cast<intptr_t>("AA"),
                            reinterpret_cast<intptr_t>(size)),
              0);
    // One owner's destroy leaves the font to the other.
    delete_object(named("one"));
    EXPECT_TRUE(ufont_is_loaded("small"));
    EXPECT_EQ(send_message2(named("two"), gui_sel.GUI_get_size, reinterpret_cast<intptr_t>("A"),
                            reinterpret_cast<intptr_t>(size)),
              1);
    delete_object(named("two"));
    EXPECT_FALSE(ufont_is_loaded("small"));
}

TEST_F(FontTest, CacheKeys)
{
    struct Case {
        std::string block;
        int32_t cells;  // 0: no cache
    };
    const Case cases[] = {
        {":file small", 0},
        {":file small :cache 0", 0},
        {":file small :cache 5", 5},
        {":file small :cache", 256},
        {":file small :cache 1000", 256},
        {":file small :cache -3", 256},
        {":cache 5", 0},
    };
    int32_t n = 0;
    for (const Case& c : cases) {
        const std::vector<int32_t> ids = load("Font f" + std::to_string(n++) + " ( " + c.block + " )");
        const font_instance* const f = font_of(ids.at(0));
        const int32_t cells = f->font && f->font->cache ? f->font->cache->slot_count : 0;
        EXPECT_EQ(cells, c.cells) << c.block;
        delete_object(ids.at(0));
    }
}

TEST_F(FontTest, MissingFontsAndLongNamesStop)
{
    struct Case {
        std::string block, message;
    };
    const Case cases[] = {
        {"f0 ( :file absent", "Font object 'f0' could not find font file 'absent'"},
        {"f1 ( :file smallsmall", "Font object 'f1' could not find font file 'smallsmall'"},
    };
    for (const Case& c : cases) {
        const std::string message = expect_exit([&] { load("Font " + c.block + " )"); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// Words from x 10 within the width; "A" measures 4, "AA" 8, " AA" 11, every line 9 high.
TEST_F(FontTest, WrapLayout)
{
    struct Case {
        const char* text;
        int32_t width;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        // The second word goes to the next line without its blank.
        {"AA AA", 12, {"AA@10,20", "AA@10,29"}},
        // "left of the right edge" is strict: 18 + 11 = 29 is not left of 10 + 19.
        {"AA AA", 19, {"AA@10,20", "AA@10,29"}},
        {"AA AA", 20, {"AA@10,20", " AA@18,20"}},
        // A word wider than the rectangle breaks between characters.
        {"AAAA", 9, {"A@10,20", "A@14,20", "A@10,29", "A@14,29"}},
        // LF is ignored; CR breaks the line by the height of "W".
        {"AA\nAA", 40, {"AA@10,20", "AA@18,20"}},
        {"AA\r\nAA", 40, {"AA@10,20", "AA@10,29"}},
        // Narrower than one character: one character a line, and the layout ends.
        {"AAA", 2, {"A@10,20", "A@10,29", "A@10,38"}},
        {"AA", -5, {"A@10,20", "A@10,29"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout(c.text, c.width), c.runs) << c.text << " in " << c.width;
}

TEST_F(FontTest, AWordOf256CharactersEndsTheLayout)
{
    const std::string text = "AA " + std::string(256, 'A') + " AA";
    EXPECT_EQ(layout(text.c_str(), 10000), (std::vector<std::string>{"AA@10,20"}));
    const std::string shorter = "AA " + std::string(254, 'A');  // a word of 255 with its blank
    EXPECT_EQ(layout(shorter.c_str(), 10000).size(), 2u);
}

TEST_F(FontTest, DrawingNeedsAFontAndARequest)
{
    load("Font f ( :file small ) Font none ( )");
    gui_rect area{0, 0, 40, 10};
    char text[] = "AA";
    gui_text_record request{text, &area, 1, 1, {255, 255, 255, 255}};
    EXPECT_EQ(send_message1(named("f"), gui_sel.GUI_draw_text, reinterpret_cast<intptr_t>(&request)), 1);
    EXPECT_EQ(send_message1(named("none"), gui_sel.GUI_draw_text, reinterpret_cast<intptr_t>(&request)), 0);
    EXPECT_EQ(send_message1(named("f"), gui_sel.GUI_draw_text, 0), 0);
    request.area = nullptr;
    EXPECT_EQ(send_message1(named("f"), gui_sel.GUI_draw_text, reinterpret_cast<intptr_t>(&request)), 0);
}

TEST_F(FontTest, AnUncachedTextLargerThanTheSurfaceStops)
{
    load("Font f ( :file small ) Font c ( :file small :cache 4 )");
    gui_rect area{0, 0, 400, 10};
    std::string long_text(20, 'A');  // 79 pixels on a 64-pixel screen
    gui_text_record request{long_text.data(), &area, 0, 0, {255, 255, 255, 255}};
    // The font is cached now (both objects share it): no stop.
    EXPECT_EQ(send_message1(named("c"), gui_sel.GUI_draw_text, reinterpret_cast<intptr_t>(&request)), 1);
    delete_object(named("c"));
    ufont_free_cache(font_of(named("f"))->font);
    const std::string message =
        expect_exit([&] { send_message1(named("f"), gui_sel.GUI_draw_text, reinterpret_cast<intptr_t>(&request)); });
    EXPECT_NE(message.find("UI:font_draw_text(), non-cached font: small: called with string:\n\"" + long_text +
                           "\"\n,exceeding destination surface dimensions"),
              std::string::npos)
        << message;
}

// Drawn into a surface other than the screen (as the manager's update surfaces are), cached glyphs
// stay inside the clip window, pixel for pixel as the direct drawer's glyphs do.
TEST_F(FontTest, CachedGlyphsAreClippedToTheClipWindow)
{
    load("Font f ( :file small :cache 8 )");
    gui_rect area{0, 0, 40, 12};
    char text[] = "AAAA";
    gui_text_record request{text, &area, 1, 2, {255, 255, 255, 255}};
    struct Window {
        int32_t x0, x1, y0, y1;
    };
    const Window windows[] = {{6, 9, 3, 5}, {0, 29, 0, 11}, {3, 3, 2, 6}, {14, 29, 0, 11}, {40, 50, 0, 11}};
    for (const Window& w : windows) {
        std::vector<uint16_t> drawn[2];
        for (int cached = 1; cached >= 0; --cached) {
            if (!cached)
                ufont_free_cache(font_of(named("f"))->font);
            sSurface* const surface = memory_surface(30, 12);
            sSurface* const previous = driver_slots.drv_set_render_target(surface);
            gfx_set_clip(w.x0, w.x1, w.y0, w.y1);
            send_message1(named("f"), gui_sel.GUI_draw_text, reinterpret_cast<intptr_t>(&request));
            driver_slots.drv_set_render_target(previous);
            gfx_set_clip(0, 63, 0, 47);
            drawn[cached] = pixels_of(surface);
            if (!cached)
                ufont_create_cache(font_of(named("f"))->font, SURFACE_COLOUR_KEY, 8, 1);
        }
        const std::string name = std::to_string(w.x0) + ".." + std::to_string(w.x1);
        EXPECT_EQ(drawn[1], drawn[0]) << name;
        if (w.x0 == 0) {
            EXPECT_GT(std::count(drawn[1].begin(), drawn[1].end(), 0xFFFF), 0) << name;
        }
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 30; ++x)
                if (x < w.x0 || x > w.x1 || y < w.y0 || y > w.y1) {
                    EXPECT_EQ(drawn[1][static_cast<size_t>(y) * 30 + x], 0) << name << ": " << x << "," << y;
                }
    }
}
}  // namespace
