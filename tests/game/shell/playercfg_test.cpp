// Player configuration "quelm.cfg": written and read back, missing, of another version or damaged, and safe writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "fake_guiport.h"
#include "game/shell/gameopts.h"
#include "game/shell/playercfg.h"
#include "game/utils/campstate.h"
#include "platform/core/vfs.h"

namespace {
namespace fs = std::filesystem;

// Runs config_save and config_load on real files in the program folder's "save" folder and checks
// both the bytes on disk and the global values. A test sets the globals, saves and loads, or
// writes a text of its own and loads that. config_text gives the exact layout, so it serves as the
// expected output of a save and, with one entry spoiled, as damaged input. A load returns 1 when
// the file was applied and 0 when it was missing or refused; a refused file is moved to a
// ".damaged" name and the globals stay as they were.
std::string read_cfg_text(const fs::path& file)
{
    // Binary mode keeps each "\r\n" as it is, so comparisons are byte for byte. A file that cannot
    // be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file as written for the given values (each entry a comment line and a value line).
std::string config_text(const std::string& version, const std::string& quoted_name, const std::string& volume,
                        const std::string& format, const std::string& controls, const std::string& serial)
{
    // The name arrives with its quotes and escapes already in place, which lets a test pass one
    // whose closing quote is absent.
    return "#File version number\r\n" + version + " \r\n#Player default name\r\n" + quoted_name +
           " \r\n#MIDI volume (0->7)\r\n" + volume +
           " \r\n#MIDI format - Windows (0 = FM, 1 = AWE, 2 = Roland/Yamaha, 3 = General MIDI)\r\n" + format +
           " \r\n#Controls (joystick = 0, mouse = 1)\r\n" + controls + " \r\n#Next Game ID\r\n" + serial + " \r\n";
}

// The player's name lives in the campaign state while the other values are plain globals, hence
// the separate reader for it. The port records what is sent to the controller.
class PlayerConfigTest : public testing::Test, public ConfigFolders {
protected:
    PlayerConfigTest() { port.add({"Quelm_wars_controller"}); }
    fs::path config_file() const { return folders.program() / "save" / "quelm.cfg"; }
    void write_config(const std::string& text) const { GameFolders::write(config_file(), text); }
    std::string player_name() const
    {
        char name[CS_PLAYER_NAME_SIZE];
        campaign_read_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, name);
        return name;
    }
    // Every value at its default and no format sent.
    void expect_defaults() const
    {
        // A load that fails halfway must not leave some values applied, so all of them are checked
        // together, and the MIDI format by the absence of its message.
        EXPECT_EQ(player_name(), "");
        EXPECT_EQ(music_volume, 4);
        EXPECT_EQ(control_device, CONTROL_JOYSTICK);
        EXPECT_EQ(game_serial, 1);
        EXPECT_FALSE(port.was_sent("Quelm_wars_controller", "set_midi_format"));
    }

    FakeGuiPort port;
};

TEST_F(PlayerConfigTest, TheConfigurationIsWrittenAndReadBack)
{
    // The name holds quotes and a backslash, which the file has to escape: Ann "Q" \x is stored as
    // "Ann \"Q\" \\x" and must come back unchanged.
    campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "Ann \"Q\" \\x");
    music_volume = 6;
    midi_format = 2;
    control_device = CONTROL_MOUSE;
    game_serial = 77;
    ASSERT_EQ(config_save(), 1);
    EXPECT_EQ(read_cfg_text(config_file()), config_text("4", "\"Ann \\\"Q\\\" \\\\x\"", "6", "2", "1", "77"));
    EXPECT_FALSE(fs::exists(folders.program() / "save" / "quelm.cfg.tmp"));

    // The name and the settings are cleared first, so the values checked after the load can only
    // have come from the file.
    campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "");
    playercfg_reset();
    ASSERT_EQ(config_load(), 1);
    EXPECT_EQ(player_name(), "Ann \"Q\" \\x");
    EXPECT_EQ(music_volume, 6);
    EXPECT_EQ(control_device, CONTROL_MOUSE);
    EXPECT_EQ(game_serial, 77);
    // The format goes to the controller, which switches the music over to it.
    EXPECT_EQ(port.calls_to("Quelm_wars_controller"),
              (std::vector<FakeGuiCall>{{"send2", "Quelm_wars_controller", "set_midi_format", 2}}));
    // Loading does not set the global itself: the 2 from the file travels in the message, and the
    // fake port does not act on it.
    EXPECT_EQ(midi_format, 0);
}

// The entry is read as a flag and not range-checked like the volume: 5 is accepted and gives the
// mouse, where a volume of 8 refuses the whole file.
TEST_F(PlayerConfigTest, AnyNonzeroControlsEntryMeansTheMouse)
{
    for (const auto& [entry, device] : {std::pair{"0", CONTROL_JOYSTICK}, {"1", CONTROL_MOUSE}, {"5", CONTROL_MOUSE}}) {
        write_config(config_text("4", "\"P\"", "4", "0", entry, "3"));
        control_device = 0;
        ASSERT_EQ(config_load(), 1) << entry;
        EXPECT_EQ(control_device, device) << entry;
    }
    // The global outlives the test, so the last case's mouse is taken back.
    control_device = CONTROL_JOYSTICK;
}

TEST_F(PlayerConfigTest, AMissingFileAppliesNothing)
{
    EXPECT_EQ(config_load(), 0);
    expect_defaults();
    EXPECT_TRUE(fs::is_directory(folders.program() / "save"));
}

TEST_F(PlayerConfigTest, OtherVersionsAndDamagedFilesApplyNothingAndAreKeptAsideWithALine)
{
    // Each row spoils one thing, and the reason must name the first entry that fails. Volume runs
    // from 0 to 7, so 8 and -1 are refused; format ends at 3, so 4 is; the serial starts at 1, so
    // 0 is. The long name has 24 characters, 25 with its terminator, and is refused instead of
    // being cut. A file ending after its version fails at the name, not as "cut short".
    const struct {
        std::string bytes;
        const char* why;
    } files[] = {
        {config_text("3", "\"Old\"", "6", "1", "1", "9"), "another version"},
        {config_text("4", "\"Cut", "6", "1", "1", "9"), "the player's name cannot be read"},
        {config_text("4", "\"A name of twenty-five ch\"", "6", "1", "1", "9"), "the player's name cannot be read"},
        {config_text("4", "\"Loud\"", "8", "1", "1", "9"), "a value out of range"},
        {config_text("4", "\"Loud\"", "-1", "1", "1", "9"), "a value out of range"},
        {config_text("4", "\"Odd\"", "6", "4", "1", "9"), "a value out of range"},
        {config_text("4", "\"Zero\"", "6", "1", "1", "0"), "a value out of range"},
        {config_text("4", "\"Short\"", "6", "1", "1", ""), "cut short"},
        {"#File version number\r\n4 \r\n", "the player's name cannot be read"},
        {"", "no version number"},
        {"garbage", "no version number"},
    };
    const fs::path aside = folders.program() / "save" / "quelm.cfg.damaged";
    for (const auto& file : files) {
        SCOPED_TRACE(file.bytes);
        fs::remove(aside);  // each case keeps the first copy; a copy kept before is the test below
        write_config(file.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(config_load(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the message begins with the reason.
        EXPECT_EQ(said.rfind(std::string("drov: quelm.cfg: ") + file.why, 0), 0u) << said;
        EXPECT_NE(said.find("kept as quelm.cfg.damaged"), std::string::npos) << said;
        expect_defaults();
        // The file is kept whole under its other name, so the configuration written at exit does not
        // overwrite what the player had.
        EXPECT_FALSE(fs::exists(config_file()));
        EXPECT_EQ(read_cfg_text(aside), file.bytes);
        // The save creates a new quelm.cfg, and the second look at the copy shows that it did not
        // touch the player's old file.
        ASSERT_EQ(config_save(), 1);
        EXPECT_EQ(read_cfg_text(aside), file.bytes);
    }
}

// A file damaged again is kept under the next number: no copy kept before is lost.
TEST_F(PlayerConfigTest, EachDamagedCopyIsKeptUnderItsOwnNumber)
{
    const fs::path save = folders.program() / "save";
    const std::string damage[] = {"garbage 1", "garbage 2", "garbage 3"};
    const char* const kept[] = {"quelm.cfg.damaged", "quelm.cfg.damaged.2", "quelm.cfg.damaged.3"};
    for (size_t k = 0; k < std::size(damage); ++k) {
        write_config(damage[k]);
        testing::internal::CaptureStderr();
        EXPECT_EQ(config_load(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        // The newline belongs to the search: without it "quelm.cfg.damaged" would also be found in
        // a line naming "quelm.cfg.damaged.2".
        EXPECT_NE(said.find(std::string("kept as ") + kept[k] + "\n"), std::string::npos) << said;
    }
    // Checked after all three loads, so a later copy that replaced an earlier one would be
    // noticed.
    for (size_t k = 0; k < std::size(damage); ++k)
        EXPECT_EQ(read_cfg_text(save / kept[k]), damage[k]) << kept[k];
}

// Past the 99th copy the numbers go on: a copy damaged after .damaged.99 never replaces an earlier one.
TEST_F(PlayerConfigTest, CopiesPastTheNinetyNinthKeepTheirOwnNumbers)
{
    // The first copy has no number, so it and numbers 2 to 99 make 99 files, and the next free
    // name is number 100. The second round shows that counting goes on to 101.
    const fs::path save = folders.program() / "save";
    GameFolders::write(save / "quelm.cfg.damaged", "copy 1");
    for (int n = 2; n <= 99; ++n)
        GameFolders::write(save / ("quelm.cfg.damaged." + std::to_string(n)), "copy " + std::to_string(n));
    for (const int n : {100, 101}) {
        const std::string damage = "garbage " + std::to_string(n);
        write_config(damage);
        testing::internal::CaptureStderr();
        EXPECT_EQ(config_load(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string kept = "quelm.cfg.damaged." + std::to_string(n);
        EXPECT_NE(said.find("kept as " + kept + "\n"), std::string::npos) << said;
        EXPECT_EQ(read_cfg_text(save / kept), damage);
    }
    EXPECT_EQ(read_cfg_text(save / "quelm.cfg.damaged"), "copy 1");
    for (int n = 2; n <= 99; ++n)
        EXPECT_EQ(read_cfg_text(save / ("quelm.cfg.damaged." + std::to_string(n))), "copy " + std::to_string(n)) << n;
}

// Failing the write and failing the rename are both tried: each time the save returns 0, the file
// still holds serial 12 and not 13, and no temporary file remains.
TEST_F(PlayerConfigTest, AFailedWriteLeavesThePreviousFile)
{
    game_serial = 12;
    ASSERT_EQ(config_save(), 1);
    const std::string first = read_cfg_text(config_file());
    game_serial = 13;
    for (const unsigned failure : {VFS_FAIL_WRITES, VFS_FAIL_RENAMES}) {
        vfs_set_failures_for_tests(failure);
        EXPECT_EQ(config_save(), 0);
        // Switched off before anything else is checked. The checks around it are EXPECTs, which do
        // not leave the test; an ASSERT before this line could leave the failures switched on.
        vfs_set_failures_for_tests(VFS_FAIL_NONE);
        EXPECT_EQ(read_cfg_text(config_file()), first);
        EXPECT_FALSE(fs::exists(folders.program() / "save" / "quelm.cfg.tmp"));
    }
}
}  // namespace
