/*
 * Checks the flight's text file and its timed messages. The first fixture writes simtext.txt into
 * the test's folder, or points the language path at the sample data, then loads it and reads the
 * tables; loading happens once per run, so a second load in a test needs simtext_reset. The second
 * fixture adds messages, moves the clock a frame at a time and compares the lines recorded with
 * those worked out for the same texts and rows.
 */
#include "sim/text/simtext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "game/game_folders.h"
#include "game/utils/setpaths.h"
#include "graphics/core/gfx.h"
#include "kit/simkit.h"
#include "sim/hud/hudcore.h"
#include "sim/text/simfont.h"
#include "text/text_recorder.h"
#include "kit/colours.h"

namespace {
namespace fs = std::filesystem;

// The strings the file must hold, in table order: 145 texts (0 to 144), 8 team names (145 to 152),
// 13 mission types (153 to 165) and 10 systems (166 to 175).
constexpr int total_strings = 176;

class SimTexts : public SimTest {
protected:
    fs::path text_file() const { return temp / "data" / "language" / "english" / "simtext.txt"; }
    void write_texts(const std::vector<std::string>& strings) const
    {
        // Binary, so the line ends reach the file as written; truncated, so a later call replaces
        // the earlier text.
        std::ofstream out(text_file(), std::ios::binary | std::ios::trunc);
        for (const std::string& text : strings)
            out << '"' << text << "\"\r\n";
    }
    // Each string names its own index, so a table that starts at the wrong place shows up in its
    // first entry.
    static std::vector<std::string> numbered(int count)
    {
        std::vector<std::string> strings;
        for (int i = 0; i < count; ++i)
            strings.push_back("text " + std::to_string(i));
        return strings;
    }
};

TEST_F(SimTexts, SampleFileFillsTheFourTables)
{
    fileio_root* const root =
        fileio_define_root(GameFolders::windows(fs::path(DROV_SOURCE_DIR) / "data/game/data").c_str(), nullptr);
    fileio_path* const sample = fileio_define_path("language\\english", root);
    ASSERT_NE(sample, nullptr);
    // The loader reads from language_path, so the sample's folder is swapped in for this one load
    // and the kit's put back before the sample path is freed.
    fileio_path* const kit_language = language_path;
    language_path = sample;
    simtext_load();
    language_path = kit_language;
    // The path goes before the root it was defined under.
    fileio_free_path(sample);
    fileio_free_root(root);

    EXPECT_STREQ(sim_text[10], "MISSION SUCCESSFUL");
    EXPECT_STREQ(sim_text[11], "MISSION FAILED");
    EXPECT_STREQ(sim_text[71], "Score");
    EXPECT_STREQ(sim_text[144], "End of mission");
    EXPECT_STREQ(sim_team_names[0], "None");
    EXPECT_STREQ(sim_team_names[7], "Mars");
    EXPECT_STREQ(sim_mission_type_names[3], "Attack convoy");
    EXPECT_STREQ(sim_mission_type_names[12], "Final encounter");
    EXPECT_STREQ(sim_system_names[0], "Life support");
    EXPECT_STREQ(sim_system_names[4], "Engines");
    EXPECT_STREQ(sim_system_names[9], "Comms");
    EXPECT_STREQ(sim_notice_line(SIM_NOTICE_RAID_LANDED), "The raid has landed");
    EXPECT_STREQ(sim_notice_line(SIM_NOTICE_JUMP_KEY), "Press %s to jump out");
    // The lines the loading screen shows in its status line fit its 51 characters.
    for (const int line : {56, 57, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111})
        EXPECT_LE(std::string(sim_text[line]).size(), 51u) << line;
    for (int line = 15; line <= 17; ++line)
        EXPECT_EQ(simtext_format_fits(sim_text[line]), 1) << line;
}

TEST_F(SimTexts, ReadOncePerRun)
{
    write_texts(numbered(total_strings));
    simtext_load();
    EXPECT_STREQ(sim_text[0], "text 0");
    EXPECT_STREQ(sim_text[144], "text 144");
    EXPECT_STREQ(sim_team_names[0], "text 145");
    EXPECT_STREQ(sim_mission_type_names[0], "text 153");
    EXPECT_STREQ(sim_system_names[9], "text 175");
    // With the file gone, a second read would stop the game, so getting past the next load shows
    // that it never opens the file.
    fs::remove(text_file());
    simtext_load();
    EXPECT_STREQ(sim_text[0], "text 0") << "a later call does nothing";
    EXPECT_STREQ(sim_text_line(144), "text 144");
    // String 145 exists in the file but belongs to the team names; the lookup ends at 144 and
    // gives an empty text outside its range.
    EXPECT_STREQ(sim_text_line(145), "");
    EXPECT_STREQ(sim_text_line(-1), "");
}

// The notices follow the four tables; a file that ends before them leaves them empty, and one that
// ends within them fills those it holds.
TEST_F(SimTexts, NoticesAfterTheFourTablesWhereTheFileHoldsThem)
{
    write_texts(numbered(total_strings));
    simtext_load();
    EXPECT_STREQ(sim_notice_line(SIM_NOTICE_RAID_LANDED), "");
    EXPECT_STREQ(sim_notice_line(SIM_NOTICE_JUMP_KEY), "");
    // The count itself is one past the last notice. Like -1, it gives an empty text.
    EXPECT_STREQ(sim_notice_line(SIM_NOTICE_COUNT), "");
    EXPECT_STREQ(sim_notice_line(-1), "");
    // Without this the next load would do nothing and the old tables would stay.
    simtext_reset();
    // One string past the tables fills the first notice, index 176, and leaves the second empty.
    write_texts(numbered(total_strings + 1));
    simtext_load();
    EXPECT_STREQ(sim_system_names[9], "text 175");
    EXPECT_STREQ(sim_notice_line(SIM_NOTICE_RAID_LANDED), "text 176");
    EXPECT_STREQ(sim_notice_line(SIM_NOTICE_JUMP_KEY), "");
    simtext_reset();
    // Three strings more than there are notices: the surplus does not stop the load or move the
    // entries before it.
    write_texts(numbered(total_strings + SIM_NOTICE_COUNT + 3));
    simtext_load();
    EXPECT_STREQ(sim_notice_line(SIM_NOTICE_JUMP_KEY), "text 177");
}

TEST_F(SimTexts, CommentsAndSpaceBetweenStrings)
{
    std::ofstream out(text_file(), std::ios::binary | std::ios::trunc);
    out << "# heading\n";
    // The comment holds quotes on purpose. Were they read as a string, sim_text[1] would be "not a
    // string" instead of "s1".
    for (int i = 0; i < total_strings; ++i)
        out << "  \"s" << i << "\" # comment \"not a string\"\n\n";
    // Closed by hand, so the text is on disk before the load opens the file.
    out.close();
    simtext_load();
    EXPECT_STREQ(sim_text[1], "s1");
    EXPECT_STREQ(sim_system_names[9], "s175");
}

// The message names the index of the first string that fails. A file of 175 strings ends at 174,
// so it is 175 that is reported missing.
TEST_F(SimTexts, DamagedFilesStopAndLeaveTheTables)
{
    const std::string long_text(150, 'x');
    const struct {
        const char* name;
        int at;  // the string replaced, -1 for none
        std::string text;
        int count;
        const char* message;
    } cases[] = {
        {"175 strings", -1, "", 175, "simtext.txt - bad or missing string 175"},
        {"no strings", -1, "", 0, "simtext.txt - bad or missing string 0"},
        {"150 characters", 3, long_text, total_strings, "simtext.txt - bad or missing string 3"},
        {"a progress format with a text", 15, "Convoy in %s", total_strings, "simtext.txt - bad or missing string 15"},
        {"three numbers", 16, "%d %d %d", total_strings, "simtext.txt - bad or missing string 16"},
        {"a written count", 17, "%d:%n", total_strings, "simtext.txt - bad or missing string 17"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> strings = numbered(c.count);
        // The cast is only good for an index of 0 or more; -1 leaves the numbered strings alone.
        if (c.at >= 0)
            strings[static_cast<size_t>(c.at)] = c.text;
        write_texts(strings);
        EXPECT_EQ(expect_game_stop([] { simtext_load(); }), c.message) << c.name;
        // Even with string 0 good, as in most cases, the table stays null: a failed load publishes
        // nothing. It does not count as the run's one read either, since the next case loads again
        // without a reset.
        EXPECT_EQ(sim_text[0], nullptr) << c.name;
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } raw[] = {
        {"unterminated", "\"a\" \"b", "simtext.txt - bad or missing string 1"},
        {"a bare word", "\"a\" word \"c\"", "simtext.txt - bad or missing string 1"},
    };
    for (const auto& c : raw) {
        // The temporary stream closes at the end of this statement, so the bytes are written
        // before the load.
        std::ofstream(text_file(), std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(expect_game_stop([] { simtext_load(); }), c.message) << c.name;
    }
    fs::remove(text_file());
    EXPECT_EQ(expect_game_stop([] { simtext_load(); }), "Can't open file simtext.txt in simtext.cpp at 53");
}

// Timed messages on the kit's 64 by 48 screen, drawn in the vector font through the recorder.
class TimedMessages : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // Fixes the cell at 5 by 7, which the positions and line counts below rely on, before the
        // recorder is installed.
        vfont3d_init(5, 7, 1);
        record_hud_context();
    }
    // What drawing the texts (newest first) at their rows gives.
    static std::vector<DrawnLine> rows(const std::vector<std::pair<std::string, int>>& shown, const uint8_t* colour)
    {
        // Works the places out apart from the module: on a 640 by 480 layout a text is centred as
        // 80 columns of 8 pixels, with rows 10 apart from 30, then scaled to the screen and
        // rounded. On the 64 by 48 screen "6" in row 0 starts at (79 * 4 * 64 + 320) / 640 = 32
        // and (30 * 48 + 240) / 480 = 3.
        std::vector<DrawnLine> lines;
        for (const auto& [text, row] : shown) {
            const auto length = static_cast<int64_t>(text.size());
            const auto x = static_cast<int32_t>(((80 - length) * 4 * gfx_screen.width + 320) / 640);
            const auto y = static_cast<int32_t>(((30 + 10 * row) * gfx_screen.height + 240) / 480);
            const std::vector<DrawnLine> part = lines_of(text, x, y, colour);
            lines.insert(lines.end(), part.begin(), part.end());
        }
        return lines;
    }
    static std::vector<DrawnLine> draw()
    {
        // Clears first, so the result holds this draw alone.
        drawn_lines().clear();
        simtext_draw();
        return drawn_lines();
    }
    static void frame(uint32_t ms)
    {
        // Gives the frame its length in milliseconds but keeps the game ticks, so ageing a message
        // does not move the blink.
        kit_set_clock(ms, ms / 10, game_ticks);
        simtext_expire();
    }
};

TEST_F(TimedMessages, OnlyTheFiveNewestAreDrawnNewestOnTop)
{
    // With "6" there are six messages for five rows, so "1" is pushed out of sight but stays in
    // the list.
    for (const char* text : {"1", "2", "3", "4", "5"})
        simtext_add_message(text, 5000, 0, green);
    simtext_add_message("6", 100, 0, green);
    EXPECT_EQ(message_font_kind, SIMFONT_VECTOR) << "the HUD's text font";
    EXPECT_EQ(draw(), rows({{"6", 0}, {"5", 1}, {"4", 2}, {"3", 3}, {"2", 4}}, green));
    // The short message runs out in this one frame; each of the others moves up a row and "1"
    // returns in the last.
    frame(100);
    EXPECT_EQ(draw(), rows({{"5", 0}, {"4", 1}, {"3", 2}, {"2", 3}, {"1", 4}}, green)) << "the oldest is back";
}

TEST_F(TimedMessages, ExpireAfterTheFrameThatReachesTheDuration)
{
    simtext_add_message("A", 2000, 0, green);
    for (int i = 0; i < 3; ++i)
        frame(500);
    EXPECT_EQ(list_count(message_list), 1);
    // Three frames of 500 take 1500 from 2000. The fourth brings the rest to 0, and reaching 0 is
    // enough to remove the message.
    EXPECT_EQ(static_cast<TimedMessage*>(list_first(message_list))->remaining, 500);
    frame(500);
    EXPECT_EQ(list_count(message_list), 0);
    simtext_add_message("B", 2000, 0, green);
    // One millisecond is left, so the message stays; the next frame overshoots by 249 and must
    // still remove it.
    frame(1999);
    EXPECT_EQ(list_count(message_list), 1);
    frame(250);
    EXPECT_EQ(list_count(message_list), 0);
}

TEST_F(TimedMessages, HudOffDrawsNothingButMessagesAge)
{
    simtext_add_message("A", 1000, 0, green);
    hud_mode = 0;
    EXPECT_TRUE(draw().empty());
    // Nothing was drawn, yet the full duration passes and the message goes.
    frame(1000);
    EXPECT_EQ(list_count(message_list), 0);
    hud_mode = 1;
    simtext_add_message("B", 1000, 0, green);
    EXPECT_FALSE(draw().empty());
}

TEST_F(TimedMessages, BlinkingMessagesShowForTwoAndAHalfSecondsInFour)
{
    simtext_add_message("B", 100000, 1, green);
    simtext_add_message("S", 100000, 0, green);
    // The cycle is 400 ticks, shown while the remainder is below 250: 1649 leaves 49 and shows,
    // 1900 leaves 300 and does not.
    const struct {
        uint32_t ticks;
        bool shown;
    } cases[] = {{0, true}, {249, true}, {250, false}, {399, false}, {400, true}, {1649, true}, {1900, false}};
    for (const auto& c : cases) {
        kit_set_clock(0, 0, c.ticks);
        // The steady message keeps row 0 and the blinking one row 1 whether it shows or not.
        const std::vector<DrawnLine> expected = c.shown ? rows({{"S", 0}, {"B", 1}}, green) : rows({{"S", 0}}, green);
        EXPECT_EQ(draw(), expected) << c.ticks;
    }
}

TEST_F(TimedMessages, PositionsScaleWithTheScreen)
{
    // Ten characters start at (80 - 10) * 4 = 280 on the 640 layout. At 800 by 600 that is (280 *
    // 800 + 320) / 640 = 350 and (30 * 600 + 240) / 480 = 38.
    const struct {
        uint32_t width, height;
        int32_t x, y;
    } cases[] = {{640, 480, 280, 30}, {800, 600, 350, 38}, {320, 240, 140, 15}};
    for (const auto& c : cases) {
        ASSERT_TRUE(reopen_screen(c.width, c.height));
        // Removes the previous case's message, which would otherwise take a second row and add its
        // lines.
        simtext_free_all();
        simtext_add_message("----------", 1000, 0, green);
        const std::vector<DrawnLine> lines = draw();
        // Each dash is a single line, the middle bar, so ten characters give ten lines.
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines.front().x0, c.x) << c.width;
        // The bar lies 3 below the top of the 7-high cell. The 3 is the same at all three sizes:
        // the position scales, the cell does not.
        EXPECT_EQ(lines.front().y0, c.y + 3) << c.width;
    }
}

TEST_F(TimedMessages, ColourIsKeptByReference)
{
    uint8_t colour[4] = {0, 255, 0, 255};
    simtext_add_message("A", 1000, 0, colour);
    // Changed after the message was added, and the draw must show it. A caller's colour therefore
    // has to live as long as its message.
    colour[2] = 200;
    const std::vector<DrawnLine> lines = draw();
    ASSERT_FALSE(lines.empty());
    // The recorder packs byte 0 lowest, so 0, 255, 200, 255 becomes 00, FF, C8, FF from the low
    // end up.
    EXPECT_EQ(lines.front().colour, 0xFFC8FF00u);
}

// Of 60 characters 49 are kept, and the null text adds no entry, so the count stays at 1.
TEST_F(TimedMessages, LongTextsAreCutAndNoTextIsDropped)
{
    simtext_add_message(std::string(60, 'A').c_str(), 1000, 0, green);
    simtext_add_message(nullptr, 1000, 0, green);
    ASSERT_EQ(list_count(message_list), 1);
    EXPECT_EQ(std::string(static_cast<TimedMessage*>(list_first(message_list))->text), std::string(49, 'A'));
}

TEST_F(TimedMessages, FreeAllEndsTheListAndANewMessageStartsAnother)
{
    simtext_add_message("A", 1000, 0, green);
    simtext_free_all();
    EXPECT_EQ(message_list, nullptr);
    // With no list at all, drawing and expiring must both do nothing, and the next message has to
    // create the list again.
    EXPECT_TRUE(draw().empty());
    simtext_expire();
    simtext_add_message("B", 1000, 0, green);
    EXPECT_EQ(list_count(message_list), 1);
}

TEST_F(TimedMessages, FontChoice)
{
    simtext_set_font(1);
    EXPECT_EQ(message_font_kind, SIMFONT_HUD);
    simtext_set_font(0);
    EXPECT_EQ(message_font_kind, SIMFONT_VECTOR);
    simtext_set_font(1);
    // The HUD kind chosen just above does not survive this call: adding a message sets the kind
    // again.
    simtext_add_message("A", 1000, 0, green);
    EXPECT_EQ(message_font_kind, SIMFONT_VECTOR) << "a message finds kind 0 and takes the HUD's";
}
}  // namespace
