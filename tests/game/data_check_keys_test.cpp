// The data check of the intelligence screens, the options screen's key page, the cheat screen and the
// memory-card screen: the unit type tables hold every type their readers ask for, every intelligence text
// lays out in its type database window on the real GUI manager, the key files agree with each other and
// with the engine's input-map reader, and the options and memory-card screens work on the real manager
// with the real screen controller.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/input/iomap.h"
#include "engine/input/vanalog.h"
#include "engine/input/vbutton.h"
#include "engine/input/vpov.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/screens/cheats.h"
#include "game/screens/keycfg.h"
#include "game/screens/keycfgfile.h"
#include "game/screens/memcard.h"
#include "game/screens/textwin.h"
#include "game/screens/unittypes.h"
#include "game/shell/inteltext.h"
#include "game/shell/optionstabs.h"
#include "game/shell/saveslots.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/objdesc.h"
#include "game/utils/setpaths.h"
#include "gui/graphic/graphic.h"
#include "gui/region/region.h"
#include "gui/widgets/listbox.h"
#include "platform/core/clock.h"
#include "platform/core/vfs.h"
#include "game_folders.h"
#include "save_over_saved.h"
#include "sample_gui_fixture.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;

std::string sample(const std::string& name) { return source_path("data/game/" + name); }

std::string read_sample(const std::string& name)
{
    std::ifstream in(sample(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fileio_root* sample_root(const std::string& folder)
{
    return fileio_define_root((vfs_windows_path(sample(folder).c_str()) + "\\").c_str(), nullptr);
}

// The items of an engine list in order; none for no list.
std::vector<void*> items_of(const ListNode* list)
{
    std::vector<void*> out;
    if (list)
        for (void* item = list_first(list); item; item = list_next(item, list))
            out.push_back(item);
    return out;
}

// ---- the unit type tables ----

struct TableCase {
    const char* file;
    int count;
};
constexpr TableCase unit_tables[] = {{"fighter.dat", 13}, {"destroyr.dat", 11}, {"transpor.dat", 3},
                                     {"tanks.dat", 8},    {"sstation.dat", 4},  {"piratbas.dat", 1},
                                     {"aliens.dat", 16},  {"building.dat", 18}};
constexpr int32_t weapon_count = 34;

class UnitTables : public ::testing::Test {
protected:
    GameFolders folders;
    void SetUp() override
    {
        language_root = sample_root("data/language/english");
        language_path = fileio_define_path("", language_root);
    }
    void TearDown() override
    {
        unittypes_tidyup();
        setpaths_tidyup();
    }
};

TEST_F(UnitTables, EveryTableHoldsItsTypesAndNothingMore)
{
    for (const TableCase& table : unit_tables) {
        SCOPED_TRACE(table.file);
        std::vector<object_description*> types(table.count + 1, nullptr);
        read_object_descriptions(table.file, table.count + 1, types.data());
        for (int i = 0; i < table.count; ++i) {
            const object_description* const type = types[i];
            ASSERT_NE(type, nullptr) << i;
            EXPECT_GT(std::strlen(type->name), 0u) << i;
            EXPECT_GT(type->strength, 0u) << type->name;
            // Every type is drawn: a shape or a list of distance-graded shapes.
            EXPECT_TRUE((type->shape && *type->shape) || type->shape_list) << type->name;
            for (void* item : items_of(type->mounts)) {
                const auto* const mount = static_cast<const mount_desc*>(item);
                EXPECT_GE(mount->weapon, 0) << type->name;
                EXPECT_LT(mount->weapon, weapon_count) << type->name;
            }
            for (void* item : items_of(type->components)) {
                const auto* const part = static_cast<const component_desc*>(item);
                EXPECT_NE(part->kind, COMPONENT_OTHER) << type->name;
                EXPECT_TRUE(fs::path(part->shape_name).extension() == ".fsd") << type->name;
            }
            for (void* item : items_of(type->lights))
                EXPECT_EQ(static_cast<const light_desc*>(item)->coloured, 1) << type->name;
        }
        EXPECT_EQ(types[table.count], nullptr) << "a block too many";
        for (object_description* type : types)
            free_object_description(type);
    }
}

TEST_F(UnitTables, TheReadersFindWhatTheirUnitsAsk)
{
    const auto read = [](const char* file, int count) {
        std::vector<object_description*> types(count, nullptr);
        read_object_descriptions(file, count, types.data());
        return types;
    };
    // Fighters and destroyers put the team's letters in place of their stems' fourth and fifth characters.
    for (const char* file : {"fighter.dat", "destroyr.dat"})
        for (object_description* type : read(file, std::strcmp(file, "fighter.dat") == 0 ? 13 : 11)) {
            EXPECT_EQ(std::strlen(type->shape), 5u) << type->name;
            EXPECT_NE(type->mounts, nullptr) << type->name;
            EXPECT_GT(type->speed, 0) << type->name;
            free_object_description(type);
        }
    // The carriers' passengers and the assault transport's troops.
    std::vector<object_description*> aliens = read("aliens.dat", 16);
    for (int carrier : {6, 7, 8})
        EXPECT_GT(aliens[carrier]->cargo, 0) << aliens[carrier]->name;
    EXPECT_EQ(aliens[11]->material, MATERIAL_CRYSTAL);
    EXPECT_EQ(aliens[0]->material, MATERIAL_FLESH);
    EXPECT_NE(aliens[15]->components, nullptr) << "the mother's core is its first component";
    EXPECT_NE(aliens[4]->shape_list, nullptr);
    for (object_description* type : aliens)
        free_object_description(type);
    std::vector<object_description*> transports = read("transpor.dat", 3);
    EXPECT_GT(transports[0]->cargo, 0);
    for (object_description* type : transports)
        free_object_description(type);
    std::vector<object_description*> base = read("piratbas.dat", 1);
    EXPECT_GT(base[0]->recharge, 0u);
    free_object_description(base[0]);
    // The type database windows' five tables.
    load_destroyer_data();
    load_fighter_data();
    load_station_data();
    load_transport_data();
    load_alien_data();
    for (UnitTable table : {UNIT_DESTROYERS, UNIT_FIGHTERS, UNIT_STATIONS, UNIT_TRANSPORTS, UNIT_ALIENS})
        for (int i = 0; i < unit_type_count(table); ++i)
            EXPECT_NE(unit_type(table, i), nullptr) << table << " " << i;
}

// ---- the key files ----

struct KeyFiles {
    std::vector<keycfg_binding> defaults = keycfg_parse_map(read_sample("data/io_maps/sim.iom"));
    std::vector<keycfg_binding> capture = keycfg_parse_map(read_sample("data/io_maps/presskey.iom"));
    std::vector<keycfg_command> commands = keycfg_parse_commands(read_sample("data/language/english/commands.dat"));
    std::vector<keycfg_button_name> names = keycfg_parse_buttons(read_sample("data/language/english/buttons.dat"));
};

bool is_button(const keycfg_binding& binding) { return binding.kind == "BUTTON"; }

TEST(KeyFiles, EveryCommandHasOneToThreeKeysAndEveryKeyAText)
{
    const KeyFiles files;
    ASSERT_FALSE(files.commands.empty());
    std::map<std::string, int> keys_of;
    std::set<std::string> texts;
    for (const keycfg_binding& binding : files.defaults) {
        if (!is_button(binding))
            continue;
        ++keys_of[binding.action];
        EXPECT_FALSE(keycfg_button_text(files.names, binding.button).empty()) << binding.button;
        // Repeated keys are found by their texts: no two default keys may share one.
        EXPECT_TRUE(texts.insert(keycfg_binding_text(files.names, binding)).second) << binding.button;
    }
    std::set<std::string> commanded;
    for (const keycfg_command& command : files.commands) {
        commanded.insert(command.action);
        EXPECT_GE(keys_of[command.action], 1) << command.action << " has no key";
        EXPECT_LE(keys_of[command.action], 3) << command.action << " has more keys than the page shows";
    }
    for (const auto& [action, count] : keys_of)
        EXPECT_TRUE(commanded.count(action)) << action << " is bound but not on the key page";
    EXPECT_FALSE(keycfg_button_text(files.names, "Control").empty());
    EXPECT_FALSE(keycfg_button_text(files.names, "Shift").empty());
}

TEST(KeyFiles, TheCaptureMapBindsEveryCapturableKeyAndEscape)
{
    const KeyFiles files;
    std::map<std::string, std::string> button_of;
    for (const keycfg_binding& binding : files.capture)
        button_of[binding.action] = binding.button;
    ASSERT_EQ(files.capture.size(), static_cast<size_t>(KEYCFG_CAPTURE_KEYS + 1));
    for (int n = 0; n < KEYCFG_CAPTURE_KEYS; ++n) {
        const std::string button = keycfg_capture_datum(n) + 2;
        EXPECT_EQ(button_of[keycfg_capture_action(n)], button) << n;
        EXPECT_FALSE(keycfg_button_text(files.names, button).empty()) << button;
    }
    EXPECT_EQ(button_of["ESC_Pressed"], "Escape");
}

// The engine's own reader takes the default map, the capture map and a "player.iom" that the page writes
// from the defaults; a captured key read back through it raises its action.
TEST(KeyFiles, TheEngineReadsTheMapsAndThePlayersMapWrittenFromThem)
{
    const GameFolders folders;
    const fs::path folder = make_temp_dir();
    {
        const KeyFiles files;
        std::list<keycfg_binding> bindings(files.defaults.begin(), files.defaults.end());
        bindings.push_back({"BUTTON", "probe", "NORMAL", "Z", "S", "SCA"});
        std::ofstream(folder / "player.iom", std::ios::binary) << keycfg_map_text(bindings);
    }
    setup_symbols();
    setup_symbol_constants();
    vbutton_setup();
    vanalog_setup();
    vpov_setup();
    map_setup();
    fileio_root* const maps = sample_root("data/io_maps");
    fileio_path* const maps_path = fileio_define_path("", maps);
    fileio_root* const saved = fileio_define_root(vfs_windows_path(folder.string().c_str()).c_str(), nullptr);
    fileio_path* const saved_path = fileio_define_path("", saved);
    ASSERT_EQ(map_load(saved_path, "player.iom"), 1);
    static std::string log;
    log.clear();
    map_button(
        VBUTTON_PRESS, "probe", [](intptr_t, int state) { log += state ? "down" : "up"; }, 0);
    vbutton_set_state('Z', 1);
    vbutton_set_state('Z', 0);
    EXPECT_EQ(log, "") << "bound with Shift";
    vbutton_set_state(16, 1);
    vbutton_set_state('Z', 1);
    vbutton_set_state('Z', 0);
    vbutton_set_state(16, 0);
    EXPECT_EQ(log, "down");
    map_unload("player.iom");
    EXPECT_EQ(map_load(maps_path, "sim.iom"), 1);
    EXPECT_EQ(map_load(maps_path, "presskey.iom"), 1);
    map_tidyup();
    fileio_free_path(maps_path);
    fileio_free_path(saved_path);
    vpov_tidyup();
    vanalog_tidyup();
    vbutton_tidyup();
    free_symbols();
    fs::remove_all(folder);
}

// ---- the screens on the real manager ----

class KeysDataCheck : public SampleGuiTest {
protected:
    void SetUp() override
    {
        open_bench();
        gui_script_path = folder_path("data");
        gui_font_path = folder_path("fonts");
        gui_sound_path = folder_path("sound");
        gui_graphic_root = sample_root("gui_data/graphics");
        gui_anim_root = nullptr;
        gui_video_root = sample_root("gui_data/video");
        data_root = sample_root("data");
        set_language(LANGUAGE_ENGLISH);
        main_root = fileio_define_root((vfs_windows_path(temp.string().c_str()) + "\\").c_str(), nullptr);
        open_manager();
        load_as_the_game_does();
    }

    void TearDown() override
    {
        optionset_tidyup();
        options_reset_tabs();
        options_exit_pending = 0;
        keycfg_tidyup();
        gui_cheats_tidyup();
        unittypes_tidyup();
        setpaths_tidyup();
        gameutil_tidyup();
        SampleGuiTest::TearDown();
        fs::remove_all(temp);
    }

    static fileio_path* folder_path(const char* folder)
    {
        return fileio_define_path((vfs_windows_path(sample(std::string("gui_data/") + folder).c_str()) + "\\").c_str(),
                                  nullptr);
    }
    bool enabled(const char* name) const { return SampleGuiTest::enabled(named(name)); }
    int items(const char* box) const
    {
        const listbox_instance* const l = listbox_of(named(box));
        return l ? static_cast<int>(items_of(l->items).size()) : -1;
    }

    fs::path temp = make_temp_dir();
};

TEST_F(KeysDataCheck, TheProgramsNamesExistWithTheirClasses)
{
    const std::pair<const char*, const char*> names[] = {
        {"inner_text", "DataWin"},
        {"pirate_text", "DataWin"},
        {"upn_text", "DataWin"},
        {"weapon_text", "DataWin"},
        {"alien_text", "DataWin"},
        {"Alien_select", "sButton"},
        {"options_screen", "Screen"},
        {"assign_key", "PopUp"},
        {"keycfg_max_entries", "PopUp"},
        {"keycfg_repeated_key", "PopUp"},
        {"keycfg_empty_slot", "PopUp"},
        {"keycfg_apply_sucessfull", "PopUp"},
        {"keycfg_apply_fail", "PopUp"},
        {"keycfg_save_changes", "PopUp"},
        {"keycfg_repeated_key_text", "sRegion"},
        {"keycfg_repeated_key_button", "sRegion"},
        {"detail_title", "sRegion"},
        {"load_refused", "PopUp"},
        {"load_refused_slot", "sRegion"},
        {"load_refused_why", "sRegion"},
        {"memcard_no_delete", "PopUp"},
        {"keyconfg_list_scroll", "Scroller"},
        {"add_key", "sButton"},
        {"delete_primary", "sButton"},
        {"delete_secondry", "sButton"},
        {"delete_tertiary", "sButton"},
        {"cheat_object", "GUI_Cheats"},
        {"Mission_type_text", "Group"},
        {"Attacker_type_text", "Group"},
        {"Defender_type_text", "Group"},
        {"Sponser_type_text", "Group"},
        {"location_cheat_text", "sRegion"},
        {"v640_480_video", "GUI_video"},
        {"v160_120_video", "GUI_video"},
        {"v640_480_video_player", "Video_player"},
        {"v160_120_video_player", "Video_player"},
        {"full_black_screen", "sRegion"},
        {"memcard_1", "PSXMemCard"},
        {"memcard_2", "PSXMemCard"},
    };
    for (const auto& [name, klass] : names)
        EXPECT_EQ(class_of(named(name)), klass) << name;
    for (const char* box : {"keyconfg_command_listbox", "keyconfg_primary_listbox", "keyconfg_secondry_listbox",
                            "keyconfg_tertiary_listbox"})
        EXPECT_EQ(class_of(named(box)), "sListBox") << box;
    for (const char* name :
         {"superdelta_onoff", "supercat_onoff", "superastro_onoff", "superflat_onoff", "cloak_onoff", "harpoon_onoff",
          "le800_onoff", "pw220_onoff", "glq414_onoff", "captor_onoff", "torva_onoff", "vip_onoff"})
        EXPECT_EQ(class_of(named(name)), "OnOff") << name;
    for (const char* name :
         {"mag_onoff", "burrower_onoff", "spit_onoff", "crawler_onoff", "thun_onoff", "slider_onoff", "feed_onoff",
          "hump_onoff", "blob_onoff", "slugger_onoff", "balls_onoff", "crystal_onoff", "gob_onoff", "banger_onoff"})
        EXPECT_EQ(class_of(named(name)), "ali_show") << name;
    for (int card = 1; card <= 2; ++card)
        for (int k = 1; k <= 15; ++k)
            for (const char* part : {"block", "sel", "pic"}) {
                char name[32];
                std::snprintf(name, sizeof name, "mc%d_%s%02d", card, part, k);
                EXPECT_NE(named(name), 0) << name;
            }
}

// Every entry of every intelligence screen: the controller's int_text sets the window's file, which
// names a type of the tables, and the window lays it out and puts the type's name in its title box.
TEST_F(KeysDataCheck, EveryIntelligenceTextLaysOutInItsWindow)
{
    const struct {
        int32_t group;
        const char* screen;
        const char* window;
        int32_t count;
    } groups[] = {{0, "pirate_intel_screen", "pirate_text", 9},
                  {1, "inner_intel_screen", "inner_text", 48},
                  {2, "upn_intel_screen", "upn_text", 5},
                  {3, "weapon_intel_screen", "weapon_text", 16},
                  {4, "alien_intel_screen", "alien_text", 14}};
    for (const auto& g : groups) {
        show(g.screen);
        for (int32_t index = 0; index < g.count; ++index)
            for (int32_t detail = 0; detail < (g.group == 4 ? 3 : 1); ++detail) {
                SCOPED_TRACE(intel_text_file(g.group, index, detail));
                const int32_t window = named(g.window);
                textwin_instance* const w = textwin_of(window);
                ASSERT_NE(w, nullptr);
                // The file the controller's int_text names, in the language folder's "intel" folder.
                fileio_free_path(w->text_path);
                w->text_path = fileio_define_path(
                    (vfs_windows_path(sample("data/language/english/intel").c_str()) + "\\").c_str(), nullptr);
                std::snprintf(w->file_name, sizeof w->file_name, "%s", intel_text_file(g.group, index, detail));
                send_message0(window, getsym("load_text_file"));
                EXPECT_EQ(w->loaded, 1);
                EXPECT_GE(w->line_count, 4);
                // The lines fit: none is wider than the text area.
                for (void* item : items_of(w->lines)) {
                    int32_t size[4] = {0, 0, 0, 0};
                    const auto* const line = static_cast<const text_line*>(item);
                    send_message2(gui_ref_id(w->font), gui_sel.GUI_get_size, reinterpret_cast<intptr_t>(line->text),
                                  reinterpret_cast<intptr_t>(size));
                    EXPECT_LE(size[2], w->text_area.w) << line->text;
                }
                const region_instance* const title = region_of(named((std::string(g.screen) + "_title").c_str()));
                ASSERT_NE(title, nullptr);
                ASSERT_NE(title->text_buf, nullptr);
                // Ships and weapons take their names from the game data tables, which this check does not load.
                if (g.group != 2 && g.group != 3) {
                    EXPECT_GT(std::strlen(title->text_buf), 0u);
                }
            }
    }
}

// The scroll buttons of every intelligence window stay hidden while the window is empty and show once it
// holds a text longer than it shows (and only then).
TEST_F(KeysDataCheck, TheIntelScrollButtonsShowOnlyForATextLongerThanItsWindow)
{
    const struct {
        const char* screen;
        const char* window;
        const char* file;
    } screens[] = {{"pirate_intel_screen", "pirate_text", "pcatapul.txt"},
                   {"inner_intel_screen", "inner_text", "mafort.txt"},
                   {"upn_intel_screen", "upn_text", "uscout.txt"},
                   {"weapon_intel_screen", "weapon_text", "le550.txt"},
                   {"alien_intel_screen", "alien_text", "bangerh.txt"}};
    const auto buttons_shown = [&](const char* window) {
        int shown = 0;
        for (const char* step : {"up", "down", "pg_up", "pg_dn"})
            shown += enabled((std::string(window) + "_" + step).c_str()) ? 1 : 0;
        return shown;
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        show(s.screen);
        EXPECT_EQ(buttons_shown(s.window), 0) << "an empty window has nothing to scroll";
        textwin_instance* const w = textwin_of(named(s.window));
        ASSERT_NE(w, nullptr);
        fileio_free_path(w->text_path);
        w->text_path = fileio_define_path(
            (vfs_windows_path(sample("data/language/english/intel").c_str()) + "\\").c_str(), nullptr);
        std::snprintf(w->file_name, sizeof w->file_name, "%s", s.file);
        send_message0(named(s.window), getsym("load_text_file"));
        ASSERT_EQ(w->loaded, 1);
        EXPECT_EQ(buttons_shown(s.window), w->line_count > w->visible_lines ? 4 : 0);
        // A text too long for the window shows all four.
        w->line_count = w->visible_lines + 1;
        send_message0(named(s.window), getsym("enable_scroll"));
        EXPECT_EQ(buttons_shown(s.window), 4);
    }
}

// On entering the aliens' screen no entry looks chosen (the window asks for a choice): every alien known
// shows one of the three detail pictures, none of which is the chosen entry's look.
TEST_F(KeysDataCheck, NoAlienLooksChosenOnEntry)
{
    campaign_write_i32(CS_ALIEN_STATE, 1);
    alien_stage_override = 1;
    show("alien_intel_screen");
    const auto file_of = [&](int32_t picture) {
        const auto* const b = static_cast<const graphic_instance*>(object_instance(picture));
        return std::string(b && b->file ? b->file : "");
    };
    const std::string chosen = file_of(named("choice_on_bit"));
    ASSERT_FALSE(chosen.empty());
    const std::set<std::string> details = {file_of(named("alien_low_bit")), file_of(named("alien_normal_bit")),
                                           file_of(named("alien_full_bit"))};
    EXPECT_EQ(details.size(), 3u);
    EXPECT_EQ(details.count(chosen), 0u);
    int shown = 0;
    for (const char* name :
         {"mag_onoff", "burrower_onoff", "spit_onoff", "crawler_onoff", "thun_onoff", "slider_onoff", "feed_onoff",
          "hump_onoff", "blob_onoff", "slugger_onoff", "balls_onoff", "crystal_onoff", "gob_onoff", "banger_onoff"}) {
        if (!enabled(name))
            continue;
        ++shown;
        // Every alien known shows its detail picture (none the plain off face of a choice not taken).
        EXPECT_EQ(details.count(file_of(gui_ref_id(region_of(named(name))->graphic))), 1u) << name;
    }
    EXPECT_GT(shown, 0);
    EXPECT_STREQ(region_of(named("alien_intel_screen_title"))->text_buf, "CHOOSE AN ALIEN");
    alien_stage_override = 0;
}

// The options screen with the real controller: the sound tab first, the key page on its tab with the
// commands and their keys, a capture through the assign pop-up, applying writes "player.iom".
TEST_F(KeysDataCheck, TheKeyPageShowsTheCommandsCapturesAKeyAndApplies)
{
    option_set = OPTION_SET_CAMPAIGN;
    show("options_screen");
    EXPECT_TRUE(enabled("sound_tab_group"));
    EXPECT_FALSE(enabled("advanced_controls_tab_group"));
    click("advanced_controls_tab");
    EXPECT_TRUE(enabled("advanced_controls_tab_group"));
    EXPECT_FALSE(enabled("sound_tab_group"));
    const int commands = static_cast<int>(keycfg_commands().size());
    ASSERT_GT(commands, 0);
    for (const char* box : {"keyconfg_command_listbox", "keyconfg_primary_listbox", "keyconfg_secondry_listbox",
                            "keyconfg_tertiary_listbox"})
        EXPECT_EQ(items(box), commands) << box;
    const int count = keycfg_binding_count();
    click("add_key");
    EXPECT_EQ(current_screen(), named("assign_key"));
    EXPECT_EQ(keycfg_capturing(), 1);
    // A key no default uses, with Shift and Control held: stored as Shift.
    vbutton_set_state(16, 1);
    keycfg_key_captured(reinterpret_cast<intptr_t>("BNF24"), 1);
    vbutton_set_state(16, 0);
    keycfg_end_capture();  // the game's GUI frame ends the capture
    frame();
    EXPECT_EQ(keycfg_capturing(), 0);
    EXPECT_EQ(current_screen(), named("options_screen"));
    EXPECT_EQ(keycfg_binding_count(), count + 1);
    click("keycfg_apply");
    EXPECT_EQ(current_screen(), named("keycfg_apply_sucessfull"));
    EXPECT_TRUE(fs::exists(temp / "save" / "player.iom"));
    click("keycfg_apply_sucessfull_ok");
    EXPECT_EQ(current_screen(), named("options_screen"));
    click("options_done");
    EXPECT_EQ(current_screen(), named("in_game_start"));
}

// The memory-card screen: it shows with its cards empty, and both cards are read (each read waits a
// second without drawing) at the next frame; a block selects its file's blocks; its way back leads to the
// hub of the game played, the campaign's here and the arcade game's in the arcade game.
TEST_F(KeysDataCheck, TheMemoryCardsShowTheirFilesAndSelectABlocksFile)
{
    option_set = OPTION_SET_CAMPAIGN;
    const int64_t before = QueryPerformanceCounter();
    show("memcard_screen");
    EXPECT_LT(QueryPerformanceCounter() - before, MEMCARD_READ_WAIT) << "a wait held back the screen's first frame";
    EXPECT_EQ(send_message0(named("memcard_1"), getsym("mem_card_get_free_slots")), 15);
    const region_instance* const block = region_of(named("mc1_block01"));
    ASSERT_NE(block, nullptr);
    const auto block_pixels = [&] {
        const std::vector<uint16_t> screen = target_pixels();
        std::vector<uint16_t> out;
        for (int y = block->area.y; y < block->area.y + block->area.h; ++y)
            for (int x = block->area.x; x < block->area.x + block->area.w; ++x)
                out.push_back(screen[static_cast<size_t>(y) * render_target->width + x]);
        return out;
    };
    const std::vector<uint16_t> empty = block_pixels();
    EXPECT_EQ(gui_ref_id(block->graphic), 0);
    advance_ticks(2);
    frame();
    EXPECT_GE(QueryPerformanceCounter() - before, 2 * MEMCARD_READ_WAIT);
    EXPECT_NE(gui_ref_id(block->graphic), 0) << "the first file's picture on its block";
    EXPECT_NE(block_pixels(), empty) << "the block is drawn again with its picture";
    EXPECT_EQ(send_message0(named("memcard_1"), getsym("mem_card_get_free_slots")), 9);
    EXPECT_EQ(send_message0(named("memcard_2"), getsym("mem_card_get_free_slots")), 8);
    click("mc1_block02");
    EXPECT_TRUE(enabled("mc1_sel02"));
    EXPECT_TRUE(enabled("mc1_sel03"));
    EXPECT_FALSE(enabled("mc1_sel01"));
    EXPECT_TRUE(enabled("mc1_selected"));
    click("memcard_screen_back");
    EXPECT_EQ(current_screen(), named("in_game_start"));
    option_set = OPTION_SET_ARCADE;
    show("memcard_screen");
    click("memcard_screen_back");
    EXPECT_EQ(current_screen(), named("arcade_game_options"));
}
}  // namespace

namespace {
std::string saved_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The cheat screen opens with two different sides chosen: a mission built with only its type chosen has
// an enemy to fly against.
// The campaign switches each say on their line what they did; the player stays on the screen.
TEST_F(KeysDataCheck, TheCheatScreensSwitchesSayWhatTheyDid)
{
    option_set = OPTION_SET_CAMPAIGN;
    show("cheat_screen");
    research_all_complete = 0;
    const struct {
        const char* button;
        const char* told;
    } switches[] = {{"cheat_research_on", "ALL RESEARCH COMPLETE"},
                    {"cheat_aliens_on", "ALIENS HERE THIS TURN"},
                    {"cheat_research_off", "RESEARCH AS FUNDED"},
                    {"cheat_aliens_off", "ALIENS ARRIVE LATER"}};
    for (const auto& s : switches) {
        click(s.button);
        EXPECT_STREQ(gui_get_text("cheat_switch_text"), s.told) << s.button;
        EXPECT_EQ(current_screen(), named("cheat_screen")) << s.button;
        if (std::string(s.button) == "cheat_research_on") {
            EXPECT_EQ(research_all_complete, 1);
        }
    }
    EXPECT_EQ(research_all_complete, 0);
}

TEST_F(KeysDataCheck, TheCheatScreensFirstMissionHasAnEnemy)
{
    option_set = OPTION_SET_CAMPAIGN;
    show("cheat_screen");
    // Without a type no mission is built: the notice says so and the player stays on the screen.
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, -1);
    click("cheat_accept");
    EXPECT_EQ(current_screen(), named("cheat_notice"));
    EXPECT_STREQ(gui_get_text("cheat_notice_text"), "CHOOSE A MISSION TYPE FIRST");
    EXPECT_EQ(campaign_read_i16(CS_SELECTED_MISSION_SLOT), -1);
    click("cheat_notice_ok");
    EXPECT_EQ(current_screen(), named("cheat_screen"));
    // The type chosen as a click would: its button on, then its own actions.
    send_message0(named("cheat_type_1"), getsym("GUI_on"));
    click("cheat_type_1");
    click("cheat_accept");
    EXPECT_EQ(current_screen(), named("in_game_start")) << "a mission built is launched from the hub";
    EXPECT_EQ(campaign_read_i16(CS_SELECTED_MISSION_SLOT), SLOT_SINGLE);
    EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_TYPE), 1);
    const int16_t attacker = campaign_read_i16(CS_SINGLE_MISSION + MR_ATTACKER);
    const int16_t defender = campaign_read_i16(CS_SINGLE_MISSION + MR_DEFENDER);
    EXPECT_NE(attacker, 0);
    EXPECT_NE(defender, 0);
    EXPECT_NE(attacker, defender) << "one side against itself leaves nobody to fight";
}

// The save screen and the memory cards ask before a save replaces a saved game, in the campaign and the
// arcade game: the slot's file stays as it was while asked and when kept, and is replaced once the
// player says so.
TEST_F(KeysDataCheck, TheSaveScreenAndTheCardsAskBeforeReplacingASavedGame)
{
    const struct {
        const char* screen;
        const char* save;
        const char* popup;
        bool card;
    } screens[] = {{"save_game_screen", "save_slot_1", "save_replace", false},
                   {"memcard_screen", "mc1_save", "memcard_replace", true}};
    const fs::path file = temp / "save" / "Drov000.sav";
    for (const int16_t mode : {OPTION_SET_CAMPAIGN, OPTION_SET_ARCADE}) {
        for (const auto& s : screens) {
            SCOPED_TRACE(std::string(s.screen) + (mode == OPTION_SET_ARCADE ? " arcade" : " campaign"));
            option_set = mode;
            fs::remove(file);
            campaign_write_i16(CS_CAMPAIGN_TURN, 1);
            const auto open = [&] {
                show(s.screen);
                if (s.card) {  // the cards are read at the screen's first timeout
                    advance_ticks(2);
                    frame();
                }
            };
            // How a save went is told in the hub's pop-up when it is loaded; its OK leads to the hub.
            const auto close_result = [&] {
                if (current_screen() == named("save_game_result"))
                    click("save_game_result_ok");
            };
            open();
            click(s.save);
            close_result();
            ASSERT_EQ(saved_file(file).size(), CAMPAIGN_STATE_SIZE) << "an empty slot is saved at once";
            SaveOverSaved steps;
            steps.slot_bytes = [&] { return saved_file(file); };
            steps.save = [&] {
                open();
                click(s.save);
            };
            steps.expect_asked = [&] { EXPECT_EQ(current_screen(), named(s.popup)); };
            steps.answer = [&](bool replace) {
                click((std::string(s.popup) + (replace ? "_replace" : "_keep_it")).c_str());
                close_result();
            };
            expect_save_asks_before_replacing(steps, 6);
        }
    }
    option_set = OPTION_SET_CAMPAIGN;
}
}  // namespace
