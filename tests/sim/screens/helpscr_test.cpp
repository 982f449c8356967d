/*
 * Checks the key help page from its text files to its scrolled rows. Small fixture files for
 * commands, key names and key bindings go into the test's temporary folder, help_load joins them
 * into lines, and the tests compare those lines or the message of a missing file. The command
 * parser and the column layout are also tried alone with tables of cases. The last test goes
 * through entering, scrolling, leaving and entering again, because the scroll position outlives
 * the visit while the lines do not.
 */
#include "sim/screens/helpscr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game_folders.h"
#include "kit/simkit.h"
#include "sim/text/simfont.h"

namespace {
namespace fs = std::filesystem;

// Fixture files written as the game's own are: CR LF line ends.
constexpr const char* commands =
    "# The flight's commands\r\n"
    "TOPIC \"FLIGHT\"\r\n"
    "ITEM fire \"Fire\"\r\n"
    "ITEM eject \"Eject\"\r\n"
    "ITEM turbo \"Turbo\"\r\n"
    "TOPIC \"VIEWS\"\r\n"
    "TOPIC \"TARGETS\"\r\n"
    "ITEM target_enemy \"Nearest enemy\"\r\n";
// F10 stands before F1, so a lookup that compared only the beginning would call F1 "Function 10".
// Keys missing here, such as E and Q, appear under their own names.
constexpr const char* buttons =
    "ITEM \"F10\" \"Function 10\"\r\n"
    "ITEM \"F1\" \"Function 1\"\r\n"
    "ITEM \"Control\" \"Ctrl\"\r\n"
    "ITEM \"Shift\" \"Shft\"\r\n"
    "ITEM \"Space\" \"Space bar\"\r\n";
// The codes behind the key are its modifiers: U none, S shift, C control, SC both. Fire has four
// bindings and the page shows three, so the one on X is dropped. CS is not a known code, so Eject
// shows just E.
constexpr const char* game_map =
    "# the game's map\r\n"
    "BUTTON fire NORMAL Space U U\r\n"
    "BUTTON fire NORMAL F1 S S\r\n"
    "BUTTON fire NORMAL F10 C C\r\n"
    "BUTTON fire NORMAL X SC SC\r\n"
    "BUTTON eject NORMAL E CS CS\r\n"
    "ANALOG Yaw JOYAXIS JoyAxis0\r\n";
// Binds fire alone, which shows whether this map replaces the game's or is added to it.
constexpr const char* player_map = "BUTTON fire NORMAL Q U U\r\n";

class HelpScreen : public SimTest {
protected:
    // Binary mode keeps the CR LF ends exactly as written on every platform. The folders are made
    // first, since opening a file does not create them.
    void write(const fs::path& file, const std::string& text) const
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    fs::path language() const { return temp / "data" / "language" / "english"; }
    // Overwrites all three files, so it also brings back one that a test has removed.
    void write_fixtures() const
    {
        write(language() / "commands.dat", commands);
        write(language() / "buttons.dat", buttons);
        write(temp / "data" / "io_maps" / "sim.iom", game_map);
    }
};

TEST_F(HelpScreen, LinesFromTheCommandsAndTheGamesMap)
{
    write_fixtures();
    help_load();
    const std::vector<std::string> expected = {"FLIGHT",
                                               " ",
                                               "Fire : Space bar",
                                               "Fire : Shft Function 1",
                                               "Fire : Ctrl Function 10",
                                               "Eject : E",
                                               "Turbo :",
                                               " ",
                                               "VIEWS",
                                               " ",
                                               " ",
                                               "TARGETS",
                                               " ",
                                               "Nearest enemy :"};
    EXPECT_EQ(help_lines(), expected)
        << "three keys at most; a modifier code it does not know shows the key alone; topics in a row";
}

TEST_F(HelpScreen, ThePlayersOwnMapWhenItExists)
{
    write_fixtures();
    write(temp / "save" / "player.iom", player_map);
    help_load();
    ASSERT_GE(help_lines().size(), 3u);
    // Eject has a key in the game's map but none here, so the player's map stands in its place and
    // nothing is merged.
    EXPECT_EQ(help_lines()[2], "Fire : Q");
    EXPECT_EQ(help_lines()[3], "Eject :");
}

TEST_F(HelpScreen, ModifiersShowControlThenShiftThenTheKey)
{
    write_fixtures();
    // The code has shift first, yet the page writes Ctrl before Shft, so the order is the page's
    // own.
    write(temp / "data" / "io_maps" / "sim.iom", "BUTTON fire NORMAL Space SC SC\r\n");
    help_load();
    EXPECT_EQ(help_lines()[2], "Fire : Ctrl Shft Space bar");
}

TEST_F(HelpScreen, EachMissingFileStopsWithItsMessage)
{
    const struct {
        const char* missing;
        const char* message;
    } cases[] = {
        {"buttons.dat", "helpscr.cpp 259\nbuttons.dat: missing from the language folder, or it cannot be read"},
        {"commands.dat", "Can't open file commands.dat in helpscr.cpp at 362"},
        {"sim.iom", "Can't open file sim.iom in helpscr.cpp at 126"},
    };
    for (const auto& c : cases) {
        // Each round removes one file, so all are written anew to have only this round's file
        // missing.
        write_fixtures();
        // The key map lives in another folder than the two language files.
        const fs::path missing =
            std::string(c.missing) == "sim.iom" ? temp / "data" / "io_maps" / c.missing : language() / c.missing;
        fs::remove(missing);
        EXPECT_EQ(expect_game_stop([] { help_load(); }), c.message) << c.missing;
    }
}

// ITEM and ANALOGITEM lines are both commands, and long words do not end the reading.
TEST_F(HelpScreen, AnalogCommandsAreListedLikeTheOthers)
{
    write_fixtures();
    // Replaces only the commands; key names and bindings stay those of the fixtures. The unknown
    // word in the last row is passed over and the ITEM behind it on the same line is still read.
    write(language() / "commands.dat",
          "TOPIC \"FLIGHT\"\r\n"
          "ANALOGITEM Yaw \"Turn\"\r\n"
          "ITEM fire \"Fire\"\r\n"
          "COMMENTWORD ITEM eject \"Eject\"\r\n");
    help_load();
    const std::vector<std::string> expected = {
        "FLIGHT",   " ", "Turn : JoyAxis0", "Fire : Space bar", "Fire : Shft Function 1", "Fire : Ctrl Function 10",
        "Eject : E"};
    EXPECT_EQ(help_lines(), expected);
}

TEST(HelpCommandList, RecordsInFileOrder)
{
    struct Case {
        std::string text;
        std::vector<std::string> read;  // "topic heading" or "action name"
    };
    // Headings are cut to 24 characters and command names to 39. A # hides the rest of its line,
    // while an unknown word hides only itself. A missing or unclosed quote ends the reading but
    // keeps the records before it, so c is not reached in the fourth case.
    const Case cases[] = {
        {"ITEM a \"A\" ANALOGITEM b \"B\" ITEM c \"C\"", {"a A", "b B", "c C"}},
        {"TOPIC \"" + std::string(30, 'h') + "\" ITEM a \"" + std::string(50, 'n') + "\"",
         {"topic " + std::string(24, 'h'), "a " + std::string(39, 'n')}},
        {"# a comment ITEM x \"X\"\nITEM a \"A\" OTHER ITEM b \"B\"", {"a A", "b B"}},
        {"ITEM a \"A\" ITEM b B ITEM c \"C\"", {"a A"}},  // a name without quotes ends the reading
        {"ITEM a \"A\" TOPIC \"never closed", {"a A"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> read;
        for (const HelpCommandEntry& entry : help_parse_commands(c.text))
            read.push_back((entry.topic ? std::string("topic") : entry.action) + " " + entry.name);
        EXPECT_EQ(read, c.read) << c.text;
    }
}

TEST_F(HelpScreen, LayoutAndFurthestScroll)
{
    // The numbers follow from a page of 540 by 400. For 100 lines of height 12 and width 200: 540
    // / 200 gives 2 columns, 400 / 12 gives 33 rows, 100 / 2 + 1 gives 51 lines a column, and 51 -
    // 33 leaves a scroll of 18. The scroll does not go below 0, there is at least one column, and
    // a width or height of 0 counts as 1.
    const struct {
        int32_t lines, line_height, width;
        int32_t columns, rows, per_column, max_scroll;
    } cases[] = {
        {100, 10, 200, 2, 40, 51, 11},  // rows x height = 400: the last row still comes into view
        {100, 12, 200, 2, 33, 51, 18}, {30, 12, 200, 2, 33, 16, 0},  // fewer lines than a page holds
        {10, 12, 0, 540, 33, 1, 0},                                  // no command: a column of a pixel
        {10, 12, 700, 1, 33, 11, 0},                                 // a text wider than the page: one column
        {200, 0, 100, 5, 400, 41, 0},
    };
    for (const auto& c : cases) {
        const HelpLayout l = help_layout(c.lines, c.line_height, c.width);
        EXPECT_EQ(l.columns, c.columns) << c.lines << " " << c.line_height << " " << c.width;
        EXPECT_EQ(l.rows, c.rows) << c.lines << " " << c.line_height << " " << c.width;
        EXPECT_EQ(l.per_column, c.per_column) << c.lines << " " << c.line_height << " " << c.width;
        EXPECT_EQ(l.max_scroll, c.max_scroll) << c.lines << " " << c.line_height << " " << c.width;
    }
}

TEST_F(HelpScreen, ScrollingShowsEveryRowAndIsKeptBetweenVisits)
{
    // Enough commands for one long column.
    std::string many = "TOPIC \"MANY\"\r\n";
    // The names are longer than the 39 characters kept, which makes the lines wide and the columns
    // few, so that the page has to scroll.
    for (int i = 0; i < 150; ++i)
        many += "ITEM fire" + std::to_string(i) + " \"Command " + std::to_string(i) +
                " with a name as long as the page allows it\"\r\n";
    write(language() / "commands.dat", many);
    help_screen_enter(0);
    const HelpLayout& layout = help_current_layout();
    ASSERT_GT(layout.max_scroll, 0);
    // Collects the heights of the first column only, which starts at x 100. It asks for the
    // visible lines anew on each call and so follows the scroll.
    const auto rows_shown = [&] {
        std::vector<int32_t> ys;
        for (const HelpPlacedLine& line : help_visible_lines())
            if (line.x == 100)
                ys.push_back(line.y);
        return ys;
    };
    EXPECT_EQ(rows_shown().front(), 40);
    // The codes are 0 for a row up, 1 for a row down, 2 for the end and 3 for the top.
    help_scroll(0);
    EXPECT_EQ(help_scroll_position, 0) << "the top does not scroll up";
    help_scroll(2);
    EXPECT_EQ(help_scroll_position, layout.max_scroll);
    help_scroll(1);
    EXPECT_EQ(help_scroll_position, layout.max_scroll) << "the end does not scroll down";
    bool last_shown = false;
    for (const HelpPlacedLine& line : help_visible_lines())
        last_shown = last_shown || line.text == help_lines().back();
    EXPECT_TRUE(last_shown) << "the last line is in view at the furthest scroll";
    // The page runs from y 40 up to but not including 440, and no row may start outside it even at
    // the furthest scroll.
    for (const int32_t y : rows_shown()) {
        EXPECT_GE(y, 40);
        EXPECT_LT(y, 440);
    }
    // From the end back to the top and two rows down, which leaves position 2 for the next visit.
    help_scroll(3);
    help_scroll(1);
    help_scroll(1);
    help_screen_frame();
    help_screen_leave();
    // Leaving drops the lines, so entering again has to load them before the kept position can be
    // used.
    EXPECT_TRUE(help_lines().empty());
    help_screen_enter(0);
    EXPECT_EQ(help_scroll_position, 2) << "the page opens where it was left";
    help_screen_leave();
}
}  // namespace
