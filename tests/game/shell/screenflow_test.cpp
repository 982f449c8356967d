// Screen flow: which objects each entry, exit and update code sends to, by mode and campaign state.
#include "game/shell/screenflow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "fake_guiport.h"
#include "game/arcade/optionset.h"
#include "game/shell/controller.h"
#include "game/strategy/news.h"
#include "game/strategy/offers.h"
#include "game/texts/genstr.h"
#include "game/texts/guitext.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/loadout.h"
#include "game/utils/setpaths.h"
#include "game/utils/simresult.h"
#include "game_folders.h"

namespace {
// The object the tests expect the flow messages to go to: update_strat when a campaign screen is
// left or a campaign begins, and enter_sim on the way into sim_screen.
constexpr const char* flow_controller = "Quelm_wars_controller";
// A writable array rather than a literal. It has static storage and must not be freed, so the
// fixture takes it out of the text table again.
char x_of_y_format[] = "%d of %d";

// Runs the screen flow against a recording port. A test writes the campaign and result globals by
// offset, gives the port the objects and canned answers the screen needs, calls exit_screen,
// init_screen or update_screen, and then compares the recorded calls. Because the code under test
// works on globals, SetUp and TearDown both clear them, and tests that loop over cases clear
// port->calls before each one so that a case sees just its own sends.
class ScreenFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared here as well as in TearDown, so that state left by a test outside this fixture
        // cannot change the first case.
        clear();
        // A new port for each test, so that objects, answers and recorded calls do not carry over
        // from one test to the next.
        port = std::make_unique<FakeGuiPort>();
        port->add({flow_controller});
        // The counters are formatted with this entry, which is how the tests come to expect texts
        // such as "0 of 0" and "4 of 13".
        gui_texts.text[GUI_TEXT_X_OF_Y] = x_of_y_format;
    }
    void TearDown() override
    {
        // The port goes before the module resets, so nothing those resets do can be recorded in
        // it.
        port.reset();
        gui_texts.text[GUI_TEXT_X_OF_Y] = nullptr;
        news_tidyup();
        controller_reset();
        option_set = 0;
        option_flags = 0;
        // The new campaign test moves the serial on, ending at 8, so it is put back to its
        // starting value here.
        game_serial = 1;
        clear();
    }
    static void clear()
    {
        // sizeof gives the full size because both are arrays. Zero is the baseline the tests build
        // on: a mission record left at type 0 counts as no offer, which is why the map tests write
        // just the records they want to see as icons.
        std::memset(campaign_state, 0, sizeof campaign_state);
        std::memset(sim_result, 0, sizeof sim_result);
        screenflow_reset();
    }
    // The names sent one selector, in order.
    std::vector<std::string> sent(const std::string& selector) const
    {
        std::vector<std::string> names;
        // Matches on the selector alone, whatever the kind of call, so one-argument and
        // two-argument sends are both found. The value sent is dropped; tests that care about it
        // compare the whole FakeGuiCall.
        for (const FakeGuiCall& call : port->calls)
            if (call.selector == selector)
                names.push_back(call.name);
        return names;
    }
    // The names of started objects. A start is recorded with an empty selector, so sent() cannot
    // be used to find it.
    std::vector<std::string> started() const
    {
        std::vector<std::string> names;
        for (const FakeGuiCall& call : port->calls)
            if (call.op == "start")
                names.push_back(call.name);
        return names;
    }
    // Writes the type and location of one record and leaves its other fields as they were, zero
    // after the fixture's clear. The list is an offset such as CS_CURRENT_OFFERS. The location
    // matters for a mine defence, where it holds the mine's slot; the convoy and pirate records
    // leave it at 0.
    static void set_record(size_t list, int index, int16_t type, int16_t location = 0)
    {
        const size_t record = mission_record_offset(list, index);
        campaign_write_i16(record + MR_TYPE, type);
        campaign_write_i16(record + MR_LOCATION, location);
    }
    // A mine of Earth's on the moon, which circles the outer planet; answers the mine's slot.
    static int16_t put_mine(int16_t mine, int moon, int outer_planet)
    {
        // The map finds a mine's icon group by following mine to moon to outer planet, so both
        // links have to be written. Outer planet 0 leads to group 1 and outer planet 1 to group 2,
        // because group 0 is the belt.
        campaign_write_i16(moon_offset(moon) + MN_OUTER_PLANET, static_cast<int16_t>(outer_planet));
        campaign_write_i16(mine_offset(mine) + MI_OWNER, 2);
        campaign_write_i16(mine_offset(mine) + MI_MOON, static_cast<int16_t>(moon));
        return mine;
    }

    // The sends of the selectors that lock and free objects, as "selector name", in order.
    std::vector<std::string> locks() const
    {
        // Keeps the order, since the load-out test compares whole sequences. GUI_on is left out on
        // purpose of the comparison: the ship pictures being switched on do not show up among the
        // locks.
        std::vector<std::string> found;
        for (const FakeGuiCall& call : port->calls)
            if (call.op == "send" &&
                (call.selector == "GUI_enable" || call.selector == "GUI_disable" || call.selector == "GUI_off"))
                found.push_back(call.selector + " " + call.name);
        return found;
    }

    std::unique_ptr<FakeGuiPort> port;
};

// The load-out screen's objects, campaign and arcade.
void add_loadout_objects(FakeGuiPort& port)
{
    // The arcade screen has the same fifteen objects under a prefix, so both modes can be tested
    // with one port holding thirty names.
    for (const char* prefix : {"", "arcade_"})
        for (const char* name : {"shipload_ship_group", "scout_on_load", "gsr72_on_load", "aldous_on_load",
                                 "cyclone_on_load", "sb68_on_load", "ship_hit_area", "shipload_ship_stats_grp",
                                 "larrow_select_ship", "rarrow_select_ship", "weapons_hit_area", "weapon_list_group",
                                 "larrow_select_shipload", "rarrow_select_shipload", "clear_weapons_button"})
            port.add({(std::string(prefix) + name).c_str()});
    // The automatic ship choice is expected to send GUI_off to exactly these, in this order: the
    // first five in campaign mode, the arcade ones in arcade mode. A name changed here has to
    // change in campaign_auto, arcade_auto and arcade_ship_only too.
    port.add({"ship_shields_1", "ship_agility_1", "ship_stealth_1", "ship_sensors_1", "ship_speed_1",
              "arcade_ship_shields_6", "arcade_ship_agility_4", "arcade_hull_5_bit", "arcade_energy_6_bit",
              "arcade_ship_speed_7"});
}

TEST_F(ScreenFlowTest, LeavingTheCampaignDebriefStartsTheEndScreenOrTheAliensVideoOnTheirArrivalTurn)
{
    // A set end state decides the screen by itself. The alien arrival is looked at when the end
    // state is 0, so state 1 on the arrival turn still gives notop_end_screen and not the video.
    const struct {
        int32_t end_state;
        bool arrival_turn;
        const char* screen;
    } cases[] = {
        {0, false, "political_debrief_screen"}, {0, true, "aliens_video_screen"}, {1, true, "notop_end_screen"},
        {2, true, "secession_end_screen"},      {3, false, "victory_screen"},     {4, true, "aliens_end_screen"},
        {5, false, "sacked_end_screen"},
    };
    for (const auto& c : cases) {
        port->calls.clear();
        // The two screens of end state 0 are present in all cases, so a wrong choice between an
        // ending and the ordinary path would appear in started().
        port->add({"political_debrief_screen", "aliens_video_screen", c.screen});
        campaign_write_i32(CS_END_STATE, c.end_state);
        campaign_write_i16(CS_CAMPAIGN_TURN, 13);
        // The other value, 12, is an arrival one turn in the past. With end state 0 it leads to
        // the ordinary debrief, so the video depends on the turns being equal and not on the
        // arrival having been reached.
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, c.arrival_turn ? 13 : 12);
        exit_screen(4);
        // The strategy update has to be the first call, ahead of the start of the next screen. The
        // value 1 marks this exit; a new campaign sends 2.
        EXPECT_EQ(port->calls.front(), (FakeGuiCall{"send2", flow_controller, "update_strat", 1})) << c.end_state;
        EXPECT_EQ(started(), std::vector<std::string>{c.screen}) << c.end_state << c.arrival_turn;
    }
}

TEST_F(ScreenFlowTest, LeavingTheArcadeDebriefCountsASuccessAndAddsTheScore)
{
    // The win screen is compared with the count after the success has been added: with 3 missions,
    // turn 2 and a success give 3 and the game is won, while turn 0 gives 1 and goes back to the
    // options. A failure keeps turn 2.
    const struct {
        int16_t turn;
        int32_t result;
        int16_t next_turn;
        const char* screen;
    } cases[] = {
        {2, RESULT_SUCCESS, 3, "arcade_win_screen"},
        {2, RESULT_FAILED, 2, "arcade_game_options"},
        {0, RESULT_SUCCESS, 1, "arcade_game_options"},
    };
    port->add({"arcade_win_screen", "arcade_game_options"});
    for (const auto& c : cases) {
        port->calls.clear();
        campaign_write_i16(CS_ARCADE_MISSION_COUNT, 3);
        campaign_write_i16(CS_CAMPAIGN_TURN, c.turn);
        campaign_write_i32(CS_SINGLE_MISSION + MR_RESULT, c.result);
        // Written again for each case because the exit adds to it. The score is added for a failed
        // mission as well, so all three cases end at 100 + 25 = 125.
        campaign_write_i32(CS_SCORE_TOTAL, 100);
        sim_result_write_i32(SR_MISSION_SCORE, 25);
        exit_screen(2);
        EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), c.next_turn);
        EXPECT_EQ(campaign_read_i32(CS_SCORE_TOTAL), 125);
        EXPECT_EQ(sent("GUI_enter"), std::vector<std::string>{c.screen});
    }
}

TEST_F(ScreenFlowTest, ANewCampaignClearsTheCrewAndShipAndTakesTheSerialWhichSkipsZero)
{
    option_set = OPTION_SET_CAMPAIGN;
    port->add({"in_game_start"});
    // The new game takes the serial as it stands and the counter then moves on by one. From 7 it
    // goes to 8; from -1 it would reach 0, which is passed over, so the next serial is 1.
    const struct {
        int32_t serial;
        int32_t next;
    } cases[] = {{-1, 1}, {7, 8}};
    for (const auto& c : cases) {
        port->calls.clear();
        game_serial = c.serial;
        // Four non-zero leftovers of an earlier game, two in the campaign state and two in the
        // simulation result, so that the zeros expected below can come from nothing but the exit.
        campaign_write_i16(CS_WSO_INDEX, 3);
        campaign_write_i16(CS_PLAYER_SHIP_TYPE, 4);
        sim_result_write_i16(SR_WSO_STATUS, -1);
        sim_result_write_i16(SR_WINGMAN_STATUS, 2);
        exit_screen(0);
        EXPECT_EQ(current_game_id, c.serial);
        EXPECT_EQ(game_serial, c.next);
        EXPECT_EQ(campaign_read_i16(CS_WSO_INDEX), 0);
        EXPECT_EQ(campaign_read_i16(CS_PLAYER_SHIP_TYPE), 0);
        EXPECT_EQ(sim_result_read_i16(SR_WSO_STATUS), 0);
        EXPECT_EQ(sim_result_read_i16(SR_WINGMAN_STATUS), 0);
        const std::vector<FakeGuiCall> expected = {{"send2", flow_controller, "update_strat", 2},
                                                   {"send", "in_game_start", "GUI_enter", 0}};
        // Comparing the whole list fixes both the order, the strategy update before the next
        // screen is entered, and that nothing else is sent.
        EXPECT_EQ(port->calls, expected);
    }
}

TEST_F(ScreenFlowTest, ArcadeLoadoutAndHudExitsFollowTheAutoFlags)
{
    option_set = OPTION_SET_ARCADE;
    port->add({"arcade_loadout", "arcade_hud_screen", "sim_screen"});
    // Code 11 leaves the screen before the load-out, code 12 the load-out itself. The load-out is
    // skipped when ship and weapons are both automatic; SHIP_SELECT with HUD_SELECT still stops
    // there. The HUD screen is skipped in turn by HUD_SELECT, so all three flags lead from code 11
    // straight to sim_screen.
    const struct {
        int32_t code;
        uint32_t flags;
        const char* entered;
    } cases[] = {
        {11, 0, "arcade_loadout"},
        {11, SHIP_SELECT | HUD_SELECT, "arcade_loadout"},
        {11, SHIP_SELECT | WEAPON_SELECT, "arcade_hud_screen"},
        {11, SHIP_SELECT | WEAPON_SELECT | HUD_SELECT, "sim_screen"},
        {12, 0, "arcade_hud_screen"},
        {12, HUD_SELECT, "sim_screen"},
    };
    for (const auto& c : cases) {
        port->calls.clear();
        option_flags = static_cast<int32_t>(c.flags);
        briefing_slot = 18;
        exit_screen(c.code);
        EXPECT_EQ(sent("GUI_enter"), std::vector<std::string>{c.entered}) << c.code << " " << c.flags;
        // enter_sim must go to the controller exactly when sim_screen is entered: sent on the way
        // to another screen it is as much a failure as when it is missing.
        EXPECT_EQ(port->was_sent(flow_controller, "enter_sim"), std::string(c.entered) == "sim_screen");
    }
    // In campaign mode these exits send nothing, even though the flags of the last case are still
    // set and the arcade screens are still in the port.
    option_set = OPTION_SET_CAMPAIGN;
    port->calls.clear();
    exit_screen(11);
    exit_screen(12);
    exit_screen(1);
    EXPECT_TRUE(port->calls.empty());
}

TEST_F(ScreenFlowTest, OptionFlagCodesSetAndClearTheirBitsAndIgnoreOtherArguments)
{
    // The order is the argument order: flag i is set by 2 * i and cleared by 2 * i + 1.
    // SHIP_SELECT, at index 3, is therefore set by 6 and cleared by 7.
    const uint32_t bits[] = {AUTO_DAMAGE_CONTROL, AUTO_SHIELDS, AUTO_POWER, SHIP_SELECT, WEAPON_SELECT, HUD_SELECT};
    for (int i = 0; i < 6; ++i) {
        // A flag that none of these codes owns is set beforehand, so the checks also catch code
        // that overwrites the whole word instead of changing one bit.
        option_flags = static_cast<int32_t>(WSO_SELECT);
        update_screen(1, 2 * i);
        EXPECT_EQ(static_cast<uint32_t>(option_flags), WSO_SELECT | bits[i]) << i;
        update_screen(1, 2 * i + 1);
        EXPECT_EQ(static_cast<uint32_t>(option_flags), WSO_SELECT) << i;
    }
    // The two values just outside the valid range 0 to 11. They come after the last clear, so the
    // flags must still hold WSO_SELECT alone.
    update_screen(1, 12);
    update_screen(1, -1);
    EXPECT_EQ(static_cast<uint32_t>(option_flags), WSO_SELECT);
}

TEST_F(ScreenFlowTest, TheNewsCounterWrapsBothWaysAndShowsNoneWithoutNews)
{
    port->add({"news_x_of_y", "larrow_select_news", "rarrow_select_news"});
    // Runs while the queue is still empty: the counter shows zero of zero and both arrows are
    // locked, as there is nothing to step through.
    update_screen(6, 1);
    EXPECT_EQ(port->text_of("news_x_of_y"), "0 of 0");
    EXPECT_EQ(sent("GUI_disable"), (std::vector<std::string>{"larrow_select_news", "rarrow_select_news"}));

    // Three items, so the valid numbers are 1 to 3. The counter shows the place in the queue, not
    // the item's own number 4, 5 or 6.
    for (int number : {4, 5, 6})
        list_push_back(news_item_of(number), news_queue_list());
    // Direction 1 steps forward and 2 steps back: 3 forward wraps to 1, and 1 back wraps to 3. A
    // shown number outside 1 to 3 does not wrap but gives a fixed place, 2 going forward (from 0
    // or 9) and 1 going back (from 0 or -4).
    const struct {
        int32_t shown;
        int32_t direction;
        int32_t next;
    } cases[] = {{3, 1, 1}, {1, 2, 3}, {2, 1, 3}, {0, 1, 2}, {0, 2, 1}, {9, 1, 2}, {-4, 2, 1}};
    for (const auto& c : cases) {
        port->calls.clear();
        // The counter object itself remembers the shown place in its dummy value, so the case's
        // starting point is given as the port's answer and not through a global.
        port->answer("news_x_of_y", "GUI_get_dummy", c.shown);
        update_screen(6, c.direction);
        EXPECT_TRUE(port->was_sent("news_x_of_y", "GUI_set_dummy"));
        // The call at index 0 is the read of the dummy, so index 1 is the write. The new place
        // must be stored before later calls, or the next step would start from the old one.
        EXPECT_EQ(port->calls_to("news_x_of_y").at(1), (FakeGuiCall{"send2", "news_x_of_y", "GUI_set_dummy", c.next}));
        EXPECT_EQ(port->text_of("news_x_of_y"), std::to_string(c.next) + " of 3") << c.shown;
    }
}

TEST_F(ScreenFlowTest, TheSituationMapPutsNextTurnThreatsInTheirGroupsAndStopsAtTenIcons)
{
    // The record names the mine; its moon (not the moon numbered like the mine, a Jupiter moon here)
    // gives the group.
    const int16_t mine = put_mine(3, 7, 1);  // Saturn: group 2
    // Moon 3 has the same number as the mine and circles Jupiter. Code that took the record's
    // location for a moon would put the threat at icon 10 instead of 20.
    campaign_write_i16(moon_offset(3) + MN_OUTER_PLANET, 0);
    // The current offers are slots 0 to 5 and the next-turn offers slots 12 to 17. Six convoy
    // attacks and five convoy defences make eleven belt entries for ten icons, which forces the
    // overflow.
    for (int i = 0; i < 6; ++i)
        set_record(CS_CURRENT_OFFERS, i, MISSION_ATTACK_CONVOY);
    set_record(CS_NEXT_OFFERS, 0, MISSION_DEFEND_MINE, mine);
    for (int i = 1; i < 6; ++i)
        set_record(CS_NEXT_OFFERS, i, MISSION_DEFEND_CONVOY);
    for (const char* planet : {"Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"}) {
        port->add({(std::string(planet) + "_activity").c_str(), (std::string(planet) + "_warning").c_str()});
    }
    // Icon names count from 1 and the icon tables from 0, so belt_icon_1 is index 0 and
    // belt_icon_10 is index 9.
    for (int n = 1; n <= 10; ++n)
        port->add({("belt_icon_" + std::to_string(n)).c_str()});
    port->add({"saturn_icon_1", "Asteroid_Belt_activity", "Asteroid_Belt_warning", "Deep_Space_activity",
               "mission_info_text_box", "preempt_mission_button", "accept_mission_button", "video_briefing_button"});
    port->add({"mission_icon_on_bit", "mission_icon_off_bit", "mission_icon_high_bit"});
    port->add({"transport_icon_on_bit", "transport_icon_off_bit", "transport_icon_high_bit"});
    // Slot 13 is the first next-turn convoy. It follows the six current offers, so it sits at
    // index 6, which is why belt_icon_7 is the icon expected to be lit at the end.
    highlight_slot = 13;

    init_screen(9);
    // Each group has ten places, so the first icon of group 2 is index 2 * 10.
    const int saturn = 20;
    EXPECT_EQ(situation_icon_state[saturn], 1);
    EXPECT_EQ(situation_icon_slot[saturn], 12);
    // State 2 marks an offer of this turn and state 1 a threat of the next turn; 0 is an unused
    // icon, whose slot is -1. The current offers fill the group first.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(situation_icon_state[i], 2);
        EXPECT_EQ(situation_icon_slot[i], i);
    }
    // Index 6 holds slot 13 and index 9 holds slot 16. Slot 17 finds no place and is dropped.
    for (int i = 6; i < 10; ++i) {
        EXPECT_EQ(situation_icon_state[i], 1);
        EXPECT_EQ(situation_icon_slot[i], 13 + i - 6);
    }
    // The fifth next-turn convoy finds the belt full: nothing runs into Jupiter's icons.
    EXPECT_EQ(situation_icon_state[10], 0);
    EXPECT_EQ(situation_icon_slot[10], -1);
    EXPECT_TRUE(port->was_sent("saturn_icon_1", "GUI_enable"));
    EXPECT_TRUE(port->was_sent("Asteroid_Belt_activity", "GUI_enable"));
    EXPECT_EQ(sent("GUI_on"), std::vector<std::string>{"belt_icon_7"});
}

TEST_F(ScreenFlowTest, TheMissionBoxChecksTheIconsDummyAndShowsTheSlotsRecord)
{
    const char* const box[] = {"mission_info_text_box", "preempt_mission_button", "accept_mission_button",
                               "video_briefing_button"};
    for (const char* name : box)
        port->add({name});
    port->add({"jupiter_icon_3"});
    // The update code is given an object id as its argument, not an icon index; the index is then
    // read from that object's dummy value.
    const int32_t icon = port->ids.at("jupiter_icon_3");
    const size_t record = mission_record_offset(CS_NEXT_OFFERS, 2);
    campaign_write_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, "Ganymede Mine");
    campaign_write_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, "Raiders expected");
    // Group 1 starts at index 10, so the third Jupiter icon is 12. Slot 14 is the third next-turn
    // offer, the record filled in above: 12 + 2.
    situation_icon_state[12] = 1;
    situation_icon_slot[12] = 14;

    // The dummy is an index into the icon tables, so a value below or beyond them has to be
    // refused. Nothing is enabled and no slot is highlighted, even though the tables hold a valid
    // entry at 12.
    for (int32_t dummy : {-1, 70, 1000}) {
        port->calls.clear();
        port->answer("jupiter_icon_3", "GUI_get_dummy", dummy);
        update_screen(9, icon);
        EXPECT_EQ(sent("GUI_enable"), std::vector<std::string>{}) << dummy;
        EXPECT_EQ(highlight_slot, -1);
    }
    port->calls.clear();
    port->answer("jupiter_icon_3", "GUI_get_dummy", 12);
    update_screen(9, icon);
    // A next-turn threat, state 1, offers the preempt button. The accept and video briefing
    // buttons are in the port as well, so enabling either would fail here.
    EXPECT_EQ(sent("GUI_enable"), (std::vector<std::string>{"preempt_mission_button", "mission_info_text_box"}));
    EXPECT_EQ(port->text_of("mission_info_text_box"), "Ganymede Mine\r\nRaiders expected\r\n");
    EXPECT_EQ(highlight_slot, 14);
}

TEST_F(ScreenFlowTest, ThePoliticalDebriefWithNoFlownRecordsGoesStraightToItsEnd)
{
    for (const char* name :
         {"stability_graph_graph", "politdeb_title_text", "consequence_text", "politdeb_next_mission_button",
          "politdeb_end_button", "politdeb_news_button", "politdeb_venus_suceed", "politdeb_mars_suceed"})
        port->add({name});
    // Planet 1 is the one whose marker is politdeb_venus_suceed. The Mars marker is also present
    // but must stay untouched, as that planet has not seceded.
    campaign_write_i16(planet_offset(1) + PL_SECEDED, 1);
    init_screen(17);
    // The records are all of type 0, so the page count runs past indexes 0 to 5 without stopping
    // at a mission.
    EXPECT_EQ(politdeb_page, 6);
    EXPECT_EQ(sent("GUI_enable"), (std::vector<std::string>{"politdeb_news_button", "politdeb_venus_suceed"}));
    // On the closing page the graph's last message is stabgraph_flash_change with 0, and no
    // stabgraph_change is sent, because no mission was shown that could have changed it.
    EXPECT_EQ(port->calls_to("stability_graph_graph").back(),
              (FakeGuiCall{"send2", "stability_graph_graph", "stabgraph_flash_change", 0}));
    EXPECT_FALSE(port->was_sent("stability_graph_graph", "stabgraph_change"));
}

// The history page's note that its graphs hold no line yet: shown on the first turn only, and put away
// with the history page.
TEST_F(ScreenFlowTest, TheHistoryNoteShowsOnTheFirstTurnOnly)
{
    option_set = OPTION_SET_CAMPAIGN;
    port->add(
        {"earth_status_ST",          "earth_status_EV",          "mars_status_ST",         "mars_status_EV",
         "mercury_status_ST",        "mercury_status_EV",        "venus_status_ST",        "venus_status_EV",
         "earth_ST_graph_bground",   "earth_EV_graph_bground",   "venus_ST_graph_bground", "venus_EV_graph_bground",
         "mercury_ST_graph_bground", "mercury_EV_graph_bground", "mars_ST_graph_bground",  "mars_EV_graph_bground",
         "earth_ST_graph",           "earth_EV_graph",           "venus_ST_graph",         "venus_EV_graph",
         "mercury_ST_graph",         "mercury_EV_graph",         "mars_ST_graph",          "mars_EV_graph",
         "status_history_none"});
    // Page 2 is the history page. The note needs both that page and turn 1; a change of either one
    // puts it away.
    const struct {
        int16_t turn;
        int32_t page;
        const char* selector;
    } cases[] = {{1, 2, "GUI_enable"}, {1, 1, "GUI_disable"}, {2, 2, "GUI_disable"}, {5, 1, "GUI_disable"}};
    for (const auto& c : cases) {
        port->calls.clear();
        campaign_write_i16(CS_CAMPAIGN_TURN, c.turn);
        update_screen(26, c.page);
        // Must stop the test here, since back() on an empty list is undefined. The last call is
        // the one compared because it decides whether the note ends up visible.
        ASSERT_FALSE(port->calls_to("status_history_none").empty()) << c.turn << " " << c.page;
        EXPECT_EQ(port->calls_to("status_history_none").back().selector, c.selector) << c.turn << " " << c.page;
    }
}

TEST_F(ScreenFlowTest, SimpleCodesSendToTheirObjects)
{
    option_set = OPTION_SET_CAMPAIGN;
    // The state the table and the end video rely on. Planets 0 and 3 seceded pick the video file,
    // layout index 2 selects hud_config_3_button because the names count from 1, and alien state 1
    // is set for the case that enables Alien_select.
    campaign_write_i16(planet_offset(0) + PL_SECEDED, 1);
    campaign_write_i16(planet_offset(3) + PL_SECEDED, 1);
    campaign_write_i16(CS_HUD_LAYOUT_INDEX, 2);
    campaign_write_i32(CS_ALIEN_STATE, 1);
    const struct {
        const char* kind;
        int32_t code;
        int32_t argument;
        FakeGuiCall call;
    } cases[] = {
        {"exit", 7, 0, {"send", "inner_text", "unload_data_structures", 0}},
        {"exit", 8, 0, {"send", "alien_text", "unload_data_structures", 0}},
        {"exit", 9, 0, {"send", "pirate_text", "unload_data_structures", 0}},
        {"exit", 5, 0, {"start", "in_game_start", "", 0}},
        {"exit", 6, 0, {"send", "in_game_start", "GUI_enter", 0}},
        {"init", 13, 0, {"send", "alien_text", "load_data_structures", 0}},
        {"init", 15, 0, {"send", "pirate_text", "load_data_structures", 0}},
        {"init", 16, 0, {"send", "Alien_select", "GUI_enable", 0}},
        {"init", 18, 0, {"send", "hud_config_3_button", "GUI_on", 0}},
        {"update", 29, 0, {"send", "in_game_start", "GUI_enter", 0}},
        {"update", 26, 2, {"send", "earth_status_ST", "GUI_disable", 0}},
    };
    for (const auto& c : cases) {
        port->calls.clear();
        // Objects are added as the cases go and stay in the port, so a later case may record extra
        // sends. That is why just the first call of each case is compared.
        port->add({c.call.name.c_str()});
        // The objects of the status pages, needed by update code 26, which sends to many of them;
        // its first send is the one in the table.
        for (const char* name : {"earth_status_EV",
                                 "mars_status_ST",
                                 "mars_status_EV",
                                 "mercury_status_ST",
                                 "mercury_status_EV",
                                 "venus_status_ST",
                                 "venus_status_EV",
                                 "earth_ST_graph_bground",
                                 "earth_EV_graph_bground",
                                 "venus_ST_graph_bground",
                                 "venus_EV_graph_bground",
                                 "mercury_ST_graph_bground",
                                 "mercury_EV_graph_bground",
                                 "mars_ST_graph_bground",
                                 "mars_EV_graph_bground",
                                 "earth_ST_graph",
                                 "earth_EV_graph",
                                 "venus_ST_graph",
                                 "venus_EV_graph",
                                 "mercury_ST_graph",
                                 "mercury_EV_graph",
                                 "mars_ST_graph",
                                 "mars_EV_graph",
                                 "status_history_none"})
            port->add({name});
        const std::string kind = c.kind;
        if (kind == "exit")
            exit_screen(c.code);
        else if (kind == "init")
            init_screen(c.code);
        else
            update_screen(c.code, c.argument);
        ASSERT_FALSE(port->calls.empty()) << c.kind << c.code;
        EXPECT_EQ(port->calls.front(), c.call) << c.kind << c.code;
    }
    port->add({"end_video"});
    init_screen(20);
    // Copied out of the list before its fields are examined. The file name travels as the second
    // value, so it is cast back to text to compare it.
    const FakeGuiCall reload = port->calls_to("end_video").back();
    EXPECT_EQ(reload.selector, "GUI_graphic_reload_file");
    EXPECT_EQ(reload.value, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(reload.value2), "fmv158.smk");  // Mars and Mercury
}
TEST_F(ScreenFlowTest, TheCampaignBriefingVideoTakesTheFirstVideoForMineAndConvoyDefencesOnly)
{
    option_set = OPTION_SET_CAMPAIGN;
    port->add({"video_object1", "video2_object1"});
    // The object depends on type and attacker together. Attacker 101 turns a mine defence to
    // video2_object1, yet leaves a mine capture on video_object1. The convoy defences and the
    // reconnaissance here all give video2_object1.
    const struct {
        int16_t type;
        int16_t attacker;
        int16_t slot;
        const char* object;
        int16_t shown;
    } cases[] = {
        {MISSION_DEFEND_MINE, 2, 1, "video_object1", 1},     {MISSION_DEFEND_MINE, 101, 1, "video2_object1", 1},
        {MISSION_CAPTURE_MINE, 101, 1, "video_object1", 1},  {MISSION_DEFEND_CONVOY, 102, 1, "video2_object1", 1},
        {MISSION_DEFEND_CONVOY, 3, -1, "video2_object1", 0}, {MISSION_RECON, 3, 1, "video2_object1", 1},
        {MISSION_DEFEND_MINE, 2, 18, "video2_object1", 18},
    };
    for (const auto& c : cases) {
        port->calls.clear();
        // The type and attacker go into record 1 alone. The cases with slot -1 and slot 18
        // therefore do not look at them: -1 is replaced by 0, whose record is empty, and 18 lies
        // past the current offers.
        const size_t record = mission_record_offset(CS_CURRENT_OFFERS, 1);
        campaign_write_i16(record + MR_TYPE, c.type);
        campaign_write_i16(record + MR_ATTACKER, c.attacker);
        briefing_slot = c.slot;
        init_screen(4);
        // The corrected slot is also stored back, so the global and the value sent to the video
        // object agree: -1 becomes 0 in both.
        EXPECT_EQ(briefing_slot, c.shown);
        EXPECT_EQ(port->calls, (std::vector<FakeGuiCall>{{"send2", c.object, "mission_pointer", c.shown}}))
            << c.type << " " << c.attacker << " " << c.slot;
    }
}

TEST_F(ScreenFlowTest, AHistoryChapterSetsItsTextFileImageAndCounter)
{
    port->add({"history_text", "history_image_bit", "history_x_of_y"});
    update_screen(8, 4);
    // Must hold before the list is indexed. The order matters too: the file name is set before
    // load_text_file is sent, since that send carries no name of its own.
    ASSERT_EQ(port->calls.size(), 4u);
    EXPECT_EQ(port->calls[0].selector, "set_text_file");
    EXPECT_EQ(port->calls[1], (FakeGuiCall{"send", "history_text", "load_text_file", 0}));
    EXPECT_EQ(port->calls[2].name, "history_image_bit");
    EXPECT_EQ(port->text_of("history_x_of_y"), "4 of 13");
}
TEST_F(ScreenFlowTest, TheInnerPlanetScreenDisablesFightersBeforeTheirTurnsUnlessResearchIsAllAvailable)
{
    port->add({"inner_text", "superdelta_onoff", "supercat_onoff", "superastro_onoff", "superflat_onoff"});
    // Each ship stays locked until its turn: superdelta_onoff is free from turn 5, and
    // superflat_onoff, still locked on turn 10, from turn 11. With the research flag set all four
    // are free even on turn 1.
    const struct {
        int16_t turn;
        int32_t all_available;
        std::vector<std::string> disabled;
    } cases[] = {
        {4, 0, {"superdelta_onoff", "supercat_onoff", "superastro_onoff", "superflat_onoff"}},
        {5, 0, {"supercat_onoff", "superastro_onoff", "superflat_onoff"}},
        {10, 0, {"superflat_onoff"}},
        {11, 0, {}},
        {1, 1, {}},
    };
    for (const auto& c : cases) {
        port->calls.clear();
        campaign_write_i16(CS_CAMPAIGN_TURN, c.turn);
        research_all_complete = c.all_available;
        init_screen(11);
        EXPECT_EQ(port->calls.front(), (FakeGuiCall{"send", "inner_text", "load_data_structures", 0}));
        EXPECT_EQ(sent("GUI_disable"), c.disabled) << c.turn;
    }
    // TearDown does not write this flag itself, so the test puts it back; left at 1, it would make
    // all four ships available on turn 1 in a test that expects none.
    research_all_complete = 0;
}

// The list grows at every visit as the turns make ships known, whatever was hidden at an earlier visit,
// and the ships shown take the first of the gated places, so that no empty row stands above one.
TEST_F(ScreenFlowTest, TheInnerPlanetListGrowsAtEachVisitWithTheKnownShipsInItsFirstPlaces)
{
    // The places as the screen's script gives them: the gated buttons last, in the list's order.
    const char* const in_script[] = {"superastro_onoff", "superdelta_onoff", "superflat_onoff", "supercat_onoff"};
    port->add({"inner_text"});
    // Four rows twenty apart, from y 300 to 360. The script's order differs from the order in
    // which ships become known, so superdelta_onoff starts in the second row, at 320.
    for (int k = 0; k < 4; ++k) {
        port->add({in_script[k]});
        port->areas[in_script[k]] = {40, 300 + 20 * k, 104, 18};
    }
    const struct {
        int16_t turn;
        std::vector<std::string> shown;  // top down
    } visits[] = {
        {1, {}},
        {5, {"superdelta_onoff"}},
        {8, {"superdelta_onoff", "supercat_onoff"}},
        {11, {"superdelta_onoff", "supercat_onoff", "superastro_onoff", "superflat_onoff"}},
    };
    // The same port serves all the visits, so each one starts from the places and locks the
    // previous one left. This catches code that hides a button for good or works out the rows from
    // places it has already changed.
    for (const auto& visit : visits) {
        port->calls.clear();
        campaign_write_i16(CS_CAMPAIGN_TURN, visit.turn);
        init_screen(11);
        const std::vector<std::string> enabled = sent("GUI_enable");
        EXPECT_EQ(enabled, visit.shown) << visit.turn;
        // Element 1 of an area is its y. On turn 5 superdelta_onoff moves up from 320 to 300; on
        // turn 8 it keeps 300 and supercat_onoff comes from 360 to 320.
        for (size_t k = 0; k < visit.shown.size(); ++k)
            EXPECT_EQ(port->areas[visit.shown[k]][1], 300 + 20 * static_cast<int32_t>(k)) << visit.turn;
        EXPECT_EQ(sent("GUI_disable").size(), 4 - visit.shown.size()) << visit.turn;
    }
}
}  // namespace

TEST_F(ScreenFlowTest, TheLoadOutScreenLocksWhatTheAutoOptionsChooseByMode)
{
    add_loadout_objects(*port);
    // With no automatic choice all the controls are enabled and nothing is turned off.
    // weapons_hit_area is missing from this list, so no lock or release of it is expected here.
    const std::vector<std::string> campaign_free = {
        "GUI_enable ship_hit_area",          "GUI_enable shipload_ship_stats_grp", "GUI_enable larrow_select_ship",
        "GUI_enable rarrow_select_ship",     "GUI_enable weapon_list_group",       "GUI_enable larrow_select_shipload",
        "GUI_enable rarrow_select_shipload", "GUI_enable clear_weapons_button"};
    // weapons_hit_area appears twice: it is disabled and then enabled again, so in campaign mode
    // it ends up enabled even when the weapons are automatic. The arcade lists have no such second
    // send.
    const std::vector<std::string> campaign_auto = {"GUI_disable ship_hit_area",
                                                    "GUI_disable shipload_ship_stats_grp",
                                                    "GUI_disable larrow_select_ship",
                                                    "GUI_disable rarrow_select_ship",
                                                    "GUI_off ship_shields_1",
                                                    "GUI_off ship_agility_1",
                                                    "GUI_off ship_stealth_1",
                                                    "GUI_off ship_sensors_1",
                                                    "GUI_off ship_speed_1",
                                                    "GUI_disable weapons_hit_area",
                                                    "GUI_enable weapons_hit_area",
                                                    "GUI_disable weapon_list_group",
                                                    "GUI_disable larrow_select_shipload",
                                                    "GUI_disable rarrow_select_shipload",
                                                    "GUI_disable clear_weapons_button"};
    const std::vector<std::string> arcade_auto = {"GUI_disable arcade_ship_hit_area",
                                                  "GUI_disable arcade_shipload_ship_stats_grp",
                                                  "GUI_disable arcade_larrow_select_ship",
                                                  "GUI_disable arcade_rarrow_select_ship",
                                                  "GUI_off arcade_ship_shields_6",
                                                  "GUI_off arcade_ship_agility_4",
                                                  "GUI_off arcade_hull_5_bit",
                                                  "GUI_off arcade_energy_6_bit",
                                                  "GUI_off arcade_ship_speed_7",
                                                  "GUI_disable arcade_weapons_hit_area",
                                                  "GUI_disable arcade_weapon_list_group",
                                                  "GUI_disable arcade_larrow_select_shipload",
                                                  "GUI_disable arcade_rarrow_select_shipload",
                                                  "GUI_disable arcade_clear_weapons_button"};
    // The ship controls are locked as in arcade_auto, but the weapon controls are freed, which
    // shows that the two options act separately. Here weapons_hit_area gets no send.
    const std::vector<std::string> arcade_ship_only = {"GUI_disable arcade_ship_hit_area",
                                                       "GUI_disable arcade_shipload_ship_stats_grp",
                                                       "GUI_disable arcade_larrow_select_ship",
                                                       "GUI_disable arcade_rarrow_select_ship",
                                                       "GUI_off arcade_ship_shields_6",
                                                       "GUI_off arcade_ship_agility_4",
                                                       "GUI_off arcade_hull_5_bit",
                                                       "GUI_off arcade_energy_6_bit",
                                                       "GUI_off arcade_ship_speed_7",
                                                       "GUI_enable arcade_weapon_list_group",
                                                       "GUI_enable arcade_larrow_select_shipload",
                                                       "GUI_enable arcade_rarrow_select_shipload",
                                                       "GUI_enable arcade_clear_weapons_button"};
    const struct {
        int32_t set;
        uint32_t flags;
        // A reference to one of the vectors above, which must therefore be declared before the
        // table and outlive the loop.
        const std::vector<std::string>& expected;
    } cases[] = {
        {OPTION_SET_CAMPAIGN, 0, campaign_free},
        {OPTION_SET_CAMPAIGN, SHIP_SELECT | WEAPON_SELECT, campaign_auto},
        {OPTION_SET_ARCADE, SHIP_SELECT | WEAPON_SELECT | HUD_SELECT, arcade_auto},
        {OPTION_SET_ARCADE, SHIP_SELECT, arcade_ship_only},
    };
    for (const auto& c : cases) {
        port->calls.clear();
        option_set = c.set;
        option_flags = static_cast<int32_t>(c.flags);
        init_screen(2);
        EXPECT_EQ(locks(), c.expected) << c.set << " " << c.flags;
    }
}

TEST_F(ScreenFlowTest, TheLoadOutScreenShowsThePlayersShipSteppingAtMostFiveTimes)
{
    option_set = OPTION_SET_CAMPAIGN;
    add_loadout_objects(*port);
    // The ship type counts from 0 and the dummy values from 1, so type 2 belongs to the object
    // answering 3, aldous_on_load. Type 5 would need a 6, which no ship answers.
    const char* const ships[] = {"scout_on_load", "gsr72_on_load", "aldous_on_load", "cyclone_on_load", "sb68_on_load"};
    for (int k = 0; k < 5; ++k)
        port->answer(ships[k], "GUI_get_dummy", k + 1);
    const struct {
        bool has_list;
        int16_t ship_type;
        const char* first_on;
        size_t steps;
    } cases[] = {
        {true, 2, "aldous_on_load", 0},  // already showing the ship
        {true, 2, "scout_on_load", 5},   // the group never gets there: five steps and no more
        {true, 5, "scout_on_load", 0},   // no ship of the list
        {false, 2, "scout_on_load", 0},  // no list: nothing is switched
    };
    for (const auto& c : cases) {
        port->calls.clear();
        // The answers outlive port->calls.clear(), so the list answer of an earlier case has to be
        // erased or the case without a list would still find one.
        port->texts.erase({"shipload_ship_group", "GUI_get_on"});
        if (c.has_list)
            port->answer_text("shipload_ship_group", "GUI_get_on", "list");
        // The port keeps answering with this same ship however often GUI_next_on is sent. The
        // search can therefore never succeed in the second case, and the limit of five, one step
        // for each ship, has to end it.
        port->first_on_of["shipload_ship_group"] = c.first_on;
        campaign_write_i16(CS_PLAYER_SHIP_TYPE, c.ship_type);
        init_screen(2);
        const std::vector<std::string> switched = sent("GUI_on");
        // When there is a list, the five ships are switched on in turn and then the first again,
        // whichever ship the player has. The steps to the player's ship are counted separately,
        // below.
        if (c.has_list)
            EXPECT_EQ(switched, (std::vector<std::string>{"scout_on_load", "gsr72_on_load", "aldous_on_load",
                                                          "cyclone_on_load", "sb68_on_load", "scout_on_load"}));
        else
            EXPECT_TRUE(switched.empty());
        EXPECT_EQ(sent("GUI_next_on").size(), c.steps) << c.ship_type << c.first_on;
    }
}

TEST_F(ScreenFlowTest, ClearingTheLoadOutLeavesAndEntersTheGroupWithAnEmptyList)
{
    option_set = OPTION_SET_CAMPAIGN;
    port->add({"load_out_group"});
    static int weapon = 3;
    loadout_list[0] = list_create();
    list_push_back(&weapon, loadout_list[0]);
    // An argument other than 0 must leave the screen alone; the list still holds its weapon when
    // the real clear follows.
    update_screen(2, 1);
    EXPECT_TRUE(port->calls.empty());
    update_screen(2, 0);
    // The group is left and entered again so that it is set up afresh from the list, which is
    // empty by the end.
    EXPECT_EQ(port->calls, (std::vector<FakeGuiCall>{{"send", "load_out_group", "GUI_exit", 0},
                                                     {"send", "load_out_group", "GUI_enter", 0}}));
    EXPECT_EQ(list_count(loadout_list[0]), 0);
    // The test created this list, so it also destroys it, and then clears the global so that no
    // later test reaches freed memory through it.
    list_destroy(loadout_list[0]);
    loadout_list[0] = nullptr;
}

TEST_F(ScreenFlowTest, TheBriefingReplayShowsTheSecondMovieForTheOffersThatHaveOne)
{
    port->add({"arcade_upn_video1", "arcade_upn_video2", "video_object1", "arcade_video_object1",
               "arcade_video_object2", "arcade_upn_video_obj1"});
    // Argument 0 reloads the picture file of both video objects and replays nothing; argument 1 is
    // the replay.
    update_screen(4, 0);
    ASSERT_EQ(port->calls.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(port->calls[k].name, k == 0 ? "arcade_upn_video1" : "arcade_upn_video2");
        EXPECT_EQ(port->calls[k].selector, "GUI_graphic_reload_file");
        EXPECT_STREQ(reinterpret_cast<const char*>(port->calls[k].value2), "upn.sur");
    }
    // The second movie uses the arcade objects in campaign mode as well; just the first object's
    // name depends on the mode.
    const std::vector<std::string> second = {"GUI_enable arcade_video_object2", "GUI_video_replay arcade_video_object2",
                                             "GUI_disable arcade_upn_video_obj1"};
    // A second movie needs the right pair of type and attacker: a mine capture by 101 has one and
    // a mine defence against 101 has not; a convoy defence has one with attacker 3 but not with
    // 102. Slot 18 gives none, because it does not refer to record 2, where the case's values are
    // written.
    const struct {
        int32_t set;
        int16_t type;
        int16_t attacker;
        int32_t slot;
        const char* first;
        bool second;
    } cases[] = {
        {OPTION_SET_CAMPAIGN, MISSION_CAPTURE_MINE, 101, 2, "video_object1", true},
        {OPTION_SET_CAMPAIGN, MISSION_DEFEND_MINE, 101, 2, "video_object1", false},
        {OPTION_SET_ARCADE, MISSION_DEFEND_CONVOY, 3, 2, "arcade_video_object1", true},
        {OPTION_SET_ARCADE, MISSION_DEFEND_CONVOY, 102, 2, "arcade_video_object1", false},
        {OPTION_SET_ARCADE, MISSION_CAPTURE_MINE, 3, 18, "arcade_video_object1", false},
    };
    for (const auto& c : cases) {
        port->calls.clear();
        option_set = c.set;
        const size_t record = mission_record_offset(CS_CURRENT_OFFERS, 2);
        campaign_write_i16(record + MR_TYPE, c.type);
        campaign_write_i16(record + MR_ATTACKER, c.attacker);
        briefing_slot = c.slot;
        update_screen(4, 1);
        std::vector<std::string> expected = {std::string("GUI_enable ") + c.first,
                                             std::string("GUI_video_replay ") + c.first};
        if (c.second)
            expected.insert(expected.end(), second.begin(), second.end());
        // Selectors and names are joined in call order, so the check also covers that an object is
        // enabled before its replay is sent, and that the first movie comes before the second.
        std::vector<std::string> made;
        for (const FakeGuiCall& call : port->calls)
            made.push_back(call.selector + " " + call.name);
        EXPECT_EQ(made, expected) << c.type << " " << c.attacker << " " << c.slot;
    }
    port->calls.clear();
    update_screen(4, 2);
    EXPECT_TRUE(port->calls.empty());
}

TEST_F(ScreenFlowTest, TheMouseObjectIsDisabledAndEnabled)
{
    // The mouse has no object name, so its calls are recorded under their own kind with an empty
    // name. An argument other than 0 or 1 sends nothing.
    const struct {
        int32_t argument;
        std::vector<FakeGuiCall> calls;
    } cases[] = {
        {0, {{"mouse", "", "GUI_disable", 0}}},
        {1, {{"mouse", "", "GUI_enable", 0}}},
        {2, {}},
    };
    for (const auto& c : cases) {
        port->calls.clear();
        update_screen(35, c.argument);
        EXPECT_EQ(port->calls, c.calls) << c.argument;
    }
    port->has_mouse = false;
    update_screen(35, 0);  // no mouse: nothing else happens
}

TEST_F(ScreenFlowTest, PirateBaseOffersAndNextTurnMineThreatsGetTheirOwnIconPictures)
{
    const int16_t mine = put_mine(9, 4, 0);  // Jupiter: group 1
    // Four records for four icons: a plain offer, a pirate base, a next-turn convoy and a
    // next-turn mine threat. The convoy keeps the mission pictures although it belongs to the next
    // turn; the mine threat takes the transport ones.
    set_record(CS_CURRENT_OFFERS, 0, MISSION_ATTACK_CONVOY);
    set_record(CS_CURRENT_OFFERS, 1, MISSION_ATTACK_PIRATE_BASE);
    set_record(CS_NEXT_OFFERS, 0, MISSION_DEFEND_CONVOY);
    set_record(CS_NEXT_OFFERS, 1, MISSION_DEFEND_MINE, mine);
    for (const char* planet : {"Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"})
        port->add({(std::string(planet) + "_activity").c_str(), (std::string(planet) + "_warning").c_str()});
    port->add({"belt_icon_1", "belt_icon_2", "belt_icon_3", "jupiter_icon_1", "Asteroid_Belt_activity",
               "Asteroid_Belt_warning", "Deep_Space_activity"});
    for (const char* kind : {"mission", "pirate", "transport"})
        for (const char* state : {"on", "off", "high"})
            port->add({(std::string(kind) + "_icon_" + state + "_bit").c_str()});

    init_screen(9);
    std::vector<std::string> pictures;
    // Keeps the picture changes and the enabling of icons in one sequence, so that it also shows
    // each icon getting its three pictures, 1 on, 2 off and 3 high, before it is enabled. The
    // _icon_ test leaves out the activity and warning marks.
    for (const FakeGuiCall& call : port->calls)
        if (call.op == "graphic" || (call.selector == "GUI_enable" && call.name.find("_icon_") != std::string::npos))
            pictures.push_back(call.name + " " + call.selector +
                               (call.op == "graphic" ? " " + std::to_string(call.value) : ""));
    // The other icons are given the map's own pictures, whatever an earlier turn gave them.
    EXPECT_EQ(pictures, (std::vector<std::string>{
                            "belt_icon_1 mission_icon_on_bit 1",
                            "belt_icon_1 mission_icon_off_bit 2",
                            "belt_icon_1 mission_icon_high_bit 3",
                            "belt_icon_1 GUI_enable",
                            "belt_icon_2 pirate_icon_on_bit 1",
                            "belt_icon_2 pirate_icon_off_bit 2",
                            "belt_icon_2 pirate_icon_high_bit 3",
                            "belt_icon_2 GUI_enable",
                            "belt_icon_3 mission_icon_on_bit 1",
                            "belt_icon_3 mission_icon_off_bit 2",
                            "belt_icon_3 mission_icon_high_bit 3",
                            "belt_icon_3 GUI_enable",
                            "jupiter_icon_1 transport_icon_on_bit 1",
                            "jupiter_icon_1 transport_icon_off_bit 2",
                            "jupiter_icon_1 transport_icon_high_bit 3",
                            "jupiter_icon_1 GUI_enable",
                        }));
    // Index 10 is the first Jupiter icon. Slot 13 is the second next-turn record, 12 + 1, where
    // the mine threat was written.
    EXPECT_EQ(situation_icon_slot[10], 13);
    EXPECT_EQ(situation_icon_state[10], 1);

    // Next turn the belt holds one defend convoy in the icon the pirate base had, and deep space nothing:
    // the icon wears the map's own pictures, the marks of the last turn go, and the icon chosen last
    // stands lit with its own offer's text.
    port->add({"mission_info_text_box", "preempt_mission_button", "accept_mission_button", "video_briefing_button"});
    // The span from record 0 to record 2 covers exactly the two next-turn records used above, so
    // the second visit has no threats left.
    std::memset(campaign_state + mission_record_offset(CS_NEXT_OFFERS, 0), 0,
                mission_record_offset(CS_NEXT_OFFERS, 2) - mission_record_offset(CS_NEXT_OFFERS, 0));
    set_record(CS_CURRENT_OFFERS, 0, MISSION_DEFEND_CONVOY);
    set_record(CS_CURRENT_OFFERS, 1, MISSION_DEFEND_CONVOY);
    campaign_write_text(mission_record_offset(CS_CURRENT_OFFERS, 1) + MR_SPEAKER, MR_SPEAKER_SIZE, "Convoy Control");
    port->answer("belt_icon_2", "GUI_get_dummy", 1);
    // The player's last choice is given as a slot. Offer 1 lands on icon index 1, belt_icon_2, the
    // one that wore the pirate pictures on the first visit, so the same icon tests the new
    // pictures and the kept highlight.
    highlight_slot = 1;
    port->calls.clear();
    init_screen(9);
    // Reads the picture the icon ends up with rather than the calls, so it fails if the pirate
    // picture of the first visit is left in place.
    EXPECT_EQ((port->graphics[{"belt_icon_2", GUI_GRAPHIC_ON}]), "mission_icon_on_bit");
    EXPECT_EQ((port->graphics[{"belt_icon_2", GUI_GRAPHIC_HIGH}]), "mission_icon_high_bit");
    for (const char* mark : {"Asteroid_Belt_activity", "Asteroid_Belt_warning", "Deep_Space_activity"})
        EXPECT_TRUE(port->was_sent(mark, "GUI_disable")) << mark;
    EXPECT_FALSE(port->was_sent("Deep_Space_activity", "GUI_enable"));
    EXPECT_EQ(sent("GUI_on"), std::vector<std::string>{"belt_icon_2"});
    // The offer has no message, but the line end after it is still written, which gives two line
    // ends in a row.
    EXPECT_EQ(port->text_of("mission_info_text_box"), "Convoy Control\r\n\r\n");
    highlight_slot = -1;
}

namespace {
// A flown mission whose result template the text file lacks shows an error line naming the mission; one
// that has it shows the template's text.
TEST_F(ScreenFlowTest, ThePoliticalDebriefNamesAMissionWithoutItsConsequenceText)
{
    // The fixture's "x of y" text is a static string: the folders' reset frees the text table's entries.
    gui_texts.text[GUI_TEXT_X_OF_Y] = nullptr;
    // The text files are read from disk, so this test needs a program folder of its own. The
    // layout must be made before setpaths_read_ini, which reads the paths from it.
    GameFolders folders;
    GameFolders::make_default_layout(folders.program());
    setpaths_read_ini();
    const auto language = folders.program() / "data/language/english";
    GameFolders::write(language / "sub_str.dat", "");
    // Just the text for a successful reconnaissance is defined. The key is made of mission type
    // and result, so the failed mine capture finds nothing and falls back to the error line.
    GameFolders::write(language / "genstr.dat", ":strname Recon_Success \"Titan was scanned\"\n");
    for (const char* name : {"stability_graph_graph", "politdeb_title_text", "consequence_text"})
        port->add({name});
    struct Case {
        int16_t type;
        int32_t result;
        const char* title;
        const char* consequence;
    };
    const Case cases[] = {
        {MISSION_RECON, RESULT_SUCCESS, "Titan Recon", "Titan was scanned"},
        {MISSION_CAPTURE_MINE, RESULT_FAILED, "Io Raid", "Error - No consequence text: mission title = Io Raid"},
    };
    // The flown missions are read from the last-turn list, records 0 and 1, not from the current
    // offers that the map and the briefing use.
    for (int i = 0; i < 2; ++i) {
        const size_t record = mission_record_offset(CS_LAST_OFFERS, i);
        campaign_write_i16(record + MR_TYPE, cases[i].type);
        campaign_write_i32(record + MR_RESULT, cases[i].result);
        campaign_write_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, cases[i].title);
    }
    // The same call is made twice: each one moves on to the next flown mission, so the first shows
    // record 0 and the second record 1.
    for (const Case& c : cases) {
        update_screen(17, 1);
        EXPECT_EQ(port->text_of("politdeb_title_text"), c.title);
        EXPECT_EQ(port->text_of("consequence_text"), c.consequence);
    }
    // Drops the strings loaded from this test's folder, so that later tests do not find its
    // templates.
    genstr_free();
}
}  // namespace
