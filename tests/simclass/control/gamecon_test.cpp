/*
 * Tests the mission controller, which counts units and primaries, judges whether the mission is
 * won, runs the end countdown and hands over the result. Tests set its counts or send it the
 * messages that report events, advance time with step, and then read the controller, the timed
 * messages, the mission record or sim_result. Announcements and the countdown move on during
 * update, while an ejection, jump-out or death writes a first result at once, which the end of the
 * countdown can still change. set_type has to come before anything that depends on sides, since
 * set_mission gives the controller its teams.
 */
#include "simclass/control/gamecon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "engine/input/iomap.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/arcade/optionset.h"
#include "game/scripted_random.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/simresult.h"
#include "kit/simkit.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/text/simtext.h"
#include "simclass_fixture.h"
#include "kit/mission_slot.h"
#include "platform/core/vfs.h"

namespace {
// What the test classes were sent.
std::vector<std::string>& sent()
{
    // One list serves all the test classes, so it keeps the order of messages across different
    // receivers. It outlives a test, which is why the fixture clears it before and after each one.
    static std::vector<std::string> lines;
    return lines;
}
// Puts the receiver's id in front of the line and returns that id, which the handlers pass on as
// their answer.
int32_t gamecon_note(int32_t id, const std::string& line)
{
    sent().push_back(std::to_string(id) + " " + line);
    return id;
}
int32_t leader_child_dies(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return gamecon_note(id, "child_dies " + std::to_string(child));
}
int32_t spy_set_position(int32_t id, intptr_t point, intptr_t, intptr_t)
{
    // The argument is a pointer to three coordinates. They are turned into text at once, so the
    // sender's block need not outlive the call.
    const auto* const p = reinterpret_cast<const int32_t*>(point);
    return gamecon_note(id, "set_position " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                                std::to_string(p[2]));
}
int32_t spy_set_target(int32_t id, intptr_t target, intptr_t, intptr_t)
{
    return gamecon_note(id, "set_target " + std::to_string(target));
}
int32_t spy_toggle_hud(int32_t id, intptr_t on, intptr_t, intptr_t)
{
    return gamecon_note(id, "toggle_hud " + std::to_string(on));
}
int32_t spy_set_viewer(int32_t id, intptr_t camera, intptr_t, intptr_t)
{
    return gamecon_note(id, "set_viewer " + std::to_string(camera));
}

// Takes the place of the ship's system status query and reports damage for whatever system is
// asked about. The negative answer is what marks a system as damaged.
int32_t system_damaged(int32_t, int32_t) { return -1; }

// Gives each test a fresh controller, a mission record in a campaign slot and two extra classes:
// leader notes the deaths passed on to it, spy notes what cameras and the viewer are told. The
// controller has no mission until the test calls set_type.
class Gamecon : public SimClassTest {
protected:
    void SetUp() override
    {
        SimClassTest::SetUp();
        sent().clear();
        simtext_load();
        declare_gamecon_class();
        // Derived from owmobile, so its objects are not combat units. One test relies on that when
        // it tries to capture a leader.
        class_record* const leader = declare("leader", "owmobile");
        declare_method(leader, "child_dies", 2, leader_child_dies);
        class_record* const spy = declare("spy", "owmobile");
        declare_method(spy, "set_position", 2, spy_set_position);
        declare_method(spy, "set_target", 2, spy_set_target);
        declare_method(spy, "toggle_hud", 2, spy_toggle_hud);
        declare_method(spy, "set_viewer", 2, spy_set_viewer);
        // Created only if there is none yet. TearDown destroys the list and clears the pointer, so
        // the next test starts with an empty one.
        if (!primary_list)
            primary_list = list_create();
        // Campaign is the set for these tests; the arcade score example switches it for itself,
        // and TearDown leaves it at arcade.
        option_set = OPTION_SET_CAMPAIGN;
        record = mission_record_of_slot(slot);
        id = new_gamecon();
        ASSERT_NE(id, 0);
        gamecon_id = id;
        // A raw pointer into the controller object. A test that makes another controller has to
        // fetch c again along with id and gamecon_id, or it would go on checking the old one.
        c = static_cast<gamecon_instance*>(object_instance(id));
    }

    void TearDown() override
    {
        // A test may have put system_damaged here. The link is global, so the change would
        // otherwise reach later tests.
        sim_class_link.ship_system_status = saved_system_status;
        simtext_free_all();
        if (primary_list)
            list_destroy(primary_list);
        primary_list = nullptr;
        // Cleared so that no later test finds ids that belong to this one.
        gamecon_id = wingman_id = viewer_object_id = 0;
        option_set = OPTION_SET_ARCADE;
        sent().clear();
        SimClassTest::TearDown();
    }

    static class_record* declare(const char* name, const char* parent)
    {
        class_record* const base = find_class(parent);
        // The instance keeps the parent's size, because the new class adds handlers and no fields
        // of its own.
        return new_class(sizeof(class_record), name, base->instance_size, base);
    }

    // Writes the type and both sides into the record before sending set_mission, because the
    // controller takes its teams from the record at that moment. By default side 0 attacks and
    // side 1 defends, which makes the attacker team 4 and the defender team 5.
    void set_type(int16_t type, int16_t attacker = 0, int16_t defender = 1)
    {
        campaign_write_i16(mission_slot_record(slot) + MR_TYPE, type);
        campaign_write_i16(mission_slot_record(slot) + MR_ATTACKER, attacker);
        campaign_write_i16(mission_slot_record(slot) + MR_DEFENDER, defender);
        send_message1(id, getsym("set_mission"), reinterpret_cast<intptr_t>(record));
    }

    int32_t send(const char* selector, intptr_t a1 = 0) { return send_message1(id, getsym(selector), a1); }
    int32_t send0(const char* selector) { return send_message0(id, getsym(selector)); }

    int32_t step(uint32_t ms)
    {
        // The frame length is given in milliseconds and again in hundredths of a second, so 250
        // also becomes 25. The clock has to be set before update, which reads the frame's length
        // from it.
        kit_set_clock(ms, ms / 10, 0);
        return send0("update");
    }

    // Reads the campaign record and not the controller, so a result that never got as far as the
    // record is noticed.
    int32_t record_result() const { return campaign_read_i32(mission_slot_record(slot) + MR_RESULT); }

    // A combat unit of a team led by a controller.
    int32_t make_member(int32_t team, int32_t leader = 0)
    {
        const int32_t unit = make_unit();
        // Team and leader are written straight into the fields, and this helper sends no
        // new_child. A test that needs the unit in the side's counts sends that message or sets
        // the counts itself.
        active_of(unit)->team = team;
        active_of(unit)->parent = leader;
        return unit;
    }

    // The texts of the timed messages, oldest first.
    static std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        if (!message_list)
            return texts;
        // New messages stand at the head of the list, so putting each one at the front of the
        // vector turns the order round.
        for (void* item = list_first(message_list); item; item = list_next(item, message_list))
            texts.insert(texts.begin(), static_cast<TimedMessage*>(item)->text);
        return texts;
    }
    static const TimedMessage* newest_message()
    {
        return message_list ? static_cast<const TimedMessage*>(list_first(message_list)) : nullptr;
    }

    uint8_t* record = nullptr;
    int32_t id = 0;
    gamecon_instance* c = nullptr;
    // Taken when the fixture is constructed, before a test body can replace the query.
    decltype(sim_class_link.ship_system_status) saved_system_status = sim_class_link.ship_system_status;
};

TEST_F(Gamecon, StartsInProgressWithoutProgressTimeOrCountdown)
{
    EXPECT_EQ(c->status, MISSION_IN_PROGRESS);
    EXPECT_EQ(c->progress_time, PROGRESS_NONE);
    EXPECT_EQ(c->end_countdown, 0);
    EXPECT_EQ(c->wso_fate, CREW_UNHURT);
    EXPECT_EQ(c->wingman_fate, CREW_UNHURT);
    EXPECT_TRUE(list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(id)), world_list));
    uint8_t* mission = nullptr;
    // Without a record the handler answers 0. With one it answers its own id and writes the
    // record's address through the argument.
    EXPECT_EQ(send("get_mission", reinterpret_cast<intptr_t>(&mission)), 0) << "no record yet";
    set_type(3);
    EXPECT_EQ(send("get_mission", reinterpret_cast<intptr_t>(&mission)), id);
    EXPECT_EQ(mission, record);
}

// For types 1 and 4 the friendly team is the defender, for 2, 3 and 5 the attacker, and for 6 to
// 12 it is team 1. The fields are zeroed before each case, so a type outside 1 to 12 shows by
// leaving them at 0.
TEST_F(Gamecon, TeamsFollowTheMissionType)
{
    // Side 0 is team 4, side 1 team 5.
    const struct {
        int16_t type;
        uint16_t friendly, opposing;
    } cases[] = {{1, 5, 4}, {2, 4, 5}, {3, 4, 5}, {4, 5, 4},  {5, 4, 2},  {6, 1, 3},
                 {7, 1, 5}, {8, 1, 5}, {9, 1, 2}, {10, 1, 2}, {11, 1, 2}, {12, 1, 2}};
    for (const auto& t : cases) {
        c->friendly_team = c->opposing_team = 0;
        set_type(t.type);
        EXPECT_EQ(c->friendly_team, t.friendly) << t.type;
        EXPECT_EQ(c->opposing_team, t.opposing) << t.type;
    }
    for (const int16_t other : {0, 13, -1}) {
        c->friendly_team = c->opposing_team = 0;
        set_type(other);
        EXPECT_EQ(c->friendly_team, 0) << other;
        EXPECT_EQ(c->opposing_team, 0) << other;
    }
}

// A whole of 0 gives 0 instead of a division by zero. Negative parts are not rounded like positive
// ones: 2 of 3 gives 67, but -2 of 3 gives -66.
TEST_F(Gamecon, PercentagesRoundHalfUpAndGiveZeroOfNothing)
{
    EXPECT_EQ(pct(1, 3), 33);
    EXPECT_EQ(pct(2, 3), 67);
    EXPECT_EQ(pct(1, 2), 50);
    EXPECT_EQ(pct(1, 200), 1) << "0.5 rounds up";
    EXPECT_EQ(pct(5, 0), 0);
    EXPECT_EQ(pct(-2, 3), -66) << "the divisions truncate toward zero";
}

TEST_F(Gamecon, StatusRulesByType)
{
    player_ship_id = make_unit();
    const struct {
        int16_t type;
        // In order: primaries, primaries destroyed, escaped and captured, then opposing units
        // alive and counted. An alive count of -1 has to work like 0 for type 1, as its first two
        // rows show.
        int16_t p, pd, pe, pk, ea, et;
        // 0 is failed, 2 in progress and 3 succeeded.
        int32_t status;
    } cases[] = {
        // Defend mine: the loss of 34 % fails, a loss of 33 % with no enemy left succeeds.
        {1, 3, 1, 0, 0, 0, 4, 3},
        {1, 3, 1, 0, 0, -1, 4, 3},
        {1, 3, 1, 0, 0, 2, 4, 2},
        {1, 3, 1, 0, 1, 0, 4, 0},
        {1, 50, 17, 0, 0, 2, 4, 0},
        // Capture mine, attack infestation: 66 % captured, or everything accounted for.
        {2, 3, 0, 0, 2, 5, 5, 3},
        {5, 50, 0, 0, 32, 5, 5, 2},
        {5, 50, 0, 0, 33, 5, 5, 3},
        {2, 3, 1, 0, 1, 1, 5, 3},
        {2, 3, 1, 0, 0, 5, 5, 2},
        {2, 3, 2, 0, 0, 5, 5, 0},
        {2, 0, 0, 0, 0, 0, 5, 3},
        // Attack convoy: 66 % destroyed.
        {3, 3, 2, 0, 0, 5, 5, 3},
        {3, 50, 32, 0, 0, 5, 5, 2},
        {3, 50, 33, 0, 0, 5, 5, 3},
        {3, 0, 0, 0, 0, 0, 0, 2},
        // An attack convoy fails once so much of it got away that destroying every primary still there
        // cannot reach 66 %; captured ships are left to the end's rule.
        {3, 3, 0, 1, 0, 2, 5, 2},
        {3, 3, 1, 1, 0, 1, 5, 2},
        {3, 3, 0, 2, 0, 1, 5, 0},
        {3, 50, 0, 17, 0, 33, 40, 2},
        {3, 50, 0, 18, 0, 32, 40, 0},
        {3, 6, 0, 1, 2, 3, 6, 2},
        {3, 6, 0, 3, 0, 3, 6, 0},
        // Defend convoy: the success tests come before the failure test.
        {4, 4, 1, 0, 0, 0, 5, 3},
        {4, 4, 2, 0, 0, 0, 5, 3},
        {4, 4, 2, 2, 0, 3, 5, 3},
        {4, 4, 3, 2, 0, 3, 5, 3},
        {4, 4, 3, 1, 0, 3, 5, 0},
        {4, 4, 2, 0, 1, 0, 5, 0},
        {4, 4, 0, 1, 0, -1, 5, 2},
        // Pirate base and final encounter: everything destroyed.
        {6, 2, 2, 0, 0, 1, 2, 3},
        {12, 3, 2, 0, 0, 0, 2, 2},
        {12, 0, 0, 0, 0, 0, 0, 2},
        // Intercept convoy: fewer than 30 % of the counted opposing units alive.
        {7, 0, 0, 0, 0, 0, 0, 3},
        {7, 0, 0, 0, 0, 2, 7, 3},
        {7, 0, 0, 0, 0, 3, 10, 2},
        {7, 0, 0, 0, 0, 29, 100, 3},
        // Intercept mine: 70 %.
        {8, 10, 7, 0, 0, 3, 10, 3},
        {8, 10, 6, 0, 0, 3, 10, 2},
        // Intercept infestation: every counted unit a primary, or fewer than 25 % of the others alive.
        {9, 2, 0, 0, 0, 3, 2, 3},
        {9, 2, 1, 0, 0, 2, 10, 3},
        {9, 2, 1, 0, 0, 3, 10, 2},
        {9, 2, 0, 0, 0, 4, 10, 2},
        {9, 5, 0, 0, 0, 3, 2, 3},
        // The standing primaries (a mine's buildings) are no aliens left to intercept.
        {9, 18, 0, 0, 0, 20, 28, 3},
        {9, 18, 0, 0, 0, 21, 28, 2},
        {9, 18, 4, 1, 1, 14, 28, 3},
        {9, 18, 4, 1, 1, 15, 28, 2},
        // Other types never end.
        {13, 0, 0, 0, 0, 0, 0, 2},
        {0, 5, 5, 0, 0, 0, 0, 2},
    };
    for (const auto& t : cases) {
        // Each row writes all six counts again, so the rows do not depend on their order.
        // mission_status is called directly, with no update in between.
        set_type(t.type);
        c->primaries = t.p, c->primaries_destroyed = t.pd, c->primaries_escaped = t.pe;
        c->primaries_captured = t.pk, c->opposing_alive = t.ea, c->opposing_counted = t.et;
        EXPECT_EQ(mission_status(c), t.status) << "type " << t.type << " P " << t.p << " PD " << t.pd << " PE " << t.pe
                                               << " PK " << t.pk << " EA " << t.ea << " ET " << t.et;
    }
}

TEST_F(Gamecon, ReconFailsWithoutThePlayersShip)
{
    for (const int16_t type : {10, 11}) {
        set_type(type);
        // Without a ship the recon can no longer be done, so both types fail. With one they stay
        // in progress until the sweep or the held object decides, as the next test shows.
        player_ship_id = 0;
        EXPECT_EQ(mission_status(c), MISSION_FAILED) << type;
        player_ship_id = make_unit();
        EXPECT_EQ(mission_status(c), MISSION_IN_PROGRESS) << type;
    }
}

// Shared between the test, which fills it in, and the query below, which hands it out. Being
// static it keeps its values, so the test resets it first.
upnship_instance recon_ship{};
// Answers for the player's ship alone; another id gets null.
upnship_instance* recon_ship_record(int32_t id) { return id == player_ship_id ? &recon_ship : nullptr; }

TEST_F(Gamecon, ReconSucceedsOnTheSweepAndResearchReconOnTheHeldObjectsType)
{
    player_ship_id = make_unit();
    // Put back at the end of this test, since TearDown restores only the system status query.
    const auto saved = sim_class_link.ship_record;
    sim_class_link.ship_record = recon_ship_record;
    recon_ship = upnship_instance{};
    // Here -1 means that no type is wanted, while a sweep timer of -1 means that the sweep is
    // complete.
    recon_ship.recon_type = -1;

    set_type(10);
    recon_ship.sweep_timer = 500;
    EXPECT_EQ(mission_status(c), MISSION_IN_PROGRESS) << "sweep still running";
    recon_ship.sweep_timer = -1;
    EXPECT_EQ(mission_status(c), MISSION_SUCCEEDED) << "sweep complete";

    set_type(11);
    const int32_t held = make_unit();
    const int32_t wanted_type = send_message0(held, getsym("get_type"));
    recon_ship.held_object = held;
    EXPECT_EQ(mission_status(c), MISSION_IN_PROGRESS) << "no recon type wanted";
    // One more than the held object's own type, so it is sure to differ from it.
    recon_ship.recon_type = static_cast<int16_t>(wanted_type + 1);
    EXPECT_EQ(mission_status(c), MISSION_IN_PROGRESS) << "held object of another type";
    recon_ship.recon_type = static_cast<int16_t>(wanted_type);
    EXPECT_EQ(mission_status(c), MISSION_SUCCEEDED) << "held object of the wanted type";
    recon_ship.held_object = 0;
    EXPECT_EQ(mission_status(c), MISSION_IN_PROGRESS) << "nothing held";

    sim_class_link.ship_record = saved;
}

// A message is added when the status found in update differs from the stored one, so a steady
// status adds nothing. 2 of 3 primaries destroyed are 67 %, over the 66 % that an attack needs.
TEST_F(Gamecon, StatusChangesAreAnnouncedOnce)
{
    set_type(3);
    c->primaries = 3;
    c->opposing_alive = 2;
    step(100);
    EXPECT_TRUE(messages().empty());
    c->primaries_destroyed = 2;
    step(100);
    ASSERT_EQ(messages(), (std::vector<std::string>{"MISSION SUCCESSFUL"}));
    // The message still has its full 5000 ms, so the frame that announces it takes no time off it.
    EXPECT_EQ(newest_message()->remaining, 5000);
    EXPECT_EQ(newest_message()->blink, 1);
    EXPECT_EQ(std::memcmp(newest_message()->colour, "\x00\xff\x00\xff", 4), 0) << "green";
    step(100);
    EXPECT_EQ(messages().size(), 1u);
    // A success can fall back; the change is announced as a failure.
    c->primaries = 4;
    // 2 of 4 are 50 %, so the status drops out of success. messages() lists the oldest first,
    // which makes back() the new line.
    step(100);
    EXPECT_EQ(messages().back(), "MISSION FAILED");
    EXPECT_EQ(std::memcmp(newest_message()->colour, "\x00\x00\xff\xff", 4), 0) << "red";
}

// The alive count can fall below zero, so the line is tied to exactly 0 and not to 0 or less.
// enemy_gone_announced stays set from then on, and the second fall from 1 to 0 says nothing.
TEST_F(Gamecon, NoEnemiesLeftIsSaidOnceAndOnlyAtExactlyZero)
{
    set_type(3);
    c->primaries = 3;
    c->opposing_alive = -1;
    step(100);
    EXPECT_TRUE(messages().empty());
    c->opposing_alive = 0;
    step(100);
    EXPECT_EQ(messages(), (std::vector<std::string>{"No enemies left"}));
    EXPECT_EQ(c->enemy_gone_announced, 1);
    c->opposing_alive = 1;
    step(100);
    c->opposing_alive = 0;
    step(100);
    EXPECT_EQ(messages().size(), 1u);
}

// An attack whose convoy got away has no enemies left and has failed: the failure is announced, not
// the good news.
TEST_F(Gamecon, NoEnemiesLeftIsNotSaidBesideAFailure)
{
    set_type(3);
    c->primaries = 3;
    c->primaries_escaped = 3;
    // With all three primaries away none can be destroyed any more, so the same update finds both
    // a failure and no enemy alive. Only the failure may be shown, and the flag for the other line
    // stays clear.
    c->opposing_alive = 0;
    step(100);
    EXPECT_EQ(messages(), (std::vector<std::string>{"MISSION FAILED"}));
    EXPECT_EQ(c->enemy_gone_announced, 0);
}

// 24 x 250 = 6000, so the countdown reaches exactly 0 in frame 24. A 0 in end_countdown means that
// no end is set, so a countdown that has run out is stored as -1, and get_countdown reports such a
// negative value as 0.
TEST_F(Gamecon, ACountdownOf6000At250MsFramesEndsInFrame24)
{
    set_type(3);
    c->primaries = 3;
    c->opposing_alive = 1;
    sim_screen_state = SIM_STATE_FLIGHT;
    send("set_countdown", 6000);
    for (int frame = 1; frame <= 23; ++frame) {
        step(250);
        ASSERT_EQ(sim_screen_state, SIM_STATE_FLIGHT) << frame;
    }
    EXPECT_EQ(send0("get_countdown"), 250);
    step(250);
    EXPECT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
    EXPECT_EQ(c->end_countdown, -1) << "exactly 0 becomes -1";
    EXPECT_EQ(send0("get_countdown"), 0);
    EXPECT_EQ(record_result(), RESULT_FAILED) << "an opposing unit is left";
    EXPECT_EQ(c->status, MISSION_IN_PROGRESS);
    // A later countdown starts again and ends again.
    sim_screen_state = SIM_STATE_FLIGHT;
    step(250);
    EXPECT_EQ(sim_screen_state, SIM_STATE_FLIGHT) << "the end happens once";
    // 300 - 250 leaves 50, and the next frame gives -200, which is kept as it is. A countdown that
    // has run out does not stand in the way of a new one.
    send("set_countdown", 300);
    EXPECT_EQ(send0("get_countdown"), 300);
    step(250);
    EXPECT_EQ(sim_screen_state, SIM_STATE_FLIGHT);
    step(250);
    EXPECT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
    EXPECT_EQ(c->end_countdown, -200);
    // TearDown does not reset the screen state, so the tests that change it do so themselves.
    sim_screen_state = 0;
}

// None of the three primaries is destroyed, so the ordinary rule for an attack leaves the mission
// in progress. At the end, having no opposing unit alive makes it a success, which has to reach
// the record, the status and the debrief data alike. Ejecting sets 1000 ms, which is four frames
// of 250.
TEST_F(Gamecon, ASuccessFoundAtTheEndIsStoredAsTheStatusToo)
{
    set_type(3);
    c->primaries = 3;
    c->opposing_alive = 0;
    c->opposing_counted = 4;
    send0("player_eject");
    EXPECT_EQ(record_result(), RESULT_FAILED) << "in progress when the player ejected";
    for (int frame = 0; frame < 4; ++frame)
        step(250);
    EXPECT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
    EXPECT_EQ(record_result(), RESULT_SUCCESS) << "in progress with no opposing unit alive: a success";
    EXPECT_EQ(c->status, MISSION_SUCCEEDED);
    send0("store_data");
    EXPECT_EQ(sim_result_read_i16(SR_OUTCOME), MISSION_SUCCEEDED) << "the debrief reads the same success";
    EXPECT_EQ(send0("get_time"), 1000);
    sim_screen_state = 0;
}

// Ejecting sets 1000 ms, jumping out 2000 and dying 6000, but only the first of these events sets
// the time: it runs from 1000 to 750 and 500 through the later ones. The closing text and the
// record's result are written again by each event.
TEST_F(Gamecon, TheFirstEndEventFixesTheTimeTheLastOneTheOutcome)
{
    set_type(3);
    c->primaries = 3;
    c->primaries_destroyed = 2;
    c->opposing_alive = 1;
    step(100);
    ASSERT_EQ(c->status, MISSION_SUCCEEDED);
    send0("player_eject");
    EXPECT_EQ(send0("get_countdown"), 1000);
    EXPECT_STREQ(c->closing_text, "You ejected");
    EXPECT_EQ(c->wso_fate, CREW_WOUNDED);
    EXPECT_EQ(record_result(), RESULT_SUCCESS);
    step(250);
    send0("player_gate");
    EXPECT_EQ(send0("get_countdown"), 750) << "the ejection's end time stays";
    EXPECT_STREQ(c->closing_text, "Jumped out - mission complete");
    // Back to 1 of 3, or 33 %, so the success falls away and the death finds the mission in
    // progress.
    c->primaries_destroyed = 1;
    step(250);
    {
        // This draw decides the WSO's fate at the player's death; 1 means lost, which replaces the
        // wound from the ejection.
        ScriptedRandom draws({ScriptedRandom::in_range(0, 1, 1)});
        send0("player_dies");
    }
    EXPECT_EQ(send0("get_countdown"), 500);
    EXPECT_STREQ(c->closing_text, "You have been killed");
    EXPECT_EQ(record_result(), RESULT_FAILED) << "in progress at the death";
    EXPECT_EQ(c->wso_fate, CREW_LOST);
    step(250);
    step(250);
    EXPECT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
    sim_screen_state = 0;
}

// The mission is merely in progress, with 0 of 3 destroyed and an opposing unit alive, but leaving
// it then counts as a failure in both the text and the record.
TEST_F(Gamecon, TheJumpOutTextFollowsTheStatus)
{
    set_type(3);
    c->primaries = 3;
    c->opposing_alive = 1;
    send0("player_gate");
    EXPECT_EQ(send0("get_countdown"), 2000);
    EXPECT_STREQ(c->closing_text, "Jumped out - mission failed");
    EXPECT_EQ(record_result(), RESULT_FAILED);
}

// The jump-out's closing text is the final status's, as the record's result is: a status that changes
// in the countdown's two seconds changes both.
TEST_F(Gamecon, TheJumpOutTextAtTheEndFollowsTheFinalStatus)
{
    set_type(3);
    c->primaries = 3;
    c->opposing_alive = 1;
    send0("player_gate");
    ASSERT_STREQ(c->closing_text, "Jumped out - mission failed");
    c->primaries_destroyed = 2;  // destroyed while the ship gates out
    // Eight frames of 250 ms use up the 2000 ms of a jump-out.
    for (int frame = 0; frame < 8; ++frame)
        step(250);
    ASSERT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
    EXPECT_EQ(record_result(), RESULT_SUCCESS);
    EXPECT_STREQ(c->closing_text, "Jumped out - mission complete");

    sim_screen_state = SIM_STATE_FLIGHT;
    set_type(7);  // intercept convoy: fewer than 30 % of the opposing units alive
    c->opposing_counted = 4;
    // None of 4 alive is 0 %, below the limit of 30 %. The three that join later make it 3 of 7,
    // or 43 %, which takes the success away before the countdown ends.
    c->opposing_alive = 0;
    step(100);
    ASSERT_EQ(c->status, MISSION_SUCCEEDED);
    // The first countdown has run out by now, so this jump-out sets a new one of its own.
    send0("player_gate");
    ASSERT_STREQ(c->closing_text, "Jumped out - mission complete");
    for (int joined = 0; joined < 3; ++joined)  // reinforcements while the ship gates out
        send("new_child", 5);
    for (int frame = 0; frame < 8; ++frame)
        step(250);
    ASSERT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
    EXPECT_EQ(record_result(), RESULT_FAILED);
    EXPECT_STREQ(c->closing_text, "Jumped out - mission failed");
    sim_screen_state = 0;
}

// The WSO lives only if the draw is 0 and the system is undamaged. Both draws are tried with the
// damaged system, to show that luck does not help there.
TEST_F(Gamecon, TheWsoSurvivesADeathWoundedOnlyByLuckAndAWorkingFirstSystem)
{
    set_type(3);
    const struct {
        int draw;
        bool damaged;
        int16_t fate;
    } cases[] = {{0, false, CREW_WOUNDED}, {1, false, CREW_LOST}, {0, true, CREW_LOST}, {1, true, CREW_LOST}};
    for (const auto& t : cases) {
        sim_class_link.ship_system_status = t.damaged ? system_damaged : saved_system_status;
        // Cleared so that each death sets the full 6000 ms; a countdown that was still running
        // would be kept.
        c->end_countdown = 0;
        ScriptedRandom draws({ScriptedRandom::in_range(0, 1, t.draw)});
        send0("player_dies");
        EXPECT_EQ(c->wso_fate, t.fate) << t.draw << " " << t.damaged;
        EXPECT_EQ(c->end_countdown, 6000);
    }
}

// The camera goes 2, 1 and 3 radii away from the ship along the ship's own axes, so a radius of
// 100 gives (200, 100, 300). The offset is turned with the ship and then added to its position:
// 1000 + 300, -2000 + 100 and 3000 - 200 give the first case.
TEST_F(Gamecon, TheDeathViewLooksAtTheShipFromBesideIt)
{
    set_type(3);
    player_ship_id = make_unit();
    world_instance* const ship = world_of(player_ship_id);
    world_set_radius(ship, 100);
    world_set_position(ship, {1000, -2000, 3000});
    // A quarter turn: x goes to -z, z to x.
    ship->orientation = {{{0, 0, -4096}, {0, 4096, 0}, {4096, 0, 0}}, 0, 0, 0};
    ship->matrix = &ship->orientation;
    const int32_t camera = make("spy");
    named_camera_ids[1] = camera;
    // Camera 10 and the viewer are spies too, so a message sent to the wrong object would appear
    // in the compared list.
    named_camera_ids[10] = make("spy");
    viewer_object_id = make("spy");
    const std::string cam = std::to_string(camera);
    const std::string ship_id = std::to_string(player_ship_id);
    const std::string viewer = std::to_string(viewer_object_id);
    const struct {
        int second_draw;
        const char* position;
    } cases[] = {
        // Offset (200, 100, 300) turned: (300, 100, -200); negated x first: (300, 100, 200).
        {1, "set_position 1300 -1900 2800"},
        {0, "set_position 1300 -1900 3200"},
    };
    for (const auto& t : cases) {
        sent().clear();
        c->end_countdown = 0;
        // The first draw settles the WSO's fate and the second the side of the ship: 0 negates x
        // before the offset is turned.
        ScriptedRandom draws({ScriptedRandom::in_range(0, 1, 0), ScriptedRandom::in_range(0, 1, t.second_draw)});
        send0("player_dies");
        // The order is part of the check: the camera is placed, aimed and told to turn its HUD off
        // before the viewer is switched to it.
        EXPECT_EQ(sent(), (std::vector<std::string>{cam + " " + t.position, cam + " set_target " + ship_id,
                                                    cam + " toggle_hud 0", viewer + " set_viewer " + cam}));
    }
}

TEST_F(Gamecon, TheWingmanIsLostOrWoundedByADraw)
{
    for (const int draw : {0, 1}) {
        ScriptedRandom draws({ScriptedRandom::in_range(0, 1, draw)});
        send0("wingman_destroyed");
        // The draw is read as for the WSO: 1 means lost, 0 wounded.
        EXPECT_EQ(c->wingman_fate, draw ? CREW_LOST : CREW_WOUNDED);
    }
}

TEST_F(Gamecon, UnitsAreCountedOnTheirSide)
{
    set_type(3);  // friendly team 4, opposing team 5
    send("new_child", 4);
    send("new_child", 5);
    send("new_child", 5);
    // Team 7 is neither of the two sides. A unit that is not on the friendly team is counted as
    // opposing, which makes three.
    send("new_child", 7);
    EXPECT_EQ(c->friendly_counted, 1);
    EXPECT_EQ(c->friendly_alive, 1);
    EXPECT_EQ(c->opposing_counted, 3);
    EXPECT_EQ(c->opposing_alive, 3);
}

// The side is chosen by the unit's team, and the receiver of the news by its parent field. A unit
// whose parent is the controller is counted but not passed on, as the controller would then be
// told of the same death again.
TEST_F(Gamecon, ADeathLowersItsSideAndIsPassedToItsLeader)
{
    set_type(3);
    const int32_t leader = make("leader");
    const int32_t enemy = make_member(5, leader);
    const int32_t friend_unit = make_member(4, leader);
    const int32_t self_led = make_member(5, id);
    c->opposing_alive = 2;
    c->friendly_alive = 1;
    EXPECT_EQ(send("child_dies", enemy), id);
    EXPECT_EQ(send("child_dies", friend_unit), id);
    EXPECT_EQ(send("child_dies", self_led), id) << "the controller does not tell itself";
    EXPECT_EQ(c->opposing_alive, 0);
    EXPECT_EQ(c->friendly_alive, 0);
    const std::string l = std::to_string(leader);
    EXPECT_EQ(sent(), (std::vector<std::string>{l + " child_dies " + std::to_string(enemy),
                                                l + " child_dies " + std::to_string(friend_unit)}));
    // A unit that never joined a formation still counts: the wingman's death costs 100 points.
    wingman_id = make_member(4);
    ScriptedRandom draws({ScriptedRandom::in_range(0, 1, 1)});
    send("child_dies", wingman_id);
    EXPECT_EQ(c->friendly_alive, -1);
    EXPECT_EQ(c->wingman_fate, CREW_LOST);
    // Each friendly unit lost costs 100 points, worked out as units left less units counted. The
    // wingman was never reported with new_child, so the count is 0 while the number left falls to
    // -1, and the score is -100.
    EXPECT_EQ(send0("get_score"), 100 * (-1 - 0));
    EXPECT_EQ(send("child_dies", 999), 0) << "no live object";
}

// The wording follows the mission type and not the side of the unit, which is from team 5 in each
// case. Types 7, 8, 9 and 13 count the loss as well but show nothing.
TEST_F(Gamecon, PrimaryMessagesFollowTheMissionType)
{
    const struct {
        int16_t type;
        const char* line;
    } cases[] = {{3, "Primary target destroyed"},
                 {6, "Primary target destroyed"},
                 {12, "Primary target destroyed"},
                 {1, "Primary objective lost"},
                 {4, "Primary objective lost"},
                 {11, "Primary objective lost"},
                 {7, nullptr},
                 {8, nullptr},
                 {9, nullptr},
                 {13, nullptr}};
    for (const auto& t : cases) {
        // Empties the messages of the previous type, so the list can hold no line but this one's.
        simtext_free_all();
        set_type(t.type);
        const int32_t primary = make_member(5);
        c->primaries = c->primaries_destroyed = 0;
        send("new_primary_child", primary);
        EXPECT_EQ(c->primaries, 1);
        EXPECT_EQ(active_of(primary)->primary, 1) << "set_primary was sent";
        send("child_dies", primary);
        EXPECT_EQ(c->primaries_destroyed, 1) << t.type;
        // A dead primary has to leave the list, which would otherwise keep an id with no object
        // behind it.
        EXPECT_FALSE(list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(primary)), primary_list));
        if (t.line) {
            ASSERT_EQ(messages(), (std::vector<std::string>{t.line})) << t.type;
            EXPECT_EQ(newest_message()->remaining, 2000);
            EXPECT_EQ(std::memcmp(newest_message()->colour, "\x00\xff\xff\xff", 4), 0) << "yellow";
        } else {
            EXPECT_TRUE(messages().empty()) << t.type;
        }
    }
    // An id without an object is refused and does not raise the number of primaries.
    EXPECT_EQ(send("new_primary_child", 999), 0);
    EXPECT_EQ(c->primaries, 1);
}

TEST_F(Gamecon, EscapesLowerTheSideOfTheTeamFieldAndArePassedToTheLeader)
{
    set_type(4);  // friendly team 5, opposing team 4
    const int32_t leader = make("leader");
    const int32_t primary = make_member(5, leader);
    send("new_primary_child", primary);
    c->friendly_alive = 3;
    sim_screen_state = SIM_STATE_FLIGHT;
    sent().clear();
    // An escape lowers the number alive as a death does and tells the leader child_dies, but the
    // primary goes into primaries_escaped. The side comes from the unit's team, here 5, the
    // friendly one for a type 4 mission.
    send("child_escapes", primary);
    EXPECT_EQ(c->friendly_alive, 2);
    EXPECT_EQ(c->primaries_escaped, 1);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Primary target jumped out"}));
    // The escaped unit leaves its formation, as a dead one does.
    EXPECT_EQ(sent(), (std::vector<std::string>{std::to_string(leader) + " child_dies " + std::to_string(primary)}));
    EXPECT_EQ(sim_screen_state, SIM_STATE_FLIGHT);
    // The player's ship ends the flight at once and leaves the record's result alone.
    campaign_write_i32(mission_slot_record(slot) + MR_RESULT, 77);
    player_ship_id = make_member(5);
    send("child_escapes", player_ship_id);
    EXPECT_STREQ(c->closing_text, "You escaped the battle");
    EXPECT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
    EXPECT_EQ(record_result(), 77);
    sim_screen_state = 0;
}

// A convoy whose ships jump out, are destroyed (by the player or others) or both, in the three missions
// about convoys (the convoy is team 5 in each: the opposing side of an attack and of an intercept, the
// friendly side of a defence): the status and its line once they have gone, and, for the missions
// the player ends by his jump-out, the result, the closing text, the score and the units lost. What got
// away is no kill, a convoy that got away is neither won nor intercepted, an attack whose convoy can no
// longer be destroyed says it has failed, and a defended convoy that arrives is a success without
// losses (nor does a wingman that jumps out cost anything: it was never counted).
struct ConvoyEscapeCase {
    const char* name;
    int16_t type;    // 3 attack convoy, 4 defend convoy, 7 intercept convoy
    int convoy;      // the convoy's ships
    bool primaries;  // the convoy's ships are the mission's primaries
    int others;      // units of the other side (team 4) counted
    // The ships are taken from the front of the convoy in this order. The three together must not
    // exceed the convoy's size, since the test walks on through the ships without checking for the
    // end.
    int escaped, killed_by_player, killed_by_others;
    int32_t status;  // once they have gone
    const char* line;
    bool jump_out;  // the player jumps out afterwards; the rest is checked after it
    int32_t result;
    const char* closing;
    int32_t score;
    int convoy_lost;  // the convoy's side: counted less left (left includes those that got away)
};

// With 3 of 6 escaped at most 50 % can be destroyed, so the attack fails; with 2 escaped, 4 of 6
// are 67 % and it goes on. An intercept treats escaped ships as not stopped: 3 of 4 away leave a
// progress of 25 %, while 1 of 4 away is 25 %, under the limit of 30 %. In the scores a ship
// killed by the player brings 250, one killed by others 100, and one that got away nothing.
constexpr ConvoyEscapeCase convoy_escape_cases[] = {
    {"attack, all got away", 3, 6, true, 1, 6, 0, 0, MISSION_FAILED, "MISSION FAILED", true, RESULT_FAILED,
     "Jumped out - mission failed", 0, 0},
    {"attack, half got away, half killed", 3, 6, true, 1, 3, 3, 0, MISSION_FAILED, "MISSION FAILED", true,
     RESULT_FAILED, "Jumped out - mission failed", 3 * 250, 3},
    {"attack, a third got away, two thirds can still be killed", 3, 6, true, 1, 2, 0, 0, MISSION_IN_PROGRESS,
     "Mission progress 0%", false, 0, nullptr, 0, 0},
    {"attack, a third got away, the rest killed", 3, 6, true, 1, 2, 2, 2, MISSION_SUCCEEDED, "MISSION SUCCESSFUL", true,
     RESULT_SUCCESS, "Jumped out - mission complete", 7500 + 2 * 250 + 2 * 100, 4},
    {"attack, all killed by others", 3, 6, true, 1, 0, 0, 6, MISSION_SUCCEEDED, "MISSION SUCCESSFUL", true,
     RESULT_SUCCESS, "Jumped out - mission complete", 7500 + 6 * 100, 6},
    {"intercept, most got away", 7, 4, false, 0, 3, 0, 1, MISSION_IN_PROGRESS, "Mission progress 25%", false, 0,
     nullptr, 0, 0},
    {"intercept, most stopped", 7, 4, false, 0, 1, 0, 3, MISSION_SUCCEEDED, "MISSION SUCCESSFUL", false, 0, nullptr, 0,
     0},
    {"defence, all arrived", 4, 6, true, 2, 6, 0, 0, MISSION_SUCCEEDED, "MISSION SUCCESSFUL", true, RESULT_SUCCESS,
     "Jumped out - mission complete", 5000, 0},  // two attackers left: no bonus, and no losses
};

TEST_F(Gamecon, ConvoysThatGetAwayCountByTheMissionAboutThem)
{
    constexpr int32_t convoy_team = 5, other_team = 4;
    const int32_t leader = make("leader");
    for (const ConvoyEscapeCase& t : convoy_escape_cases) {
        SCOPED_TRACE(t.name);
        // Each case gets a controller of its own, so its counts start afresh. id, gamecon_id and c
        // have to change together, because the helpers send to id while the checks read c.
        id = gamecon_id = new_gamecon();
        c = static_cast<gamecon_instance*>(object_instance(id));
        set_type(t.type);
        // Guards the table: the checks at the end read the convoy's figures from one of the two
        // sides, so it has to be one of them.
        ASSERT_TRUE(c->opposing_team == convoy_team || c->friendly_team == convoy_team);
        for (int i = 0; i < t.others; ++i)
            send("new_child", other_team);
        std::vector<int32_t> convoy;
        for (int i = 0; i < t.convoy; ++i) {
            convoy.push_back(make_member(convoy_team, leader));
            // Joining and being a primary are two separate messages. The first raises the side's
            // counts, the second the number of primaries.
            send("new_child", convoy_team);
            if (t.primaries)
                send("new_primary_child", convoy.back());
        }
        // Made without new_child, so it is in neither side's counts, and its escape must not show
        // in the figures checked below.
        wingman_id = t.type == 4 ? make_member(convoy_team) : 0;
        sim_screen_state = SIM_STATE_FLIGHT;
        auto ship = convoy.begin();
        for (int i = 0; i < t.escaped; ++i)
            send("child_escapes", *ship++);
        for (int i = 0; i < t.killed_by_player + t.killed_by_others; ++i) {
            // Sent before the death is reported, because player_kill needs a live unit to read the
            // team from and refuses an id without an object.
            if (i < t.killed_by_player)
                send("player_kill", *ship);
            send("child_dies", *ship++);
        }
        if (wingman_id)
            send("child_escapes", wingman_id);
        step(100);
        EXPECT_EQ(c->status, t.status);
        char buffer[GAMECON_TEXT_SIZE] = "";
        send("get_status", reinterpret_cast<intptr_t>(buffer));
        EXPECT_STREQ(buffer, t.line);
        // A change to failed is announced as any is: the failure line, in red.
        if (t.status == MISSION_FAILED) {
            // The list also holds lines about primaries that jumped out or were destroyed, so the
            // failure is looked up by its text and not taken to be the newest message.
            const TimedMessage* failed = nullptr;
            for (void* item = list_first(message_list); item && !failed; item = list_next(item, message_list))
                if (std::strcmp(static_cast<TimedMessage*>(item)->text, "MISSION FAILED") == 0)
                    failed = static_cast<TimedMessage*>(item);
            ASSERT_NE(failed, nullptr) << "the failure is announced";
            EXPECT_EQ(failed->blink, 1);
            EXPECT_EQ(std::memcmp(failed->colour, "\x00\x00\xff\xff", 4), 0) << "red";
        }
        // For cases without a jump-out the remaining columns of the table hold only filler, so
        // nothing more is compared.
        if (!t.jump_out)
            continue;
        send0("player_gate");
        for (int frame = 0; frame < 8; ++frame)
            step(250);
        ASSERT_EQ(sim_screen_state, SIM_STATE_MISSION_OVER);
        EXPECT_EQ(record_result(), t.result);
        EXPECT_EQ(c->status, t.status) << "the end keeps the status";
        EXPECT_STREQ(c->closing_text, t.closing);
        send0("store_data");
        EXPECT_EQ(sim_result_read_i32(SR_MISSION_SCORE), t.score);
        EXPECT_EQ(sim_result_read_i16(SR_OUTCOME), c->status);
        // The sides' counts: friendly counted 92, opposing counted 94, friendly left 96, opposing left 98;
        // the primaries that escaped 104.
        const bool convoy_opposing = c->opposing_team == convoy_team;
        // The result keeps its counts by friendly and opposing side, so where the convoy's figures
        // stand depends on the mission type.
        const int convoy_counted = sim_result_read_i16(convoy_opposing ? 94 : 92);
        const int convoy_left = sim_result_read_i16(convoy_opposing ? 98 : 96);
        const int others_counted = sim_result_read_i16(convoy_opposing ? 92 : 94);
        const int others_left = sim_result_read_i16(convoy_opposing ? 96 : 98);
        EXPECT_EQ(convoy_counted, t.convoy);
        EXPECT_EQ(convoy_counted - convoy_left, t.convoy_lost);
        EXPECT_EQ(others_counted, t.others);
        EXPECT_EQ(others_counted - others_left, 0);
        EXPECT_EQ(sim_result_read_i16(104), t.escaped);
    }
    wingman_id = 0;
    sim_screen_state = 0;
}

TEST_F(Gamecon, ACapturedUnitChangesSidesDropsItsOrdersAndLeaves)
{
    set_type(2);  // friendly team 4, opposing team 5
    const int32_t leader = make("leader");
    const int32_t unit = make_member(5, leader);
    send("new_child", 5);
    send("new_child", 4);
    send("new_primary_child", unit);
    active_instance* const a = active_of(unit);
    // The order and the mode each hold an allocated position. The capture has to clear both
    // arguments, or the unit would take old destinations along to its new side.
    int32_t* const order_block = active_new_position(1, 2, 3);
    a->order = ORDER_OWNED_POSITION;
    a->order_arg = reinterpret_cast<intptr_t>(order_block);
    a->ai_mode = MODE_PTRL;
    a->mode_arg = reinterpret_cast<intptr_t>(active_new_position(4, 5, 6));
    // One unit was reported on each side, so the change of side leaves 0 opposing and 2 friendly
    // alive. The unit also loses its leader, who is told child_dies just as for a real loss.
    EXPECT_EQ(send("child_captured", unit), id);
    EXPECT_EQ(a->team, 4);
    EXPECT_EQ(a->parent, 0);
    EXPECT_EQ(a->order, 0);
    EXPECT_EQ(a->order_arg, 0);
    EXPECT_EQ(a->mode_arg, 0);
    EXPECT_EQ(a->ai_mode, MODE_LEAVE);
    EXPECT_EQ(sent(), (std::vector<std::string>{std::to_string(leader) + " child_dies " + std::to_string(unit)}));
    EXPECT_EQ(c->opposing_alive, 0);
    EXPECT_EQ(c->friendly_alive, 2);
    EXPECT_EQ(c->primaries_captured, 1);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Primary target captured"}));
    // A second report while it leaves changes nothing.
    send("child_captured", unit);
    EXPECT_EQ(c->friendly_alive, 2);
    EXPECT_EQ(c->primaries_captured, 1);
    // It leaves through a jump from its new side: the capture costs the friendly side nothing.
    send("child_escapes", unit);
    EXPECT_EQ(c->friendly_alive, 1);
    // Still 1, because the captured unit was never added to the friendly side's total. After its
    // jump 1 of 1 is left, so the score takes nothing off for it.
    EXPECT_EQ(c->friendly_counted, 1);
    EXPECT_EQ(c->primaries_escaped, 0);
    EXPECT_EQ(c->friendly_escaped, 0) << "a capture ends in the jump, it is no escape";
    // All primaries captured: a success. ET 1, EA 0, nothing killed by the player: 100 for the unit
    // gone, nothing lost.
    step(100);
    ASSERT_EQ(c->status, MISSION_SUCCEEDED);
    EXPECT_EQ(send0("get_score"), 5000 + 100);
}

// The reverse direction: the counts set by hand, 2 friendly and 0 opposing, become 1 and 1, and
// the unit takes the opposing team's number.
TEST_F(Gamecon, AFriendlyUnitCapturedGoesOverToTheOpposingSide)
{
    set_type(1);  // friendly team 5, opposing team 4
    const int32_t unit = make_member(5);
    c->friendly_alive = 2;
    c->opposing_alive = 0;
    send("child_captured", unit);
    EXPECT_EQ(active_of(unit)->team, 4);
    EXPECT_EQ(c->friendly_alive, 1);
    EXPECT_EQ(c->opposing_alive, 1);
    EXPECT_EQ(send("child_captured", make("leader")), 0) << "only combat units change sides";
}

// Weapons 0 to 15 each have a count of their own, but those of 10 and 15 belong to no group. For
// 16 and -1, which lie outside the range, the handlers must not touch a count, though player_fire
// still answers with the id.
TEST_F(Gamecon, ShotsAndHitsCountPerWeaponAndGroup)
{
    const struct {
        int weapon;
        int group;  // -1 none
        bool counted;
    } cases[] = {{0, 0, true}, {4, 0, true},   {5, 1, true},   {6, 1, true},    {7, 2, true},
                 {9, 2, true}, {10, -1, true}, {15, -1, true}, {16, -1, false}, {-1, -1, false}};
    for (const auto& t : cases) {
        std::memset(c->shots_fired, 0, sizeof c->shots_fired);
        std::memset(c->shots_hit, 0, sizeof c->shots_hit);
        std::memset(c->group_fired, 0, sizeof c->group_fired);
        std::memset(c->group_hit, 0, sizeof c->group_hit);
        EXPECT_EQ(send("player_fire", t.weapon), id);
        send("player_fire", t.weapon);
        send("player_hit", t.weapon);
        // The sums run over all weapons and groups, so a shot that is also booked in a wrong place
        // is noticed, not just one that is left out of the right place.
        int fired = 0, hit = 0, groups_fired = 0, groups_hit = 0;
        for (int w = 0; w < GAMECON_WEAPONS; ++w)
            fired += c->shots_fired[w], hit += c->shots_hit[w];
        for (int g = 0; g < GAMECON_GROUPS; ++g)
            groups_fired += c->group_fired[g], groups_hit += c->group_hit[g];
        EXPECT_EQ(fired, t.counted ? 2 : 0) << t.weapon;
        EXPECT_EQ(hit, t.counted ? 1 : 0) << t.weapon;
        if (t.counted) {
            EXPECT_EQ(c->shots_fired[t.weapon], 2);
            EXPECT_EQ(c->shots_hit[t.weapon], 1);
        }
        EXPECT_EQ(groups_fired, t.group >= 0 ? 2 : 0) << t.weapon;
        EXPECT_EQ(groups_hit, t.group >= 0 ? 1 : 0) << t.weapon;
        if (t.group >= 0) {
            EXPECT_EQ(c->group_fired[t.group], 2) << t.weapon;
            EXPECT_EQ(c->group_hit[t.group], 1) << t.weapon;
        }
    }
}

TEST_F(Gamecon, KillsByThePlayerCountByTheVictimsTeam)
{
    set_type(3);  // friendly team 4
    send("player_kill", make_member(4));
    send("player_kill", make_member(5));
    // Team 0 is on neither side and counts as an enemy killed, in the same way as units of other
    // teams count as opposing when they join.
    send("player_kill", make_member(0));
    EXPECT_EQ(c->friends_killed, 1);
    EXPECT_EQ(c->enemies_killed, 2);
    EXPECT_EQ(send("player_kill", 999), 0);
}

TEST_F(Gamecon, WsoActionsSumLocksAndDetections)
{
    send_message2(id, getsym("wso_action"), WSO_ACTION_LOCK, 1500);
    send_message2(id, getsym("wso_action"), WSO_ACTION_LOCK, 2500);
    // Too large for 16 bits, so the sum has to be kept in a wider field.
    send_message2(id, getsym("wso_action"), WSO_ACTION_DETECTION, 300000);
    // An action that is neither a lock nor a detection leaves both counts and both sums alone.
    send_message2(id, getsym("wso_action"), 2, 99);
    EXPECT_EQ(c->wso_locks, 2);
    EXPECT_EQ(c->lock_time_sum, 4000);
    EXPECT_EQ(c->wso_detections, 1);
    EXPECT_EQ(c->detection_sum, 300000);
}

// The smallest offer wins, with two special values: exactly 100000 clears the time, and a larger
// one is ignored. -1 falls under the second, since it turns into a huge number when compared as
// unsigned.
TEST_F(Gamecon, ProgressTakesTheEarliestTimeUntilCleared)
{
    EXPECT_EQ(send("progress", 300), id);
    EXPECT_EQ(c->progress_time, 300u);
    send("progress", 400);
    EXPECT_EQ(c->progress_time, 300u);
    send("progress", 90);
    EXPECT_EQ(c->progress_time, 90u);
    send("progress", 100000);
    EXPECT_EQ(c->progress_time, PROGRESS_NONE);
    send("progress", 200000);
    EXPECT_EQ(c->progress_time, PROGRESS_NONE) << "larger than none is no offer";
    send("progress", 200);
    send("progress", -1);
    EXPECT_EQ(c->progress_time, 200u) << "the comparison is unsigned";
}

// A countdown runs with the mission clock between the offers that set it; a formation's later, later
// estimate replaces its earlier one within two rounds of offers, while the soonest of the formations
// that offer in the same rounds stays.
TEST_F(Gamecon, ArrivalCountdownFollowsTheMissionClock)
{
    set_type(1);
    char line[GAMECON_TEXT_SIZE];
    const auto shown = [&] {
        send("get_progress", reinterpret_cast<intptr_t>(line));
        return std::string(line);
    };
    // The frame count is global and not reset by the fixture, so the test puts it back at its end.
    const uint32_t saved_frame_count = frame_count;
    const auto next_round = [&](uint32_t ms) {
        // Sixteen frames make one round of offers. A plain step leaves frame_count alone and so
        // stays within the same round.
        frame_count += 16;
        step(ms);
    };
    send("progress", 100);
    EXPECT_EQ(shown(), "Attack expected in 1m 40s");
    for (int k = 0; k < 10; ++k)
        next_round(1000);
    EXPECT_EQ(c->progress_time, 90u) << "ten seconds flown without an offer";
    EXPECT_EQ(shown(), "Attack expected in 1m 30s");
    // After 10.5 s of the 100 offered, 89.5 are left, which still reads 90. The next half second
    // brings it to 89.
    step(500);
    EXPECT_EQ(c->progress_time, 90u) << "whole seconds, rounded up";
    next_round(500);
    EXPECT_EQ(c->progress_time, 89u);
    // The raid turns out slower: its next estimate names a later arrival, which counts once the round
    // that held the earlier estimate is over.
    send("progress", 89);
    next_round(20);
    // The earlier 89 belongs to the round just before, which still counts, so 120 has to wait for
    // one more round. This overlap keeps the soonest formation's time in place when the others
    // offer theirs at different moments.
    send("progress", 120);
    EXPECT_EQ(c->progress_time, 89u) << "the round before holds the sooner estimate";
    next_round(20);
    EXPECT_EQ(c->progress_time, 120u);
    // Two formations offer in each round: the sooner counts.
    for (int k = 0; k < 3; ++k) {
        // The later arrival is offered first and the sooner one second. After three such rounds
        // neither the old 120 nor the 200 may be left.
        send("progress", 200);
        send("progress", 50);
        next_round(20);
    }
    EXPECT_EQ(c->progress_time, 50u);
    for (int k = 0; k < 50; ++k)
        next_round(1000);
    EXPECT_EQ(c->progress_time, 0u) << "due, and no later offer came";
    EXPECT_EQ(shown(), "Attack expected in 0m 00s") << "a countdown that ran out is no landing";
    frame_count = saved_frame_count;
}

// A defended mine's raid that reaches its landing point offers 0: the line says it has landed, until
// a raid still to come offers its time, and also once its formation is gone.
TEST_F(Gamecon, TheRaidOnADefendedMineHasLanded)
{
    char line[GAMECON_TEXT_SIZE];
    const auto shown = [&] {
        send("get_progress", reinterpret_cast<intptr_t>(line));
        return std::string(line);
    };
    // The same offer of 0 is read in two ways: for the convoy of type 4 it is an ordinary time,
    // for the mine of type 1 it means a landing.
    set_type(4);
    send("progress", 0);
    EXPECT_EQ(shown(), "Convoy arrives in 0m 00s") << "a convoy does not land";
    set_type(1);
    send("progress", 0);
    EXPECT_EQ(shown(), "The raid has landed");
    // This clears the time but not the landing, which lasts until an offer above 0 arrives.
    send("progress", 100000);
    EXPECT_EQ(shown(), "The raid has landed") << "its formation gone";
    send("progress", 60);
    EXPECT_EQ(shown(), "Attack expected in 1m 00s") << "another raid on its way";
}

// A failed mission says, under its status, which key leaves the flight, as the loaded input map binds
// it; without such a binding the line is the type's own.
TEST_F(Gamecon, AFailedMissionNamesTheJumpOutKey)
{
    char line[GAMECON_TEXT_SIZE];
    const auto answer = [&] {
        // A known text goes in first, so the checks can tell a line that was emptied from one that
        // was never written.
        std::strcpy(line, "untouched");
        return send("get_progress", reinterpret_cast<intptr_t>(line));
    };
    set_type(7);
    c->status = MISSION_FAILED;
    EXPECT_EQ(answer(), 0);
    EXPECT_STREQ(line, "") << "no key bound";
    map_setup();
    write_file("jump.iom", "BUTTON gate_out NORMAL J U U\n");
    // The map file is loaded through a path made from the temporary directory, in the Windows form
    // that the file functions are given here.
    fileio_path* const here = fileio_define_path(vfs_windows_path(temp.c_str()).c_str(), nullptr);
    ASSERT_EQ(map_load(here, "jump.iom"), 1);
    for (const int16_t type : {1, 3, 6, 7, 12}) {
        set_type(type);
        c->status = MISSION_FAILED;
        // An arrival time is running, so types 1 and 3 would have a line of their own to show; the
        // failure has to go before it.
        c->progress_time = 30;
        EXPECT_EQ(answer(), 1) << type;
        EXPECT_STREQ(line, "Press J to jump out") << type;
    }
    set_type(3);
    c->status = MISSION_IN_PROGRESS;
    EXPECT_EQ(answer(), 1);
    EXPECT_STREQ(line, "Convoy arrives in 0m 30s") << "only a failure";
    set_type(13);
    c->status = MISSION_FAILED;
    // The answer is 1 although nothing was written, so a caller cannot take it as proof of new
    // text.
    EXPECT_EQ(answer(), 1);
    EXPECT_STREQ(line, "untouched") << "a type outside the table";
    // Left loaded, the binding would still be there for later tests, and the case without a bound
    // key depends on there being none.
    map_unload("jump.iom");
    fileio_free_path(here);
}

// Defence lines start at 100 % and take off the losses, each percentage rounded by itself: for
// type 4, 1 destroyed and 1 captured of 3 give 100 - 33 - 33 = 34. Attack and capture lines show
// the share achieved. Type 7 shows the share of opposing units gone, 2 of 3, and type 9 with none
// counted shows 100 %.
TEST_F(Gamecon, StatusLinesByType)
{
    const struct {
        int16_t type;
        int16_t p, pd, pk, ea, et;
        int16_t status;
        const char* line;
    } cases[] = {
        {1, 4, 1, 0, 2, 4, 2, "Mission progress 75%"}, {4, 3, 1, 1, 2, 4, 2, "Mission progress 34%"},
        {2, 3, 0, 1, 2, 4, 2, "Mission progress 33%"}, {5, 3, 0, 2, 2, 4, 2, "Mission progress 67%"},
        {3, 3, 1, 0, 2, 4, 2, "Mission progress 33%"}, {8, 10, 5, 0, 2, 4, 2, "Mission progress 50%"},
        {7, 0, 0, 0, 1, 3, 2, "Mission progress 67%"}, {9, 0, 0, 0, 0, 0, 2, "Mission progress 100%"},
        {6, 1, 0, 0, 1, 1, 2, "Mission in progress"},  {10, 0, 0, 0, 1, 1, 2, "Mission in progress"},
        {11, 0, 0, 0, 1, 1, 2, "Mission in progress"}, {12, 0, 0, 0, 1, 1, 2, "Mission in progress"},
        {3, 3, 3, 0, 0, 0, 3, "MISSION SUCCESSFUL"},   {1, 3, 3, 0, 0, 0, 0, "MISSION FAILED"},
        {13, 0, 0, 0, 0, 0, 2, "untouched"},           {0, 0, 0, 0, 0, 0, 2, "untouched"},
    };
    for (const auto& t : cases) {
        set_type(t.type);
        c->primaries = t.p, c->primaries_destroyed = t.pd, c->primaries_captured = t.pk;
        c->opposing_alive = t.ea, c->opposing_counted = t.et, c->status = t.status;
        char buffer[GAMECON_TEXT_SIZE] = "untouched";
        // The answer is the id even for types 13 and 0, which leave the buffer as it was.
        EXPECT_EQ(send("get_status", reinterpret_cast<intptr_t>(buffer)), id);
        EXPECT_STREQ(buffer, t.line) << t.type;
    }
}

TEST_F(Gamecon, ALongStatusLineIsCutToTheBuffer)
{
    char* const saved = sim_text[13];
    std::string long_line(300, 'x');
    // The status line of a type 3 mission is built from this entry, so its 300 characters make the
    // line longer than a caller's buffer.
    sim_text[13] = long_line.data();
    set_type(3);
    // The eight bytes beyond the permitted size are filled with a marker character, so a write
    // past the end shows up.
    char buffer[GAMECON_TEXT_SIZE + 8];
    std::memset(buffer, '#', sizeof buffer);
    send("get_status", reinterpret_cast<intptr_t>(buffer));
    // Put back before the checks, because the entry points into a local string and TearDown frees
    // the text table.
    sim_text[13] = saved;
    EXPECT_EQ(std::strlen(buffer), GAMECON_TEXT_SIZE - 1);
    EXPECT_EQ(buffer[GAMECON_TEXT_SIZE], '#');
}

// Minutes are not turned into hours, so 3600 s read 60m 00s, and seconds have two digits. 99999 is
// the largest time that is not PROGRESS_NONE: 1666 x 60 + 39.
TEST_F(Gamecon, ProgressLinesByType)
{
    const struct {
        int16_t type;
        uint32_t seconds;
        // Not a sign that there is text to show: type 1 without a time answers 1 and empties the
        // line, while types 6 to 8 and 10 to 12 empty it and answer 0.
        int32_t answer;
        const char* line;
    } cases[] = {
        {1, 125, 1, "Attack expected in 2m 05s"},
        {2, 59, 1, "Reinforcements in 0m 59s"},
        {5, 60, 1, "Reinforcements in 1m 00s"},
        {9, 3600, 1, "Reinforcements in 60m 00s"},
        {3, 0, 1, "Convoy arrives in 0m 00s"},
        {4, 99999, 1, "Convoy arrives in 1666m 39s"},
        {1, PROGRESS_NONE, 1, ""},
        {6, 125, 0, ""},
        {7, 125, 0, ""},
        {8, PROGRESS_NONE, 0, ""},
        {10, 125, 0, ""},
        {11, 125, 0, ""},
        {12, 125, 0, ""},
        {13, 125, 1, "untouched"},
    };
    for (const auto& t : cases) {
        set_type(t.type);
        c->progress_time = t.seconds;
        char buffer[GAMECON_TEXT_SIZE] = "untouched";
        EXPECT_EQ(send("get_progress", reinterpret_cast<intptr_t>(buffer)), t.answer) << t.type;
        EXPECT_STREQ(buffer, t.line) << t.type;
    }
}

TEST_F(Gamecon, ScoreByTheSpecifiedExample)
{
    // A successful arcade recon in which the player destroyed two counted opposing units.
    set_type(10);
    option_set = OPTION_SET_ARCADE;
    c->status = MISSION_SUCCEEDED;
    c->opposing_counted = 2;
    c->opposing_alive = 0;
    c->enemies_killed = 2;
    // At the rate of the convoy cases, two kills by the player bring 2 x 250 = 500. With a base of
    // 7500 that makes 8000, and the arcade score is ten times as much.
    EXPECT_EQ(send0("get_score"), 80000);
}

// Alive and counted are set equal, so no unit is gone and just the base is left. A defence without
// a loss gets 7500 and one with a loss 5000; an attack on a convoy gets 5000 instead of 7500 while
// an opposing unit is alive.
TEST_F(Gamecon, ScoreBaseByType)
{
    const struct {
        int16_t type;
        int16_t p, pd, pk, ea;
        int32_t base;
    } cases[] = {{1, 3, 0, 0, 0, 7500},  {1, 3, 1, 0, 0, 5000}, {2, 3, 0, 0, 1, 5000},  {9, 3, 0, 1, 0, 5000},
                 {3, 3, 3, 0, 0, 7500},  {3, 3, 3, 0, 1, 5000}, {7, 0, 0, 0, -1, 5000}, {11, 3, 3, 3, 3, 7500},
                 {12, 0, 0, 0, 5, 7500}, {13, 0, 0, 0, 0, 5000}};
    for (const auto& t : cases) {
        set_type(t.type);
        c->primaries = t.p, c->primaries_destroyed = t.pd, c->primaries_captured = t.pk, c->opposing_alive = t.ea;
        c->opposing_counted = t.ea;
        c->status = MISSION_SUCCEEDED;
        EXPECT_EQ(send0("get_score"), t.base) << t.type;
        c->status = MISSION_IN_PROGRESS;
        EXPECT_EQ(send0("get_score"), 0) << t.type;
    }
    c->friends_killed = 2;
    // Each friend killed costs 400. The last case is still in progress, so there is no base to set
    // against it and the score goes below zero.
    EXPECT_EQ(send0("get_score"), -800);
}

// The bytes of sim_result for the counts below, as Python's struct module lays them out
// ("<iHHi16h16h6h10hh50shiiiih"): printed by sim_result_layout.py, which also checks this table.
// sim_result_layout begin
constexpr uint8_t expected_result[SIM_RESULT_SIZE] = {
    0x44, 0x33, 0x22, 0x11, 0x04, 0x00, 0x05, 0x00, 0x06, 0x18, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00,
    0x04, 0x00, 0x05, 0x00, 0x06, 0x00, 0x07, 0x00, 0x08, 0x00, 0x09, 0x00, 0x0a, 0x00, 0x0b, 0x00, 0x0c, 0x00,
    0x0d, 0x00, 0x0e, 0x00, 0x0f, 0x00, 0x10, 0x00, 0xff, 0xff, 0xfe, 0xff, 0xfd, 0xff, 0xfc, 0xff, 0xfb, 0xff,
    0xfa, 0xff, 0xf9, 0xff, 0xf8, 0xff, 0xf7, 0xff, 0xf6, 0xff, 0xf5, 0xff, 0xf4, 0xff, 0xf3, 0xff, 0xf2, 0xff,
    0xf1, 0xff, 0xf0, 0xff, 0x15, 0x00, 0x16, 0x00, 0x17, 0x00, 0x18, 0x00, 0x19, 0x00, 0x1a, 0x00, 0x07, 0x00,
    0x01, 0x00, 0x0c, 0x00, 0x09, 0x00, 0x0a, 0x00, 0x02, 0x00, 0x06, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x03, 0x00, 0x4a, 0x75, 0x6d, 0x70, 0x65, 0x64, 0x20, 0x6f, 0x75, 0x74, 0x20, 0x2d, 0x20, 0x6d, 0x69, 0x73,
    0x73, 0x69, 0x6f, 0x6e, 0x20, 0x63, 0x6f, 0x6d, 0x70, 0x6c, 0x65, 0x74, 0x65, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff,
    0x1d, 0x00, 0x00, 0x00, 0x60, 0x79, 0xfe, 0xff, 0x20, 0x00, 0x00, 0x00, 0x40, 0xe2, 0x01, 0x00, 0x02, 0x00,
};
// sim_result_layout end

TEST_F(Gamecon, StoreDataLaysTheResultOutByteForByte)
{
    set_type(3);  // friendly team 4, opposing team 5
    // The result and the closing text are filled with marker bytes beforehand, so a byte that is
    // left unwritten keeps its marker and fails the comparison.
    std::memset(sim_result, 0xAA, SIM_RESULT_SIZE);
    std::memset(c->closing_text, 'X', sizeof c->closing_text);
    c->status = MISSION_SUCCEEDED;
    // The status has to be set before this message, because the jump-out chooses its text by it.
    send0("player_gate");  // the closing text of a jump-out after a success
    // Four different bytes, so a wrong byte order cannot go unnoticed.
    c->mission_time = 0x11223344;
    for (int w = 0; w < GAMECON_WEAPONS; ++w) {
        // Shots fired are positive and hits negative, and each weapon has a number of its own, so
        // slots that are swapped or shifted show in the bytes.
        c->shots_fired[w] = static_cast<int16_t>(w + 1);
        c->shots_hit[w] = static_cast<int16_t>(-(w + 1));
    }
    for (int g = 0; g < GAMECON_GROUPS; ++g) {
        c->group_fired[g] = static_cast<int16_t>(21 + 2 * g);
        c->group_hit[g] = static_cast<int16_t>(22 + 2 * g);
    }
    c->enemies_killed = 7, c->friends_killed = 1, c->friendly_counted = 12, c->opposing_counted = 9;
    c->friendly_alive = 10, c->opposing_alive = 2, c->primaries = 6, c->primaries_destroyed = 2;
    c->primaries_escaped = 1, c->primaries_captured = 1;
    c->wso_fate = CREW_LOST, c->wso_detections = 29, c->detection_sum = -100000, c->wso_locks = 32;
    c->lock_time_sum = 123456, c->wingman_fate = CREW_WOUNDED;
    EXPECT_EQ(send0("store_data"), id);
    for (size_t i = 0; i < SIM_RESULT_SIZE; ++i)
        EXPECT_EQ(sim_result[i], expected_result[i]) << "byte " << i;
    // The stored score has to agree with what the handler answers for the same counts, so the two
    // cannot drift apart.
    EXPECT_EQ(sim_result_read_i32(SR_MISSION_SCORE), send0("get_score"));
}

TEST_F(Gamecon, HandlersOfADeadControllerDoNothing)
{
    // An object of another class, so there is no controller behind its id. send_class_message goes
    // straight to the controller's handlers, past the object's own class, and each of them has to
    // notice this and answer 0.
    const int32_t dead = make("leader");
    const char* const selectors[] = {"update",        "player_dies", "player_gate", "player_eject", "wingman_destroyed",
                                     "get_countdown", "get_time",    "get_score",   "store_data"};
    for (const char* selector : selectors)
        EXPECT_EQ(send_class_message(gamecon_class, dead, getsym(selector)), 0) << selector;
    const char* const with_argument[] = {"set_mission", "get_mission",   "new_child",      "new_primary_child",
                                         "child_dies",  "child_escapes", "child_captured", "player_fire",
                                         "player_hit",  "player_kill",   "set_countdown",  "get_status",
                                         "progress",    "get_progress"};
    // The argument is 0 as well, so a handler that did not stop at the id would go on with a null
    // buffer or record.
    for (const char* selector : with_argument)
        EXPECT_EQ(send_class_message(gamecon_class, dead, getsym(selector), 0), 0) << selector;
    EXPECT_EQ(send_class_message(gamecon_class, dead, getsym("wso_action"), 0, 1), 0);
}
}  // namespace
