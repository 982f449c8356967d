/*
 * Checks the debriefing after a mission, both what it writes and how the flight enters it. The
 * text tests put counts straight into the sim_result record by byte offset and compare the output
 * of debrief_texts, place, font kind and colour included. The state tests call debrief_begin, run
 * frames and read the send log to see whether the screen controller took over or the flight drew
 * the page itself. The sky tests swap the picture loader for one that counts its calls. Ids, the
 * record and the loader are globals, so what a test changes there can reach the next one unless it
 * is put back.
 */
#include "sim/screens/debrief.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/sound/sstage.h"
#include "game/game_folders.h"
#include "game/shell/controller.h"
#include "game/shell/flightlink.h"
#include "game/utils/gameimage.h"
#include "game/utils/simresult.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "input/sendlog.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/input/simacts.h"

namespace fs = std::filesystem;

namespace {
// Offsets of the mission controller's counts in the result record.
constexpr size_t mission_time = 0, score = 8, guns_fired = 76, guns_hit = 78, rockets_fired = 80, rockets_hit = 82,
                 missiles_fired = 84, missiles_hit = 86, enemy_kills = 88, primaries = 100, primaries_lost = 102,
                 primaries_safe = 104, primaries_captured = 106, closing_text = 110, detections = 162,
                 detection_sum = 166, locks = 170, lock_time_sum = 174;

// Turns a colour into a word so that a failed comparison can be read. A colour outside the table
// becomes "?", which matches no expected line.
std::string debrief_colour_name(const uint8_t* c)
{
    // The bytes stand in the order blue, green, red, alpha, so {0, 0, 255, 255} is red.
    const struct {
        uint8_t bytes[4];
        const char* name;
    } names[] = {{{0, 0, 255, 255}, "red"},
                 {{0, 255, 0, 255}, "green"},
                 {{0, 255, 255, 255}, "yellow"},
                 {{255, 255, 255, 255}, "white"}};
    for (const auto& n : names)
        if (std::memcmp(n.bytes, c, 4) == 0)
            return n.name;
    return "?";
}

// "x y kind colour text" for every text of the screen.
std::vector<std::string> screen_texts(int32_t record_result)
{
    std::vector<std::string> lines;
    for (const DebriefText& t : debrief_texts(record_result))
        lines.push_back(std::to_string(t.x) + " " + std::to_string(t.y) + " " + std::to_string(t.kind) + " " +
                        debrief_colour_name(t.colour) + " " + t.text);
    return lines;
}

// The line of the screen at a place, or "" when nothing is written there.
std::string text_at(int32_t record_result, int32_t x, int32_t y)
{
    for (const DebriefText& t : debrief_texts(record_result))
        if (t.x == x && t.y == y)
            return t.text;
    return "";
}

// strncpy fills the rest of the 50 bytes with zeros, so nothing of a longer earlier text remains.
// A text of 50 characters or more would be left without its end.
void set_closing_text(const char* text) { std::strncpy(reinterpret_cast<char*>(sim_result + closing_text), text, 50); }

class Debrief : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // The two messages whose sending the state tests look for in the log.
        sendlog_declare({{"store_data", 1, 0}, {"debrief", 1, 0}});
    }
    void TearDown() override
    {
        debrief_reset();
        sendlog_reset();
        // The tests store send log ids here; 0 means no screen controller, so a later test does
        // not find one by accident.
        controller_object = 0;
        SimTest::TearDown();
    }
};

// One full record against the whole page, in drawing order. Percentages are cut, not rounded: 2
// hits of 3 give 66%. With nothing fired there is no percentage and a dash stands instead.
TEST_F(Debrief, TheScreenShowsTheControllersCounts)
{
    set_closing_text("Pilot returned safely");
    sim_result_write_i32(mission_time, 125400);
    sim_result_write_i32(score, 1520);
    sim_result_write_i16(guns_fired, 3);
    sim_result_write_i16(guns_hit, 2);
    sim_result_write_i16(rockets_fired, 0);
    sim_result_write_i16(rockets_hit, 0);
    sim_result_write_i16(missiles_fired, 4);
    sim_result_write_i16(missiles_hit, 4);
    sim_result_write_i16(enemy_kills, 6);
    sim_result_write_i16(primaries, 5);
    sim_result_write_i16(primaries_lost, 1);
    sim_result_write_i16(primaries_safe, 3);
    sim_result_write_i16(primaries_captured, 2);
    // A positive status is the number of turns on the sick list.
    sim_result_write_i16(SR_WSO_STATUS, 2);
    sim_result_write_i32(detections, 4);
    // Ranges are summed in units of 1/1024 metre: the sum divided by 4 detections and by 1024
    // gives the 1500m shown.
    sim_result_write_i32(detection_sum, 4 * 1500 * 1024);
    sim_result_write_i32(locks, 3);
    // 450 over 3 locks is the mean of 150cs.
    sim_result_write_i32(lock_time_sum, 450);
    const std::vector<std::string> expected = {
        "100 50 2 red Pilot returned safely",
        "100 80 2 green MISSION WAS A SUCCESS",
        "100 92 1 yellow WSO ejected - on sick list for 2 turns",
        "190 105 1 yellow Shots",
        "230 105 1 yellow Hits",
        "110 120 1 yellow Guns",
        "200 120 1 yellow 3",
        "230 120 1 yellow 2",
        "260 120 1 yellow 66%",
        "110 132 1 yellow Rockets",
        "200 132 1 yellow 0",
        "230 132 1 yellow 0",
        "260 132 1 yellow  -",
        "110 144 1 yellow Missiles",
        "200 144 1 yellow 4",
        "230 144 1 yellow 4",
        "260 144 1 yellow 100%",
        "110 158 1 white Player kills 6",
        "110 176 1 white Primary targets : initial 5",
        "110 188 1 white                 : lost 1",
        "110 200 1 white                 : captured 2",
        "110 212 1 white                 : safe 3",
        "110 234 1 white WSO mean detection range 1500m",
        "110 248 1 white WSO mean lockon time 150cs",
        "110 280 1 white Time to complete mission 2:05",
        "110 320 1 white Score 1520",
        "270 430 1 white Hit ESCAPE to exit",
        "270 445 1 white Hit ENTER to replay mission",
    };
    EXPECT_EQ(screen_texts(3), expected);
}

TEST_F(Debrief, MissionTimesAreRoundedToWholeSeconds)
{
    // Time is rounded to the nearest second before it is split, so 59600 ms becomes 60 s and shows
    // 1:00, not 0:60. The half goes up, as 500 ms shows 0:01. Minutes do not carry into hours:
    // 3600000 ms is 60:00.
    const std::pair<int32_t, const char*> cases[] = {{59600, "1:00"}, {61400, "1:01"}, {0, "0:00"},
                                                     {499, "0:00"},   {500, "0:01"},   {3600000, "60:00"}};
    for (const auto& [ms, shown] : cases) {
        sim_result_write_i32(mission_time, ms);
        EXPECT_EQ(text_at(0, 110, 280), std::string("Time to complete mission ") + shown) << ms << " ms";
    }
}

TEST_F(Debrief, TheOutcomeAndTheWsosFate)
{
    struct FateCase {
        int32_t result;
        int16_t fate;
        std::vector<std::string> lines;  // the texts at rows 80 and 92
    };
    // Result 3 is the success here, 0 and 1 are failures. The sign of the fate picks the second
    // line: zero writes none, a positive number is the turns after an ejection, a negative one
    // means killed.
    const FateCase cases[] = {
        {3, 0, {"100 80 2 green MISSION WAS A SUCCESS"}},
        {0, 2, {"100 80 1 red MISSION WAS A FAILURE", "100 92 1 yellow WSO ejected - on sick list for 2 turns"}},
        {1, -1, {"100 80 1 red MISSION WAS A FAILURE", "100 92 1 red WSO was killed"}},
    };
    for (const FateCase& c : cases) {
        sim_result_write_i16(SR_WSO_STATUS, c.fate);
        std::vector<std::string> lines;
        // rfind with position 0 matches only at the start of the line, so the numbers cannot be
        // found inside another text.
        for (const std::string& line : screen_texts(c.result))
            if (line.rfind("100 80 ", 0) == 0 || line.rfind("100 92 ", 0) == 0)
                lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << "result " << c.result << " fate " << c.fate;
    }
}

// Both lines are means, and with a count of zero there is nothing to divide by.
TEST_F(Debrief, WithoutDetectionsAndLocksTheWsoLinesAreLeftOut)
{
    const std::vector<std::string> texts = screen_texts(0);
    for (const std::string& line : texts) {
        EXPECT_EQ(line.find("110 234 "), std::string::npos);
        EXPECT_EQ(line.find("110 248 "), std::string::npos);
    }
    EXPECT_EQ(text_at(0, 110, 280), "Time to complete mission 0:00") << "the lines below keep their places";
    EXPECT_EQ(text_at(0, 110, 320), "Score 0");
}

TEST_F(Debrief, AClosingTextWithoutItsEndIsCutAtTheField)
{
    // Fills the field to its last byte with no terminating zero. The page shows 49 characters, so
    // the last of the 50 is given up and reading does not run on into the bytes behind.
    std::memset(sim_result + closing_text, 'x', 50);
    EXPECT_EQ(text_at(0, 100, 50), std::string(49, 'x'));
}

TEST_F(Debrief, TheMissionOverStateSilencesEverySound)
{
    const int32_t at[3] = {0, 0, 0};
    const int32_t inst = sstage_make_inst(gatein_sample, SOUND_NON_POSITIONAL, 0, 1.0f, at, 9, -1);
    // The sound must have started, or its absence at the end would prove nothing.
    ASSERT_NE(inst, 0);
    debrief_begin();
    EXPECT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
    EXPECT_EQ(sstage_inst_exists(inst), 0);
}

TEST_F(Debrief, TheScreenControllerTakesTheMissionOverStateOnTheNextFrame)
{
    // Both receivers exist, yet only the controller gets a message: once it takes over, the flight
    // does not send store_data itself.
    gamecon_id = sendlog_new("gamecon");
    controller_object = sendlog_new("controller");
    debrief_begin();
    EXPECT_TRUE(sendlog().empty()) << "nothing is handed over before the next frame";
    sim_frame();
    EXPECT_EQ(sendlog(), std::vector<std::string>{"controller.debrief"});
    EXPECT_TRUE(draw_lines("present").empty()) << "the flight draws nothing in that frame";
}

TEST_F(Debrief, WithoutAScreenControllerTheFlightDrawsItsOwnDebriefEveryFrame)
{
    gamecon_id = sendlog_new("gamecon");
    controller_object = 0;
    debrief_begin();
    // Three frames give three presents but a single store_data, so drawing repeats while storing
    // does not.
    for (int frame = 0; frame < 3; ++frame)
        sim_frame();
    EXPECT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER) << "the state stays until the program quits";
    EXPECT_EQ(sendlog(), std::vector<std::string>{"gamecon.store_data"}) << "the counts and the score are taken once";
    EXPECT_EQ(draw_lines("present").size(), 3u);
}

TEST_F(Debrief, WithoutTheMissionControllerOnlyTheBackgroundIsDrawn)
{
    // Larger than the 640 by 480 layout, so the picture leaves a border. The rows are counted
    // inclusively, 0 to 599 for a height of 600.
    ASSERT_TRUE(reopen_screen(800, 600));
    gamecon_id = 0;
    debrief_draw();
    EXPECT_TRUE(sendlog().empty());
    EXPECT_EQ(draw_lines("clear_rows"), std::vector<std::string>{"clear_rows 0 599 0,0,0,255"})
        << "outside the picture the screen is black";
}

TEST_F(Debrief, AScreenOfTheLayoutsSizeIsNotCleared)
{
    // The layout covers this screen completely, so clearing first would be wasted work.
    ASSERT_TRUE(reopen_screen(640, 480));
    debrief_draw();
    EXPECT_TRUE(draw_lines("clear_rows").empty());
}

struct SkyLoads {
    int count = 0;
    int32_t width = 0, height = 0;
    GameImageCalls real{};
};
// The replacement loaders capture nothing, so their counter and the saved calls have to be global.
SkyLoads sky_loads;

TEST_F(Debrief, TheSkyPictureIsLoadedOnceAtTheScreensSize)
{
    fs::create_directories(temp / "data/graphics");
    // The file only has to exist for the loader to be called; its content is never read, since the
    // loader is replaced.
    std::ofstream(temp / "data/graphics/sky.sur") << "sky";
    sky_loads = SkyLoads{};
    // Kept for two uses: the replacement creates its surface through it, and it is put back at the
    // end so that later tests load pictures normally.
    sky_loads.real = game_image_calls;
    game_image_calls.load_sur_surface = [](const fileio_path*, const char* name, uint32_t) {
        ++sky_loads.count;
        EXPECT_STREQ(name, "sky.sur");
        return sky_loads.real.create_surface(0, static_cast<int32_t>(gfx_screen.width),
                                             static_cast<int32_t>(gfx_screen.height));
    };
    debrief_draw();
    // The second draw must reuse the surface of the first, so the count stays at 1.
    debrief_draw();
    EXPECT_EQ(sky_loads.count, 1);
    game_image_calls = sky_loads.real;
}

TEST_F(Debrief, AMissingSkyPictureIsNotTriedAgain)
{
    sky_loads = SkyLoads{};
    sky_loads.real = game_image_calls;
    // Would count a call if one came. No sky.sur is written here, and the missing file is noticed
    // before the loader is reached, so the count stays 0.
    game_image_calls.load_sur_surface = [](const fileio_path*, const char*, uint32_t) -> sSurface* {
        ++sky_loads.count;
        return nullptr;
    };
    debrief_draw();
    debrief_draw();
    EXPECT_EQ(sky_loads.count, 0) << "no picture file: nothing is loaded and nothing copied";
    game_image_calls = sky_loads.real;
}

TEST_F(Debrief, TogglesCannotLeaveTheMissionOverState)
{
    debrief_begin();
    sim_toggle_exit_screen();
    sim_toggle_map_screen();
    sim_toggle_briefing_screen();
    EXPECT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
    // No change of screen may be left pending either, as it could take effect on a later frame.
    EXPECT_EQ(sim_transition_code, 0);
}
}  // namespace
