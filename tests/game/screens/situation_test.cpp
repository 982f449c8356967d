// Situation panels: which record each belt and deep-space panel finds by kind, greyed or switched on
// at entry, its buttons and text, the slot-18 missions it builds, what it picks and which briefing it
// starts, and the groups that pass the commands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/strategy/offers.h"
#include "recorder_bench.h"
#include "test_support.h"

namespace {
// Panels are loaded from script with recorders as their text, buttons and targets, so a test
// drives a panel by messages and reads the outcome from the recorded calls, from the panel's slot
// and from the campaign block. The order in a test is: fill the block and briefing_slot, load,
// send GUI_enter to the group, then send commands.
class SituationTest : public RecorderTest {
protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        // The first four are named by the panel's own keys. The controller and the two briefing
        // screens do not appear in the panel's script, so they must exist under exactly these
        // names for the panel to reach them.
        make_recs(
            {"txt", "acc", "vm", "pre", "Quelm_wars_controller", "Briefing_mission_info", "Briefing2_mission_info"});
        make_probe("gon");
        make_probe("goff");
    }

    // The panel's script record.
    static std::string panel(const char* klass, const char* name, int kind, const char* group,
                             const std::string& extra = "")
    {
        // The kind goes in through the :dummy key. Panels built here share one text object and one
        // set of buttons, so with several panels in a group the recorded calls do not tell which
        // panel sent them.
        return std::string(klass) + " " + name + " ( :area 0 0 5 5 :active_area :parent " + group + " :dummy " +
               std::to_string(kind) + " :on gon :off goff :text_obj txt :accept_button acc :vmail_button vm " +
               ":preempt_button pre " + extra + " ) ";
    }
    // Each load names its group and panel afresh ("belt", "b"; then "belt1", "b1" ...), so that a table
    // can load one per row; G and P name the last ones.
    void belt(int kind, bool pirate_base)
    {
        next_names("belt", "b");
        load("BeltGrp " + G + " ( :area 0 0 64 48 ) " +
             panel("BeltInfo", P.c_str(), kind, G.c_str(), pirate_base ? ":pirate_base" : ""));
    }
    void deep(int kind)
    {
        next_names("deep", "d");
        load("DeepGrp " + G + " ( :area 0 0 64 48 ) " + panel("DeepInfo", P.c_str(), kind, G.c_str()));
    }
    void next_names(const std::string& group, const std::string& panel_name)
    {
        // The counter belongs to the test, not to the kind of group: a deep() after one belt()
        // makes "deep1" and "d1".
        const std::string suffix = loads == 0 ? "" : std::to_string(loads);
        ++loads;
        G = group + suffix;
        P = panel_name + suffix;
    }
    int loads = 0;
    std::string G, P;

    static std::string buttons()
    {
        // '+' stands for "enabled", '?' for an empty answer and '-' for any other state. The three
        // signs stand in the order accept, vmail, pre-empt, so "++-" is a panel whose offer can be
        // accepted but not pre-empted.
        const auto sign = [](const char* name) {
            const std::string state = enabling(name);
            return state.empty() ? std::string("?") : state == "enabled" ? std::string("+") : std::string("-");
        };
        return sign("acc") + sign("vm") + sign("pre");
    }
    static int slot_of(const char* name)
    {
        // A name that is no belt panel is taken to be a deep-space panel without a further check,
        // so pass a panel of one of these two classes.
        return belt_info_of(named(name)) ? belt_info_of(named(name))->slot : deep_info_of(named(name))->slot;
    }
};

// One mission record to place in the block: list is the offset of an offer list and index the
// place within it. In the rows below a result of 3 in last turn's list stands for a win and 0 for
// a loss.
struct Listed {
    size_t list;
    int index;
    int type;
    int attacker;
    int result;
};

// The first fields set the scene, the ones from slot on are expected. Slots number the three lists
// in a row, six to a list: current offers from 0, last turn's from 6, next turn's from 12. Index 2
// of the next-turn list is therefore slot 14, and -1 means that no record was found.
struct BeltRow {
    const char* what;
    int kind;
    bool pirate_base;
    std::vector<Listed> records;
    int alien_state;
    // Goes into briefing_slot before the group is entered; -1 for no briefing.
    int briefing;
    bool switch_on;  // the test turns the panel on after entering
    int slot;
    bool enabled;
    bool on;
    const char* buttons;  // accept, vmail, pre-empt; "" when the panel is not on
};

// The first two rows hold the same records and differ in the alien state: the raid by 101 is found
// as slot 12 + 2 = 14 once that state is 1, and is hidden while it is 0. Rows that expect slot -1
// leave switch_on false, as there is no record to show.
const std::vector<BeltRow> belt_rows = {
    {"next-turn alien raid before the aliens came",
     3,
     false,
     {{CS_NEXT_OFFERS, 0, 3, 100, 1}, {CS_NEXT_OFFERS, 1, 3, 100, 1}, {CS_NEXT_OFFERS, 2, 4, 101, 1}},
     0,
     -1,
     false,
     -1,
     false,
     false,
     ""},
    {"next-turn alien raid once they are here",
     3,
     false,
     {{CS_NEXT_OFFERS, 0, 3, 100, 1}, {CS_NEXT_OFFERS, 1, 3, 100, 1}, {CS_NEXT_OFFERS, 2, 4, 101, 1}},
     1,
     -1,
     true,
     14,
     true,
     true,
     "--+"},
    {"next-turn convoy attack", 1, false, {{CS_NEXT_OFFERS, 0, 3, 100, 1}}, 0, -1, true, 12, true, true, "---"},
    {"only the kind's own index counts", 2, false, {{CS_NEXT_OFFERS, 0, 4, 2, 1}}, 0, -1, false, -1, false, false, ""},
    {"current convoy defence briefed", 6, false, {{CS_CURRENT_OFFERS, 0, 4, 2, 1}}, 0, 0, false, 0, true, true, "++-"},
    {"current convoy not briefed",
     7,
     false,
     {{CS_CURRENT_OFFERS, 0, 1, 2, 1}, {CS_CURRENT_OFFERS, 1, 3, 100, 1}},
     0,
     0,
     false,
     1,
     true,
     false,
     ""},
    {"current offer of another type", 6, false, {{CS_CURRENT_OFFERS, 0, 1, 2, 1}}, 0, -1, false, -1, false, false, ""},
    {"last turn's lost attack",
     12,
     false,
     {{CS_LAST_OFFERS, 0, 3, 100, 3}, {CS_LAST_OFFERS, 1, 3, 100, 0}},
     0,
     -1,
     true,
     7,
     true,
     true,
     "---"},
    {"last turn's won defence counts as kept",
     11,
     false,
     {{CS_LAST_OFFERS, 0, 4, 1, 3}},
     0,
     -1,
     false,
     6,
     true,
     false,
     ""},
    {"last turn's won attack", 16, false, {{CS_LAST_OFFERS, 0, 3, 100, 3}}, 0, -1, false, 6, true, false, ""},
    {"last turn's lost attack is no win",
     16,
     false,
     {{CS_LAST_OFFERS, 0, 3, 100, 0}},
     0,
     -1,
     false,
     -1,
     false,
     false,
     ""},
    {"pirate base offered and briefed",
     1,
     true,
     {{CS_CURRENT_OFFERS, 0, 3, 100, 1}, {CS_CURRENT_OFFERS, 1, 6, 100, 1}},
     0,
     1,
     false,
     1,
     true,
     true,
     "++-"},
    {"pirate base still standing from last turn",
     1,
     true,
     {{CS_LAST_OFFERS, 0, 6, 100, 0}},
     0,
     -1,
     true,
     6,
     true,
     true,
     "---"},
    {"pirate base destroyed last turn",
     2,
     true,
     {{CS_LAST_OFFERS, 0, 3, 100, 3}, {CS_LAST_OFFERS, 1, 6, 100, 3}},
     0,
     -1,
     true,
     7,
     true,
     true,
     "---"},
    {"no pirate base", 2, true, {{CS_LAST_OFFERS, 0, 6, 100, 0}}, 0, -1, false, -1, false, false, ""},
};

TEST_F(SituationTest, BeltPanelsFindTheirRecordByKind)
{
    for (const BeltRow& row : belt_rows) {
        SCOPED_TRACE(row.what);
        // The block is shared by the rows, so it is emptied first; otherwise a record left by the
        // row before could be found in place of this one's.
        std::fill(std::begin(campaign_state), std::end(campaign_state), 0);
        for (const Listed& r : row.records)
            put(r.list, r.index,
                {.type = r.type,
                 .attacker = r.attacker,
                 .sponsor = 2,
                 .location = 99,
                 .result = r.result,
                 .speaker = "Admiral",
                 .message = "Convoy"});
        campaign_write_i32(CS_ALIEN_STATE, row.alien_state);
        // This has to be set before GUI_enter, because a panel whose slot equals the briefed one
        // switches itself on at entry. With briefing 0 the panel at slot 0 comes on, while the one
        // at slot 1 is enabled but stays off.
        briefing_slot = static_cast<int16_t>(row.briefing);
        belt(row.kind, row.pirate_base);
        // Calls made while the script was loading are dropped, so that the exact list expected for
        // "txt" starts with the entry.
        calls().clear();
        send(G.c_str(), "GUI_enter");
        // Panels that are not being briefed stay off at entry, so the row turns them on to see
        // their buttons and text.
        if (row.switch_on)
            send(P.c_str(), "GUI_on");
        EXPECT_EQ(slot_of(P.c_str()), row.slot);
        EXPECT_EQ(is_enabled(P.c_str()), row.enabled);
        EXPECT_EQ(is_on(P.c_str()), row.on);
        if (row.on) {
            // Current offers give "++-", the next-turn alien raid gives "--+", and the other
            // records shown here give "---".
            EXPECT_EQ(buttons(), row.buttons);
            // Speaker and message each end in a carriage return and line feed. The order counts
            // too: the text is set, then loaded, and the object is enabled last.
            EXPECT_EQ(calls_of("txt"), (std::vector<std::string>{"GUI_set_text \"Admiral\r\nConvoy\r\n\"",
                                                                 "load_text_file", "GUI_enable"}));
        } else {
            EXPECT_TRUE(calls_of("txt").empty());
        }
        // Leaving the group closes the row before the next one loads its own group, and undoes the
        // greying: a panel without a record is enabled again.
        send(G.c_str(), "GUI_exit");
        EXPECT_TRUE(is_enabled(P.c_str())) << "the group enables its panels when the screen is left";
        EXPECT_FALSE(is_on(P.c_str()));
    }
}

TEST_F(SituationTest, BeltPanelOfABadKindStops)
{
    // The pirate base rows above use kinds 1 and 2; kind 3 with the :pirate_base key is refused.
    // The load lies outside expect_exit, so the stop must come from the entry and not from the
    // script.
    belt(3, true);
    EXPECT_EQ(expect_exit([this] { send(G.c_str(), "GUI_enter"); }), "Gui\\beltinfo 124");
}

TEST_F(SituationTest, BeltConvoyPanelOfABadKindStops)
{
    // Without the :pirate_base key the kind goes through the convoy check instead, which stops
    // with a different number from the one above.
    belt(21, false);
    EXPECT_EQ(expect_exit([this] { send(G.c_str(), "GUI_enter"); }), "Gui\\beltinfo 129");
}

// One record, one panel and one command, then everything the command may touch: the mission built
// in slot 18, the pre-empted slot, the controller's calls, the briefed slot and the screen
// started. Fields the command must leave alone are listed with their untouched value.
struct BuildRow {
    const char* what;
    int kind;
    bool pirate_base;
    Listed record;
    const char* command;
    const char* single;  // type attacker defender sponsor location result; "" when slot 18 is left alone
    // The slot of the record that the built mission takes the place of, or -1 for none: index 1 of
    // the next-turn list gives 12 + 1 = 13.
    int preempted;
    std::vector<std::string> controller;
    int briefing;
    const char* screen;  // the screen started, "" for none
};

// An intercept turns the raid round: a type 4 record with attacker 102 becomes "7 100 102 100 99
// 1", where the raider is the defender and 100 attacks and sponsors. Pre-empting from the current
// convoy record builds type 6 instead, and its defender is 102 although the record's attacker is
// 2.
const std::vector<BuildRow> build_rows = {
    {"pre-empting a next-turn convoy raid intercepts the raiders in the belt",
     2,
     false,
     {CS_NEXT_OFFERS, 1, 4, 102, 1},
     "preempt_mission",
     "7 100 102 100 99 1",
     13,
     {"pick_mission 18"},
     -1,
     ""},
    {"pre-empting anything else attacks the pirate base",
     6,
     false,
     {CS_CURRENT_OFFERS, 0, 4, 2, 1},
     "preempt_mission",
     "6 100 102 100 99 1",
     0,
     {"pick_mission 18"},
     -1,
     ""},
    {"accepting a current convoy picks it",
     6,
     false,
     {CS_CURRENT_OFFERS, 0, 4, 2, 1},
     "accept_mission",
     "",
     -1,
     {"pick_mission 0"},
     -1,
     ""},
    {"accepting a record of last turn picks nothing",
     12,
     false,
     {CS_LAST_OFFERS, 0, 3, 100, 0},
     "accept_mission",
     "",
     -1,
     {},
     -1,
     ""},
    {"accepting a next-turn record picks nothing",
     1,
     false,
     {CS_NEXT_OFFERS, 0, 3, 100, 1},
     "accept_mission",
     "",
     -1,
     {},
     -1,
     ""},
    {"choosing a planet's convoy defence briefs it",
     6,
     false,
     {CS_CURRENT_OFFERS, 0, 4, 2, 1},
     "choose_mission",
     "",
     -1,
     {},
     0,
     "Briefing_mission_info"},
    {"choosing a convoy defence against aliens briefs it on the second screen",
     6,
     false,
     {CS_CURRENT_OFFERS, 0, 4, 101, 1},
     "choose_mission",
     "",
     -1,
     {},
     0,
     "Briefing2_mission_info"},
    {"choosing a next-turn convoy raid briefs its intercept",
     2,
     false,
     {CS_NEXT_OFFERS, 1, 4, 1, 1},
     "choose_mission",
     "7 100 1 100 99 1",
     13,
     {},
     18,
     "Briefing2_mission_info"},
    {"choosing the pirate base offer briefs it",
     1,
     true,
     {CS_CURRENT_OFFERS, 0, 6, 100, 1},
     "choose_mission",
     "",
     -1,
     {},
     0,
     "Briefing2_mission_info"},
};

TEST_F(SituationTest, BeltPanelsBuildPickAndBrief)
{
    for (const BuildRow& row : build_rows) {
        SCOPED_TRACE(row.what);
        std::fill(std::begin(campaign_state), std::end(campaign_state), 0);
        // Zero is a real slot, and one row expects it, so the emptied block could not show whether
        // the command wrote here. Starting from -1 makes a write visible.
        campaign_write_i16(CS_PREEMPTED_SLOT, -1);
        briefing_slot = -1;
        const Listed& r = row.record;
        // The places before the record are filled with other attacks, so a panel that took the
        // first entry instead of its own would build or pick the wrong mission.
        for (int before = 0; before < r.index; ++before)
            put(r.list, before, {.type = 3, .attacker = 100, .sponsor = 2, .location = 99});
        put(r.list, r.index,
            {.type = r.type, .attacker = r.attacker, .sponsor = 2, .location = 99, .result = r.result});
        belt(row.kind, row.pirate_base);
        send(G.c_str(), "GUI_enter");
        // Entering the group may already send calls; they are dropped so that what follows comes
        // from the command alone.
        calls().clear();
        send(P.c_str(), row.command);
        // After the block was emptied, six zeros mean that slot 18 was not written.
        EXPECT_EQ(single_text(), *row.single ? row.single : "0 0 0 0 0 0");
        EXPECT_EQ(preempted(), row.preempted);
        EXPECT_EQ(calls_of("Quelm_wars_controller"), row.controller);
        EXPECT_EQ(briefing_slot, row.briefing);
        // The calls to both screens are added up, so a briefing started on the wrong screen, or on
        // both, fails here as well.
        EXPECT_EQ(calls_of("Briefing_mission_info").size() + calls_of("Briefing2_mission_info").size(),
                  *row.screen ? 1U : 0U);
        if (*row.screen) {
            EXPECT_EQ(calls_of(row.screen), std::vector<std::string>{"GUI_enter"});
        }
        send(G.c_str(), "GUI_exit");
    }
}

TEST_F(SituationTest, DeepPanelsFindTheirOfferAndShowIt)
{
    // The first offer has another type and must be passed over: a kind 2 panel looks for type 10,
    // which stands at index 1.
    put(CS_CURRENT_OFFERS, 0, {.type = 1, .attacker = 2, .sponsor = 1, .location = 4});
    put(CS_CURRENT_OFFERS, 1,
        {.type = 10, .attacker = 100, .sponsor = 100, .location = 98, .speaker = "Scout", .message = "Go"});
    // The matching slot switches the panel on at entry, so no GUI_on is sent in this test.
    briefing_slot = 1;
    deep(2);
    send(G.c_str(), "GUI_enter");
    EXPECT_EQ(slot_of(P.c_str()), 1);
    EXPECT_TRUE(is_on(P.c_str()));
    EXPECT_EQ(buttons(), "++-");
    EXPECT_EQ(calls_of("txt"),
              (std::vector<std::string>{"GUI_set_text \"Scout\r\nGo\r\n\"", "load_text_file", "GUI_enable"}));
    calls().clear();
    send(P.c_str(), "accept_mission");
    EXPECT_EQ(calls_of("Quelm_wars_controller"), std::vector<std::string>{"pick_mission 1"});
}

TEST_F(SituationTest, DeepPanelWithoutOfferIsGreyed)
{
    // The offer is a deep-space one, but of type 10, and a kind 3 panel wants type 12. The accept
    // command is sent straight to the greyed panel to show that it picks nothing even then.
    put(CS_CURRENT_OFFERS, 0, {.type = 10, .attacker = 100, .sponsor = 100, .location = 98});
    deep(3);
    send(G.c_str(), "GUI_enter");
    EXPECT_EQ(slot_of(P.c_str()), -1);
    EXPECT_FALSE(is_enabled(P.c_str()));
    calls().clear();
    send(P.c_str(), "accept_mission");
    EXPECT_TRUE(calls_of("Quelm_wars_controller").empty());
}

TEST_F(SituationTest, DeepPanelsBuildTheirOwnMissionInDeepSpace)
{
    const struct {
        int kind;
        // The types do not follow the kinds in order: kinds 1, 2 and 3 build types 11, 10 and 12.
        // The other fields are the same for the three, with location 98 where the belt missions
        // have 99.
        const char* single;
    } rows[] = {{1, "11 100 101 100 98 1"}, {2, "10 100 101 100 98 1"}, {3, "12 100 101 100 98 1"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        calls().clear();
        deep(row.kind);
        send(G.c_str(), "GUI_enter");
        send(P.c_str(), "preempt_mission");
        EXPECT_EQ(single_text(), row.single);
        // The built mission takes the place of no listed offer, so no slot is marked as
        // pre-empted, unlike the belt's intercept.
        EXPECT_EQ(preempted(), -1);
        EXPECT_EQ(calls_of("Quelm_wars_controller"), std::vector<std::string>{"pick_mission 18"});
        send(G.c_str(), "GUI_exit");
    }
}

TEST_F(SituationTest, ChoosingADeepOfferBriefsTheOfferThatAcceptingFlies)
{
    // The offer matches what a kind 1 panel would build itself, so only the slot tells them apart:
    // 0 is the listed offer, 18 would be a built copy.
    put(CS_CURRENT_OFFERS, 0, {.type = 11, .attacker = 100, .defender = 101, .sponsor = 100, .location = 98});
    deep(1);
    send(G.c_str(), "GUI_enter");
    send(P.c_str(), "choose_mission");
    EXPECT_EQ(briefing_slot, 0);
    EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_TYPE), 0) << "slot 18 is left alone";
    EXPECT_EQ(calls_of("Briefing2_mission_info"), std::vector<std::string>{"GUI_enter"});
}

TEST_F(SituationTest, ChoosingADeepPanelWithoutOfferBriefsItsBuiltMission)
{
    // With no offer in the list the same command falls back to building the mission in slot 18 and
    // briefs that slot.
    deep(2);
    send(G.c_str(), "GUI_enter");
    send(P.c_str(), "choose_mission");
    EXPECT_EQ(briefing_slot, 18);
    EXPECT_EQ(single_text(), "10 100 101 100 98 1");
    EXPECT_EQ(calls_of("Briefing2_mission_info"), std::vector<std::string>{"GUI_enter"});
}

TEST_F(SituationTest, ResearchPanelShowsTheAlienOfItsTime)
{
    // crystal_high_bit is left out on purpose of this list; the last check of the test depends on
    // its absence.
    for (const char* name : {"slugger_on_bit", "slugger_off_bit", "slugger_high_bit", "thunderer_on_bit",
                             "thunderer_off_bit", "thunderer_high_bit", "crystal_on_bit", "crystal_off_bit"})
        make_probe(name);
    put(CS_CURRENT_OFFERS, 0, {.type = 11, .attacker = 100, .defender = 101, .sponsor = 100, .location = 98});
    campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, 4);
    // The picture goes by turns since the arrival on turn 4. Turn 9 is 5 turns later and still
    // shows the first alien, turn 10 (6 later) starts the second and turn 16 (12 later) the third,
    // so the rows stand on both sides of each change.
    const struct {
        int turn;
        const char* on;
        const char* off;
    } rows[] = {{9, "slugger_on_bit", "slugger_off_bit"},
                {10, "thunderer_on_bit", "thunderer_off_bit"},
                {15, "thunderer_on_bit", "thunderer_off_bit"},
                {16, "crystal_on_bit", "crystal_off_bit"}};
    // One panel is loaded and entered again for each row, so its pictures have to be chosen afresh
    // at entry and not once at load.
    deep(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.turn);
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(row.turn));
        // Emptying the log for each row makes the count below cover one entry. Turns 10 and 15 use
        // the same picture and must each show one load.
        probe_clear();
        send(G.c_str(), "GUI_enter");
        const deep_info_instance* const d = deep_info_of(named(P.c_str()));
        EXPECT_EQ(gui_ref_id(d->on_graphic), named(row.on));
        EXPECT_EQ(gui_ref_id(d->off_graphic), named(row.off));
        // Each picture is loaded once, by the button's own entry.
        int loads = 0;
        for (const ProbeCall& call : probe_log())
            loads += call.name == row.on && call.selector == "GUI_graphic_load" ? 1 : 0;
        EXPECT_EQ(loads, 1);
        send(G.c_str(), "GUI_exit");
    }
    // The crystal high picture is missing from the scripts: the one before stays.
    EXPECT_EQ(gui_ref_id(deep_info_of(named(P.c_str()))->high_graphic), named("thunderer_high_bit"));
}

TEST_F(SituationTest, GroupsPassCommandsToThePanelThatIsOn)
{
    put(CS_CURRENT_OFFERS, 0, {.type = 4, .attacker = 2, .sponsor = 1, .location = 99});
    put(CS_CURRENT_OFFERS, 1, {.type = 3, .attacker = 100, .sponsor = 1, .location = 99});
    // Kinds 6 and 7 find the two offers at slots 0 and 1. Kind 8 finds none, so b3 is greyed until
    // the group is left.
    load("BeltGrp belt ( :area 0 0 64 48 ) " + panel("BeltInfo", "b1", 6, "belt") + panel("BeltInfo", "b2", 7, "belt") +
         panel("BeltInfo", "b3", 8, "belt"));
    send("belt", "GUI_enter");
    EXPECT_FALSE(is_enabled("b3"));
    send("belt", "accept_mission");
    EXPECT_TRUE(calls_of("Quelm_wars_controller").empty()) << "no panel is on";
    // Turning on the second panel shows that the group looks for the panel that is on and does not
    // just take its first: accepting picks slot 1, b2's record.
    send("b2", "GUI_on");
    calls().clear();
    send("belt", "accept_mission");
    send("belt", "preempt_mission");
    EXPECT_EQ(calls_of("Quelm_wars_controller"), (std::vector<std::string>{"pick_mission 1", "pick_mission 18"}));
    send("belt", "GUI_exit");
    EXPECT_TRUE(is_enabled("b3"));
}
}  // namespace
