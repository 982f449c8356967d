/*
 * Checks the pitch ladder, both as bare geometry and as drawn by the central ladder and the
 * attitude ball. hud_ladder_bars turns a pitch, a bar spacing in pixels and a clip half-height
 * into a list of bar kinds with vertical offsets, and the drawing tests then compare the recorded
 * lines, clips and polygons. Angles divide a full turn into 65536, so 910 is about 5 degrees, the
 * step between two bars. The init functions work out the spacing from the current zoom and must
 * run before a draw.
 */
#include "sim/hud/hudladder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hud/gauge_fixture.h"

namespace {
class HudLadder : public GaugeTest {
protected:
    void SetUp() override
    {
        GaugeTest::SetUp();
        surface_mission = 1;
        hud_mode = 2;
    }
    // The clip is logged as both x values, then both y values. Ending on the saved clip shows that
    // the gauge undid its own.
    std::string restored_clip() const
    {
        return "clip " + gauge_numbers({saved_clip.x0, saved_clip.x1, saved_clip.y0, saved_clip.y1});
    }
    // Writes the bars as text in the order they are produced, so the tests fix that order too.
    // Negative offsets lie above the centre.
    static std::vector<std::string> kinds(int32_t pitch, int32_t spacing, int32_t dy)
    {
        static const char* const names[] = {"horizon", "positive", "negative", "pole"};
        LadderBar bars[LADDER_MAX_BARS];
        const int32_t count = hud_ladder_bars(pitch, spacing, dy, bars);
        std::vector<std::string> out;
        for (int32_t i = 0; i < count; ++i)
            out.push_back(std::string(names[bars[i].kind]) + " " + std::to_string(bars[i].offset));
        return out;
    }
};

TEST_F(HudLadder, BarsByPitchBand)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(kinds(0, 42, 75), (V{"horizon 0", "positive -42", "negative 42"}));
    EXPECT_EQ(kinds(910, 42, 75), (V{"negative 0", "positive -42", "horizon 42"})) << "5 degrees: negative first";
    EXPECT_EQ(kinds(-910, 42, 75), (V{"negative 0", "horizon -42", "negative 42"}));
    // 1365 is one and a half steps of 910, so the horizon sits 1.5 x 42 = 63 pixels below the
    // centre and the nearest bars 21 to either side.
    EXPECT_EQ(kinds(1365, 42, 75), (V{"positive 21", "positive -21", "horizon 63"}));
    EXPECT_EQ(kinds(-1365, 42, 75), (V{"negative -21", "horizon -63", "negative 21"}));
    EXPECT_EQ(kinds(15471, 42, 75), (V{"pole 0", "positive -42", "positive 42"}));
    // 14000 is 15 steps and 350 over; 350 x 10 / 910 is cut to 3. Bar 17, the pole, is two steps
    // further up, at 3 - 20 = -17.
    EXPECT_EQ(kinds(14000, 10, 75)[3], "pole -17") << "the pole two bars up at 77 degrees";
    EXPECT_EQ(kinds(-14000, 10, 75)[4], "pole 17") << "and two bars down at -77 degrees";
}

TEST_F(HudLadder, AtMostTenShapesBeforeTheLastPairAndOnlyWithinTheClip)
{
    // Pairs are added while fewer than ten shapes exist. The count goes 1, 3, 5, 7, 9, and at 9
    // one more pair is still allowed, giving 11.
    EXPECT_EQ(kinds(0, 10, 1000).size(), 11u);
    EXPECT_EQ(kinds(0, 25, 75).size(), 5u) << "bars at 25 and 50, not at 75";
    EXPECT_EQ(kinds(0, 80, 75).size(), 1u);
}

TEST_F(HudLadder, SpacingComesFromTheProjection)
{
    // 45 degrees up reach 514 pixels at this zoom: R = 10920 x 480 / 514 = 10197.
    EXPECT_EQ(hud_ladder_reference(), 10197);
    central_ladder_init(0);
    attitude_ball_init(0);
    // Both values agree with 910 x size / reference, cut to whole pixels: 910 x 480 / 10197 is
    // 42.8, and with the panel's 100 pixels it is 8.9.
    EXPECT_EQ(hud_ladder_state().central_spacing, 42);
    EXPECT_EQ(hud_ladder_state().ball_spacing, 8);
    // Half the zoom, half the pixels: twice the reference.
    view_set_zoom(1.0f);
    // 10920 x 480 / 256 = 20475.
    EXPECT_EQ(hud_ladder_reference(), 20475);
    attitude_ball_release(0);
}

TEST_F(HudLadder, CentralLadderAtLevelFlight)
{
    central_ladder_init(0);
    central_ladder_draw(ship, hud_slot_anchor[12], 0);
    // The clip reaches 75 pixels from the centre, so the bars at 42 show and those at 84 do not.
    // The upper bar's ends point down and the lower bar's point up, both towards the horizon, and
    // the lower bar has a gap in its middle.
    const std::vector<std::string> expected = {
        "clip 245 395 165 315",
        line(280, 240, 305, 240, primary),
        line(310, 240, 315, 245, primary),
        line(315, 245, 320, 235, primary),
        line(320, 235, 325, 245, primary),
        line(325, 245, 330, 240, primary),
        line(335, 240, 360, 240, primary),
        line(295, 208, 295, 198, primary),
        line(295, 198, 345, 198, primary),
        line(345, 198, 345, 208, primary),
        line(295, 272, 295, 282, primary),
        line(295, 282, 310, 282, primary),
        line(330, 282, 345, 282, primary),
        line(345, 282, 345, 272, primary),
        restored_clip(),
    };
    EXPECT_EQ(gauge_log, expected);
}

TEST_F(HudLadder, TheLadderTurnsWithTheRoll)
{
    central_ladder_init(0);
    // 16384 is a quarter turn. The absolute values below leave open which way the ladder turned.
    set_attitude(0, 16384);
    central_ladder_draw(ship, hud_slot_anchor[12], 0);
    ASSERT_GE(gauge_log.size(), 2u);
    // The horizon's first segment stands upright through the centre, 40 to 15 pixels from it.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(gauge_log[1].c_str(), "line %d %d %d %d", &x0, &y0, &x1, &y1), 4);
    EXPECT_EQ(x0, 320);
    EXPECT_EQ(x1, 320);
    EXPECT_EQ(std::abs(y0 - 240), 40);
    EXPECT_EQ(std::abs(y1 - 240), 15);
}

TEST_F(HudLadder, NoLadderOffTheSurfaceWithTheHudOffOrWithFlightControlDamaged)
{
    central_ladder_init(0);
    surface_mission = 0;
    central_ladder_draw(ship, hud_slot_anchor[12], 0);
    // Each condition is put right before the next is tried, so every draw has a single reason to
    // stay empty. The final draw repeats mode 1 with the system repaired, which rules the mode out
    // as the cause.
    surface_mission = 1;
    hud_mode = 0;
    central_ladder_draw(ship, hud_slot_anchor[12], 0);
    hud_mode = 1;
    ship->system_state[3] = -1;
    central_ladder_draw(ship, hud_slot_anchor[12], 0);
    EXPECT_TRUE(gauge_log.empty());
    ship->system_state[3] = 0;
    central_ladder_draw(ship, hud_slot_anchor[12], 0);
    EXPECT_FALSE(gauge_log.empty()) << "the ladder shows in HUD mode 1 too";
}

TEST_F(HudLadder, AttitudeBallInItsPanel)
{
    renderer_features = 0x8000;
    attitude_ball_init(0);
    EXPECT_EQ(gauge_colour(hud_ladder_state().sky), "0,133,0,255");
    EXPECT_EQ(gauge_colour(hud_ladder_state().ground), "0,66,0,255");
    attitude_ball_draw(ship, hud_slot_anchor[8], 0);
    // Lines are counted apart from the other entries, so the frame list checks the order of clips
    // and fills without spelling out all 27 lines.
    std::vector<std::string> frame;
    int lines = 0;
    for (const std::string& entry : gauge_log)
        if (entry.rfind("line", 0) == 0)
            ++lines;
        else
            frame.push_back(entry);
    // The panel's centre is 59,419. Ground and sky each extend 200 pixels from the horizon, far
    // past the panel, and rely on the clip to cut them. The inner clip reaches 25 pixels up and
    // down, so bars at 8, 16 and 24 fit and one at 32 does not.
    const std::vector<std::string> expected = {
        "span 3",
        "texels 9 369 100 100 0 64 63 109 " + gauge_colour(primary),
        "span 0",
        "clip 25 92 385 452",
        "poly 9,419 109,419 109,619 9,619 0,66,0,255",
        "poly 9,219 109,219 109,419 9,419 0,133,0,255",
        "clip 34 84 394 444",
        "clip 25 92 385 452",
        restored_clip(),
    };
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(lines, 6 + 3 * (3 + 4)) << "the horizon and three pairs of bars 8 pixels apart";
    // The horizon's left arm, from 20 to 9 pixels left of the panel's centre.
    EXPECT_NE(std::find(gauge_log.begin(), gauge_log.end(), line(39, 419, 50, 419, primary)), gauge_log.end());
    attitude_ball_release(0);
    EXPECT_EQ(hud_texture, nullptr);
}

TEST_F(HudLadder, AttitudeBallOnlyInTheSecondHudModeAndOpaqueWithoutTranslucentPanels)
{
    renderer_features = 0;
    attitude_ball_init(0);
    hud_mode = 1;
    attitude_ball_draw(ship, hud_slot_anchor[8], 0);
    EXPECT_TRUE(gauge_log.empty());
    hud_mode = 2;
    attitude_ball_draw(ship, hud_slot_anchor[8], 0);
    ASSERT_FALSE(gauge_log.empty());
    EXPECT_EQ(gauge_log[0].rfind("texels", 0), 0u);
    EXPECT_TRUE(logged("span").empty());
    attitude_ball_release(0);
}
}  // namespace
