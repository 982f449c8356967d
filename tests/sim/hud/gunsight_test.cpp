/*
 * Checks what the gun sight draws by comparing the recorded text of its draw calls, so the order
 * of the calls counts as well as their numbers. A test loads a variant with gunsight_init, sets
 * aim_point, frame_ms or game_ticks, and reads the log that the draw helper returns. The sight
 * changes its look when the aim point lies near enough to the screen centre, 320,240, for the
 * WSO's skill. Animation state carries over from one draw to the next, so a result can depend on
 * the draws before it.
 */
#include "sim/hud/gunsight.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "hud/gauge_fixture.h"

namespace {
class Gunsight : public GaugeTest {
protected:
    void SetUp() override
    {
        GaugeTest::SetUp();
        hud_mode = 2;
        // A 20 ms frame stays under the animation's threshold of 100 ms, so the first draw after
        // an init still shows counter 0.
        frame_ms = 20;
        set_wso_skill(1);
        saved_ticks = game_ticks;
    }
    void TearDown() override
    {
        game_ticks = saved_ticks;
        // One release also drops pictures loaded for other variants, as
        // WholePictureSightsAndTheirRelease checks, so passing 0 does for tests that loaded a
        // different one.
        gunsight_release(0);
        GaugeTest::TearDown();
    }
    // Clears the log first, so the returned copy holds the calls of this draw alone. Slot 12 has
    // the anchor 0,0; the expected coordinates lie around the screen centre instead.
    std::vector<std::string> draw(uint16_t variant)
    {
        gauge_log.clear();
        gunsight_draw(ship, hud_slot_anchor[12], variant);
        return gauge_log;
    }
    // Puts the lead indicator on the sight's centre.
    static void on_target() { aim_point = {320, 240}; }
    // Alpha is the last of the four colour bytes. Working on a copy leaves the shared primary and
    // secondary colours unchanged for later expectations.
    static std::string colour_with_alpha(const uint8_t* colour, uint8_t alpha)
    {
        uint8_t c[4];
        std::memcpy(c, colour, 4);
        c[3] = alpha;
        return gauge_colour(c);
    }
    // Takes a colour already turned into text, which lets a test pass the result of
    // colour_with_alpha where line() wants colour bytes.
    static std::string line_in(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const std::string& colour)
    {
        return "line " + gauge_numbers({x0, y0, x1, y1}) + " " + colour;
    }
    // Twelve short strokes at 4, 8 and 12 pixels from the centre. The sign order differs between
    // the two loops, minus first for the strokes above and below, plus first for those at the
    // sides, and must stay so because the logs are compared in order.
    static std::vector<std::string> range_ticks()
    {
        std::vector<std::string> out;
        for (const int d : {-12, 12, -8, 8, -4, 4})
            out.push_back(line(318, 240 + d, 322, 240 + d, primary));
        for (const int d : {12, -12, 8, -8, 4, -4})
            out.push_back(line(320 + d, 238, 320 + d, 242, primary));
        return out;
    }

    uint32_t saved_ticks = 0;
};

TEST_F(Gunsight, OnTargetByTheLeadIndicatorsDistanceAndTheWsosSkill)
{
    gunsight_init(1);
    // The tolerance shrinks as the skill number grows. Skill 1 accepts an offset of 50,20, about
    // 54 pixels, and refuses 60,20, about 63. Skill 10 still takes one pixel, while from 11 on
    // even a dead centre aim fails.
    const struct {
        uint32_t skill;
        AimPoint aim;
        bool on;
    } table[] = {
        {1, {370, 260}, true},   {1, {380, 260}, false},  {6, {350, 240}, true},
        {6, {360, 240}, false},  {10, {319, 240}, true},  {11, {320, 240}, false},
        {12, {320, 240}, false}, {40, {320, 240}, false}, {1, NO_AIM_POINT, false},
    };
    for (const auto& row : table) {
        set_wso_skill(row.skill);
        aim_point = row.aim;
        EXPECT_EQ(gunsight_on_target(), row.on) << row.skill << " at " << row.aim.x << "," << row.aim.y;
    }
}

TEST_F(Gunsight, CrossArmsTakeTheSightColour)
{
    gunsight_init(1);
    // On target the sight colour is the secondary at alpha 128. The four arms use it and the four
    // inner strokes above and below stay primary.
    const std::string a = colour_with_alpha(secondary, 128);
    on_target();
    EXPECT_EQ(draw(1),
              (std::vector<std::string>{line_in(304, 236, 316, 240, a), line_in(304, 244, 316, 240, a),
                                        line_in(336, 236, 324, 240, a), line_in(336, 244, 324, 240, a),
                                        line(316, 224, 320, 236, primary), line(324, 224, 320, 236, primary),
                                        line(316, 256, 320, 244, primary), line(324, 256, 320, 244, primary)}));
    aim_point = NO_AIM_POINT;
    EXPECT_EQ(draw(1)[0], line(304, 236, 316, 240, primary)) << "off target the sight colour is the primary";
}

TEST_F(Gunsight, OctagonEdgesBlinkInTurnWithRangeTicks)
{
    gunsight_init(3);
    on_target();
    const std::string a = colour_with_alpha(secondary, 128);
    const std::string p = gauge_colour(primary);
    const int32_t corners[8][2] = {{312, 224}, {328, 224}, {336, 232}, {336, 248},
                                   {328, 256}, {312, 256}, {304, 248}, {304, 232}};
    const auto octagon = [&](const std::string& c1, const std::string& c2) {
        std::vector<std::string> out;
        // Edge i runs from corner i to the next, and the modulo closes the shape from corner 7
        // back to 0. Even edges take the first colour and odd ones the second.
        for (int i = 0; i < 8; ++i)
            out.push_back(line_in(corners[i][0], corners[i][1], corners[(i + 1) % 8][0], corners[(i + 1) % 8][1],
                                  i % 2 == 0 ? c1 : c2));
        for (const std::string& tick : range_ticks())
            out.push_back(tick);
        return out;
    };
    EXPECT_EQ(draw(3), octagon(p, a)) << "counter 0: primary first";
    // The first draw left 20 ms in the accumulator; 101 more make 121, past 100, so the counter
    // steps to 1 and the two colours swap.
    frame_ms = 101;
    EXPECT_EQ(draw(3), octagon(a, p)) << "counter 1: the sight colour first";
}

TEST_F(Gunsight, CornerSegmentsInFourQuarters)
{
    gunsight_init(4);
    on_target();
    const auto drawn = draw(4);
    // Twenty lines are five rounds of the four quarters. Index 19 is the fifth round's fourth
    // line, so it falls in the lower right like index 3 and shares its colour.
    ASSERT_EQ(drawn.size(), 20u);
    const std::string a = colour_with_alpha(secondary, 128);
    EXPECT_EQ(drawn[0], line_in(316, 238, 318, 236, a));
    EXPECT_EQ(drawn[1], line(316, 242, 318, 244, primary));
    EXPECT_EQ(drawn[2], line(324, 238, 322, 236, primary));
    EXPECT_EQ(drawn[3], line_in(324, 242, 322, 244, a));
    EXPECT_EQ(drawn[19], line_in(336, 248, 328, 256, a));
}

TEST_F(Gunsight, FilledOctagonNeedsTranslucentColours)
{
    gunsight_init(5);
    // With this bit set the eight edges become one polygon at alpha 32, giving 13 entries with the
    // ticks. Without it the count is 8 + 12 = 20.
    driver_caps = 0x8000;
    std::vector<std::string> expected = {"poly 312,224 328,224 336,232 336,248 328,256 312,256 304,248 304,232 " +
                                         colour_with_alpha(primary, 32)};
    for (const std::string& tick : range_ticks())
        expected.push_back(tick);
    EXPECT_EQ(draw(5), expected);
    driver_caps = 0;
    const auto drawn = draw(5);
    ASSERT_EQ(drawn.size(), 20u);
    EXPECT_EQ(drawn[0], line(312, 224, 328, 224, primary));
    EXPECT_EQ(drawn[7], line(304, 232, 312, 224, primary));
}

TEST_F(Gunsight, SheetSightAndItsBracketsCloseWhileOnTarget)
{
    gunsight_init(0);
    ASSERT_NE(hud_texture, nullptr);
    const std::string sheet = "texels 300 220 40 40 94 106 125 125 " + gauge_colour(primary);
    EXPECT_EQ(draw(0), std::vector<std::string>{sheet}) << "off target: the picture alone";
    on_target();
    // The rows fit a 56-tick cycle in which m falls from 17 by one for about every four ticks,
    // rounded to nearest. For 590 ticks the remainder is 30, a quarter of that rounds to 8, and 17
    // - 8 = 9.
    const struct {
        uint32_t ticks;
        int32_t m;
    } table[] = {{0, 17}, {1, 17}, {2, 16}, {55, 3}, {56, 17}, {56 * 10 + 30, 9}};
    for (const auto& row : table) {
        game_ticks = row.ticks;
        const auto drawn = draw(0);
        ASSERT_EQ(drawn.size(), 9u);
        EXPECT_EQ(drawn[0], sheet);
        EXPECT_EQ(drawn[1], line(308, 220, 320 - row.m, 240 - row.m, white)) << row.ticks;
        EXPECT_EQ(drawn[2], line(320 - row.m, 240 - row.m, 300, 228, white));
        EXPECT_EQ(drawn[5], line(332, 260, 320 + row.m, 240 + row.m, white));
    }
}

TEST_F(Gunsight, PictureSightCyclesItsFramesOnTarget)
{
    copy_sample_pictures({"gunsight.sur"});
    gunsight_init(2);
    ASSERT_NE(gunsight_picture(2), nullptr);
    // The source rectangle is given as left, top, right, bottom; the 32 by 32 place on the screen
    // stays fixed while it moves over the picture.
    const auto frame = [](std::initializer_list<int32_t> texels) {
        std::vector<int32_t> numbers = {304, 224, 32, 32};
        numbers.insert(numbers.end(), texels);
        std::string out = "texels";
        for (const int32_t n : numbers)
            out += " " + std::to_string(n);
        return out + " " + gauge_colour(primary);
    };
    EXPECT_EQ(draw(2), std::vector<std::string>{frame({0, 0, 32, 32})});
    on_target();
    // Every draw now exceeds 100 ms and steps the counter through 1, 2, 3 and back to 0. Counter 0
    // on target shows a different part of the picture from the one shown off target.
    frame_ms = 101;
    EXPECT_EQ(draw(2), std::vector<std::string>{frame({0, 32, 32, 64})});
    EXPECT_EQ(draw(2), std::vector<std::string>{frame({32, 32, 64, 64})});
    EXPECT_EQ(draw(2), std::vector<std::string>{frame({0, 32, 32, 64})});
    EXPECT_EQ(draw(2), std::vector<std::string>{frame({32, 0, 64, 32})});
    // The accumulator reads exactly 100 afterwards, so the earlier steps cleared it and did not
    // carry over their excess milliseconds.
    frame_ms = 100;
    draw(2);
    EXPECT_EQ(gunsight_animation().counter, 0) << "100 ms is not more than 100";
    EXPECT_EQ(gunsight_animation().accumulator_ms, 100);
    gunsight_init(2);
    EXPECT_EQ(gunsight_animation().accumulator_ms, 0) << "the init resets the animation";
}

TEST_F(Gunsight, WholePictureSightsAndTheirRelease)
{
    copy_sample_pictures({"ch_green.sur", "x_001.sur"});
    gunsight_init(6);
    gunsight_init(7);
    EXPECT_EQ(draw(6), std::vector<std::string>{"picture 304 224 32 32"});
    EXPECT_EQ(draw(7), std::vector<std::string>{"picture 304 224 32 32"});
    gunsight_release(6);
    EXPECT_EQ(gunsight_picture(6), nullptr);
    EXPECT_EQ(gunsight_picture(7), nullptr);
    EXPECT_EQ(hud_texture, nullptr);
}

TEST_F(Gunsight, AMissingSightPictureStops)
{
    // The picture is deliberately not copied in; a non-empty result is the message of the stop.
    EXPECT_FALSE(expect_game_stop([] { gunsight_init(2); }).empty());
}

TEST_F(Gunsight, NothingWithTheHudOff)
{
    gunsight_init(1);
    // A hidden sight must not add its 20 ms to the accumulator either.
    hud_mode = 0;
    EXPECT_TRUE(draw(1).empty());
    EXPECT_EQ(gunsight_animation().accumulator_ms, 0);
    hud_mode = 1;
    EXPECT_EQ(draw(1).size(), 8u);
    EXPECT_TRUE(draw(9).empty()) << "an unknown style draws nothing";
}
}  // namespace
