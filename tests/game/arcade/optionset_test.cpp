// Option sets: the flag words of "options.dat", read once, and the mode kept in the campaign state.
#include "game/arcade/optionset.h"

#include <gtest/gtest.h>

#include <string>

#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"

namespace {
// Checks how the words of an options file become flag bits, and how the current set and its flags
// are switched, saved and restored. A test writes the file into the fixture's folders and then
// sets a mode, which loads the file when no sets are held yet. The text must therefore be in place
// before the first mode change. Results are read from the globals option_set and option_flags and
// from the campaign state.
class OptionSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameFolders::make_default_layout(folders.program());
        GameFolders::make_folders(folders.program(), {"data/arcade"});
        setpaths_read_ini();
    }
    void write_options(const std::string& text) const
    {
        GameFolders::write(folders.program() / "data/arcade/options.dat", text);
    }
    GameFolders folders;
};

TEST_F(OptionSets, WordsSetTheBitsOfTheSelectedSet)
{
    struct Case {
        std::string text;
        uint16_t arcade;
        uint16_t campaign;
    };
    // A set's name, in either case, sends the words after it to that set: in the first row
    // AUTO_POWER and SHIP_SELECT give FULL_SIM 0x0014, and AUTO_SHIELDS gives ARCADE 0x0002. Words
    // ahead of any set name, unknown or overlong words, and text from # to the line's end add no
    // bits.
    const Case cases[] = {
        {"FULL_SIM AUTO_POWER SHIP_SELECT ARCADE AUTO_SHIELDS", 0x0002, 0x0014},
        {"AUTO_POWER HUD_SELECT arcade wso_select Full_Sim", 0x0080, 0},
        {"# comment ARCADE AUTO_POWER\nARCADE\n  AUTO_DAMAGE_CONTROL WINGMAN_SELECT # AUTO_POWER\n"
         "  ARCADE_RECHARGE ARCADE_TARGETING WEAPON_SELECT UNKNOWN " +
             std::string(300, 'x') + " AUTO_SHIELDS",
         0x0723, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        // Drops the sets held from the previous row; otherwise its flags would be compared with
        // this row's text.
        optionset_tidyup();
        write_options(c.text);
        arcade_set_mode(OPTION_SET_CAMPAIGN);
        EXPECT_EQ(option_set, OPTION_SET_CAMPAIGN);
        EXPECT_EQ(option_flags, c.campaign) << c.text;
        arcade_set_mode(OPTION_SET_ARCADE);
        EXPECT_EQ(option_set, OPTION_SET_ARCADE);
        EXPECT_EQ(option_flags, c.arcade) << c.text;
    }
}

TEST_F(OptionSets, TheFileIsReadOnce)
{
    write_options("FULL_SIM AUTO_POWER");
    arcade_set_mode(OPTION_SET_ARCADE);
    // With the file gone, a second read would stop the game.
    std::filesystem::remove(folders.program() / "data/arcade/options.dat");
    arcade_set_mode(OPTION_SET_CAMPAIGN);
    EXPECT_EQ(option_flags, static_cast<int32_t>(AUTO_POWER));
    EXPECT_EQ(option_set_flags(OPTION_SET_CAMPAIGN), AUTO_POWER);
    arcade_set_mode(2);
    arcade_set_mode(-1);
    EXPECT_EQ(option_set, OPTION_SET_CAMPAIGN) << "another index changes nothing";
    EXPECT_EQ(option_flags, static_cast<int32_t>(AUTO_POWER));
}

TEST_F(OptionSets, TheModeIsSavedAndRestored)
{
    write_options("FULL_SIM SHIP_SELECT");
    arcade_set_mode(OPTION_SET_CAMPAIGN);
    arcade_save_mode();
    EXPECT_EQ(campaign_read_i16(CS_SAVED_OPTION_SET), OPTION_SET_CAMPAIGN);
    EXPECT_EQ(campaign_read_i32(CS_SAVED_OPTION_FLAGS), static_cast<int32_t>(SHIP_SELECT));
    // Changes both set and flags, so the restore has something to undo.
    arcade_set_mode(OPTION_SET_ARCADE);
    arcade_restore_mode();
    EXPECT_EQ(option_set, OPTION_SET_CAMPAIGN);
    EXPECT_EQ(option_flags, static_cast<int32_t>(SHIP_SELECT));
}

TEST_F(OptionSets, AMissingFolderOrFileStops)
{
    std::filesystem::remove_all(folders.program() / "data/arcade");
    // Finding the text at position 0 means the message begins with it; the rest is left open.
    EXPECT_EQ(expect_game_stop([] { arcade_set_mode(0); }).rfind("arcade\\optionset ", 0), 0u);
    GameFolders::make_folders(folders.program(), {"data/arcade"});
    EXPECT_EQ(
        expect_game_stop([] { arcade_set_mode(0); }).rfind("Can't open file options.dat in arcade\\optionset at ", 0),
        0u);
}
}  // namespace
