// The screen controller: its classes, and its selectors through a scripted GUI port.
#include "game/shell/controller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/apphooks.h"
#include "engine/app/framework.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "fake_guiport.h"
#include "game/arcade/arcmissions.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/shell/gamehooks.h"
#include "game/screens/halloffame.h"
#include "game/shell/saveslots.h"
#include "game/shell/cfgfolder.h"
#include "game/shell/gfxconfig.h"
#include "game/shell/screenclasses.h"
#include "game/screens/weapgrp.h"
#include "game/strategy/engine.h"
#include "game/strategy/offers.h"
#include "game/texts/guitext.h"
#include "game/utils/campstate.h"
#include "game/utils/keptaside.h"
#include "game/utils/gameutil.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "game/utils/simresult.h"
#include "game_folders.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guibase.h"
#include "gui/widgets/widgets.h"
#include "platform/core/vfs.h"
#include "save_over_saved.h"

namespace fs = std::filesystem;

namespace {
// The controller sends some selectors to itself through the port by this name. The fake port
// records such a send without running it, so tests look for it with calls_to(controller).
constexpr const char* controller = "Quelm_wars_controller";

// The controller's classes, one controller object, a fresh campaign and the scripted port.
class ControllerBench {
protected:
    // The classes must be registered before new_object can make the controller. The port gets the
    // controller's name at once, so that what the controller sends to itself is recorded like a
    // send to a script object.
    void controller_set_up()
    {
        widgets_register();
        gui_controller_register();
        clear_campaign();
        option_set = OPTION_SET_CAMPAIGN;
        ctl = new_object(gui_controller_class);
        port = std::make_unique<FakeGuiPort>();
        port->add({controller});
    }
    // Undoes what the selectors leave in globals: settings, hooks, folder roots, the option set
    // and the campaign. The frame hook and app_quit are cleared by hand, since enter_sim, debrief
    // and exit_game change them and a later test would start with the leftovers.
    void controller_tear_down()
    {
        port.reset();
        delete_object(ctl);
        controller_reset();
        gamehooks_reset();
        gameutil_tidyup();
        iomap_calls_reset();
        setpaths_tidyup();
        optionset_tidyup();
        gfxconfig_reset();
        clear_campaign();
        app_hooks.frame_hook = nullptr;
        app_quit = 0;
    }
    // Zeroes the campaign, the flight's result and the crew. After it the selected slot reads 0,
    // which is a valid offer and not "none", so a test that needs no selection has to write -1
    // itself.
    static void clear_campaign()
    {
        std::memset(campaign_state, 0, sizeof campaign_state);
        std::memset(sim_result, 0, sizeof sim_result);
        for (wso_record& crew : wso_table)
            crew = wso_record{};
    }

    // Sends a selector to the controller object with the selector's own arity.
    int32_t send(const char* selector, intptr_t a = 0, intptr_t b = 0) const
    {
        // Goes straight to the real object, not through the fake port, so the handler under test
        // really runs. Arguments the caller leaves out are 0.
        return send_class_message(gui_controller_class, ctl, getsym(selector), a, b);
    }
    // A script object of the fake port: its id.
    int32_t object(const char* name) const
    {
        port->add({name});
        return port->ids.at(name);
    }
    // The situation icon group with one icon on: icon index, state and slot.
    void icon_on(int32_t index, int32_t state, int16_t slot) const
    {
        // Scripts the answers a situation selector asks for: which icon of the group is on, and
        // which index its dummy holds. In the tests below state 2 goes with a current offer and
        // state 1 with a threat.
        port->add({"situation_icon_group", "saturn_icon_2"});
        port->first_on_of["situation_icon_group"] = "saturn_icon_2";
        port->answer("saturn_icon_2", "GUI_get_dummy", index);
        // An index outside the arrays is still answered by the port but not stored, so a test can
        // hand 70 or -1 to the controller without the helper itself writing past the arrays.
        if (index >= 0 && index < SITUATION_ICON_COUNT) {
            situation_icon_state[index] = state;
            situation_icon_slot[index] = slot;
        }
    }
    static void set_record_type(int slot, int16_t type, int16_t attacker = SIDE_MERCURY)
    {
        campaign_write_i16(mission_slot_record(slot) + MR_TYPE, type);
        campaign_write_i16(mission_slot_record(slot) + MR_ATTACKER, attacker);
    }
    static int16_t selected() { return campaign_read_i16(CS_SELECTED_MISSION_SLOT); }
    // Collects the recorded calls of one selector, whatever object they went to, in the order they
    // were made.
    std::vector<FakeGuiCall> sends_of(const std::string& selector) const
    {
        std::vector<FakeGuiCall> found;
        for (const FakeGuiCall& call : port->calls)
            if (call.selector == selector)
                found.push_back(call);
        return found;
    }

    int32_t ctl = 0;
    std::unique_ptr<FakeGuiPort> port;
};

class ControllerTest : public GuiTest, public ControllerBench {
protected:
    // Set in the constructor so that it already holds when GuiTest::SetUp runs.
    ControllerTest() { real_manager = true; }
    void SetUp() override
    {
        GuiTest::SetUp();
        controller_set_up();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the controller and its port go while the GUI they were made in is
        // still up.
        controller_tear_down();
        GuiTest::TearDown();
    }
};

// ---- registration ----

TEST_F(ControllerTest, RegistersTheThirtyScreenClassesWithTheirParentsAndTheControllerWithItsSelectors)
{
    const char* const order[] = {"Drag",      "drop",      "gui_inn",     "moons",    "moon_grp",   "weap_drp",
                                 "C_shrink",  "weap_grp",  "ali_show",    "vid_reg",  "r_d_group",  "r_d_onoff",
                                 "Hist_list", "News_list", "News_player", "TextWin",  "BarChart",   "PSXMemCard",
                                 "StabGraph", "DataWin",   "MoonInfo",    "WSOOnOff", "GUI_Cheats", "Hud_Drag",
                                 "BeltInfo",  "BeltGrp",   "owFont",      "gui_flc",  "DeepInfo",   "DeepGrp"};
    // Both the names and their order in screen_classes are checked, so adding or moving a class
    // there means changing the list above as well.
    for (int i = 0; i < SCREEN_CLASS_COUNT; ++i) {
        const ScreenClassEntry& entry = screen_classes[i];
        EXPECT_STREQ(entry.name, order[i]);
        const class_record* const klass = find_class(entry.name);
        // An ASSERT, because the checks after it read through the pointer.
        ASSERT_NE(klass, nullptr) << entry.name;
        EXPECT_EQ(klass->parent, find_class(entry.parent)) << entry.name;
        EXPECT_GE(klass->instance_size, find_class(entry.parent)->instance_size) << entry.name;
    }
    EXPECT_EQ(find_class("Hud_Drag")->parent, find_class("Drag"));
    EXPECT_EQ(find_class("DataWin")->parent, find_class("TextWin"));
    EXPECT_EQ(gui_controller_class->parent, gui_base_class);
    // Equal sizes mean that the controller adds no instance data to its parent's; its state is in
    // globals, which is why controller_tear_down has so many to reset.
    EXPECT_EQ(gui_controller_class->instance_size, gui_base_class->instance_size);
    const struct {
        const char* selector;
        int32_t arity;
    } selectors[] = {{"pick_mission", 2},     {"accept_mission", 1}, {"int_text", 3},         {"get_fame_name", 3},
                     {"set_music_volume", 1}, {"update_screen", 3},  {"set_memory_cards", 3}, {"keycfg_fns", 3},
                     {"debrief", 1},          {"fd_read", 2}};
    for (const auto& s : selectors) {
        // Selector number 0 stands for a name that was not registered. The arity matters to send,
        // which passes two arguments and leaves it to the selector's own arity how many count.
        const int32_t number = selector_number(getsym(s.selector));
        ASSERT_NE(number, 0) << s.selector;
        EXPECT_EQ(selector_arity[number], s.arity) << s.selector;
        EXPECT_NE(gui_controller_class->methods[number], nullptr) << s.selector;
    }
    // Creating the object is enough to make it known as the controller; nothing in the set-up
    // stores its id there.
    EXPECT_EQ(controller_object, ctl);
}

TEST_F(ControllerTest, HandlersOfADeadReceiverDoNothing)
{
    const int32_t dead = ctl;
    delete_object(ctl);
    // Cleared so that the tear-down does not delete the same id a second time. The handlers are
    // then called as plain functions, since there is no live object left to send to.
    ctl = 0;
    EXPECT_EQ(controller_pick_level(dead, 0, 0, 0), 0);
    EXPECT_EQ(controller_enter_sim(dead, 0, 0, 0), 0);
    EXPECT_EQ(campaign_read_i32(CS_TURN_PENDING), 0);
    // The handlers that do not test their receiver answer its id all the same.
    EXPECT_EQ(controller_change_controller(dead, 1, 0, 0), dead);
    EXPECT_EQ(control_device, CONTROL_MOUSE);
}

// ---- missions ----

TEST_F(ControllerTest, PickMissionTakesTheCurrentOffersAndSlotEighteenAndStopsOnAnyOtherSlot)
{
    // 0 and 5 are the ends of the current offers, and 18 is the slot a preempted mission is flown
    // from. In the list further down 6 is the first slot past the offers and 19 the one after 18.
    for (const int slot : {0, 5, 18}) {
        EXPECT_EQ(send("pick_mission", slot), ctl);
        EXPECT_EQ(selected(), slot);
    }
    for (const int slot : {6, -1, 12, 19}) {
        // A bad slot stops the game instead of being ignored; expect_game_stop catches the stop
        // and returns its message.
        const std::string message = expect_game_stop([&] { send("pick_mission", slot); });
        EXPECT_EQ(message, "shell\\controller 337") << slot;
    }
}

TEST_F(ControllerTest, PickLevelSetsTheTurnPendingAndRecasesThePlayersName)
{
    send("pick_level", 2);
    EXPECT_EQ(campaign_read_i32(CS_TURN_PENDING), 1);
    // The first letter found becomes a capital and the letters after it small, whatever words they
    // belong to: "smith" stays small, and in "3rd WING" the r is the first letter. Spaces and
    // digits are kept. The 25 letters of the long name are cut to 19.
    const struct {
        const char* typed;
        const char* stored;
    } names[] = {
        {"o'BRIEN  smith", "O'brien  smith"},
        {"  mcDONALD", "  Mcdonald"},
        {"3rd WING", "3Rd wing"},
        {"abcdefghijklmnopqrstuvwxy", "Abcdefghijklmnopqrs"},
        {"", ""},
    };
    object("player_name");
    for (const auto& n : names) {
        port->answer_text("player_name", "GUI_get_text", n.typed);
        send("pick_level", 5);
        char stored[CS_PLAYER_NAME_SIZE];
        campaign_read_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, stored);
        EXPECT_STREQ(stored, n.stored) << n.typed;
    }
    // An ordinary name, even an empty one, leaves the game buttons alone; the next test has the
    // name that greys them.
    EXPECT_FALSE(port->was_sent("arcade_game", "GUI_disable"));
}

TEST_F(ControllerTest, ANameBeginningWithAnAsteriskGreysBothGamesAndKeepsTheOldName)
{
    // The earlier name is written first so that a refused one can be told from one that was
    // stored.
    campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "Vega");
    port->add({"arcade_game", "sim_game"});
    port->answer_text("player_name", "GUI_get_text", "*cheat");
    send("pick_level", 5);
    EXPECT_TRUE(port->was_sent("arcade_game", "GUI_disable"));
    EXPECT_TRUE(port->was_sent("sim_game", "GUI_disable"));
    char stored[CS_PLAYER_NAME_SIZE];
    campaign_read_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, stored);
    EXPECT_STREQ(stored, "Vega");
}

TEST_F(ControllerTest, PickShipKeepsThePreviousTypeAndIgnoresTypesOutsideZeroToFive)
{
    campaign_write_i16(CS_PLAYER_SHIP_TYPE, 2);
    send("pick_ship", 4);
    EXPECT_EQ(campaign_read_i16(CS_PLAYER_SHIP_TYPE), 4);
    EXPECT_EQ(previous_ship_type, 2);
    // 6 and -1 lie just outside the range. They must leave both values alone: if only the ship
    // were kept, previous_ship_type would become 4 and the real previous type, 2, would be lost.
    send("pick_ship", 6);
    send("pick_ship", -1);
    EXPECT_EQ(campaign_read_i16(CS_PLAYER_SHIP_TYPE), 4);
    EXPECT_EQ(previous_ship_type, 2);
}

TEST_F(ControllerTest, AcceptPicksTheMissionOfACurrentOfferOnly)
{
    icon_on(12, 2, 4);
    send("accept_mission");
    EXPECT_EQ(port->calls_to(controller), (std::vector<FakeGuiCall>{{"send2", controller, "pick_mission", 4}}));
    port->calls.clear();
    // Two ways to fail: state 1 is not a current offer even though it has a slot, and state 2 with
    // slot -1 has no mission behind it. The calls are cleared first so that the accepted offer's
    // send does not count here.
    icon_on(12, 1, 13);
    send("accept_mission");
    icon_on(12, 2, -1);
    send("accept_mission");
    EXPECT_TRUE(port->calls_to(controller).empty());
}

TEST_F(ControllerTest, PreemptSelectsSlotEighteenFromAThreatAndChooseOnlyPreparesItsBriefing)
{
    // Slot 13 holds the threat and slot 2 is the player's selection. Choosing the threat notes 13
    // as the preempted slot and points the briefing at 18, but the selection stays 2 until
    // preempt_mission is sent.
    set_record_type(13, MISSION_DEFEND_MINE, SIDE_PIRATES);
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, 2);
    icon_on(40, 1, 13);
    port->add({"Briefing2_mission_info", "Briefing_mission_info"});
    send("choose_mission");
    EXPECT_EQ(campaign_read_i16(CS_PREEMPTED_SLOT), 13);
    EXPECT_EQ(briefing_slot, 18);
    EXPECT_EQ(selected(), 2);
    EXPECT_TRUE(port->calls_to(controller).empty());
    EXPECT_EQ(port->calls_to("Briefing2_mission_info"),
              (std::vector<FakeGuiCall>{{"start", "Briefing2_mission_info", "", 0}}));

    port->calls.clear();
    // Reset so that the check below cannot pass on the value choose_mission left.
    briefing_slot = -1;
    send("preempt_mission");
    EXPECT_EQ(briefing_slot, 18);
    // The fake port does not run the recorded pick_mission, so an 18 here shows that
    // preempt_mission writes the selection itself as well as sending the selector.
    EXPECT_EQ(selected(), 18);
    EXPECT_EQ(port->calls_to(controller), (std::vector<FakeGuiCall>{{"send2", controller, "pick_mission", 18}}));
}

TEST_F(ControllerTest, ChooseOnACurrentOfferPicksItAndStartsTheBriefingOfItsKind)
{
    // For the two defence missions the attacker decides the briefing: a mine attacked by pirates
    // gets the first and by aliens the second, while a convoy attacked by Mars gets the first and
    // by pirates the second.
    const struct {
        int16_t type;
        int16_t attacker;
        const char* briefing;
    } cases[] = {
        {MISSION_CAPTURE_MINE, SIDE_ALIENS, "Briefing_mission_info"},
        {MISSION_DEFEND_MINE, SIDE_PIRATES, "Briefing_mission_info"},
        {MISSION_DEFEND_MINE, SIDE_ALIENS, "Briefing2_mission_info"},
        {MISSION_DEFEND_CONVOY, SIDE_MARS, "Briefing_mission_info"},
        {MISSION_DEFEND_CONVOY, SIDE_PIRATES, "Briefing2_mission_info"},
        {MISSION_RECON, SIDE_MARS, "Briefing2_mission_info"},
    };
    port->add({"Briefing2_mission_info", "Briefing_mission_info"});
    for (const auto& c : cases) {
        port->calls.clear();
        set_record_type(3, c.type, c.attacker);
        // The fake port does not run the controller's pick_mission: the slot is selected here.
        campaign_write_i16(CS_SELECTED_MISSION_SLOT, 3);
        icon_on(5, 2, 3);
        send("choose_mission");
        EXPECT_EQ(briefing_slot, 3);
        EXPECT_TRUE(port->was_sent(controller, "pick_mission"));
        // The start has to be the last call, after pick_mission, so that the slot is picked before
        // its briefing is opened.
        EXPECT_EQ(port->calls.back(), (FakeGuiCall{"start", c.briefing, "", 0})) << c.type << " " << c.attacker;
    }
}

TEST_F(ControllerTest, SituationSelectorsIgnoreIconIndicesOutsideTheSeventyAndAGroupWithNothingOn)
{
    // State 2 and slot 3 would make a valid offer, so the index alone is what has to be refused.
    // 70 is the first past the icons 0 to 69.
    icon_on(70, 2, 3);
    send("accept_mission");
    send("preempt_mission");
    send("choose_mission");
    icon_on(-1, 2, 3);
    send("choose_mission");
    // With this map empty the port names no icon as on, the same as a group where nothing is lit.
    port->first_on_of.clear();
    send("choose_mission");
    EXPECT_TRUE(port->calls_to(controller).empty());
    for (const FakeGuiCall& call : port->calls)
        EXPECT_NE(call.op, "start");
}

// ---- the flight ----

TEST_F(ControllerTest, EnterSimSwapsTheFrameHookOnlyForAMissionOfAFlyableSlotAndShip)
{
    // A flight needs a mission in the slot, a slot among the offers or 18, and a ship it can fly.
    // Slots 8 and 12 hold real missions but are not flown from, and ship 5 is refused here
    // although pick_ship accepts it.
    const struct {
        int16_t slot;
        int16_t type;
        int16_t ship;
        bool flies;
    } cases[] = {
        {2, MISSION_RECON, 0, true},         {18, MISSION_CAPTURE_MINE, 4, true}, {2, MISSION_EMPTY, 0, false},
        {12, MISSION_DEFEND_MINE, 0, false}, {-1, MISSION_RECON, 0, false},       {8, MISSION_RECON, 0, false},
        {2, MISSION_RECON, 5, false},
    };
    for (const auto& c : cases) {
        // Each case starts from the GUI's frame hook and a start flag of 0; otherwise a case that
        // must not fly would still see what an earlier one that flew had set.
        clear_campaign();
        sim_start_flag = 0;
        app_hooks.frame_hook = gui_frame;
        // Slot -1 has no record to write to, so its mission goes into slot 18, where the selector
        // must not pick it up.
        set_record_type(c.slot < 0 ? 18 : c.slot, c.type);
        campaign_write_i16(CS_SELECTED_MISSION_SLOT, c.slot);
        campaign_write_i16(CS_PLAYER_SHIP_TYPE, c.ship);
        EXPECT_EQ(send("enter_sim"), ctl);
        EXPECT_EQ(app_hooks.frame_hook == flight_frame_hook, c.flies) << c.slot << " " << c.type << " " << c.ship;
        EXPECT_EQ(sim_start_flag, c.flies ? 1 : 0);
    }
}

// On a headless screen: the debrief goes back to the GUI's screen configuration.
class ControllerDebrief : public GuiScreenTest, public ControllerBench {
protected:
    ControllerDebrief() { real_manager = true; }
    void SetUp() override
    {
        GuiScreenTest::SetUp();
        controller_set_up();
        game_screen_configs[SCREEN_CONFIG_GUI] = config;
        // The input maps' folders, and maps that are only recorded.
        GameFolders::make_folders(temp, {"data/io_maps", "save"});
        main_root = fileio_define_root(GameFolders::windows(temp).c_str(), nullptr);
        data_root = fileio_define_root(GameFolders::windows(temp / "data").c_str(), nullptr);
        // Stands in for the input map calls: the first answers 1 without reading a file, the
        // second does nothing. iomap_calls_reset in the tear-down puts the usual ones back.
        iomap_calls = {[](const fileio_path*, const char*) { return 1; }, [](const char*) {}, nullptr};
        port->add({"debrief_screen", "arcade_debrief"});
        // Starts as if a flight were running, so that the debrief has a hook and a flag to put
        // back.
        app_hooks.frame_hook = flight_frame_hook;
        sim_start_flag = 1;
    }
    void TearDown() override
    {
        controller_tear_down();
        GuiScreenTest::TearDown();
    }
};

TEST_F(ControllerDebrief, WritesTheResultOfTheCurrentOffersAndSlotEighteenOnly)
{
    // Outcome 3 becomes a success and 2 a failure. Slots 8 and 14 are neither current offers nor
    // slot 18, so their records keep the offered result whatever the outcome says.
    const struct {
        int16_t slot;
        int16_t outcome;
        int32_t result;  // after; 1 (offered) when left alone
    } cases[] = {{3, 3, RESULT_SUCCESS},
                 {18, 3, RESULT_SUCCESS},
                 {0, 2, RESULT_FAILED},
                 {8, 3, RESULT_OFFERED},
                 {14, 3, RESULT_OFFERED}};
    for (const auto& c : cases) {
        campaign_write_i32(mission_slot_record(c.slot) + MR_RESULT, RESULT_OFFERED);
        campaign_write_i16(CS_SELECTED_MISSION_SLOT, c.slot);
        sim_result_write_i16(SR_OUTCOME, c.outcome);
        // The debrief before this one gave the hook back to the GUI, so the flight's is set again
        // for each case.
        app_hooks.frame_hook = flight_frame_hook;
        EXPECT_EQ(send("debrief"), ctl);
        EXPECT_EQ(campaign_read_i32(mission_slot_record(c.slot) + MR_RESULT), c.result) << c.slot;
        EXPECT_EQ(app_hooks.frame_hook, gui_frame);
        EXPECT_EQ(sim_start_flag, 0);
    }
    // One call for each of the five cases: the debrief screen comes up even where no result was
    // written.
    EXPECT_EQ(port->calls_to("debrief_screen").size(), 5u);
}

TEST_F(ControllerDebrief, GivesTheCrewTheirInjuriesAndStartsTheArcadeDebriefInTheArcadeGame)
{
    option_set = OPTION_SET_ARCADE;
    campaign_write_i16(CS_WSO_INDEX, 2);
    campaign_write_i32(CS_WINGMAN_FLAG, 1);
    campaign_write_i16(CS_WINGMAN_INDEX, 4);
    // The two statuses are copied as they stand into the injuries of the members the campaign
    // names: 3 to member 2 as WSO and -1 to member 4 as wingman.
    sim_result_write_i16(SR_WSO_STATUS, 3);
    sim_result_write_i16(SR_WINGMAN_STATUS, -1);
    send("debrief");
    EXPECT_EQ(wso_table[2].injury, 3);
    EXPECT_EQ(wso_table[4].injury, -1);
    EXPECT_EQ(port->calls_to("arcade_debrief"), (std::vector<FakeGuiCall>{{"start", "arcade_debrief", "", 0}}));

    // Without a wingman only the WSO is touched; a crew index from a damaged save is skipped.
    campaign_write_i32(CS_WINGMAN_FLAG, 0);
    // Member 9 lies past the crew table. The wingman's index is still 4, so a status of 5 turning
    // up there would mean that the flag was not looked at.
    campaign_write_i16(CS_WSO_INDEX, 9);
    sim_result_write_i16(SR_WINGMAN_STATUS, 5);
    send("debrief");
    EXPECT_EQ(wso_table[4].injury, -1);
}

// ---- texts ----

// The weapon's own three lines of the load-out's descriptions ("wpndesc.txt"), by the button's weapon number.
TEST_F(ControllerTest, WeaponTextJoinsTheWeaponsThreeLinesIntoTheCampaignsOrTheArcadesBox)
{
    const int32_t button = object("le800_button");
    port->add({"weapon_text_info", "arcade_weapon_text_info"});
    port->answer("le800_button", "GUI_get_dummy", 1);
    // Starts with nothing loaded: the selector has to leave the box untouched rather than fill it
    // with empty lines.
    weapon_descriptions = {};
    send("weapon_text", button);
    EXPECT_FALSE(port->was_sent("weapon_text_info", "GUI_set_text")) << "no descriptions loaded";
    const char* const lines[] = {"LE-FL800 LASER", "A FASTER LASER", "TAKES 1 HARDPOINT"};
    for (int k = 0; k < 3; ++k)
        std::snprintf(weapon_descriptions.weapon[1].line[k], SCREEN_TEXT_LINE_SIZE, "%s", lines[k]);
    // A different text in the record before, so that reading the wrong weapon would show in the
    // joined lines.
    std::snprintf(weapon_descriptions.weapon[0].line[0], SCREEN_TEXT_LINE_SIZE, "LE-550 LASER");
    weapon_descriptions.loaded = 1;
    send("weapon_text", button);
    EXPECT_EQ(port->text_of("weapon_text_info"), "LE-FL800 LASER\r\nA FASTER LASER\r\nTAKES 1 HARDPOINT");
    option_set = OPTION_SET_ARCADE;
    // Weapon number 16 and object 0 name no description, so neither send may put a text in the
    // box.
    port->answer("le800_button", "GUI_get_dummy", 16);
    send("weapon_text", button);
    send("weapon_text", 0);
    EXPECT_FALSE(port->was_sent("arcade_weapon_text_info", "GUI_set_text"));
    weapon_descriptions = {};
}

TEST_F(ControllerTest, IntelligenceTextsSetTheFileOfTheGroupsWindowAndReloadIt)
{
    port->add({"weapon_text", "alien_text", "pirate_text", "mag_onoff"});
    // The first argument is the group and the second the entry in its list: 3 is the weapons, 4
    // the aliens and 0 the pirates. The file is set first and the window reloaded after it, or the
    // window would load the file it had before.
    send("int_text", 3, 1);
    const std::vector<FakeGuiCall> weapon = port->calls_to("weapon_text");
    ASSERT_EQ(weapon.size(), 2u);
    EXPECT_EQ(weapon[0].selector, "set_text_file");
    // The port keeps only the argument's value, which is a pointer here. It is read after send has
    // returned, so the file names must outlive the call.
    EXPECT_STREQ(reinterpret_cast<const char*>(weapon[0].value), "le550.txt");
    EXPECT_STREQ(reinterpret_cast<const char*>(weapon[0].value2), "intel");
    EXPECT_EQ(weapon[1].selector, "load_text_file");

    // The file follows the magnification button's state: 0, 1 and 2 take the three files in turn,
    // and a state past the last, such as 7, takes the third.
    for (const auto& [detail, file] :
         {std::pair{0, "maggisl.txt"}, {1, "maggism.txt"}, {2, "maggish.txt"}, {7, "maggish.txt"}}) {
        port->calls.clear();
        port->answer("mag_onoff", "get_detail_state", detail);
        send("int_text", 4, 0);
        const std::vector<FakeGuiCall> alien = port->calls_to("alien_text");
        ASSERT_EQ(alien.size(), 2u);
        EXPECT_STREQ(reinterpret_cast<const char*>(alien[0].value), file) << detail;
    }

    port->calls.clear();
    send("int_text", 0, 9);  // past the pirates' list: no file, but the window reloads
    EXPECT_EQ(port->calls_to("pirate_text"), (std::vector<FakeGuiCall>{{"send", "pirate_text", "load_text_file", 0}}));
    port->calls.clear();
    // Groups 5 and -1 do not exist. Unlike an entry past the end of a list, they do not even
    // reload a window.
    send("int_text", 5, 0);
    send("int_text", -1, 0);
    EXPECT_TRUE(port->calls.empty());
}

// ---- HUD, options and the small selectors ----

TEST_F(ControllerTest, SetHudConfigStoresEveryDropThenSwitchesLayoutAndShowsThemAgain)
{
    port->add({"Hud_screen_info", "drop_a", "drop_b"});
    port->children[{"Hud_screen_info", "drop"}] = {"drop_a", "drop_b"};
    send("set_hud_config", 2);
    EXPECT_EQ(campaign_read_i16(CS_HUD_LAYOUT_INDEX), 2);
    std::vector<std::string> order;
    // Both drops have to be stored before the layout index changes and before either is read
    // again; a drop stored later would put its old place into the new layout.
    for (const FakeGuiCall& call : port->calls)
        if (call.selector == "set_hud_object" || call.selector == "get_hud_object")
            order.push_back(call.name + "." + call.selector);
    EXPECT_EQ(order, (std::vector<std::string>{"drop_a.set_hud_object", "drop_b.set_hud_object",
                                               "drop_a.get_hud_object", "drop_b.get_hud_object"}));
    send("set_hud_config", 4);  // no such layout: the current one stays
    EXPECT_EQ(campaign_read_i16(CS_HUD_LAYOUT_INDEX), 2);
}

TEST_F(ControllerTest, SetHudConfigWithoutTheHudScreenStops)
{
    // With the arcade option set, Hud_screen_info by itself does not serve, and the selector stops
    // the game instead of going on without a HUD screen.
    option_set = OPTION_SET_ARCADE;
    port->add({"Hud_screen_info"});
    EXPECT_EQ(expect_game_stop([&] { send("set_hud_config", 1); }), "shell\\controller 1134");
}

TEST_F(ControllerTest, SmallSelectorsSetTheirValues)
{
    send("change_controller", 0);
    EXPECT_EQ(control_device, CONTROL_JOYSTICK);
    // 0 is the joystick; 7, a value no device has, ends up as the mouse.
    send("change_controller", 7);
    EXPECT_EQ(control_device, CONTROL_MOUSE);
    send("set_memory_cards", 1, 5);
    send("set_memory_cards", 2, 6);
    EXPECT_EQ(memory_card_selection[0], 5);
    EXPECT_EQ(memory_card_selection[1], 6);
    // Codes 1 and 2 store the second argument as the first and second card. Code 3 clears the
    // first card and ignores its 9, and once 4 and 5 have been sent the second is 0 too.
    send("set_memory_cards", 3, 9);
    EXPECT_EQ(memory_card_selection[0], 0);
    send("set_memory_cards", 4, 9);
    send("set_memory_cards", 5, 9);
    EXPECT_EQ(memory_card_selection[1], 0);
    EXPECT_EQ(send("exit_game"), ctl);
    EXPECT_EQ(app_quit, 1);
}

TEST_F(ControllerTest, KeyListBoxesScrollTogether)
{
    port->add({"keyconfg_command_listbox", "keyconfg_primary_listbox", "keyconfg_secondry_listbox",
               "keyconfg_tertiary_listbox", "add_key", "delete_primary", "delete_secondry", "delete_tertiary"});
    port->answer("keyconfg_secondry_listbox", "GUI_get_pos", 7);
    send("keycfg_fns", 5, 0);
    // The box that was scrolled, the secondary one, reports position 7 and is not sent it back, so
    // three boxes are set and not four.
    const std::vector<FakeGuiCall> set = sends_of("GUI_set_pos_event");
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0], (FakeGuiCall{"send3", "keyconfg_command_listbox", "GUI_set_pos_event", 7, 0}));
    EXPECT_EQ(set[1], (FakeGuiCall{"send3", "keyconfg_primary_listbox", "GUI_set_pos_event", 7, 0}));
    EXPECT_EQ(set[2], (FakeGuiCall{"send3", "keyconfg_tertiary_listbox", "GUI_set_pos_event", 7, 0}));
}

TEST_F(ControllerTest, KeyPageCodesEnterTheirPopUps)
{
    port->add({"assign_key", "keycfg_apply_fail", "keycfg_apply_sucessfull"});
    send("keycfg_fns", 23, 0);
    EXPECT_TRUE(port->was_sent("assign_key", "GUI_enter"));
    send("keycfg_fns", 8, 0);
    EXPECT_TRUE(port->was_sent("assign_key", "GUI_exit"));
    // Applying with every command bound writes the map through code 14, sent to the controller itself.
    send("keycfg_fns", 10, 0);
    // The send of code 14 is recorded by the fake port and not run, so the pop-up expected here is
    // the one for a failure.
    EXPECT_TRUE(port->was_sent("keycfg_apply_fail", "GUI_enter"));
    port->calls.clear();
    send("keycfg_fns", 99, 0);
    EXPECT_TRUE(port->calls.empty());
}
}  // namespace

namespace {
// Reads the bytes unchanged, without line-end conversion. A file that cannot be opened gives an
// empty string, so callers that need the file to be there check for that themselves.
std::string read_controller_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Saving and loading through the controller on a copy of the sample tree that is both the program's and
// the working folder, with a campaign begun.
class ControllerSaves : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The order matters: the tree has to be in place before the program file is pointed into
        // it, and the paths have to be read from it before the texts are loaded and the campaign
        // begun.
        fs::copy(source_path("data/game"), temp, fs::copy_options::recursive);
        vfs_set_program_file((GameFolders::windows(temp) + "\\drovsw.exe").c_str());
        setpaths_read_ini();
        guitext_load();
        arcade_set_mode(OPTION_SET_CAMPAIGN);
        campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "Tester");
        // A set seed makes the new campaign come out the same in every run.
        random_seed(4242);
        update_strat(UPDATE_NEW_CAMPAIGN);
        port->add({"in_game_start", "GUI_controller_load_game", "arcade_game_options"});
    }
    void TearDown() override
    {
        reset_game_state();
        config_folder_reset();
        // The program's folder is this test's temporary one, so it is taken back before the next
        // test looks for its files there.
        vfs_set_program_file(nullptr);
        ControllerTest::TearDown();
    }
    // A slot button of the load or save list: its dummy is the slot, its text the title typed.
    int32_t slot_button(const char* name, int32_t slot, const char* title = nullptr) const
    {
        const int32_t id = object(name);
        port->answer(name, "GUI_get_dummy", slot);
        // Without a title the port gives no text for the button, which is how a test makes a slot
        // that cannot be saved.
        if (title)
            port->answer_text(name, "GUI_get_text", title);
        return id;
    }
};

// A save is titled with what it holds: the campaign's turn, the pilot and the day, as the load list shows.
TEST_F(ControllerSaves, ASavedGameIsNamedInTheListsAndLoadsBackIntoTheCampaign)
{
    const int32_t save_button = slot_button("save_slot_4", 4, "SLOT 5");
    EXPECT_EQ(send("save_game", save_button), ctl);
    // The file's number is the slot counted from 0, in three digits; the labels the player sees
    // count from 1, so slot 4 is "SLOT 5".
    ASSERT_TRUE(fs::exists(temp / "save" / "Drov004.sav"));
    const std::vector<uint8_t> saved(campaign_state, campaign_state + CAMPAIGN_STATE_SIZE);

    const int32_t load_button = slot_button("load_slot_4", 4);
    // A second argument of 1 asks for the load list and 0 for the save list; the two treat an
    // empty slot differently.
    send("get_game_name", load_button, 1);
    EXPECT_TRUE(port->was_sent("load_slot_4", "GUI_enable"));
    const std::string title = port->text_of("load_slot_4");
    // rfind with position 0 finds the text only at the very start, so this is a prefix check. The
    // day after it is left open, and the title typed on the button, "SLOT 5", is not used.
    EXPECT_EQ(title.rfind("TURN " + std::to_string(campaign_read_i16(CS_CAMPAIGN_TURN)) + ", Tester, ", 0), 0u)
        << title;
    EXPECT_LT(title.size(), SAVE_SLOT_TEXT_SIZE);

    // Changes the running campaign, so that the comparison after the load can only hold if the
    // saved state really came back.
    campaign_write_i16(CS_CAMPAIGN_TURN, 9);
    EXPECT_EQ(send("load_game", load_button), ctl);
    EXPECT_EQ(std::vector<uint8_t>(campaign_state, campaign_state + CAMPAIGN_STATE_SIZE), saved);
    EXPECT_TRUE(port->was_sent("in_game_start", "GUI_enter"));
    EXPECT_FALSE(port->was_sent("GUI_controller_load_game", "GUI_enter"));
}

// An arcade game saved goes back to the arcade game's hub, not the campaign's; loaded while a campaign is
// played, it is the arcade game again, at the mission of its turn.
TEST_F(ControllerSaves, AnArcadeGameIsSavedFromItsHubAndLoadsBackIntoIt)
{
    arcade_set_mode(OPTION_SET_ARCADE);
    load_arcade_missions();
    // Turns count from 0, so turn 2 is the third mission and the title says "ARCADE 3".
    campaign_write_i16(CS_CAMPAIGN_TURN, 2);
    send("save_game", slot_button("save_slot_2", 2, "SLOT 3"));
    ASSERT_TRUE(fs::exists(temp / "save" / "Drov002.sav"));
    EXPECT_TRUE(port->was_sent("arcade_game_options", "GUI_enter"));
    EXPECT_FALSE(port->was_sent("in_game_start", "GUI_enter"));
    // Its title tells it from a campaign: the arcade game's third mission.
    send("get_game_name", slot_button("load_slot_2", 2), 1);
    EXPECT_EQ(port->text_of("load_slot_2").rfind("ARCADE 3, Tester, ", 0), 0u) << port->text_of("load_slot_2");

    // Goes over to a new campaign first, so that the option set and the turn checked below must
    // come from the file.
    arcade_set_mode(OPTION_SET_CAMPAIGN);
    update_strat(UPDATE_NEW_CAMPAIGN);
    port->calls.clear();
    EXPECT_EQ(send("load_game", slot_button("load_slot_2", 2)), ctl);
    EXPECT_EQ(option_set, OPTION_SET_ARCADE);
    EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), 2);
    // The single mission record has to be a copy of the arcade mission at index 2, the saved turn.
    EXPECT_EQ(std::memcmp(campaign_state + CS_SINGLE_MISSION,
                          campaign_state + mission_record_offset(CS_ARCADE_MISSIONS, 2), MISSION_RECORD_SIZE),
              0);
    EXPECT_TRUE(port->was_sent("arcade_game_options", "GUI_enter"));
    EXPECT_FALSE(port->was_sent("in_game_start", "GUI_enter"));
}

TEST_F(ControllerSaves, AnEmptySlotIsGreyedInTheLoadListAndCannotBeLoaded)
{
    const int32_t empty = slot_button("load_slot_7", 7);
    send("get_game_name", empty, 1);
    EXPECT_TRUE(port->was_sent("load_slot_7", "GUI_disable"));
    EXPECT_FALSE(port->was_sent("load_slot_7", "GUI_enable"));
    port->calls.clear();
    send("get_game_name", empty, 0);  // the save list shows it all the same
    EXPECT_TRUE(port->was_sent("load_slot_7", "GUI_enable"));

    send("load_game", empty);
    // The load list is entered again, so the player stays where another slot can be chosen.
    EXPECT_TRUE(port->was_sent("GUI_controller_load_game", "GUI_enter"));
    EXPECT_FALSE(port->was_sent("in_game_start", "GUI_enter"));
}

// The save list's line beside each slot's button shows what the slot holds: nothing while it is empty, the
// game's title once saved there (at once, behind the pop-up that tells the save was made), and a damaged
// or cut slot's damage as the load list gives it.
TEST_F(ControllerSaves, TheSaveListShowsWhatEachSlotHolds)
{
    port->add({"save_game_result", "save_game_result_text"});
    // The line's name is its button's name with "_title" added; saving through save_slot_8
    // therefore refreshes save_slot_8_title without being told to. Both stand for slot 7.
    const int32_t line = slot_button("save_slot_8_title", 7);
    send("get_game_name", line, 0);
    EXPECT_TRUE(port->was_sent("save_slot_8_title", "GUI_enable"));
    EXPECT_EQ(port->text_of("save_slot_8_title"), "");

    port->calls.clear();
    send("save_game", slot_button("save_slot_8", 7, "SLOT 8"));
    EXPECT_TRUE(port->was_sent("save_game_result", "GUI_enter"));
    const std::string shown = port->text_of("save_slot_8_title");
    EXPECT_EQ(shown.rfind("TURN " + std::to_string(campaign_read_i16(CS_CAMPAIGN_TURN)) + ", Tester, ", 0), 0u)
        << shown;
    // The port now reports another text for the line, so the title can only be right again if it
    // is taken from the file.
    port->answer_text("save_slot_8_title", "GUI_get_text", "-");
    send("get_game_name", line, 0);
    EXPECT_EQ(port->text_of("save_slot_8_title"), shown) << "entered again";

    const fs::path file = temp / "save" / "Drov007.sav";
    const std::string whole = read_controller_file(file);
    struct Damage {
        const char* what;
        std::string bytes;
        int text;
    };
    std::string flipped = whole;
    // Turning over some bits of one byte in the middle keeps the length, so only the checksum can
    // give this damage away. The cut file is told by its length.
    flipped[CAMPAIGN_STATE_SIZE / 2] = static_cast<char>(flipped[CAMPAIGN_STATE_SIZE / 2] ^ 0x5a);
    for (const Damage& d : {Damage{"cut", whole.substr(0, 100), GUI_TEXT_SLOT_SHORT},
                            Damage{"checksum", flipped, GUI_TEXT_SLOT_DAMAGED}}) {
        SCOPED_TRACE(d.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << d.bytes;
        port->calls.clear();
        send("get_game_name", line, 0);
        EXPECT_TRUE(port->was_sent("save_slot_8_title", "GUI_enable"));
        EXPECT_EQ(port->text_of("save_slot_8_title"), gui_texts.text[d.text]);
    }
}

// A damaged slot shows its damage in the load list, whole, and choosing it leaves the campaign.
TEST_F(ControllerSaves, ADamagedSlotShowsAsDamagedAndIsRefused)
{
    const int32_t save_button = slot_button("save_slot_3", 3, "Third");
    send("save_game", save_button);
    fs::resize_file(temp / "save" / "Drov003.sav", 100);
    const int32_t load_button = slot_button("load_slot_3", 3);
    send("get_game_name", load_button, 1);
    EXPECT_EQ(port->text_of("load_slot_3"), gui_texts.text[GUI_TEXT_SLOT_SHORT]);
    // The row stays enabled, unlike an empty slot's, so that a click on it can be answered.
    EXPECT_FALSE(port->was_sent("load_slot_3", "GUI_disable"));
    const std::vector<uint8_t> running(campaign_state, campaign_state + CAMPAIGN_STATE_SIZE);
    // The refusal is logged to stderr. Capturing keeps it out of the test's output and lets the
    // message be checked; each capture has to be ended by a GetCapturedStderr before the next one
    // starts.
    testing::internal::CaptureStderr();
    send("load_game", load_button);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("drov: Drov003.sav: damaged saved campaign"),
              std::string::npos);
    // The whole state is compared byte for byte, so a load that copied part of the file before
    // refusing it would be seen.
    EXPECT_EQ(std::vector<uint8_t>(campaign_state, campaign_state + CAMPAIGN_STATE_SIZE), running);
    EXPECT_TRUE(port->was_sent("GUI_controller_load_game", "GUI_enter"));
}

// A click on a damaged row is answered: the load screen's notice names the slot and why it was not loaded.
TEST_F(ControllerSaves, ARefusedLoadTellsWhichSlotAndWhy)
{
    port->add({"load_refused", "load_refused_slot", "load_refused_why"});
    send("save_game", slot_button("save_slot_3", 3, "Third"));
    const fs::path file = temp / "save" / "Drov003.sav";
    std::string bytes = read_controller_file(file);
    bytes[CAMPAIGN_STATE_SIZE / 2] = static_cast<char>(bytes[CAMPAIGN_STATE_SIZE / 2] ^ 0x5a);
    for (const auto& [damaged, text] :
         {std::pair{bytes, GUI_TEXT_SLOT_DAMAGED}, std::pair{bytes.substr(0, 100), GUI_TEXT_SLOT_SHORT}}) {
        // The file is written anew for both kinds of damage, first with one byte changed at full
        // length and then cut to 100 bytes.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        port->calls.clear();
        testing::internal::CaptureStderr();
        send("load_game", slot_button("load_slot_3", 3));
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(port->was_sent("load_refused", "GUI_enter"));
        // The notice counts from 1 as the list does, so slot 3 is "Slot 4".
        EXPECT_EQ(port->text_of("load_refused_slot"), "Slot 4");
        EXPECT_EQ(port->text_of("load_refused_why"), gui_texts.text[text]);
        EXPECT_FALSE(port->was_sent("in_game_start", "GUI_enter"));
    }
}

// A turn's autosave that cannot be written (its temporary file cannot be made) is told at the hub, once,
// in the save pop-up; the earlier autosave stays. A turn whose autosave is written shows no pop-up. The
// notice waits for the hub to be shown whole: none while another screen is, or while the hub is entering.
TEST_F(ControllerSaves, AnAutosaveThatCannotBeWrittenIsToldAtTheHubOnce)
{
    port->add({"save_game_result", "save_game_result_text", "Dome_button_on", "Dome_button_off", "in_game_start",
               "politics_debrief"});
    const fs::path autosave = temp / "save" / "autosave.sav";
    const std::string earlier = read_controller_file(autosave);
    // The set-up has to leave an autosave behind, or there would be no earlier one for the failed
    // turn to keep.
    ASSERT_FALSE(earlier.empty());
    // The failing turn comes first. Its blocking folder is removed at the end of the round, so the
    // second turn can write its autosave.
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "not written" : "written");
        if (fails)
            fs::create_directory(temp / "save" / "autosave.sav.tmp");
        port->calls.clear();
        port->current = "politics_debrief";
        testing::internal::CaptureStderr();
        send("update_strat", UPDATE_NEXT_TURN);
        const std::string log = testing::internal::GetCapturedStderr();
        // Asking on another screen must not use the notice up: it has to be kept until the hub
        // shows.
        controller_tell_pending();  // another screen shows
        port->current = "in_game_start";
        send("init_screen", 3);  // the hub's own entering tells nothing yet
        EXPECT_FALSE(port->was_sent("save_game_result", "GUI_enter"));
        controller_tell_pending();  // the next frame, the hub shown whole
        EXPECT_EQ(port->was_sent("save_game_result", "GUI_enter"), fails);
        if (fails) {
            EXPECT_NE(log.find("autosave.sav: could not be written"), std::string::npos) << log;
            // The save goes to the temporary name first, so a failure there leaves the earlier
            // autosave with its bytes unchanged.
            EXPECT_EQ(read_controller_file(autosave), earlier);
            EXPECT_EQ(port->text_of("save_game_result_text"), gui_texts.text[GUI_TEXT_AUTOSAVE_FAILED]);
            // The pop-up's OK gives the hub back: the notice is not repeated.
            port->calls.clear();
            controller_tell_pending();
            EXPECT_FALSE(port->was_sent("save_game_result", "GUI_enter"));
            fs::remove(temp / "save" / "autosave.sav.tmp");
        } else {
            EXPECT_NE(read_controller_file(autosave), earlier);
        }
    }
}

// A turn that could write neither its autosave nor the hall of fame tells both at the hub, in the order
// they failed, one pop-up at a time: the second when the first's OK has given the hub back.
TEST_F(ControllerSaves, BothFailuresOfATurnAreToldAtTheHubInOrder)
{
    port->add({"save_game_result", "save_game_result_text", "Dome_button_on", "Dome_button_off", "in_game_start"});
    // A folder under the temporary file's name keeps a file of that name from being made, which
    // brings about the failed write without touching permissions.
    fs::create_directory(temp / "save" / "drov.hof.tmp");
    testing::internal::CaptureStderr();
    fame_submit("Ann", 500, 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("drov.hof: could not be written"), std::string::npos);
    fs::create_directory(temp / "save" / "autosave.sav.tmp");
    testing::internal::CaptureStderr();
    send("update_strat", UPDATE_NEXT_TURN);
    testing::internal::GetCapturedStderr();
    port->current = "in_game_start";
    send("init_screen", 3);
    // The autosave's notice is expected first and the hall of fame's second, although the score
    // was submitted before the turn was played.
    for (const int text : {GUI_TEXT_AUTOSAVE_FAILED, GUI_TEXT_FAME_SAVE_FAILED}) {
        port->calls.clear();
        controller_tell_pending();
        EXPECT_TRUE(port->was_sent("save_game_result", "GUI_enter")) << text;
        EXPECT_EQ(port->text_of("save_game_result_text"), gui_texts.text[text]);
        // While the pop-up is up nothing more is told; its OK gives the hub back.
        port->current = "save_game_result";
        port->calls.clear();
        controller_tell_pending();
        EXPECT_FALSE(port->was_sent("save_game_result", "GUI_enter"));
        port->current = "in_game_start";
    }
    port->calls.clear();
    controller_tell_pending();
    EXPECT_FALSE(port->was_sent("save_game_result", "GUI_enter"));
    fs::remove(temp / "save" / "drov.hof.tmp");
    fs::remove(temp / "save" / "autosave.sav.tmp");
}

// A player's file found damaged and kept aside is told once on screen, on the start screen or the hub,
// in the file notice: what the player finds changed and the name it is kept under. One that was whole but
// could not be read is never called damaged: the notice says it could not be read, and how to have it back.
TEST_F(ControllerSaves, AFileKeptAsideIsToldOnceOnTheStartScreenOrTheHub)
{
    port->add({"file_notice", "file_notice_text", "file_notice_kept", "file_notice_hint", "start", "in_game_start",
               "options_screen"});
    const struct {
        const char* screen;
        KeptAsideFile file;
        const char* kept;
        bool unreadable;
    } cases[] = {
        {"start", KEPT_PLAYER_CONFIG, "Kept as quelm.cfg.damaged", false},
        {"in_game_start", KEPT_PLAYER_MAP, "Kept as player.iom.damaged", false},
        {"start", KEPT_HALL_OF_FAME, "Kept as drov.hof.damaged", false},
        {"start", KEPT_PLAYER_CONFIG, "Kept as quelm.cfg.damaged", true},
        {"start", KEPT_GRAPHICS_CONFIG, "Kept as gfxcfg.dat.damaged", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kept) + (c.unreadable ? ", unreadable" : ""));
        // The last argument tells a file that could not be read from a damaged one. Both are kept
        // under a name ending in ".damaged", so the notice's text and hint are what set them
        // apart.
        kept_aside_note(c.file, nullptr, c.unreadable);
        kept_aside_note(c.file, nullptr, c.unreadable);  // found twice before it is told: told once
        port->calls.clear();
        port->current = "options_screen";
        controller_tell_pending();
        EXPECT_FALSE(port->was_sent("file_notice", "GUI_enter")) << "told only on the start screen or the hub";
        port->current = c.screen;
        controller_tell_pending();
        EXPECT_TRUE(port->was_sent("file_notice", "GUI_enter"));
        const std::string text = port->text_of("file_notice_text");
        if (c.unreadable) {
            EXPECT_NE(text.find("could not be read"), std::string::npos) << text;
            EXPECT_EQ(text.find("damaged"), std::string::npos) << text;
            EXPECT_EQ(port->text_of("file_notice_hint"), "Fix its permission and name to restore it.");
        } else {
            // The text is found by adding the file's number to the first of these texts, so the
            // KeptAsideFile values and the texts must stay in the same order.
            EXPECT_EQ(text, gui_texts.text[GUI_TEXT_KEPT_ASIDE_FIRST + c.file]);
            EXPECT_EQ(port->text_of("file_notice_hint"), "");
        }
        EXPECT_EQ(port->text_of("file_notice_kept"), c.kept);
        port->calls.clear();
        controller_tell_pending();
        EXPECT_FALSE(port->was_sent("file_notice", "GUI_enter")) << "told once";
    }
}

// A save into a slot that holds a game asks first, naming the slot and what it holds: the slot's file stays
// as it was while the question is open and when the player keeps it, and is replaced once the player says
// so. In the campaign and in the arcade game alike.
TEST_F(ControllerSaves, ASaveOverASavedGameAsksAndReplacesTheFileOnlyWhenTold)
{
    port->add({"save_replace", "save_replace_slot", "save_replace_title", "save_game_result", "save_game_result_text"});
    for (const int16_t mode : {OPTION_SET_CAMPAIGN, OPTION_SET_ARCADE}) {
        SCOPED_TRACE(mode);
        port->calls.clear();
        arcade_set_mode(mode);
        load_arcade_missions();
        const fs::path file = temp / "save" / "Drov006.sav";
        // The second mode uses the same slot, so the file left by the first goes; otherwise the
        // first save here would already ask.
        fs::remove(file);
        campaign_write_i16(CS_CAMPAIGN_TURN, 1);
        const int32_t button = slot_button("save_slot_6", 6, "SLOT 7");
        send("save_game", button);
        ASSERT_TRUE(fs::exists(file));
        EXPECT_FALSE(port->was_sent("save_replace", "GUI_enter")) << "an empty slot is saved at once";
        // The shared check runs the questions and answers through these steps. They hold
        // references to this round's button and file, so it has to be called before the round
        // ends.
        SaveOverSaved steps;
        steps.slot_bytes = [&] { return read_controller_file(file); };
        steps.save = [&] {
            port->calls.clear();
            send("save_game", button);
        };
        steps.expect_asked = [&] {
            EXPECT_TRUE(port->was_sent("save_replace", "GUI_enter"));
            EXPECT_EQ(port->text_of("save_replace_slot"), "Slot 7");
            // Turn 1 shows as it is in a campaign's title but counts from 1 in the arcade game's,
            // hence "TURN 1" and "ARCADE 2".
            EXPECT_EQ(
                port->text_of("save_replace_title").rfind(mode == OPTION_SET_ARCADE ? "ARCADE 2, " : "TURN 1, ", 0), 0u)
                << port->text_of("save_replace_title");
            EXPECT_FALSE(port->was_sent("save_game_result", "GUI_enter"));
        };
        // confirm_save takes 1 to replace the saved game and 0 to keep it. The stray answer sends
        // the same 1 at a time when no question is open.
        steps.answer = [&](bool replace) { send("confirm_save", replace ? 1 : 0); };
        steps.stray_answer = [&] { send("confirm_save", 1); };
        expect_save_asks_before_replacing(steps, 4);
        EXPECT_TRUE(port->was_sent("save_game_result", "GUI_enter"));
        EXPECT_EQ(port->text_of("save_game_result_text"), gui_texts.text[GUI_TEXT_SAVE_MADE]);
    }
}

// A screen without the question cannot ask: the saved game is kept and the player told it was not saved.
TEST_F(ControllerSaves, WithoutTheQuestionASavedGameIsKept)
{
    // save_replace is left out of the port, which is what makes the question impossible to ask.
    port->add({"save_game_result", "save_game_result_text"});
    const int32_t button = slot_button("save_slot_1", 1, "SLOT 2");
    send("save_game", button);
    const std::string first = read_controller_file(temp / "save" / "Drov001.sav");
    ASSERT_EQ(first.size(), CAMPAIGN_STATE_SIZE);
    // With another turn the running state differs from the file, so a save that went through after
    // all would change its bytes.
    campaign_write_i16(CS_CAMPAIGN_TURN, 7);
    port->calls.clear();
    send("save_game", button);
    EXPECT_EQ(read_controller_file(temp / "save" / "Drov001.sav"), first);
    EXPECT_EQ(port->text_of("save_game_result_text"), gui_texts.text[GUI_TEXT_SAVE_FAILED]);
}

TEST_F(ControllerSaves, SlotsOutsideZeroToNineAndTitlesThatAreNoneAreIgnored)
{
    // 10 is the first slot past the ten there are. Such a slot is ignored outright: the load list
    // is not even entered again, as it is for an empty slot.
    const int32_t outside = slot_button("slot_out", 10, "Out");
    send("save_game", outside);
    send("load_game", outside);
    const int32_t untitled = slot_button("slot_untitled", 2);
    send("save_game", untitled);
    // Object 0 is no button at all, so there is neither a slot nor a title to read.
    send("save_game", 0);
    send("load_game", 0);
    EXPECT_FALSE(fs::exists(temp / "save" / "Drov010.sav"));
    EXPECT_FALSE(fs::exists(temp / "save" / "Drov002.sav"));
    EXPECT_FALSE(port->was_sent("GUI_controller_load_game", "GUI_enter"));
    EXPECT_FALSE(port->was_sent("in_game_start", "GUI_enter"));
}
}  // namespace
