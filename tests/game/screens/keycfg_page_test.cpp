// The key configuration page: its readers, display texts, the capture sequences (capture, repeat,
// resolve, delete, cancel), the buttons it greys, and "player.iom" as written and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/input/iomap.h"
#include "engine/input/vanalog.h"
#include "engine/input/vbutton.h"
#include "engine/input/vpov.h"
#include "game/screens/keycfg.h"
#include "game/screens/keycfgfile.h"
#include "game/shell/controller.h"
#include "game/shell/optionstabs.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"
#include "shell/fake_guiport.h"

namespace {
// Follows the key configuration page from its file readers to a written map that the engine loads.
// The reader tests pass text straight to the parsers. The page tests write a map, a command list
// and button names into a default folder layout, put a fake GUI port and recording map loaders in
// place of the real ones, and check what the page sent and stored. The page asks the fake list box
// which command is selected whenever it acts, so select() comes before the action. A capture has
// three steps: beginning swaps in the key-press map, the key adds a binding, and the end of the
// frame swaps the maps back.
std::string read_host_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- the readers and texts ----

struct MapCase {
    // A line gives 0 or 1 bindings, and the fields are compared only when it gives one.
    const char* line;
    int kept;
    const char* fields;  // kind|action|device|button|mask|state of the kept binding
};

// Joins the mask before the state, the order of a map line. The struct itself is filled the other
// way round, state first, as the display test below does.
std::string fields_of(const keycfg_binding& b)
{
    return b.kind + "|" + b.action + "|" + b.device + "|" + b.button + "|" + b.shift_mask + "|" + b.shift_state;
}

TEST(KeyPageFiles, MapLinesKeptAndDropped)
{
    // The named string has to outlive the table of cases, which keeps just its c_str(). The line
    // is 29 + 280 = 309 characters long.
    const std::string long_line = "BUTTON fire NORMAL Space U U " + std::string(280, 'x');
    // Keywords match in either case and the text is kept as written. A key name is cut to 16
    // characters, so the 17 of AVeryLongKeyName1 lose the final 1. ANALOG lines have no mask or
    // state, hence the two empty fields at the end. Words after the sixth are ignored.
    const MapCase cases[] = {
        {"BUTTON fire NORMAL Space S S", 1, "BUTTON|fire|NORMAL|Space|S|S"},
        {"button fire normal space u U", 1, "button|fire|normal|space|u|U"},
        {"ANALOG thr JOYAXIS JoyAxis1", 1, "ANALOG|thr|JOYAXIS|JoyAxis1||"},
        {"ANALOG hat JOYPOV JoyPOV0", 1, "ANALOG|hat|JOYPOV|JoyPOV0||"},
        {"CALIBR x JOYAXIS JoyAxis0 1 2 3 4", 0, ""},
        {"# BUTTON fire NORMAL Space U U", 0, ""},
        {"", 0, ""},
        {"BUTTON fire NORMAL Space U U # trailing comment", 1, "BUTTON|fire|NORMAL|Space|U|U"},
        {long_line.c_str(), 1, "BUTTON|fire|NORMAL|Space|U|U"},
        {"BUTTON fire NORMAL AVeryLongKeyName1 U U", 1, "BUTTON|fire|NORMAL|AVeryLongKeyName|U|U"},
    };
    for (const MapCase& c : cases) {
        // Both line endings are tried, so a carriage return must not stick to the last word.
        for (const char* end : {"\n", "\r\n"}) {
            // The extra "last" line shows that reading starts afresh after a dropped or overlong
            // line, which is why the count is c.kept + 1.
            const auto kept = keycfg_parse_map(std::string(c.line) + end + "BUTTON last NORMAL A U U" + end);
            ASSERT_EQ(kept.size(), static_cast<size_t>(c.kept + 1)) << c.line;
            if (c.kept) {
                EXPECT_EQ(fields_of(kept[0]), c.fields) << c.line;
            }
            EXPECT_EQ(kept.back().action, "last") << c.line;
        }
    }
}

TEST(KeyPageFiles, CommandsComeLastFirstAndALongWordEndsTheFile)
{
    // The commands come back in reverse order. Lower-case "items" still counts as a command line,
    // and EXTRA, with five letters, is skipped. LONGWORD has eight letters and ends the reading,
    // so "never" does not appear. A text of 70 characters is cut to 59.
    const auto commands = keycfg_parse_commands(
        "# flight commands\nTOPIC \"Weapons\"\nITEM fire \"Fire guns\"\nitems look \"Look back\"\n"
        "EXTRA ITEM target \"" +
        std::string(70, 't') + "\"\nLONGWORD ITEM never \"Never read\"\n");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].action, "target");
    EXPECT_EQ(commands[0].text, std::string(59, 't'));
    EXPECT_EQ(commands[1].action, "look");
    EXPECT_EQ(commands[1].text, "Look back");
    EXPECT_EQ(commands[2].action, "fire");
    EXPECT_EQ(commands[2].text, "Fire guns");
}

TEST(KeyPageFiles, TheCommandListKeepsTopicsAndCommandsInFileOrder)
{
    // Unlike the reversed list above, this one follows the file and keeps the topics. ANALOGITEM
    // is too long a word, so reading stops there and the good ITEM line after it is lost as well.
    const auto entries = keycfg_parse_command_list(
        "TOPIC \"Weapons\"\nITEM fire \"Fire guns\"\nTOPIC \"Views\"\n"
        "TOPIC \"Targets\" ITEM target \"Target\"\n"
        "ANALOGITEM Yaw \"Turn\"\nITEM never \"Never read\"\n");
    const struct {
        bool topic;
        const char* action;
        const char* text;
    } expected[] = {{true, "", "Weapons"},
                    {false, "fire", "Fire guns"},
                    {true, "", "Views"},
                    {true, "", "Targets"},
                    {false, "target", "Target"}};
    ASSERT_EQ(entries.size(), 5u) << "a word longer than five letters ends the file";
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].topic, expected[i].topic) << i;
        EXPECT_EQ(entries[i].action, expected[i].action) << i;
        EXPECT_EQ(entries[i].text, expected[i].text) << i;
    }
}

TEST(KeyPageFiles, TheLaterButtonNameCounts)
{
    // Both entries for the space bar stay in the list. The lookup ignores case and takes the later
    // one.
    const auto names = keycfg_parse_buttons("ITEM \"Space\" \"Space\"\nXX\nitem \"SPACE\" \"Space bar\"\n");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(keycfg_button_text(names, "space"), "Space bar");
    // A button without an entry is shown under its own name.
    EXPECT_EQ(keycfg_button_text(names, "Tab"), "Tab");
    // "ITEMS" is not accepted here, although the command reader takes "items".
    EXPECT_TRUE(keycfg_parse_buttons("ITEMS \"Space\" \"Space\"\n").empty());
}

TEST(KeyPageFiles, DisplayTextsByShiftState)
{
    const auto with = keycfg_parse_buttons(
        "ITEM \"Control\" \"Ctrl\" ITEM \"Shift\" \"Shift\" ITEM \"Alt\" \"Alt key\" ITEM \"T\" \"Key T\" "
        "ITEM \"Return\" \"" +
        std::string(40, 'r') + "\"");
    // Has no entries for the modifiers, so they fall back to Control, Shift and Alt.
    const auto without = keycfg_parse_buttons("ITEM \"T\" \"Key T\"");
    // SC puts Control in front of Shift whatever the case of the letters. CS is not a known state
    // and adds no modifier, just like U and the empty state.
    const struct {
        const char* state;
        const char* with;
        const char* without;
    } cases[] = {
        {"SC", "Ctrl Shift Key T", "Control Shift Key T"},
        {"sc", "Ctrl Shift Key T", "Control Shift Key T"},
        {"S", "Shift Key T", "Shift Key T"},
        {"C", "Ctrl Key T", "Control Key T"},
        {"A", "Alt key Key T", "Alt Key T"},
        {"U", "Key T", "Key T"},
        {"", "Key T", "Key T"},
        {"CS", "Key T", "Key T"},
    };
    for (const auto& c : cases) {
        keycfg_binding binding{"BUTTON", "x", "NORMAL", "T", c.state, "SCA"};
        EXPECT_EQ(keycfg_binding_text(with, binding), c.with) << c.state;
        EXPECT_EQ(keycfg_binding_text(without, binding), c.without) << c.state;
    }
    const keycfg_binding long_one{"BUTTON", "x", "NORMAL", "Return", "C", "SCA"};
    // The whole text is cut to 31 characters: "Ctrl " takes 5, which leaves 26 of the 40 letters.
    EXPECT_EQ(keycfg_binding_text(with, long_one), "Ctrl " + std::string(26, 'r'));
}

// ---- the page ----

const char* const sim_map =
    "# default keys\r\n"
    "BUTTON fire NORMAL Space U U\r\n"
    "BUTTON fire NORMAL LeftMouse U U\r\n"
    "BUTTON fire NORMAL Return C C\r\n"
    "BUTTON fire_missile NORMAL M U U\r\n"
    "ANALOG throttle JOYAXIS JoyAxis2\r\n"
    "CALIBR x JOYAXIS JoyAxis0 1 2 3 4\r\n"
    "BUTTON target NORMAL T S S\r\n";
// "look" is listed here but has no key in the map, so it is the one command with an empty slot.
// The tests for unbound commands rely on that.
const char* const commands_file =
    "# commands\nTOPIC \"Weapons\"\nITEM fire \"Fire guns\"\nITEM fire_missile \"Fire missile\"\n"
    "ITEM target \"Target nearest\"\nITEM look \"Look back\"\n";
const char* const buttons_file =
    "ITEM \"Space\" \"Space bar\"\nITEM \"LeftMouse\" \"Left button\"\nITEM \"Return\" \"Enter\"\n"
    "ITEM \"M\" \"M\"\nITEM \"T\" \"T\"\nITEM \"L\" \"L\"\nITEM \"Control\" \"Ctrl\"\nITEM \"Shift\" \"Shift\"\n";

// Positions of the commands in the list (the reverse of the file).
constexpr int look = 0;
constexpr int target = 1;
constexpr int missile = 2;
constexpr int fire = 3;

// The tests reach these by index: 0 is the command list, 1 to 3 the key columns, 4 the scroller,
// and 5 to 8 the buttons that grayed() reads. New names belong at the end.
const char* const names[] = {"keyconfg_command_listbox",
                             "keyconfg_primary_listbox",
                             "keyconfg_secondry_listbox",
                             "keyconfg_tertiary_listbox",
                             "keyconfg_list_scroll",
                             "add_key",
                             "delete_primary",
                             "delete_secondry",
                             "delete_tertiary",
                             "assign_key",
                             "keycfg_repeated_key",
                             "keycfg_repeated_key_text",
                             "keycfg_empty_slot_text",
                             "Quelm_wars_controller",
                             "keycfg_repeated_key_button",
                             "keycfg_empty_slot",
                             "keycfg_save_changes"};

// The loader hooks are plain functions and cannot carry a fixture, so they reach its list through
// this pointer. It is valid between SetUp and TearDown only.
std::vector<std::string>* map_calls = nullptr;

// Records the folder name together with the file, such as "load io_maps\\presskey.iom", and
// answers 1 as for a map that loaded.
int fake_map_load(const fileio_path* path, const char* name)
{
    map_calls->push_back(std::string("load ") + path->name + name);
    return 1;
}
void fake_map_unload(const char* name) { map_calls->push_back(std::string("unload ") + name); }

class KeyPage : public testing::Test {
protected:
    void SetUp() override
    {
        GameFolders::make_default_layout(folders.program());
        write_data("io_maps/sim.iom", sim_map);
        write_data("language/english/commands.dat", commands_file);
        write_data("language/english/buttons.dat", buttons_file);
        setpaths_read_ini();
        // The fake port gets the names that most of the page's messages go to. Objects needed by a
        // single test, such as the damaged-map pop-up, are added there.
        for (const char* name : names)
            port.add({name});
        map_calls = &calls;
        // Assigning the whole struct also drops the try_load hook that the damaged-map test
        // installs.
        iomap_calls = {fake_map_load, fake_map_unload, nullptr};
    }
    void TearDown() override
    {
        keycfg_tidyup();
        // Buttons 16 and 17 are Shift and Control. Their state is global, so they are released
        // even if a test stopped while holding them.
        vbutton_set_state(16, 0);
        vbutton_set_state(17, 0);
        // Last, because the tidying above might still go through the hooks, and the list they
        // write to dies with the fixture.
        map_calls = nullptr;
    }

    void write_data(const std::string& name, const std::string& bytes) const
    {
        GameFolders::write(folders.program() / "data" / name, bytes);
    }
    std::filesystem::path player_map() const { return folders.program() / "save/player.iom"; }

    // Sends nothing to the page; it sets what the list box will answer the next time the page asks
    // for its position.
    void select(int position) { port.answer(names[0], "GUI_get_pos", position); }

    // The texts the list box received since its last flush (the page's current columns).
    std::vector<std::string> items(const char* box) const
    {
        // Only the items since the last flush: earlier texts belonged to columns made anew since.
        size_t first = 0;
        // Leaves first just behind the last flush, or at 0 if the box was never flushed.
        for (size_t n = 0; n < port.calls.size(); ++n)
            if (port.calls[n].name == box && port.calls[n].selector == "GUI_flush")
                first = n + 1;
        // The recorded value is the address of the text and not a copy, so the page must still
        // hold its columns when this is called.
        std::vector<std::string> out;
        for (size_t n = first; n < port.calls.size(); ++n)
            if (port.calls[n].name == box && port.calls[n].selector == "GUI_add_item")
                out.push_back(reinterpret_cast<const char*>(port.calls[n].value));
        return out;
    }
    // Each column of one command as "primary|secondary|tertiary".
    static std::string columns(int position)
    {
        // at() throws for a position outside the list, so a command list that came out too short
        // fails the test instead of being read past its end.
        const keycfg_command& c = keycfg_commands().at(static_cast<size_t>(position));
        return c.primary + "|" + c.secondary + "|" + c.tertiary;
    }
    // The last GUI_grayed of each of add_key and the three delete buttons, as "a p s t".
    std::string grayed() const
    {
        std::string out;
        // Later messages overwrite earlier ones, and -1 marks a button that was never told. "0 0 0
        // 1" means that a key can be added and the first two deleted, while there is no third one
        // to delete.
        for (int n = 5; n <= 8; ++n) {
            intptr_t last = -1;
            for (const FakeGuiCall& call : port.calls)
                if (call.name == names[n] && call.selector == "GUI_grayed")
                    last = call.value;
            out += (out.empty() ? "" : " ") + std::to_string(last);
        }
        return out;
    }
    // A capture for the selected command of the key with the modifiers held, ended as the frame ends.
    void capture(const char* datum)
    {
        // The datum is "BN" followed by the key's name, so "BNL" is the L key. Modifiers are not
        // part of it; tests hold them with vbutton_set_state before calling this.
        keycfg_begin_capture();
        keycfg_key_captured(reinterpret_cast<intptr_t>(datum), 1);
        keycfg_end_capture();
    }
    std::vector<intptr_t> set_positions(const char* name) const
    {
        // Keeps the order of sending, so the last element is where the control stands now.
        std::vector<intptr_t> out;
        for (const FakeGuiCall& call : port.calls_to(name))
            if (call.selector == "GUI_set_pos")
                out.push_back(call.value);
        return out;
    }
    // The calls that change something (every selector but GUI_get_pos).
    size_t changing_calls() const
    {
        size_t count = 0;
        // Asking for the position is left out because the page does that even when an action turns
        // out to do nothing.
        for (const FakeGuiCall& call : port.calls)
            count += call.selector != "GUI_get_pos";
        return count;
    }
    // Counts the openings instead of merely finding one, so a pop-up opened twice would show.
    int entered(const char* popup) const
    {
        int count = 0;
        for (const FakeGuiCall& call : port.calls)
            count += call.name == popup && call.selector == "GUI_enter";
        return count;
    }

    GameFolders folders;
    FakeGuiPort port;
    std::vector<std::string> calls;
};

TEST_F(KeyPage, OpensOnTheDefaultMapWithoutAPlayersMap)
{
    // Selected before opening, since the page already greys its buttons for the selected command
    // while it opens.
    select(fire);
    keycfg_open();
    EXPECT_EQ(keycfg_binding_count(), 6);  // the calibration line is not kept
    EXPECT_EQ(items(names[0]), (std::vector<std::string>{"Look back", "Target nearest", "Fire missile", "Fire guns"}));
    // An empty slot is sent as a single space, so the key columns keep one row for each command.
    EXPECT_EQ(items(names[1]), (std::vector<std::string>{" ", "Shift T", "M", "Space bar"}));
    EXPECT_EQ(items(names[2]), (std::vector<std::string>{" ", " ", " ", "Left button"}));
    EXPECT_EQ(items(names[3]), (std::vector<std::string>{" ", " ", " ", "Ctrl Enter"}));
    // "Fire guns" has three keys, so adding is greyed and each of the three can be deleted.
    EXPECT_EQ(grayed(), "1 0 0 0");
    select(look);
    // A new selection does not reach the buttons by itself; the page has to be told to look again.
    keycfg_update_buttons();
    EXPECT_EQ(grayed(), "0 1 1 1");
}

// A player's map that a flight could not load: the page names it, keeps it aside, shows the default
// keys and says so in its pop-up.
TEST_F(KeyPage, ADamagedPlayersMapIsKeptAsideAndTheDefaultKeysShown)
{
    port.add({"keycfg_map_damaged"});
    // Stands for the engine's trial load: it writes the reason into the caller's buffer and
    // answers -1 for a damaged map.
    iomap_calls.try_load = [](const fileio_path*, const char*, char* why, size_t size) {
        std::snprintf(why, size, "Unable to read type in map file player.iom");
        return -1;
    };
    GameFolders::write(player_map(), "BUTTON fire\n");
    select(fire);
    testing::internal::CaptureStderr();
    keycfg_open();
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("drov: player.iom: damaged (Unable to read type in map file player.iom)"), std::string::npos)
        << output;
    // The six bindings of the default map, although a player's map existed when the page was
    // opened.
    EXPECT_EQ(keycfg_binding_count(), 6);
    EXPECT_TRUE(port.was_sent("keycfg_map_damaged", "GUI_enter"));
    EXPECT_FALSE(std::filesystem::exists(player_map()));
    EXPECT_EQ(read_host_file(folders.program() / "save/player.iom.damaged"), "BUTTON fire\n");
}

TEST_F(KeyPage, TheListBoxAndScrollerKeepTheirPositions)
{
    select(missile);
    // The two positions differ (2 and 7), so the check would notice one being used for the other.
    port.answer(names[4], "GUI_get_pos", 7);
    keycfg_open();
    EXPECT_EQ(set_positions(names[0]), (std::vector<intptr_t>{missile}));
    EXPECT_EQ(set_positions(names[4]), (std::vector<intptr_t>{7}));
}

TEST_F(KeyPage, ACaptureAddsTheKeyToTheSelectedCommand)
{
    keycfg_open();
    select(missile);
    capture("BNL");
    EXPECT_EQ(columns(missile), "M|L|");
    EXPECT_EQ(keycfg_binding_count(), 7);
    EXPECT_EQ(keycfg_changed(), 1);
    // With no modifier held, the state is U, and the mask SCA makes the binding watch Shift,
    // Control and Alt.
    EXPECT_EQ(fields_of(keycfg_bindings().back()), "BUTTON|fire_missile|NORMAL|L|SCA|U");
    EXPECT_TRUE(port.was_sent("assign_key", "GUI_exit"));
    EXPECT_EQ(items(names[2])[missile], "L");
    // The command now has two keys: there is room for another, and just the third delete button is
    // grey.
    EXPECT_EQ(grayed(), "0 0 0 1");
}

TEST_F(KeyPage, ShiftAndControlTogetherAreStoredAsShift)
{
    keycfg_open();
    select(look);
    vbutton_set_state(16, 1);
    vbutton_set_state(17, 1);
    capture("BNL");
    // A binding holds one modifier here, and Shift wins when both are down.
    EXPECT_EQ(keycfg_bindings().back().shift_state, "S");
    EXPECT_EQ(columns(look), "Shift L||");
    // Control stays held from above, so the next capture sees Control alone.
    vbutton_set_state(16, 0);
    capture("BNM");  // Control alone; M with Control is not yet bound
    EXPECT_EQ(keycfg_bindings().back().shift_state, "C");
    EXPECT_EQ(columns(look), "Shift L|Ctrl M|");
}

TEST_F(KeyPage, TwoKeysInOneCaptureAddOneBinding)
{
    keycfg_open();
    select(look);
    // The steps are written out because capture() ends the frame after a single key. The second
    // key arrives before the end and is ignored, which gives 7 bindings and not 8.
    keycfg_begin_capture();
    keycfg_key_captured(reinterpret_cast<intptr_t>("BNL"), 1);
    keycfg_key_captured(reinterpret_cast<intptr_t>("BNA"), 1);
    keycfg_end_capture();
    EXPECT_EQ(keycfg_binding_count(), 7);
    EXPECT_EQ(columns(look), "L||");
    capture("BNA");  // the next capture takes a key again
    EXPECT_EQ(columns(look), "L|A|");
}

TEST_F(KeyPage, ARepeatedKeyAsksAndKeepingTheOldChangesNothing)
{
    keycfg_open();
    select(look);
    // M already fires the missile, so the page has to ask before it changes anything.
    capture("BNM");
    EXPECT_EQ(entered("keycfg_repeated_key"), 1);
    EXPECT_EQ(port.text_of("keycfg_repeated_key_text"), "Fire missile");
    EXPECT_EQ(port.text_of("keycfg_repeated_key_button"), "M") << "the question names the key pressed";
    // The count leaves out the binding that is waiting for the answer, while the list below
    // already holds it.
    EXPECT_EQ(keycfg_binding_count(), 6);
    EXPECT_EQ(keycfg_changed(), 0);
    EXPECT_EQ(keycfg_bindings().size(), 7u);  // the new binding waits for the answer
    // 1 keeps the old owner and drops the waiting binding; 0 gives the key to the new command.
    keycfg_resolve_duplicate(1);
    EXPECT_EQ(keycfg_bindings().size(), 6u);
    EXPECT_EQ(keycfg_binding_count(), 6);
    EXPECT_EQ(keycfg_changed(), 0);
    EXPECT_EQ(columns(look), "||");
    EXPECT_EQ(columns(missile), "M||");
    keycfg_resolve_duplicate(1);  // a second answer finds nothing to remove
    EXPECT_EQ(keycfg_bindings().size(), 6u);
    EXPECT_EQ(columns(missile), "M||");
}

TEST_F(KeyPage, KeepingTheNewKeyMovesIt)
{
    keycfg_open();
    select(look);
    capture("BNM");
    // The old binding is removed and the waiting one begins to count, so the total stays at 6
    // while the page is marked as changed.
    keycfg_resolve_duplicate(0);
    EXPECT_EQ(columns(look), "M||");
    EXPECT_EQ(columns(missile), "||");
    EXPECT_EQ(keycfg_binding_count(), 6);
    EXPECT_EQ(keycfg_changed(), 1);
    keycfg_resolve_duplicate(0);  // answered twice: frees nothing more
    EXPECT_EQ(keycfg_bindings().size(), 6u);
    EXPECT_EQ(columns(look), "M||");
}

TEST_F(KeyPage, DeletingTheSecondKeyMovesTheThirdUp)
{
    keycfg_open();
    select(fire);
    // Slots count from 1, so 2 is the left mouse button. "Ctrl Enter" moves up from the third
    // slot, so no gap is left between the keys.
    keycfg_delete_binding(2);
    EXPECT_EQ(columns(fire), "Space bar|Ctrl Enter|");
    EXPECT_EQ(keycfg_binding_count(), 5);
    EXPECT_EQ(keycfg_changed(), 1);
    EXPECT_EQ(grayed(), "0 0 0 1");
}

TEST_F(KeyPage, DeletingAMissingKeyDoesNothing)
{
    keycfg_open();
    select(missile);
    // Taken after opening, which sends many messages of its own. The two deletions, of an empty
    // second slot and of a slot 4 that does not exist, must add none.
    const size_t sent = changing_calls();
    keycfg_delete_binding(2);
    keycfg_delete_binding(4);
    EXPECT_EQ(changing_calls(), sent);
    EXPECT_EQ(keycfg_binding_count(), 6);
    EXPECT_EQ(keycfg_changed(), 0);
}

TEST_F(KeyPage, TheStrategyMapIsLoadedOnceAfterACaptureAndNotAfterADeletion)
{
    keycfg_open();
    select(look);
    keycfg_begin_capture();
    EXPECT_EQ(keycfg_capturing(), 1);
    keycfg_end_capture();  // nothing pending yet
    keycfg_key_captured(reinterpret_cast<intptr_t>("BNL"), 1);
    EXPECT_EQ(keycfg_capturing(), 1);  // the maps are swapped back only at the end of the frame
    keycfg_end_capture();
    // A second end in a row adds no map calls: the list below holds one swap in and one swap back.
    keycfg_end_capture();
    EXPECT_EQ(calls, (std::vector<std::string>{"unload strategy.iom", "load io_maps\\presskey.iom",
                                               "unload presskey.iom", "load io_maps\\strategy.iom"}));
    // From here on a deletion, a late cancel and another end of frame must all leave the maps
    // alone.
    calls.clear();
    select(fire);
    keycfg_delete_binding(1);
    keycfg_cancel_capture();  // the cancel button after the capture ended
    keycfg_end_capture();
    EXPECT_TRUE(calls.empty());
}

// Global because the hook is a plain function; the test sets it back to 0 before use.
int strategy_registrations = 0;
int count_registration()
{
    ++strategy_registrations;
    return 1;
}

TEST_F(KeyPage, EscapeEndsTheCaptureThroughTheStrategyActions)
{
    strategy_registrations = 0;
    keycfg_calls.register_strategy_actions = count_registration;
    keycfg_open();
    keycfg_begin_capture();
    keycfg_cancel_capture();
    keycfg_end_capture();
    EXPECT_EQ(strategy_registrations, 1);
    // The strategy map is not loaded by name here. After a cancel the page calls the registration
    // hook once, and that takes the place of the fourth call seen after a normal capture.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"unload strategy.iom", "load io_maps\\presskey.iom", "unload presskey.iom"}));
    EXPECT_EQ(keycfg_binding_count(), 6);
}

TEST_F(KeyPage, TheTableIsFullAt192Bindings)
{
    std::string map;
    // These actions are not in the command list, so they take up table space without showing on
    // the page. 191 of them leave room for just one more binding.
    for (int n = 0; n < 191; ++n)
        map += "BUTTON spare" + std::to_string(n) + " NORMAL A U U\n";
    write_data("io_maps/sim.iom", map);
    keycfg_open();
    EXPECT_EQ(keycfg_table_full(), 0);
    select(look);
    capture("BNL");
    EXPECT_EQ(keycfg_binding_count(), 192);
    EXPECT_EQ(keycfg_table_full(), 1);
}

TEST_F(KeyPage, AnEmptySlotIsFound)
{
    keycfg_open();
    int index = -1;
    // Answers 1 and stores the position in the list when a command lacks a key, and 0 once every
    // listed command has one.
    EXPECT_EQ(keycfg_find_unbound_command(&index), 1);
    EXPECT_EQ(index, look);
    select(look);
    capture("BNL");
    EXPECT_EQ(keycfg_find_unbound_command(&index), 0);
}

TEST_F(KeyPage, TheCommandWithoutAKeyIsNamedAndBroughtIntoView)
{
    // Only the last command of the list lacks a key: the pop-up names it, and its row is selected with
    // the scroller on it, however far down the list it lies.
    write_data("io_maps/sim.iom",
               "BUTTON fire_missile NORMAL M U U\r\nBUTTON target NORMAL T S S\r\n"
               "BUTTON look NORMAL L U U\r\n");
    keycfg_open();
    int index = -1;
    ASSERT_EQ(keycfg_find_unbound_command(&index), 1);
    ASSERT_EQ(index, fire);
    keycfg_show_unbound_command(index);
    EXPECT_EQ(port.text_of("keycfg_empty_slot_text"), "Fire guns");
    // Opening has already set both positions once, so the last value is the one that counts. The
    // scroller goes to the same row, 3, as the selection.
    EXPECT_EQ(set_positions(names[0]).back(), fire);
    EXPECT_EQ(set_positions(names[4]).back(), fire);
}

TEST_F(KeyPage, DefaultsReplaceThePlayersMapAndKeepTheChangedFlag)
{
    // The player's map replaces the default one and is not merged with it: "fire" has no keys
    // until the defaults are loaded.
    GameFolders::write(player_map(), "BUTTON look NORMAL L U U\r\n");
    keycfg_open();
    EXPECT_EQ(columns(look), "L||");
    EXPECT_EQ(columns(fire), "||");
    keycfg_load_defaults();
    EXPECT_EQ(columns(look), "||");
    EXPECT_EQ(columns(fire), "Space bar|Left button|Ctrl Enter");
    // Loading the defaults does not count as a change by the player.
    EXPECT_EQ(keycfg_changed(), 0);
}

// The expected "player.iom" of the fixture map with the L key added to "look".
std::string expected_player_map()
{
    // The bindings keep their order, with the new one last, and the calibration line is missing
    // because the page never kept it. Each field is followed by a blank, so the empty mask and
    // state of the ANALOG line leave three blanks at its end.
    const std::string banner = "#" + std::string(65, '=') + "\r\n";
    return banner + "#  \r\n#       Drovanthe Sim I/O Map - player defined configuration\r\n#  \r\n" + banner +
           "BUTTON fire NORMAL Space U U \r\n"
           "BUTTON fire NORMAL LeftMouse U U \r\n"
           "BUTTON fire NORMAL Return C C \r\n"
           "BUTTON fire_missile NORMAL M U U \r\n"
           "ANALOG throttle JOYAXIS JoyAxis2   \r\n"
           "BUTTON target NORMAL T S S \r\n"
           "BUTTON look NORMAL L SCA U \r\n"
           "# End of PLAYER.IOM \r\n";
}

TEST_F(KeyPage, ApplyingWritesThePlayersMapAndTheNextOpeningReadsIt)
{
    keycfg_open();
    select(look);
    capture("BNL");
    ASSERT_EQ(keycfg_save_player_map(), 1);
    EXPECT_EQ(keycfg_changed(), 0);
    EXPECT_EQ(read_host_file(player_map()), expected_player_map());
    EXPECT_FALSE(std::filesystem::exists(folders.program() / "save/player.tmp"));
    // Closing drops the page's own copy, so the L seen after opening again comes from the file.
    keycfg_close();
    keycfg_open();
    EXPECT_EQ(columns(look), "L||");
    // The flight that follows in this run loads it in place of "sim.iom".
    calls.clear();
    // Asks for the default map by name; the recorded call shows that the saved map is loaded
    // instead.
    iomap_swap(nullptr, "sim.iom");
    EXPECT_EQ(calls, (std::vector<std::string>{"load save\\player.iom"}));
}

TEST_F(KeyPage, AFailedWriteKeepsTheOldMapAndTheChanges)
{
    GameFolders::write(player_map(), "BUTTON look NORMAL L U U\r\n");
    keycfg_open();
    select(look);
    capture("BNA");
    // One unsaved change serves both rounds, because a failed save leaves the changed flag at 1.
    for (const unsigned failure : {VFS_FAIL_WRITES, VFS_FAIL_RENAMES}) {
        vfs_set_failures_for_tests(failure);
        EXPECT_EQ(keycfg_save_player_map(), 0);
        // Switched off before the checks, as the switch is global and would reach later file work
        // too.
        vfs_set_failures_for_tests(VFS_FAIL_NONE);
        EXPECT_EQ(read_host_file(player_map()), "BUTTON look NORMAL L U U\r\n");
        EXPECT_FALSE(std::filesystem::exists(folders.program() / "save/player.tmp"));
        EXPECT_EQ(keycfg_changed(), 1);
    }
}

TEST_F(KeyPage, LeavingAndTabChangesFollowThePendingRequest)
{
    // A pending leave is carried out once, by sending exit_screen to the controller; carrying it
    // out also clears it.
    keycfg_set_leave_pending(1);
    keycfg_leave_or_switch();
    EXPECT_TRUE(port.calls.back() == (FakeGuiCall{"send2", "Quelm_wars_controller", "exit_screen", 6}));
    port.calls.clear();
    keycfg_leave_or_switch();  // leave-pending was cleared and no tab change is pending: nothing
    keycfg_set_leave_pending(1);
    // Cancelling drops the request, so continuing after the question finds nothing to do.
    keycfg_cancel_leave();
    keycfg_continue_after_question();
    EXPECT_TRUE(port.calls.empty());
    // A tab change asked for before the question goes first.
    port.add({"sound_tab_group", "sound_tab", "game_tab_group", "game_tab"});
    options_requested_tab = OPTIONS_TAB_GAME;
    keycfg_set_leave_pending(1);
    // The first call changes the tab and leaves the pending leave alone; the second call carries
    // out the leave.
    keycfg_continue_after_question();
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_GAME);
    EXPECT_FALSE(port.was_sent("Quelm_wars_controller", "exit_screen"));
    keycfg_continue_after_question();
    EXPECT_TRUE(port.was_sent("Quelm_wars_controller", "exit_screen"));
    // The tab state is global and would otherwise carry over into the next test.
    options_reset_tabs();
}

TEST_F(KeyPage, TheOptionsTabsReachThePageOnceOpened)
{
    keycfg_open();
    select(look);
    capture("BNL");
    port.add({"keycfg_save_changes"});
    options_current_tab = OPTIONS_TAB_ADVANCED_CONTROLS;
    // The current and the requested tab are the same, so leaving is the only request.
    options_requested_tab = OPTIONS_TAB_ADVANCED_CONTROLS;
    options_leave();
    EXPECT_TRUE(port.was_sent("keycfg_save_changes", "GUI_enter"));
    // The leave now waits with the page instead of with the tabs, and continuing after the
    // question is what sends exit_screen.
    EXPECT_EQ(options_exit_pending, 0);
    keycfg_continue_after_question();
    EXPECT_TRUE(port.was_sent("Quelm_wars_controller", "exit_screen"));
    options_reset_tabs();
}

// DONE with keys not applied asks; its APPLY is refused while a command has no key. The player stays on
// the page: once the key is given, APPLY and the OK of "keys saved" leave nothing to carry out, neither
// the refused leave nor a tab change asked for before a STAY.
TEST_F(KeyPage, ARefusedApplyForgetsTheLeaveThatAskedIt)
{
    keycfg_open();
    select(target);
    capture("BNA");  // a change; "Look back" has no key
    options_current_tab = options_requested_tab = OPTIONS_TAB_ADVANCED_CONTROLS;
    options_leave();
    ASSERT_TRUE(port.was_sent("keycfg_save_changes", "GUI_enter"));
    // "Look back" has no key yet, so the apply opens the empty-slot pop-up, and the leave behind
    // the question has to be forgotten.
    controller_keycfg_fns(0, 10, 0, 0);  // the question's APPLY
    EXPECT_TRUE(port.was_sent("keycfg_empty_slot", "GUI_enter"));
    select(look);
    capture("BNL");
    // A null index is allowed when just the answer is wanted.
    ASSERT_EQ(keycfg_find_unbound_command(nullptr), 0);
    ASSERT_EQ(keycfg_save_player_map(), 1);  // the page's APPLY
    keycfg_continue_after_question();        // the OK of "keys saved"
    EXPECT_FALSE(port.was_sent("Quelm_wars_controller", "exit_screen"));
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_ADVANCED_CONTROLS);

    // A tab asked for, the question answered STAY: a later apply stays on the page too.
    capture("BNB");
    options_select_tab(OPTIONS_TAB_GAME);
    controller_keycfg_fns(0, 22, 0, 0);
    ASSERT_EQ(keycfg_save_player_map(), 1);
    keycfg_continue_after_question();
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_ADVANCED_CONTROLS);
    // The tab request has to be gone as well, or a later question would carry it out.
    EXPECT_EQ(options_tab_change_pending(), 0);
    EXPECT_FALSE(port.was_sent("Quelm_wars_controller", "exit_screen"));
    options_reset_tabs();
}

TEST_F(KeyPage, MissingFilesStop)
{
    std::filesystem::remove(folders.program() / "data/language/english/commands.dat");
    // rfind with position 0 tests for a prefix: 0 means that the stop message begins with the
    // page's name.
    EXPECT_EQ(expect_game_stop([] { keycfg_open(); }).rfind("screens\\keycfg ", 0), 0u);
    // The stop broke off the opening halfway, so what was already read is dropped before the next
    // part.
    keycfg_tidyup();
    std::filesystem::remove(folders.program() / "data/io_maps/sim.iom");
    EXPECT_EQ(expect_game_stop([] { keycfg_load_defaults(); }).rfind("screens\\keycfg ", 0), 0u);
}

TEST_F(KeyPage, AFourthKeyInAMapStops)
{
    // The fixture's map already gives "fire" three keys, one for each column, so this line has no
    // column to go to.
    write_data("io_maps/sim.iom", std::string(sim_map) + "BUTTON fire NORMAL A U U\n");
    EXPECT_EQ(expect_game_stop([] { keycfg_open(); }).rfind("screens\\keycfg ", 0), 0u);
}

// The capture map's actions: the digits by word, every other key by its id; each datum names its key.
TEST(KeyPageCapture, ActionsAndData)
{
    // The first 26 entries are the letters. Entries 26 to 35 are the digits in the order 1 to 9
    // and then 0, so 35 is Zero.
    EXPECT_STREQ(keycfg_capture_action(0), "A_Pressed");
    EXPECT_STREQ(keycfg_capture_action(26), "One_Pressed");
    EXPECT_STREQ(keycfg_capture_action(35), "Zero_Pressed");
    EXPECT_STREQ(keycfg_capture_action(KEYCFG_CAPTURE_KEYS - 1), "BTN_e2_Pressed");
    EXPECT_STREQ(keycfg_capture_datum(35), "BN0");
    EXPECT_STREQ(keycfg_capture_datum(KEYCFG_CAPTURE_KEYS), "");
    // Skips the "BN" in front; what remains has to be a button name that the engine's map reader
    // knows.
    for (int n = 0; n < KEYCFG_CAPTURE_KEYS; ++n)
        EXPECT_GE(map_button_number(keycfg_capture_datum(n) + 2), 0) << keycfg_capture_datum(n);
}

// The written map read back by the engine's input-map loader: it loads whole and its keys act.
TEST_F(KeyPage, TheWrittenMapLoadsInTheEngine)
{
    keycfg_open();
    select(look);
    vbutton_set_state(16, 1);
    capture("BNL");
    // Released again so that the engine part below starts with no modifier held.
    vbutton_set_state(16, 0);
    ASSERT_EQ(keycfg_save_player_map(), 1);
    // The engine's parts are started in this order, with the map reader last, and shut down in
    // reverse at the end. map_load is the real loader, not the recording hook.
    setup_symbols();
    setup_symbol_constants();
    vbutton_setup();
    vanalog_setup();
    vpov_setup();
    map_setup();
    ASSERT_EQ(map_load(save_path, "player.iom"), 1);
    // Static so that the lambda, which captures nothing, can reach it. Being static it would keep
    // text from an earlier run, so it is cleared.
    static std::string log;
    log.clear();
    map_button(
        VBUTTON_PRESS, "look", [](intptr_t, int state) { log += state ? "down" : "up"; }, 0);
    vbutton_set_state('L', 1);
    vbutton_set_state('L', 0);
    EXPECT_EQ(log, "");  // bound with Shift
    vbutton_set_state(16, 1);
    vbutton_set_state('L', 1);
    vbutton_set_state('L', 0);
    vbutton_set_state(16, 0);
    // Just "down": the action is registered for presses, so letting go of L is not reported.
    EXPECT_EQ(log, "down");
    map_tidyup();
    vpov_tidyup();
    vanalog_tidyup();
    vbutton_tidyup();
    free_symbols();
}
}  // namespace
