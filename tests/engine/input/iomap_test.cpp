// Input map files: line forms and their fatal messages, key names, shift words, binding, unloading and reloading.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/iomap.h"
#include "engine/input/vanalog.h"
#include "engine/input/vbutton.h"
#include "engine/files/fileio_fixture.h"
#include "engine/input/input_fixture.h"

namespace {
// Checks how the text of a map file turns into live bindings. Each test writes a map into a
// temporary folder, loads it, attaches callbacks or variables to its actions by name, then feeds
// in button and channel states and compares the log or the variable. Loading only supplies the
// entries: an action reacts once map_button or map_analog has attached something, and goes silent
// when its map is unloaded or the devices are tidied up. Two tables cover the fatal messages and
// the key names.
class InputMaps : public InputTest {
protected:
    // The base set-up comes first because it prepares memory and symbols. start_devices has to run
    // before a test calls load: without it map_load returns 1 and leaves the text unread, so bad
    // lines would go unnoticed.
    void SetUp() override
    {
        InputTest::SetUp();
        vfs_set_default_binary(0);
        temp = make_temp_dir();
        path = fileio_define_path(windows_folder(temp).c_str(), nullptr);
        start_devices();
    }
    // The base class goes first here too: it tidies up the devices, and with them the maps a test
    // left loaded, before the path and the folder they were read from go away.
    void TearDown() override
    {
        InputTest::TearDown();
        fileio_free_path(path);
        std::filesystem::remove_all(temp);
    }
    // Writes the map file and loads it.
    int load(const std::string& name, const std::string& text)
    {
        write_host_file(temp / name, text);
        // 1 means loaded and 0 that there is no such file; text that is not understood does not
        // return at all but stops the program.
        return map_load(path, name.c_str());
    }
    // Because bad text stops the program, the load runs inside expect_exit. The result is compared
    // with the whole message, file name included, which is why every bad map is called bad.iom.
    std::string load_fails(const std::string& text)
    {
        return expect_exit([&] { load("bad.iom", text); });
    }
    std::filesystem::path temp;
    fileio_path* path = nullptr;
};

// The text is a whole file, not just one line: where it lacks the closing newline, the file ends
// in the middle of an entry.
struct BadLine {
    const char* name;
    const char* text;
    const char* message;
};

// For button names, "Unable to read" covers a word that is missing or too long, and "Unrecognised"
// one that was read but names no button. AVeryLongKeyName1, with 17 characters, already fails in
// reading; Spacebar is read and then not found. Shift words work alike: the four letters of SCAS
// cannot be read, while X is read and then cannot be parsed.
const BadLine bad_lines[] = {
    {"keyword", "PRESS fire NORMAL Space U U\n", "Unrecognised keyword in map file bad.iom"},
    {"long_keyword_is_no_silent_end", "BUTTON fire NORMAL A U U\nBUTTONSANDMORE x NORMAL B U U\n",
     "Unrecognised keyword in map file bad.iom"},
    {"symbol", "BUTTON 12 NORMAL Space U U\n", "Unable to read symbol in map file bad.iom"},
    {"type_missing", "BUTTON fire", "Unable to read type in map file bad.iom"},
    {"button_type", "BUTTON fire TOGGLE Space U U\n", "Unrecognised button type in map file bad.iom"},
    {"button_name_missing", "BUTTON fire NORMAL", "Unable to read button ID in map file bad.iom"},
    {"button_name_too_long", "BUTTON fire NORMAL AVeryLongKeyName1 U U\n",
     "Unable to read button ID in map file bad.iom"},
    {"button_name", "BUTTON fire NORMAL Spacebar U U\n", "Unrecognised button ID in map file bad.iom"},
    {"btn_not_hex", "BUTTON fire NORMAL BTN_zz U U\n", "Unrecognised button ID in map file bad.iom"},
    {"btn_lower_case_prefix", "BUTTON fire NORMAL btn_e2 U U\n", "Unrecognised button ID in map file bad.iom"},
    // These two messages name the file with an "s" too many: the line under them names it rightly.
    {"mask_lower_u", "BUTTON fire NORMAL Space u U\n",
     "Unable to parse shift mask in map file bad.ioms\nbad.iom: a shift mask that is not made of S, C and A, or U "
     "alone"},
    {"mask_letter", "BUTTON fire NORMAL Space X U\n",
     "Unable to parse shift mask in map file bad.ioms\nbad.iom: a shift mask that is not made of S, C and A, or U "
     "alone"},
    {"mask_four_letters", "BUTTON fire NORMAL Space SCAS U\n", "Unable to read shift mask in map file bad.iom"},
    {"state_missing", "BUTTON fire NORMAL Space S", "Unable to read shift state in map file bad.iom"},
    {"state_letter", "BUTTON fire NORMAL Space S Q\n",
     "Unable to parse shift state in map file bad.ioms\nbad.iom: a shift state that is not made of S, C and A, or U "
     "alone"},
    {"analog_type", "ANALOG pitch JOYSLIDER JoyAxis0\n", "Unrecognised analog type in map file bad.iom"},
    {"analog_name_missing", "ANALOG pitch JOYAXIS", "Unable to read analog ID in map file bad.iom"},
    {"analog_name", "ANALOG pitch JOYAXIS JoyAxis12\n", "Unrecognised analog ID in map file bad.iom"},
    {"pov_name_missing", "ANALOG look JOYPOV", "Unable to read POV ID in map file bad.iom"},
    {"pov_name", "ANALOG look JOYPOV JoyPOV4\n", "Unrecognised POV ID in map file bad.iom"},
    {"calibration_type", "CALIBR pitch JOYPOV JoyPOV0 1 2 3 4\n", "Unrecognised calibration type in map file bad.iom"},
    {"calibration_name_missing", "CALIBR pitch JOYAXIS", "Unable to calibration device ID in map file bad.iom"},
    {"calibration_name", "CALIBR pitch JOYAXIS Stick 1 2 3 4\n",
     "Unrecognised calibration device ID in map file bad.iom"},
    {"calibration_numbers", "CALIBR pitch JOYAXIS JoyAxis1 1 2 three 4\n",
     "Unable to read calibration information in map file bad.iom"},
};

class MapFileErrors : public InputMaps, public testing::WithParamInterface<BadLine> {};

TEST_P(MapFileErrors, StopWithTheMessage) { EXPECT_EQ(load_fails(GetParam().text), GetParam().message); }

// googletest appends the case's name to the test's name, so the names in the table must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, MapFileErrors, testing::ValuesIn(bad_lines),
                         [](const testing::TestParamInfo<BadLine>& info) { return info.param.name; });

// A button of -1 means that the name stands for no button.
struct KeyNameCase {
    const char* name;
    int button;
};

// Joystick buttons count from 266, and each stick starts 8 after the one before. Joy1Btn0 is 266 +
// 8 = 274, the same number as Joy0Btn8, and Joy3Btn11 is 266 + 24 + 11 = 301. BTN_ takes exactly
// two hexadecimal digits: BTN_e2 is 14 * 16 + 2 = 226, while BTN_e and BTN_e2f give -1.
const KeyNameCase key_name_cases[] = {
    {"Space", 32},     {"space", 32},     {"7", 55},         {"q", 81},         {"CapsTgl", 256},   {"Return", 261},
    {"PadEnter", 262}, {"LApps", 263},    {"RApps", 93},     {"KeyPad5", 12},   {"PadMinus", 109},  {"F24", 135},
    {"LShift", 160},   {"ralt", 165},     {"Quote", 192},    {"Hash", 222},     {"BQuote", 223},    {"OemClr", 254},
    {"MMouse", 4},     {"Joy0Btn0", 266}, {"Joy0Btn8", 274}, {"Joy1Btn0", 274}, {"Joy3Btn11", 301}, {"BTN_e2", 226},
    {"BTN_0A", 10},    {"BTN_zz", -1},    {"BTN_e", -1},     {"BTN_e2f", -1},   {"Joy4Btn0", -1},   {"", -1},
};

TEST(MapKeyNames, Table)
{
    for (const KeyNameCase& c : key_name_cases)
        EXPECT_EQ(map_button_number(c.name), c.button) << c.name;
}

// The first shift word, the mask, says which modifiers count; the second, the state, says which of
// those must be down. Here only Shift counts, so Control, held from the start, does not prevent
// f1. The action matches as well, although the map writes it in lower case and the call in
// capitals.
TEST_F(InputMaps, LowerCaseLineBindsSpaceWithShiftDown)
{
    ASSERT_EQ(load("keys.iom", "button fire normal space s S\n"), 1);
    map_button(VBUTTON_BOTH, "FIRE", log_callback, 'f');
    vbutton_set_state(VK_CONTROL, 1);
    vbutton_set_state(VK_SHIFT, 1);
    vbutton_set_state(' ', 1);
    vbutton_set_state(VK_MENU, 1);  // Alt does not matter
    vbutton_set_state(' ', 0);
    EXPECT_EQ(input_log(), "f1 f0");
}

// The game's sample map of the strategy screens (data/game): Escape and Enter reach the exit pop-up's
// actions, and Alt+X, but not X alone, quits.
TEST_F(InputMaps, SampleStrategyMapBindsTheFrontEndKeys)
{
    // This map lies in the source tree, so the test needs a path of its own beside the fixture's,
    // and frees it after unloading the map.
    fileio_path* const sample =
        fileio_define_path(windows_folder(source_path("data/game/data/io_maps")).c_str(), nullptr);
    ASSERT_EQ(map_load(sample, "strategy.iom"), 1);
    map_button(VBUTTON_PRESS, "exit_key_pressed", log_callback, 'e');
    map_button(VBUTTON_PRESS, "enter_key_pressed", log_callback, 'n');
    map_button(VBUTTON_PRESS, "exit_game", log_callback, 'x');
    map_button(VBUTTON_PRESS, "grab_frame", log_callback, 'g');
    // Without Alt the X press adds nothing, so this loop logs only e1 and n1; the same press under
    // Alt below adds x1.
    for (const WPARAM key : {VK_ESCAPE, VK_RETURN, static_cast<WPARAM>('X')}) {
        vbutton_set_state(static_cast<int>(key), 1);
        vbutton_set_state(static_cast<int>(key), 0);
    }
    vbutton_set_state(VK_MENU, 1);
    vbutton_set_state('X', 1);
    vbutton_set_state('X', 0);
    vbutton_set_state(VK_MENU, 0);
    EXPECT_EQ(input_log(), "e1 n1 x1");
    map_unload("strategy.iom");
    fileio_free_path(sample);
}

TEST_F(InputMaps, StateUBindsWithShiftUp)
{
    // Mask S with state U asks for Shift to be up: the first press, made under Shift, is ignored,
    // and only the second one counts.
    ASSERT_EQ(load("keys.iom", "BUTTON fire NORMAL Space S U\n"), 1);
    map_button(VBUTTON_PRESS, "fire", log_callback, 'f');
    vbutton_set_state(VK_SHIFT, 1);
    vbutton_set_state(' ', 1);
    vbutton_set_state(' ', 0);
    vbutton_set_state(VK_SHIFT, 0);
    vbutton_set_state(' ', 1);
    EXPECT_EQ(input_log(), "f1");
}

TEST_F(InputMaps, ShiftWordsCombine)
{
    // SCA is all three modifiers; a letter given twice is still one modifier.
    ASSERT_EQ(load("keys.iom", "BUTTON all NORMAL A acs SCA\nBUTTON twice NORMAL B SS S\n"), 1);
    map_button(VBUTTON_PRESS, "all", log_callback, 'a');
    map_button(VBUTTON_PRESS, "twice", log_callback, 't');
    vbutton_set_state(VK_SHIFT, 1);
    vbutton_set_state('B', 1);
    // A goes down while only Shift is held, so nothing fires yet. a1 comes when Alt completes the
    // three modifiers: a modifier change can fire a binding whose button is already down.
    vbutton_set_state('A', 1);
    vbutton_set_state(VK_CONTROL, 1);
    vbutton_set_state(VK_MENU, 1);
    EXPECT_EQ(input_log(), "t1 a1");
}

TEST_F(InputMaps, TwoMapsBindBothAndEitherUnloadUnbindsBoth)
{
    // Each round unloads one map and keeps the other. The log stays at "f1 f1" afterwards, so
    // unloading either map silences the action's keys from both.
    for (const char* unloaded : {"one.iom", "two.iom"}) {
        input_log().clear();
        ASSERT_EQ(load("one.iom", "BUTTON fire NORMAL A U U\n"), 1);
        ASSERT_EQ(load("two.iom", "BUTTON fire NORMAL B U U\n"), 1);
        map_button(VBUTTON_PRESS, "fire", log_callback, 'f');
        map_button(VBUTTON_PRESS, "fire", log_callback, 'g');  // entries already bound are left
        vbutton_set_state('A', 1);
        vbutton_set_state('B', 1);
        vbutton_set_state('A', 0);
        vbutton_set_state('B', 0);
        EXPECT_EQ(input_log(), "f1 f1");
        map_unload(unloaded);
        vbutton_set_state('A', 1);
        vbutton_set_state('B', 1);
        vbutton_set_state('A', 0);
        vbutton_set_state('B', 0);
        EXPECT_EQ(input_log(), "f1 f1") << unloaded;
        // One of the two is already gone and its second unload is ignored; the next round then
        // starts with no map loaded.
        map_unload("one.iom");
        map_unload("two.iom");
    }
}

// The key a map binds to an action is named as the key-name table names it: the first name of its
// button, from the most recently loaded map, and only a binding without modifiers.
TEST_F(InputMaps, TheKeyOfAnActionByItsName)
{
    // The buffer starts with text so that the empty string after a failed call shows it was
    // cleared.
    char name[16] = "untouched";
    EXPECT_EQ(map_action_key_name("gate_out", name, sizeof name), 0);
    EXPECT_STREQ(name, "") << "no map loaded";
    ASSERT_EQ(load("flight.iom",
                   "BUTTON gate_out NORMAL J U U\nBUTTON eject NORMAL E C C\nBUTTON max_speed NORMAL BSpace U U\n"),
              1);
    EXPECT_EQ(map_action_key_name("gate_out", name, sizeof name), 1);
    EXPECT_STREQ(name, "J");
    EXPECT_EQ(map_action_key_name("max_speed", name, sizeof name), 1);
    EXPECT_STREQ(name, "BackSpace") << "the table's first name for the button";
    EXPECT_EQ(map_action_key_name("eject", name, sizeof name), 0) << "Ctrl+E is no plain key";
    EXPECT_EQ(map_action_key_name("fire", name, sizeof name), 0);
    ASSERT_EQ(load("player.iom", "BUTTON gate_out NORMAL G U U\n"), 1);
    EXPECT_EQ(map_action_key_name("gate_out", name, sizeof name), 1);
    EXPECT_STREQ(name, "G") << "the map loaded last";
    // Two characters and the terminator fit, so BackSpace becomes "Ba" and the call still returns
    // 1. The action is found in flight.iom, although the map loaded last does not have it.
    char small[3];
    EXPECT_EQ(map_action_key_name("max_speed", small, sizeof small), 1);
    EXPECT_STREQ(small, "Ba") << "cut to the buffer";
    map_unload("player.iom");
    map_unload("flight.iom");
    EXPECT_EQ(map_action_key_name("gate_out", name, sizeof name), 0);
}

TEST_F(InputMaps, RoundTripLoadBindUnloadReload)
{
    const std::string text =
        "# flight keys\nBUTTON fire NORMAL Joy0Btn0 U U\nBUTTON fire NORMAL LCtrl U U\n"
        "ANALOG pitch JOYAXIS JoyAxis1\nANALOG look JOYPOV JoyPOV0\nCALIBR pitch JOYAXIS JoyAxis1 0 32768 65535 10\n";
    for (int round = 0; round < 2; ++round) {
        input_log().clear();
        ASSERT_EQ(load("flight.iom", text), 1);
        int32_t pitch = 5;
        map_button(VBUTTON_BOTH, "fire", log_callback, 'f');
        map_analog("pitch", &pitch);
        // The first round ends by setting channel 1 to 77. A channel keeps its value while no map
        // is loaded, so the second round's variable starts with it.
        EXPECT_EQ(pitch, round == 0 ? 0 : 77);  // the channel's value at once
        // 162 is the button of LCtrl, the second of the two entries that bind fire.
        vbutton_set_state(162, 1);
        vanalog_set(1, -300);
        EXPECT_EQ(pitch, -300);
        // After this the release of the button and the 77 must reach nothing. pitch lives only for
        // one round, so its binding has to be gone before the round ends.
        map_unload("FLIGHT.IOM");  // names compare without regard to case
        vbutton_set_state(162, 0);
        vanalog_set(1, 77);
        EXPECT_EQ(pitch, -300);
        EXPECT_EQ(input_log(), "f1");
    }
}

TEST_F(InputMaps, UnloadingLeavesNoAnalogBindingLive)
{
    ASSERT_EQ(load("old.iom", "ANALOG pitch JOYAXIS JoyAxis0\n"), 1);
    int32_t pitch = 0;
    map_analog("pitch", &pitch);
    ASSERT_EQ(load("new.iom", "ANALOG pitch JOYAXIS JoyAxis1\n"), 1);  // now the first entry of pitch
    // The binding to channel 0 belongs to the older entry, no longer the first one of pitch.
    // Unloading must release that very binding, or the 1234 below would still arrive in pitch.
    map_unload("old.iom");
    vanalog_set(0, 1234);
    EXPECT_EQ(pitch, 0);
    map_analog("pitch", &pitch);  // the new entry binds
    vanalog_set(1, 55);
    EXPECT_EQ(pitch, 55);
    // All 96 primary bindings are free again but channel 1's: a fresh variable on channel 0 is primary.
    int32_t other = 0;
    // A primary binding's id is its channel number, so 0 shows that the slot was given back; a
    // slot still taken would give an extra id instead.
    EXPECT_EQ(vanalog_map(0, &other), 0);
}

TEST_F(InputMaps, MissingFilesAndCallsOutsideSetUp)
{
    EXPECT_EQ(map_load(path, "absent.iom"), 0);
    map_button(VBUTTON_PRESS, nullptr, log_callback, 'x');
    map_analog("nothing", nullptr);
    map_unload("absent.iom");
    // Takes the module back to its state before set-up. The load that follows returns 1 even for
    // garbage, because the text is not read.
    devio_tidyup();
    EXPECT_EQ(load("keys.iom", "garbage that would stop\n"), 1);  // before set-up: nothing read
}

TEST_F(InputMaps, LinesBeforeAFatalErrorAndTidyUp)
{
    ASSERT_EQ(load("good.iom", "BUTTON fire NORMAL A U U\n"), 1);
    map_button(VBUTTON_PRESS, "fire", log_callback, 'f');
    devio_tidyup();  // unbinds and frees every entry
    // Setting the devices up again does not bring the map back: A stays silent until a map is
    // loaded and bound anew.
    start_devices();
    vbutton_set_state('A', 1);
    EXPECT_EQ(input_log(), "");
}
}  // namespace
