// The screen bench itself: the fake font measures and records, the campaign helpers write the block.
#include <gtest/gtest.h>

#include "game/utils/campstate.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"
#include "screens/screen_bench.h"

namespace {
using ScreenBenchTest = ScreenBench;

TEST_F(ScreenBenchTest, FakeFontMeasuresByItsWidthTable)
{
    // The width set here is for 'i' alone. 'm' and 'n' keep the default 6, so "mini" measures 6 +
    // 2 + 6 + 2 = 16.
    load("Fake_Font f ( )");
    fake_font_set_width('i', 2);
    int32_t size[4] = {-1, -1, -1, -1};
    EXPECT_EQ(send("f", "GUI_get_size", reinterpret_cast<intptr_t>("mini"), reinterpret_cast<intptr_t>(size)), 1);
    EXPECT_EQ(size[2], 6 + 2 + 6 + 2);
    EXPECT_EQ(size[3], FAKE_FONT_HEIGHT);
}

TEST_F(ScreenBenchTest, RegionTextReachesTheFakeFont)
{
    // The region has no surface of its own to inspect here. The text has to travel from the region
    // through its font to the recorded calls, and the last call must carry it.
    load(
        "Fake_Font f ( ) Screen s ( :area 0 0 320 240 ) sRegion r ( :area 10 20 100 20 :parent s :font f "
        ":text 3 4 Hi )");
    send("s", "GUI_enter");
    frame();
    ASSERT_FALSE(fake_font_calls().empty());
    EXPECT_EQ(fake_font_calls().back().text, "Hi");
}

TEST_F(ScreenBenchTest, HistoriesFillTheBlock)
{
    set_turn(4);
    set_stability_history(2, {5, 6});
    EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), 4);
    // Entries are two bytes wide, so offset 2 is turn 2's value and offset 4 is turn 3's, which
    // was not given.
    EXPECT_EQ(campaign_read_i16(planet_offset(2) + PL_STABILITY_HISTORY + 2), 6);
    EXPECT_EQ(campaign_read_i16(planet_offset(2) + PL_STABILITY_HISTORY + 4), -1);
}
}  // namespace
