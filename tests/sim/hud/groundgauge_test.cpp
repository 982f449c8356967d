#include "sim/hud/groundgauge.h"

#include <gtest/gtest.h>

#include "engine/base/frameclock.h"
#include "graphics/terrain/terrain.h"
#include "hud/status_gauge_fixture.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudcore.h"
#include "kit/metre.h"

namespace {
// The ground everywhere at this height (world units).
int32_t fake_ground = 0;
int32_t ground_at(int32_t, int32_t) { return fake_ground; }
int32_t ground_normal_at(int32_t, int32_t, int, Vector3*) { return fake_ground; }

class GroundGauges : public StatusGaugeTest {
protected:
    void SetUp() override
    {
        StatusGaugeTest::SetUp();
        groundgauge_ops = GroundGaugeOps{ground_at, ground_normal_at};
        fake_ground = 0;
        surface_mission = 1;
        world_set_radius(ship, 100);
        tick_step = 5;
        altimeter_init(0);
    }
    void TearDown() override
    {
        tick_step = 1;
        StatusGaugeTest::TearDown();
    }
    // Flies the ship at an altitude in metres and draws the altimeter.
    void fly_at(int32_t metres)
    {
        world_position_edit(ship)->y = metres * METRE + ship->radius + fake_ground;
        status_log.clear();
        altimeter_draw(ship, anchor, 0);
    }
    bool dial_drawn() const { return logged("point").size() == 90u; }
};

TEST_F(GroundGauges, TheDialAboveTwoHundredAndFiftyAndTheBarOnlyOnceADescentIsSeen)
{
    const struct {
        int32_t metres;
        bool dial;
    } flight[] = {
        {180, true},   // the first frame: no altitude remembered, the form stays the dial
        {190, true},   // climbing below 200 m: still the dial
        {185, false},  // a descent below 200 m: the bar
        {230, false},  // between 200 and 251 m the form stays
        {251, true},   // above 250 m: the dial
        {220, true},   // descending, but not below 200 m
        {199, false},
    };
    for (const auto& step : flight) {
        fly_at(step.metres);
        EXPECT_EQ(altimeter_state.dial, step.dial ? 1 : 0) << step.metres;
        EXPECT_EQ(ship->altitude_m, step.metres);
    }
}

TEST_F(GroundGauges, DialTicksNeedleAndReading)
{
    fly_at(300);
    EXPECT_EQ(logged("point").size(), 90u);
    const std::vector<std::string> lines = logged("line");
    ASSERT_EQ(lines.size(), 13u) << "ten long ticks and the needle's three sides";
    // Tick 0 points straight down from the centre (150, 100): outer (150, 133), inner (150, 126).
    EXPECT_EQ(lines[0], "line 150 133 150 126 0,200,0,255");
    EXPECT_TRUE(has("text 140 93 '300' 4 0,200,0,255"));
}

TEST_F(GroundGauges, BarBlinksBelowSeventyMetresAndTheClimbIsMeasured)
{
    fly_at(300);
    fly_at(100);
    EXPECT_EQ(altimeter_state.dial, 0);
    EXPECT_EQ(ship->climb_rate, -4000) << "(100 - 300) m in 5 hundredths of a second";
    EXPECT_TRUE(has("text 108 110 '100m' 4 0,200,0,255"));
    EXPECT_TRUE(has("line 106 110 134 110 255,0,255,255")) << "the bar's top";

    // Below 70 m the bar is hidden while the blink timer is 80 or more.
    fly_at(60);
    EXPECT_EQ(altimeter_state.blink_timer, 100);
    EXPECT_TRUE(logged("text").empty());
    int shown = 0, hidden = 0;
    for (int frame = 0; frame < 21; ++frame) {
        fly_at(60);
        (logged("text").empty() ? hidden : shown) += 1;
        EXPECT_EQ(logged("line").back().substr(logged("line").back().rfind(' ') + 1), "255,0,0,255");
    }
    // One cycle of 21 frames at 5 hundredths: the timer runs 95 .. 0, then starts again at 100; it is
    // hidden at 95, 90, 85, 80 and 100.
    EXPECT_EQ(hidden, 5);
    EXPECT_EQ(shown, 16);
    EXPECT_EQ(ship->climb_rate, 0);
}

TEST_F(GroundGauges, ClimbIndicatorIsTheMeanOfTenSamplesClampedToAHundred)
{
    fly_at(300);
    fly_at(150);  // -3000 m/s shows as -100
    const int32_t expected = -100 / 10;
    const int32_t level = 100 - expected * 100 / 200;
    EXPECT_TRUE(has("line 150 100 155 100 0,200,0,255"));
    EXPECT_TRUE(has("line 155 100 155 " + std::to_string(level) + " 0,200,0,255"));
}

TEST_F(GroundGauges, NoGroundOutsideTheTerrainWindowCountsAsGroundZero)
{
    fake_ground = GROUND_NO_HEIGHT;
    world_position_edit(ship)->y = 500 * METRE + ship->radius;
    altimeter_draw(ship, anchor, 0);
    EXPECT_EQ(ship->altitude_m, 500);
    EXPECT_EQ(groundgauge_height(INT32_MIN, 100, INT32_MAX), INT32_MIN) << "kept within 32 bits";
}

TEST_F(GroundGauges, TheLastAltitudeStartsAfreshWithEachMission)
{
    fly_at(300);
    altimeter_release(0);
    altimeter_init(0);
    fly_at(150);
    EXPECT_EQ(altimeter_state.dial, 1) << "no descent from the last mission's height";
}

TEST_F(GroundGauges, WithoutASurfaceOrTheSecondModeNothingIsWritten)
{
    ship->altitude_m = 77;
    surface_mission = 0;
    fly_at(300);
    EXPECT_TRUE(status_log.empty());
    surface_mission = 1;
    hud_mode = 1;
    fly_at(300);
    EXPECT_EQ(ship->altitude_m, 77);
}

TEST_F(GroundGauges, TapeShowsTheQuadStrictlyInsideItsRangeAndNoNumbersBelowZero)
{
    const struct {
        int32_t metres;
        const char* quad;
    } table[] = {
        {0, nullptr},
        {10, "poly 4 492 246 500 246 500 290 492 290 255,0,0,255"},
        {30, "poly 4 492 260 500 260 500 290 492 290 255,255,0,255"},
        {60, "poly 4 492 280 500 280 500 290 492 290 0,255,0,255"},
        {75, nullptr},
    };
    for (const auto& row : table) {
        status_log.clear();
        world_position_edit(ship)->y = row.metres * METRE + ship->radius;
        altitude_tape_draw(ship, anchor, 0);
        const std::vector<std::string> quads = logged("poly");
        if (row.quad)
            EXPECT_EQ(quads, (std::vector<std::string>{row.quad})) << row.metres;
        else
            EXPECT_TRUE(quads.empty()) << row.metres;
    }
    status_log.clear();
    world_position_edit(ship)->y = ship->radius;
    altitude_tape_draw(ship, anchor, 0);
    EXPECT_EQ(logged("text"),
              (std::vector<std::string>{"text 502 236 '0000' 4 0,200,0,255", "text 502 216 '0025' 4 0,200,0,255",
                                        "text 502 196 '0050' 4 0,200,0,255"}));
    // At 60 m: 50 m is the nearest step, 8 design units below the reading.
    status_log.clear();
    world_position_edit(ship)->y = 60 * METRE + ship->radius;
    altitude_tape_draw(ship, anchor, 0);
    EXPECT_EQ(logged("text").front(), "text 502 244 '0050' 4 0,200,0,255");
    EXPECT_EQ(logged("text").back(), "text 502 284 '0000' 4 0,200,0,255");
}
}  // namespace
