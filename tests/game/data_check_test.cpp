// The data check: every GUI script of the sample tree loads through the real GUI manager with the
// GUI's and the game's classes, in the order the game loads them, every object of every script exists
// with the class its script gives, and every object that the program reaches by name exists with the
// class the program needs. A walk along the main road of screens checks what each screen and button
// asks of the screen controller, and the game program plays the same road from the title to the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/screens/unittypes.h"
#include "game/shell/controller.h"
#include "game/utils/setpaths.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"
#include "platform/core/vfs.h"
#include "sample_gui_fixture.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;

// Scripts left out of the check because they hold objects of game classes that are still plain
// stand-ins and so cannot read keys only the real class knows. Empty it as the real classes land.
const std::set<std::string> scripts_skipped_for_stand_in_classes = {};
// Widgets files of screens that load them at each entry (the moon maps and moon files, whose moons are
// the campaign's): their objects exist only while their screen is shown, so data_check_news_test.cpp
// checks them on a campaign.
const std::set<std::string> scripts_loaded_at_entry = {"jupmoons.dat", "satmoons.dat", "uramoons.dat", "nepmoons.dat",
                                                       "plumoons.dat", "jupinfo.dat",  "satinfo.dat",  "urainfo.dat",
                                                       "nepinfo.dat",  "pluinfo.dat"};

// Names the program reaches and the class each must have: start-up, the manager's sounds, the intro
// chain, the exit pop-up and the ten screens it looks up, and the objects of the main road's screens
// that the screen controller and the screen flow reach.
std::vector<std::pair<std::string, std::string>> names_the_program_reaches()
{
    std::vector<std::pair<std::string, std::string>> names = {
        {"title", "Screen"},
        {"highlight", "Sound"},
        {"click", "Sound"},
        {"Quelm_wars_controller", "GUI_Controller"},
        {"intro_quavrel", "Screen"},
        {"intro_talvo", "Screen"},
        {"title_quelm", "Screen"},
        {"full_into_quelm", "Screen"},
        {"start", "Screen"},
        {"exit_game_popup", "PopUp"},
        {"aliens_video_screen", "Screen"},
        {"notop_end_screen", "Screen"},
        {"secession_end_screen", "Screen"},
        {"sacked_end_screen", "Screen"},
        {"aliens_end_screen", "Screen"},
        {"victory_screen", "Screen"},
        {"political_debrief_screen", "Screen"},
        // A new campaign, the launch button (init_screen 3), the briefings (choose_mission, init_screen 4).
        {"in_game_start", "Screen"},
        {"Dome_button_on", "sButton"},
        {"Dome_button_off", "sRegion"},
        {"Briefing_mission_info", "Screen"},
        {"Briefing2_mission_info", "Screen"},
        {"video_object1", "vid_reg"},
        {"video2_object1", "vid_reg"},
        // The mission offers (init_screen 9, update_screen 9, the situation selectors).
        {"situation_icon_group", "Group"},
        {"mission_info_text_box", "TextWin"},
        {"preempt_mission_button", "sButton"},
        {"accept_mission_button", "sButton"},
        {"video_briefing_button", "sButton"},
        {"Deep_Space_activity", "sRegion"},
        // The debrief (debrief, init_screen 21).
        {"debrief_screen", "Screen"},
        {"debrief_pri_lost", "sRegion"},
        {"debrief_pri_capt", "sRegion"},
        {"debrief_pri_scan", "sRegion"},
        {"primary_targets_totals", "sRegion"},
        {"enemy_kills_totals", "sRegion"},
        {"friendly_kills_totals", "sRegion"},
        {"laser_hits_totals", "sRegion"},
        {"missile_hits_totals", "sRegion"},
        {"rocket_hits_totals", "sRegion"},
        {"mission_time_min", "sRegion"},
        {"mission_time_sec", "sRegion"},
        {"wso_lock_on_time", "sRegion"},
        {"wso_detection_range", "sRegion"},
        {"wso_status", "sRegion"},
        {"wingman_status", "sRegion"},
        {"mision_score", "sRegion"},
        {"game_score", "sRegion"},
        {"mission_result", "sRegion"},
        {"success", "sRegion"},
        {"failed", "sRegion"},
        {"first_place", "sRegion"},
        // The political debrief (init_screen 17, update_screen 17).
        {"stability_graph_graph", "StabGraph"},
        {"politdeb_title_text", "sRegion"},
        {"consequence_text", "TextWin"},
        {"politdeb_next_mission_button", "sButton"},
        {"politdeb_end_button", "sButton"},
        {"politdeb_news_button", "sButton"},
    };
    for (const char* const bar :
         {"enemy_kills_bar", "enemy_kills_own_bar", "friendly_kills_bar", "friendly_kills_own_bar", "laser_hits_bar",
          "missile_hits_bar", "rocket_hits_bar", "primary_targets_bar"})
        names.emplace_back(bar, "BarChart");
    for (const char* const planet : {"mercury", "venus", "earth", "mars"})
        names.emplace_back(std::string("politdeb_") + planet + "_suceed", "sRegion");
    for (const char* const group : {"belt", "jupiter", "saturn", "uranus", "neptune", "pluto", "deep"})
        for (int number = 1; number <= 10; ++number)
            names.emplace_back(std::string(group) + "_icon_" + std::to_string(number), "OnOff");
    for (const char* const place : {"Jupiter", "Saturn", "Uranus", "Neptune", "Pluto", "Asteroid_Belt"}) {
        names.emplace_back(std::string(place) + "_activity", "sRegion");
        names.emplace_back(std::string(place) + "_warning", "sRegion");
    }
    for (const char* const kind : {"pirate", "transport"})
        for (const char* const state : {"on", "off", "high"})
            names.emplace_back(std::string(kind) + "_icon_" + state + "_bit", "Bitmap");
    return names;
}

struct ScriptRecord {
    std::string class_name;
    std::string name;
};

// The top-level records of a script ("Class name ( ... )"), read as the world-file loader reads them:
// "#" comments between records, the version line first, "Paths" at the end.
std::vector<ScriptRecord> script_records(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ScriptRecord> records;
    size_t at = 0;
    const auto skip_space_and_comments = [&] {
        while (at < text.size()) {
            if (std::isspace(static_cast<unsigned char>(text[at])))
                ++at;
            else if (text[at] == '#')
                at = std::min(text.find('\n', at), text.size());
            else
                break;
        }
    };
    const auto token = [&] {
        skip_space_and_comments();
        const size_t start = at;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) && text[at] != '(')
            ++at;
        return text.substr(start, at - start);
    };
    if (token() != "QXTPC")
        return records;
    token();  // the version
    for (;;) {
        const std::string class_name = token();
        if (class_name.empty() || class_name == "Paths")
            break;
        const std::string name = token();
        at = text.find('(', at);
        if (at == std::string::npos)
            break;
        int depth = 0;
        do {
            depth += text[at] == '(' ? 1 : text[at] == ')' ? -1 : 0;
            ++at;
        } while (depth > 0 && at < text.size());
        records.push_back({class_name, name});
    }
    return records;
}

// The screen controller's selectors replaced by one that logs what the scripts send ("selector a b"),
// so that a walk along the main road can check what each screen and button asks for.
struct FlowRecorder {
    static std::vector<std::string>& log()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static std::vector<std::string>& selector_names()
    {
        static std::vector<std::string> names(METHOD_SLOTS);
        return names;
    }
    static int32_t record(int32_t, intptr_t a1, intptr_t a2, intptr_t a3)
    {
        std::string line = selector_names()[current_selector];
        const int32_t values = selector_arity[current_selector] - 1;
        const intptr_t arguments[] = {a1, a2, a3};
        for (int32_t k = 0; k < values && k < 3; ++k)
            line += " " + std::to_string(arguments[k]);
        log().push_back(line);
        return 1;
    }
    // Binds the recorder to the controller's selectors (the scripts' actions are already bound to the
    // controller object, which the first script defines).
    static void install()
    {
        class_record* const klass = find_class("GUI_Controller");
        ASSERT_NE(klass, nullptr);
        static const std::pair<const char*, int32_t> selectors[] = {
            {"pick_mission", 2},    {"pick_level", 2},    {"accept_mission", 1}, {"choose_mission", 1},
            {"preempt_mission", 1}, {"enter_sim", 1},     {"exit_game", 1},      {"control_music", 2},
            {"init_screen", 2},     {"update_screen", 3}, {"exit_screen", 2},
        };
        for (const auto& [name, arity] : selectors)
            selector_names()[declare_method(klass, name, arity, record)] = name;
        log().clear();
    }
};

class GameDataCheck : public SampleGuiTest {
protected:
    void SetUp() override
    {
        open_bench();
        // The GUI's folders as the game's start-up defines them below "gui_data".
        gui_script_path = folder_path("data");
        gui_font_path = folder_path("fonts");
        gui_sound_path = folder_path("sound");
        gui_graphic_root = folder_root("graphics");
        gui_anim_root = folder_root("anim");
        gui_video_root = folder_root("video");
        ASSERT_NE(gui_script_path, nullptr);
        ASSERT_NE(gui_graphic_root, nullptr);
        // The type database windows read the unit type tables of the language folder when they are made.
        language_root = fileio_define_root(
            vfs_windows_path(source_path("data/game/data/language/english").c_str()).c_str(), nullptr);
        language_path = fileio_define_path("", language_root);
        open_manager();
    }

    void TearDown() override
    {
        unittypes_tidyup();
        setpaths_tidyup();
        SampleGuiTest::TearDown();
    }

    static std::string gui_folder(const char* folder)
    {
        return vfs_windows_path(source_path(std::string("data/game/gui_data/") + folder).c_str());
    }
    static fileio_path* folder_path(const char* folder)
    {
        return fileio_define_path((gui_folder(folder) + "\\").c_str(), nullptr);
    }
    static fileio_root* folder_root(const char* folder)
    {
        return fs::is_directory(source_path(std::string("data/game/gui_data/") + folder))
                   ? fileio_define_root(gui_folder(folder).c_str(), nullptr)
                   : nullptr;
    }
};

TEST_F(GameDataCheck, EveryScriptLoadsAndHoldsItsObjectsWithTheirClasses)
{
    load_as_the_game_does();
    int scripts = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(source_path("data/game/gui_data/data"))) {
        const std::string file = entry.path().filename().string();
        if (scripts_skipped_for_stand_in_classes.count(file) || scripts_loaded_at_entry.count(file))
            continue;
        SCOPED_TRACE(file);
        const std::vector<ScriptRecord> records = script_records(entry.path());
        EXPECT_FALSE(records.empty());
        for (const ScriptRecord& record : records) {
            const int32_t id = named(record.name.c_str());
            EXPECT_NE(id, 0) << record.name << " was not loaded";
            EXPECT_EQ(class_of(id), record.class_name) << record.name;
        }
        ++scripts;
    }
    EXPECT_GE(scripts, 6);
}

TEST_F(GameDataCheck, EveryObjectTheProgramReachesExistsWithItsClass)
{
    load_as_the_game_does();
    for (const auto& [name, class_name] : names_the_program_reaches()) {
        const int32_t id = named(name.c_str());
        EXPECT_NE(id, 0) << name << " is missing";
        EXPECT_EQ(class_of(id), class_name) << name;
    }
}

// A player's way along the main road, with the controller's work done by the test: each screen is
// entered (its pictures load and it draws), its entry asks the controller for its set-up, and each
// button sends the controller what the screen flow expects.
class GameMainRoad : public GameDataCheck {
protected:
    std::vector<std::string> calls()
    {
        std::vector<std::string> out;
        out.swap(FlowRecorder::log());
        return out;
    }
};

TEST_F(GameMainRoad, FromTheTitleThroughACampaignTurnAndOutThroughTheExitPopUp)
{
    load_as_the_game_does();
    FlowRecorder::install();
    // The intro chain: each intro screen's timeout asks for its movie and the next screen.
    const std::pair<const char*, int> intro[] = {
        {"intro_quavrel", 29}, {"intro_talvo", 30}, {"title_quelm", 31}, {"full_into_quelm", 32}};
    for (const auto& [screen, code] : intro) {
        show(screen);
        EXPECT_EQ(region_run_event(named(screen), 16), 1) << screen;
        EXPECT_EQ(calls(), std::vector<std::string>{"init_screen " + std::to_string(code)}) << screen;
    }
    show("start");
    EXPECT_EQ(calls(), (std::vector<std::string>{"control_music 0", "init_screen 0"}));
    click("sim_game");
    EXPECT_EQ(calls(), (std::vector<std::string>{"pick_level 7", "exit_screen 0"}));

    // The hub shows the launch button or its grey face (init_screen 3); the mission offers place the
    // icons (init_screen 9); an icon shows its offer (update_screen 9 with itself); accepting goes back.
    show("in_game_start");
    EXPECT_EQ(calls(), std::vector<std::string>{"init_screen 3"});
    click("hub_missions");
    EXPECT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("situation_screen"));
    EXPECT_EQ(calls(), std::vector<std::string>{"init_screen 9"});
    click("jupiter_icon_2", true);
    EXPECT_EQ(calls(), std::vector<std::string>{"update_screen 9 " + std::to_string(named("jupiter_icon_2"))});
    click("video_briefing_button", true);
    EXPECT_EQ(calls(), std::vector<std::string>{"choose_mission"});
    show("Briefing_mission_info");
    EXPECT_EQ(calls(), std::vector<std::string>{"init_screen 4"});
    click("Briefing_mission_info_accept");
    EXPECT_EQ(calls(), (std::vector<std::string>{"accept_mission", "preempt_mission", "init_screen 3"}));
    show("Briefing2_mission_info");
    EXPECT_EQ(calls(), std::vector<std::string>{"init_screen 4"});
    click("Briefing2_mission_info_back");
    EXPECT_EQ(calls(), std::vector<std::string>{"init_screen 9"});
    click("accept_mission_button", true);
    EXPECT_EQ(calls(), (std::vector<std::string>{"accept_mission", "init_screen 3"}));
    click("Dome_button_on", true);
    EXPECT_EQ(calls(), std::vector<std::string>{"enter_sim"});

    // After the flight: the debrief (init_screen 21), the next turn (exit_screen 4), the political
    // debrief's pages (init_screen 17, update_screen 17) and back to the hub (exit_screen 5).
    show("debrief_screen");
    EXPECT_EQ(calls(), std::vector<std::string>{"init_screen 21"});
    click("debrief_continue");
    EXPECT_EQ(calls(), std::vector<std::string>{"exit_screen 4"});
    show("political_debrief_screen");
    EXPECT_EQ(calls(), (std::vector<std::string>{"init_screen 28", "init_screen 17"}));
    click("politdeb_next_mission_button");
    click("politdeb_end_button");
    click("politdeb_news_button", true);
    EXPECT_EQ(calls(), (std::vector<std::string>{"update_screen 17 1", "update_screen 17 2", "exit_screen 5"}));

    // The screens the exit pop-up looks up besides the intro: the aliens' arrival and the end screens.
    show("aliens_video_screen");
    EXPECT_EQ(region_run_event(named("aliens_video_screen"), 16), 1);
    EXPECT_EQ(calls(), std::vector<std::string>{"init_screen 33"});
    for (const char* const screen :
         {"notop_end_screen", "secession_end_screen", "sacked_end_screen", "aliens_end_screen", "victory_screen"})
        show(screen);

    // Out through the exit pop-up: "back" closes it, "quit" quits.
    show("in_game_start");
    calls();
    click("hub_quit");
    EXPECT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("exit_game_popup"));
    click("exit_popup_no");
    EXPECT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("in_game_start"));
    click("hub_quit");
    click("exit_popup_yes");
    EXPECT_EQ(calls(), std::vector<std::string>{"exit_game"});
}

#ifdef DROV_GAME_PROGRAM
// The same road played by the game program on a copy of the sample tree, with a person's input: the
// intro plays itself, the pilot's name is typed on the start screen and "new campaign" clicked,
// "mission offers" on the hub, and
// the exit key opens the exit pop-up, where the enter key quits. A screen grab (F12) is taken on each
// screen; the last one is asked for after the quit and must not exist.
TEST(GameMainRoadRun, TheGameGoesFromTheTitleToTheMissionOffersAndQuitsThroughTheExitPopUp)
{
    const fs::path folder = make_temp_dir();
    fs::copy(source_path("data/game"), folder, fs::copy_options::recursive);
    // The program's folder is its own file's (the sample tree holds its machine description).
    fs::copy_file(DROV_GAME_PROGRAM, folder / "drovsw");
    std::ofstream(folder / "road.txt") << R"(# the start screen, the pilot's name, then "new campaign"
140 key F12 down
141 key F12 up
142 mouse move 320 183
143 mouse press 320 183
144 mouse release 320 183
145 text Ann
146 key Enter down
147 key Enter up
150 mouse move 320 248
152 mouse press 320 248
154 mouse release 320 248
# the hub, then "mission offers"
190 key F12 down
191 key F12 up
200 mouse move 320 104
202 mouse press 320 104
204 mouse release 320 104
# the mission offers, then the exit key
240 key F12 down
241 key F12 up
260 key Escape down
262 key Escape up
# the exit pop-up, then the enter key quits
270 key F12 down
271 key F12 up
280 key Enter down
282 key Enter up
390 key F12 down
391 key F12 up
)";
    const std::string command = "cd '" + folder.string() +
                                "' && DROV_BACKEND=headless DROV_GAME_SCRIPT=road.txt DROV_GAME_FRAMES=400 "
                                "./drovsw -arp > run.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(folder / "save/autosave.sav")) << "the new campaign played no turn";
    std::set<std::string> grabs;
    for (int k = 0; k < 4; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "save/screens/gui%05d.pcx", k);
        std::ifstream in(folder / name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        grabs.insert(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    EXPECT_EQ(grabs.size(), 4u) << "each grab shows another screen";
    EXPECT_FALSE(fs::exists(folder / "save/screens/gui00004.pcx")) << "the enter key did not quit";
    fs::remove_all(folder);
}
#endif
}  // namespace
