/*
 * Checks the HUD's core: reading and stepping the colour pairs, the start and end of the HUD, the
 * mode and frame time keys, and the order in which gauges are drawn. Recording functions stand in
 * for the driver's texture call and for the gauges, and append to one shared event list, so their
 * relative order can be compared. Colour tests write their own data file first, because
 * hud_load_colours and hud_start read it from the test's data folder. The last test uses the plain
 * simulation fixture and lets a real flight start the HUD.
 */
#include "sim/hud/hudcore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/objects/objtable.h"
#include "game/game_folders.h"
#include "game/shell/gameopts.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "hud/hud_fixture.h"
#include "sim/hud/hudlayout.h"
#include "sim/text/simtext.h"

namespace {
// Driver textures and gauge draws in order: "texture none", "gauge 5 anchor 1,2 variant 3 ship".
std::vector<std::string> events;

// Records just whether a surface was given, which is enough to see the texture being unset before
// the gauges run.
int32_t hudcore_record_texture(sSurface* s, int32_t)
{
    events.push_back(s ? "texture some" : "texture none");
    return 1;
}
// Compares the pointer with the player's current object, so the text ends in "ship" only if the
// draw loop passed that very instance.
void record_gauge(void* ship, const HudAnchor& anchor, uint16_t variant)
{
    events.push_back("gauge " + std::to_string(anchor.x) + "," + std::to_string(anchor.y) + " variant " +
                     std::to_string(variant) + (ship == object_instance(player_ship_id) ? " ship" : " no ship"));
}

// Two rows: the first colour alpha, red, green, blue, then the second.
constexpr const char* colour_rows =
    "# HUD colours\n"
    "200 10 20 30 100 11 21 31\n"
    "201 40 50 60 101 41 51 61\n"
    "202 70 80 90 102 71 81 91\n"
    "203 100 110 120 103 101 111 121\n"
    "204 130 140 150 104 131 141 151\n"
    "205 160 170 180 105 161 171 181\n";

class HudCore : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // The event list is global and would otherwise still hold the previous test's entries.
        events.clear();
        saved_caps = driver_caps;
        driver_slots.drv_set_texture = hudcore_record_texture;
    }
    void TearDown() override
    {
        driver_caps = saved_caps;
        renderer_id = 0;
        HudTest::TearDown();
    }
    void write_colours(const std::string& text) const
    {
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before a test loads it.
        std::ofstream(temp / "data" / "hud_cols.dat", std::ios::binary) << text;
    }
    static std::string bytes(const uint8_t* c)
    {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
               std::to_string(c[3]);
    }

    uint32_t saved_caps = 0;
};

TEST_F(HudCore, ColoursAreReadAsAlphaRedGreenBlueAndKeptBlueGreenRedAlpha)
{
    write_colours(colour_rows);
    driver_caps = 0x8000;
    hud_load_colours();
    EXPECT_EQ(bytes(hud_colour_table[0][0]), "30,20,10,200");
    EXPECT_EQ(bytes(hud_colour_table[0][1]), "31,21,11,100");
    EXPECT_EQ(bytes(hud_colour_table[5][1]), "181,171,161,105");
    // Without the translucency bit the alpha of 203 in the file is replaced by 255.
    driver_caps = 0;
    hud_load_colours();
    EXPECT_EQ(bytes(hud_colour_table[3][0]), "120,110,100,255") << "alpha only with translucent colours";
}

TEST_F(HudCore, TheColourKeyStepsThePairsAndDimsThePrimary)
{
    write_colours(colour_rows);
    driver_caps = 0x8000;
    // Set before the start, so that the next key press reaches the last pair, 5, and the one after
    // must wrap to 0.
    hud_colour_index = 4;
    hud_start();
    EXPECT_EQ(bytes(hud_draw_context.primary), "150,140,130,204");
    EXPECT_EQ(bytes(hud_draw_context.dim), "0,63,0,127") << "the start leaves the dim colour alone";
    hud_colour();
    EXPECT_EQ(hud_colour_index, 5);
    EXPECT_EQ(bytes(hud_draw_context.primary), "180,170,160,205") << "renderer kind 0 keeps the file's alpha";
    EXPECT_EQ(bytes(hud_draw_context.secondary), "181,171,161,105");
    // Blue, green and red are divided by four and cut: 180, 170 and 160 give 45, 42 and 40. The
    // alpha of 127 is left as it was.
    EXPECT_EQ(bytes(hud_draw_context.dim), "45,42,40,127") << "a quarter of the primary, its alpha kept";
    // For this renderer kind the alphas come out as 255, although the file gives 200 and 100 and
    // the translucency bit is still set.
    renderer_id = 2;
    hud_colour();
    EXPECT_EQ(hud_colour_index, 0) << "wraps after six pairs";
    EXPECT_EQ(bytes(hud_draw_context.primary), "30,20,10,255");
    EXPECT_EQ(bytes(hud_draw_context.secondary), "31,21,11,255");
    EXPECT_EQ(bytes(hud_draw_context.dim), "7,5,2,255");
    hud_end();
}

TEST_F(HudCore, AMissingOrShortColourFileStops)
{
    // The text holds 8 + 3 = 11 numbers. The message counts from 0, so number 11 is the first one
    // missing.
    write_colours("255 0 255 0 127 0 128 0\n255 1 2\n");
    EXPECT_EQ(expect_game_stop([] { hud_load_colours(); }), "hud_cols.dat - bad or missing number 11");
    std::filesystem::remove(temp / "data" / "hud_cols.dat");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the rest of the message is left open.
    EXPECT_EQ(expect_game_stop([] { hud_load_colours(); }).rfind("Can't open file hud_cols.dat in hudcore.cpp", 0), 0u);
}

TEST_F(HudCore, StartLoadsThePictureSheetWhateverTheLayoutAndEndFreesIt)
{
    hud_build_gauges();  // the kit's layouts are empty
    hud_start();
    EXPECT_NE(hud_texture, nullptr) << "the flat primitives always have their colour texture";
    hud_end();
    EXPECT_EQ(hud_texture, nullptr);
}

TEST_F(HudCore, TheHudToggleCyclesTheModes)
{
    std::vector<int16_t> modes = {hud_mode};
    for (int i = 0; i < 3; ++i) {
        hud_toggle();
        modes.push_back(hud_mode);
    }
    EXPECT_EQ(modes, (std::vector<int16_t>{2, 0, 1, 2}));
    // Called in mode 2, this key leaves the mode at 2, whereas hud_toggle would go on to 0.
    hud_mode_toggle();
    EXPECT_EQ(hud_mode, 2);
}

TEST_F(HudCore, TheFrameTimeKeyShowsItsStateInOrange)
{
    // Two presses bring the flag back to 0. Both messages stay in the list, with the newest at its
    // front.
    frame_rate_toggle();
    frame_rate_toggle();
    ASSERT_NE(message_list, nullptr);
    const auto* const newest = static_cast<const TimedMessage*>(list_first(message_list));
    EXPECT_STREQ(newest->text, "CHEAT - Frame Time OFF");
    EXPECT_EQ(newest->remaining, 2000);
    EXPECT_EQ(newest->blink, 1);
    // Bytes are blue, green, red, alpha, so this is full red with some green.
    EXPECT_EQ(bytes(newest->colour), "0,120,255,255");
    EXPECT_EQ(frame_time_flag, 0);
    EXPECT_EQ(list_count(message_list), 2);
}

TEST_F(HudCore, DrawingRunsTheGaugesInListOrderWithTheShipUnlessTheHudIsOff)
{
    hud_add_gauge(nullptr, record_gauge, nullptr, &hud_slot_anchor[5], 3);
    hud_add_gauge(nullptr, record_gauge, nullptr, &hud_slot_anchor[12], 0);
    const std::string slot5 = std::to_string(hud_slot_anchor[5].x) + "," + std::to_string(hud_slot_anchor[5].y);
    hud_draw();
    EXPECT_EQ(events, (std::vector<std::string>{"texture none", "gauge " + slot5 + " variant 3 ship",
                                                "gauge 0,0 variant 0 ship"}));
    events.clear();
    // The texture is still unset with the HUD off; what mode 0 skips is the walk over the gauges.
    hud_mode = 0;
    hud_draw();
    EXPECT_EQ(events, (std::vector<std::string>{"texture none"}));
}

using HudFlight = SimTest;

// HudTest would create the ship and the gauge list itself, so checking them there would say
// nothing about start_flight. The plain fixture leaves both to the flight.
TEST_F(HudFlight, AFlightStartsTheHudWithTheSampleColoursAndPictureSheet)
{
    constexpr int16_t convoy = 3, space = 99;
    set_mission(2, convoy, space);
    start_flight(2);
    ASSERT_NE(player_ship_id, 0);
    EXPECT_NE(hud_gauge_list, nullptr);
    EXPECT_NE(hud_texture, nullptr);
    EXPECT_EQ(hud_draw_context.primary[1], 255) << "the sample's first pair is green";
    EXPECT_EQ(hud_draw_context.primary[2], 0);
}
}  // namespace
