/*
 * Checks the entries that speed_bars_draw and readout_draw leave in gauge_log when they draw at
 * the anchor of slot 12. A test sets fields of the ship, of player_ships[0] or of a target, calls
 * draw_speed or draw_readout, and compares whole entries as text. Both helpers clear the log
 * first, so a test sees just its latest draw, and many expectations also depend on the order of
 * the entries. The readout tests call readout_init before their first draw.
 */
#include "sim/hud/flightgauges.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hud/gauge_fixture.h"
#include "sim/hud/shipstatus.h"
#include "sim/hud/targetview.h"
#include "sim/hud/hudtarget.h"

namespace {
class FlightGauges : public GaugeTest {
protected:
    void SetUp() override
    {
        // Must come first: it saves player_ships before the edits below, so that TearDown can undo
        // them, and it creates the ship of type 0 that they apply to.
        GaugeTest::SetUp();
        player_ships[0].param[0] = 700;   // top speed
        player_ships[0].param[4] = 1000;  // a shield quarter's capacity
        hud_mode = 2;
    }
    std::vector<std::string> draw_speed()
    {
        gauge_log.clear();
        speed_bars_draw(ship, hud_slot_anchor[12], 0);
        return gauge_log;
    }
    std::vector<std::string> draw_readout()
    {
        gauge_log.clear();
        readout_draw(ship, hud_slot_anchor[12], 0);
        return gauge_log;
    }
    static std::string texels(std::initializer_list<int32_t> numbers, const uint8_t* colour)
    {
        return "texels " + gauge_numbers(numbers) + " " + gauge_colour(colour);
    }
    // A targeted unit of a team with its strength and value, at a distance in metres.
    int32_t target(int32_t team, int32_t strength, int32_t value, int32_t metres)
    {
        // The name goes into the caller's buffer, cut to 150 bytes including the closing zero.
        declare_method(unit_class, "get_class_name", 2, [](int32_t id, intptr_t out, intptr_t, intptr_t) {
            std::snprintf(reinterpret_cast<char*>(out), 150, "Raider");
            return id;
        });
        const int32_t id = ahead(team, 1000);
        hud_unit(id)->strength = strength;
        hud_unit(id)->value = value;
        player_target_id = id;
        target_contact = hud_find_contact(id);
        // Overwrites the contact's distance, so the metres shown don't depend on where ahead
        // placed the unit.
        target_contact->distance_m = metres;
        target_contact->team = team;  // as the contacts' refresh copies it
        return id;
    }
};

TEST_F(FlightGauges, TheSpeedBarRisesFromY300AndTheChevronsMarkTheDemand)
{
    ship->speed = 700;
    ship->demanded_speed = 350;
    // At 700 of 700 the bar is 70 rows high, from 300 - 70 = 230 down to 300. It uses texel rows
    // 24 to 59, so one texel covers two rows. The demand of 350 puts both chevrons' tips at 266,
    // near half that height.
    EXPECT_EQ(draw_speed(),
              (std::vector<std::string>{texels({110, 230, 13, 70, 118, 24, 127, 59}, primary),
                                        line(132, 268, 125, 266, primary), line(132, 263, 125, 266, primary),
                                        line(101, 268, 108, 266, primary), line(101, 263, 108, 266, primary)}));
    ship->speed = -700;
    EXPECT_EQ(draw_speed()[0], texels({110, 230, 13, 70, 118, 24, 127, 59}, primary)) << "reverse reads as its size";
}

TEST_F(FlightGauges, AboveTheTopSpeedTheBarsTopIsRed)
{
    ship->speed = 1200;  // 60 steps at most
    ship->demanded_speed = 700;
    const auto drawn = draw_speed();
    ASSERT_GE(drawn.size(), 2u);
    // The full 60 steps cover 120 rows, 180 to 300, in two pieces with the red one drawn first.
    // The split lies at 202, 98 rows up, not at 230 where a speed of 700 ends.
    EXPECT_EQ(drawn[0], texels({110, 180, 13, 22, 118, 0, 127, 11}, red));
    EXPECT_EQ(drawn[1], texels({110, 202, 13, 98, 118, 10, 127, 59}, primary));
}

TEST_F(FlightGauges, StoppedAndBoostTexts)
{
    ship->speed = 0;
    const std::string stopped = sim_text_line(50);
    // The text ends at x 108, so its start moves left by 6 pixels a character: five characters
    // would start at 78. Comparing the whole log also proves that neither bar nor chevrons are
    // drawn.
    EXPECT_EQ(draw_speed(), std::vector<std::string>{text_line(
                                108 - GAUGE_CHAR_WIDTH * static_cast<int32_t>(stopped.size()), 292, stopped, primary)});
    // The speed is still 0 here, so the boost text has to replace the stopped text, not join it.
    ship->boost_request = 1;
    EXPECT_EQ(draw_speed(), std::vector<std::string>{text_line(127, 190, sim_text_line(49), red)});
    player_ships[0].param[0] = 0;
    ship->boost_request = 0;
    ship->speed = 300;
    EXPECT_TRUE(logged("texels").empty()) << "no bar for a type without a top speed";
    hud_mode = 0;
    EXPECT_TRUE(draw_speed().empty());
}

TEST_F(FlightGauges, ShieldQuartersBlendTheColoursByCharge)
{
    readout_init(0);
    ship->shield_quarter[0] = 1000;  // full
    ship->shield_quarter[1] = 0;     // empty
    ship->shield_quarter[2] = 2500;  // charged past the capacity: shown full
    ship->shield_quarter[3] = 500;
    ship->shield_hit_timer[3] = 10;  // just hit
    // Called on the spot, so the polygons come from a single draw; the log stays as it is for the
    // outline checks below.
    const auto polygons = [&] {
        draw_readout();
        return logged("poly");
    }();
    // The order is top, left, right, bottom for quarters 0 to 3. Full charge gives a quarter of
    // the primary colour (200 becomes 50) and none of the secondary, an empty quarter the reverse.
    // The quarter just hit ignores its charge of 500 and takes the plain secondary colour with its
    // own alpha.
    EXPECT_EQ(polygons, (std::vector<std::string>{"poly 116,316 140,316 128,328 0,50,0,192",
                                                  "poly 112,320 124,332 112,344 0,0,50,192",
                                                  "poly 144,320 144,344 132,332 0,50,0,192",
                                                  "poly 116,348 128,336 140,348 " + gauge_colour(secondary)}));
    const auto outline = logged("line");
    ASSERT_GE(outline.size(), 3u);
    EXPECT_EQ(outline[0], line(116, 316, 140, 316, primary));
    // The third side returns to the first corner and closes the triangle.
    EXPECT_EQ(outline[2], line(128, 328, 116, 316, primary));
    uint8_t half[4];
    readout_shield_colour(50, primary, secondary, half);
    EXPECT_EQ(gauge_colour(half), "0,25,25,192");
    const uint8_t faint[4] = {5, 5, 5, 255};
    // At 50 percent each share is 5 * 50 / 400, which is below 1 and becomes 0. Adding the shares
    // before rounding down would give 1.
    readout_shield_colour(50, faint, faint, half);
    EXPECT_EQ(gauge_colour(half), "0,0,0,192") << "each colour's share is taken to whole steps on its own";
}

TEST_F(FlightGauges, PowerRowsShowLevelsLocksAndTheSelectedRow)
{
    readout_init(0);
    ship->power_level[0] = 4;
    ship->power_level[1] = 9;  // at most eight marks
    ship->power_level[2] = 0;
    // Shown as the marks of the fourth row, which has no entry in power_level here.
    ship->power_free = 2;
    ship->power_lock[0] = 1;
    ship->power_lock[2] = 2;  // only exactly 1 is a lock
    ship->power_selected = 1;
    draw_readout();
    const auto texts = logged("text");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], text_line(112, 132, sim_text_line(51), primary));
    EXPECT_EQ(texts[1], text_line(112, 164, sim_text_line(52), secondary));
    EXPECT_EQ(texts[2], text_line(474, 132, sim_text_line(53), primary));
    EXPECT_EQ(texts[3], text_line(474, 164, sim_text_line(54), primary));
    std::vector<std::string> marks;
    for (const std::string& entry : logged("line"))
        if (entry.find(" 152 ") != std::string::npos || entry.find(" 184 ") != std::string::npos)
            marks.push_back(entry);
    std::vector<std::string> expected;
    for (int m = 0; m < 4; ++m)
        expected.push_back(line(128 + 5 * m, 136, 128 + 5 * m, 152, primary));
    // The lock line reaches 128 + 5 * 7 = 163, the place of the eighth mark, although the level is
    // 4. It comes straight after its own row's marks.
    expected.push_back(line(128, 152, 163, 152, primary));
    for (int m = 0; m < 8; ++m)
        expected.push_back(line(128 + 5 * m, 168, 128 + 5 * m, 184, secondary));
    for (int m = 0; m < 2; ++m)
        expected.push_back(line(490 + 5 * m, 168, 490 + 5 * m, 184, primary));
    EXPECT_EQ(marks, expected);
}

TEST_F(FlightGauges, ThePanelGaugesTakeOverShieldsPowerAndTargetInTheSecondMode)
{
    readout_init(0);
    ship->power_level[0] = 1;
    target(2, 150, 200, 1500);
    // One panel gauge of each kind is enough to empty the readout in mode 2; in mode 1 the same
    // counts change nothing.
    damage_diagram_count = target_view_count = power_gauge_count = 1;
    draw_readout();
    EXPECT_TRUE(gauge_log.empty());
    hud_mode = 1;
    draw_readout();
    EXPECT_EQ(logged("poly").size(), 4u);
    EXPECT_EQ(logged("text").size(), 8u) << "four power labels and four target lines";
}

TEST_F(FlightGauges, TargetReadout)
{
    readout_init(0);
    target(2, 150, 200, 1500);
    draw_readout();
    const auto texts = logged("text");
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[4], text_line(448, 304, sim_team_names[2], primary));
    EXPECT_EQ(texts[5], text_line(448, 314, "Raider", primary));
    EXPECT_EQ(texts[6], text_line(448, 324, "1500m", primary));
    // The value of 200 counts as two halves of 100. The strength of 150 fills one half, shown last
    // as 100%, and 50 of the other, shown first as 050%.
    const std::string figures = std::string(sim_text_line(52)) + " 050% " + sim_text_line(55) + " 100%";
    EXPECT_EQ(texts[7], text_line(448, 334, figures, primary));
    // A value of zero must give 000% twice, whatever the strength, which is still 150.
    hud_unit(player_target_id)->value = 0;
    draw_readout();
    EXPECT_EQ(logged("text")[7],
              text_line(448, 334, std::string(sim_text_line(52)) + " 000% " + sim_text_line(55) + " 000%", primary));
    // Only the four power labels remain.
    ship->system_state[5] = -1;
    draw_readout();
    EXPECT_EQ(logged("text").size(), 4u) << "no readout without sensors";
}

TEST_F(FlightGauges, DecoysLeft)
{
    readout_init(0);
    ship->decoys_left = 3;
    draw_readout();
    const auto texts = logged("text");
    ASSERT_EQ(texts.size(), 5u);
    // Follows the four power labels, as no target is set.
    EXPECT_EQ(texts[4], text_line(112, 352, std::string(sim_text_line(32)) + " (3)", primary));
}
}  // namespace
