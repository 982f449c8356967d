// sToolTip: where the box goes (below, above near the bottom, shifted left at the right edge, kept on
// the screen), the delay against the frame clock, following a moving target, restarting for a new
// region, never showing without a font, and the box's colour on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/objects/object.h"
#include "engine/files/fileio.h"
#include "graphics/draw2d/bfont.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guibase.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/region/region.h"
#include "gui/region/tooltip.h"
#include "test_support.h"

namespace {
// "A" is 3 wide with spacing 1 and every line 9 high: "AA" measures 8 by 9, a box of 12 by 13.
const char* const tooltip_font = R"({"flags": 2, "spacing": 1, "line_gap": 2, "glyphs": [
  {"code": 65, "rows": ["###", "#.#", "###", "#.#", "#.#"]},
  {"code": 87, "rows": ["#.#", "#.#", "#.#", "###", "###", "#.#", "#.#"]},
  {"code": 32, "rows": ["..", ".."]}]})";

TEST(TooltipPlace, BelowAboveShiftedAndKeptOnTheScreen)
{
    struct Case {
        gui_rect target;
        int32_t box_w, box_h;
        gui_rect box;
    };
    const Case cases[] = {
        {{10, 5, 20, 6}, 12, 13, {10, 11, 12, 13}},   // below
        {{10, 30, 20, 6}, 12, 13, {10, 17, 12, 13}},  // near the bottom: above
        {{10, 29, 20, 6}, 12, 13, {10, 35, 12, 13}},  // just fits below
        {{58, 5, 6, 6}, 12, 13, {52, 11, 12, 13}},    // at the right edge: ends at it
        {{0, 0, 64, 40}, 12, 13, {0, 0, 12, 13}},     // no room above or below: at the top
        {{4, 5, 6, 6}, 80, 13, {0, 11, 80, 13}},      // wider than the screen: from the left edge
        {{4, 2, 6, 40}, 12, 60, {4, 0, 12, 60}},      // taller than the screen: from the top edge
    };
    for (const Case& c : cases) {
        const gui_rect box = tooltip_place(c.target, c.box_w, c.box_h, 64, 48);
        EXPECT_EQ((std::vector<int32_t>{box.x, box.y, box.w, box.h}),
                  (std::vector<int32_t>{c.box.x, c.box.y, c.box.w, c.box.h}))
            << c.target.x << "," << c.target.y << " " << c.target.w << "x" << c.target.h;
    }
}

class TooltipTest : public GuiScreenTest {
protected:
    TooltipTest() { real_manager = true; }

    void SetUp() override
    {
        GuiScreenTest::SetUp();
        gui_font_path = current_path;
        write_file("small.json", tooltip_font);
        const std::string command = "/usr/bin/python3 " + source_path("tools/make_ufn.py") + " json " +
                                    (temp / "small.json").string() + " " + (temp / "small.ufn").string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        load(
            "Font f ( :file small :cache 16 ) "
            "sRegion s ( :area 0 0 64 48 ) "
            "sToolTip tip ( :area 0 0 1 1 :font f :delay 6 :tip_colour 255 255 0 0 ) "
            "sToolTip bare ( :area 0 0 1 1 ) "
            "sRegion low ( :area 10 30 20 6 :parent s :tip tip AA ) "
            "sRegion high ( :area 40 4 10 6 :parent s :tip tip A )");
        send_message1(manager, gui_sel.activate, named("s"));
        send_message1(manager, gui_sel.GUI_set_current_screen, named("s"));
        send_message0(named("s"), gui_sel.GUI_enter);
        send_message0(named("s"), gui_sel.GUI_redraw);
    }

    // One GUI frame with the frame clock moved on by 2.
    void step()
    {
        advance_ticks(2);
        frame();
    }

    bool shown(const char* tip = "tip") const { return (tooltip_of(named(tip))->gui_flags & GF_ENABLED) != 0; }

    std::vector<int32_t> box(const char* tip = "tip") const
    {
        const gui_rect& area = tooltip_of(named(tip))->area;
        return {area.x, area.y, area.w, area.h};
    }
};

TEST_F(TooltipTest, ScriptKeys)
{
    const tooltip_instance* const t = tooltip_of(named("tip"));
    EXPECT_EQ(t->delay, 6);
    EXPECT_EQ((std::vector<int>{t->tip_colour[0], t->tip_colour[1], t->tip_colour[2], t->tip_colour[3]}),
              (std::vector<int>{0, 0, 255, 255}));  // alpha, red, green, blue in the script
    const tooltip_instance* const bare = tooltip_of(named("bare"));
    EXPECT_EQ(bare->delay, TOOLTIP_DEFAULT_DELAY);
    EXPECT_EQ((std::vector<int>{bare->tip_colour[0], bare->tip_colour[1], bare->tip_colour[2], bare->tip_colour[3]}),
              (std::vector<int>{255, 255, 255, 255}));
    EXPECT_FALSE(shown("tip"));  // hidden after reading
    EXPECT_FALSE(shown("bare"));
}

TEST_F(TooltipTest, TheBoxShowsAfterTheDelayAboveARegionNearTheBottom)
{
    send_message0(named("low"), gui_sel.GUI_focus);
    // Delay 6 at 2 a frame: 4, 2, 0, then due.
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_FALSE(shown()) << i;
    }
    step();
    ASSERT_TRUE(shown());
    EXPECT_EQ(box(), (std::vector<int32_t>{10, 17, 12, 13}));
    EXPECT_EQ(std::string(region_get_text(named("tip"))), "AA");
    // The box is drawn in its colour (red) above the screen, with the text (white) inside it.
    step();
    constexpr uint16_t red = 0xF800;
    EXPECT_EQ(target_pixel(10, 17), red);
    EXPECT_EQ(target_pixel(21, 29), red);
    int32_t text_pixels = 0;
    for (int32_t y = 17; y < 30; ++y)
        for (int32_t x = 10; x < 22; ++x) {
            const uint16_t pixel = target_pixel(x, y);
            EXPECT_TRUE(pixel == red || pixel == 0xFFFF) << x << "," << y;
            text_pixels += pixel == 0xFFFF ? 1 : 0;
        }
    EXPECT_EQ(text_pixels, 2 * 12);  // two glyphs "A" of 12 pixels each
    EXPECT_EQ(target_pixel(9, 17), 0);
    EXPECT_EQ(target_pixel(22, 29), 0);
    // Leaving the region hides it.
    send_message0(named("low"), gui_sel.GUI_unfocus);
    EXPECT_FALSE(shown());
    EXPECT_EQ(gui_ref_id(tooltip_of(named("tip"))->target), 0);
    step();
    EXPECT_EQ(target_pixel(10, 17), 0);
}

TEST_F(TooltipTest, AMovingTargetIsFollowedAndANewRegionRestartsTheDelay)
{
    tooltip_of(named("tip"))->delay = 0;
    send_message0(named("low"), gui_sel.GUI_focus);
    step();  // delay 0: shown at the first update
    ASSERT_TRUE(shown());
    EXPECT_EQ(box(), (std::vector<int32_t>{10, 17, 12, 13}));
    const int32_t moved[4] = {20, 5, 20, 6};
    send_message1(named("low"), gui_sel.GUI_move, reinterpret_cast<intptr_t>(moved));
    step();
    EXPECT_EQ(box(), (std::vector<int32_t>{20, 11, 12, 13}));

    tooltip_of(named("tip"))->delay = 4;
    send_message0(named("low"), gui_sel.GUI_unfocus);
    send_message0(named("high"), gui_sel.GUI_focus);
    step();
    step();
    EXPECT_FALSE(shown());
    step();
    ASSERT_TRUE(shown());
    EXPECT_EQ(std::string(region_get_text(named("tip"))), "A");
    EXPECT_EQ(box(), (std::vector<int32_t>{40, 10, 8, 13}));
}

TEST_F(TooltipTest, WithoutAFontTheTipNeverShows)
{
    const int32_t bare = named("bare");
    EXPECT_EQ(send_message2(bare, gui_sel.GUI_tip, reinterpret_cast<intptr_t>("AA"), named("low")), bare);
    for (int i = 0; i < 30; ++i)
        step();
    EXPECT_FALSE(shown("bare"));
    EXPECT_EQ(gui_ref_id(tooltip_of(bare)->target), 0);
}
}  // namespace
