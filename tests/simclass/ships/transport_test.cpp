/*
 * Tests transports from creation through orders, escorts, unloading and boarding to death and
 * capture. A test makes a transport below a command and a wave, sends it messages by selector name
 * or steps it, and then checks two things: the fields of its instance and the messages that sent()
 * returns. Most state is set directly in the instance, so a single decision or frame can be tried
 * alone. The second fixture adds a real mission controller and its campaign record, because the
 * totals of both sides can only be checked there.
 */
#include "simclass/ships/transport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/screens/unittypes.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/text/simtext.h"
#include "simclass/base/active.h"
#include "simclass/control/gamecon.h"
#include "simclass/munitions/projectile.h"
#include "simclass/ships/destroyer.h"
#include "ships/capital_fixture.h"
#include "test_support.h"
#include "kit/metre.h"

namespace {
// The world's lists hold ids in place of pointers. The step through intptr_t widens the id to
// pointer size first.
void* transport_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

// Joins the numbers with single spaces and none in front, so {3, 7} gives "3 7", to be put after a
// selector and compared with a logged line.
std::string transport_words(std::initializer_list<intptr_t> values)
{
    std::string line;
    for (const intptr_t v : values)
        line += (line.empty() ? "" : " ") + std::to_string(v);
    return line;
}

class Transport : public CapitalTest {
protected:
    void SetUp() override
    {
        CapitalTest::SetUp();
        // The hit tests make projectiles, so their class must exist before a test body runs.
        declare_projectile_class();
    }

    // A transport of a type under a command of the team, whose own parent is a wave.
    int32_t make_transport(int32_t type = 0, int32_t team = 4, int32_t x = 0, int32_t y = 0, int32_t z = 0)
    {
        // Each call makes a new wave and command and overwrites the members, so after a second
        // call they belong to the newer transport. The result is 0 for a type that the table
        // lacks.
        wave = make_command(team);
        command = make_command(team, wave);
        return new_transport(type, command, x, y, z);
    }

    static int32_t send0(int32_t id, const char* selector) { return send_message0(id, getsym(selector)); }
    static int32_t send2(int32_t id, const char* selector, intptr_t a, intptr_t b)
    {
        return send_message2(id, getsym(selector), a, b);
    }
    // game_ticks for the next hit.
    static void set_ticks(uint32_t ticks) { kit_set_clock(100, 10, ticks); }

    int32_t wave = 0;
    int32_t command = 0;
};

TEST_F(Transport, ANewTransportKeepsItsTypeAndCarriesItsCargo)
{
    const int32_t id = make_transport(2, 5, -7, 8, 9);
    ASSERT_NE(id, 0);
    const transport_instance* const ship = transport_of(id);
    EXPECT_EQ(ship->type_index, 2);
    EXPECT_EQ(ship->team, 5);
    EXPECT_EQ(ship->parent, command);
    // new_transport takes metres, while the instance holds world units.
    EXPECT_EQ(ship->position.x, -7 * METRE);
    EXPECT_EQ(ship->position.y, 8 * METRE);
    EXPECT_EQ(ship->position.z, 9 * METRE);
    EXPECT_EQ(ship->max_speed, SPEED);
    EXPECT_EQ(ship->agility, AGILITY);
    EXPECT_EQ(ship->strength, STRENGTH);
    EXPECT_EQ(ship->value, STRENGTH);
    EXPECT_EQ(ship->rethink, 15u);
    EXPECT_EQ(ship->cargo, CARGO[2]);
    EXPECT_EQ(ship->escorts, nullptr);
    EXPECT_EQ(ship->troop_formation, 0);
    EXPECT_EQ(send0(id, "get_cargo"), CARGO[2]);
    EXPECT_EQ(send0(id, "is_transport"), 1);
    EXPECT_EQ(list_count(ship->hardpoints), 2);
    EXPECT_EQ(list_count(ship->appendages), 2 + 2 + 2 + 1) << "mounts, parts, strobe and its light, engine sound";
    EXPECT_TRUE(list_contains(transport_item(id), team_list[5]));
    EXPECT_TRUE(list_contains(transport_item(id), collider_list));
    // Exactly one report, sent to the command and carrying the new transport's id.
    EXPECT_EQ(sent("new_child"), (std::vector<std::string>{"new_child " + transport_words({command, id})}));
    char name[CAPITAL_CLASS_NAME_SIZE] = {};
    send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name));
    EXPECT_STREQ(name, "Transport 2");
}

TEST_F(Transport, AMissingShapeFileStopsTheProgram)
{
    // The shape is loaded when the transport is made, so the file has to go before that.
    std::filesystem::remove(temp / "data" / "shapes" / "tra1a.fsd");
    EXPECT_EQ(expect_exit([&] { make_transport(1); }), "Shape tra1a.fsd - not in project directory\n");
}

TEST_F(Transport, ATypeTheTableLacksMakesNoTransport)
{
    // The first number past the table and the one before it: both ends are checked.
    EXPECT_EQ(make_transport(TRANSPORT_TYPE_COUNT), 0);
    EXPECT_EQ(make_transport(-1), 0);
    flush_world_lists();
    EXPECT_EQ(count_of("transport"), 0);
    EXPECT_TRUE(sent("new_child").empty());
}

// ---- The decision.

TEST_F(Transport, OrdersBecomeModes)
{
    const int32_t id = make_transport();
    ASSERT_NE(id, 0);
    transport_instance* const unit = transport_of(id);
    const int32_t near_unit = make_unit(10 * METRE, 0, 0);
    const int32_t far_unit = make_unit(5000 * METRE, 0, 0);
    const int32_t dead_unit = make_unit();
    // Killed and flushed, so the id that the order below carries no longer leads to an object.
    send0(dead_unit, "kill");
    flush_world_lists();
    // The cases name their targets by index into this array, with 0 for no target.
    const int32_t objects[] = {0, near_unit, far_unit, dead_unit};
    const struct {
        int32_t order;
        int32_t target;  // 1 near, 2 far, 3 dead
        int32_t mode;
        int32_t mode_target;
        bool order_kept;
        bool slowed;
    } cases[] = {
        {0, 0, MODE_HOLD, 0, true, true},
        {ORDER_HOLD, 0, MODE_HOLD, 0, true, true},
        {ORDER_INT, 2, MODE_INT, 2, true, false},
        {ORDER_INT, 1, MODE_NONE, 0, false, true},
        {ORDER_INT, 3, MODE_NONE, 0, false, true},
        {ORDER_CAPT, 2, MODE_UNLOAD, 0, true, false},
        {ORDER_UNLOAD, 0, MODE_UNLOAD, 0, true, false},
        // Defending and engaging leave it as it is.
        {ORDER_DFND, 1, MODE_HOLD, 0, true, false},
        {ORDER_ENG, 2, MODE_HOLD, 0, true, false},
    };
    for (const auto& c : cases) {
        // Each case starts from the same state: no order left from the case before, MODE_HOLD and
        // a known speed. A case that leaves the mode alone therefore shows MODE_HOLD, and slowing
        // shows as a fine_speed below 200.
        active_drop_order(unit);
        unit->order = c.order;
        unit->order_arg = objects[c.target];
        unit->ai_mode = MODE_HOLD;
        unit->speed = 20;
        unit->fine_speed = 200;
        transport_choose_mode(id);
        const std::string label = std::to_string(c.order) + " against " + std::to_string(c.target);
        EXPECT_EQ(unit->ai_mode, c.mode) << label;
        EXPECT_EQ(unit->mode_arg, objects[c.mode_target]) << label;
        EXPECT_EQ(unit->order, c.order_kept ? c.order : 0) << label;
        EXPECT_EQ(unit->fine_speed < 200, c.slowed) << label;
    }
    // A move order: cruise to the point; at the point the order goes.
    int32_t* const point = active_new_position(3000 * METRE, 0, 0);
    active_drop_order(unit);
    unit->order = ORDER_MOVE;
    unit->order_arg = reinterpret_cast<intptr_t>(point);
    transport_choose_mode(id);
    EXPECT_EQ(unit->ai_mode, MODE_CRUI);
    // The mode gets the same pointer as the order, not a copy of the point, so the change to
    // point[0] below reaches both.
    EXPECT_EQ(unit->mode_arg, reinterpret_cast<intptr_t>(point));
    // The transport stands at the origin and is never stepped here, so moving the goal to x = 0 is
    // what makes it arrive.
    point[0] = 0;
    transport_choose_mode(id);
    EXPECT_EQ(unit->order, 0);
    EXPECT_EQ(unit->ai_mode, MODE_NONE);
    // Leaving through a jump it stays.
    unit->order = ORDER_CAPT;
    unit->order_arg = far_unit;
    // The same order and far target gave MODE_UNLOAD in the table above; MODE_GATE must win over
    // it.
    unit->ai_mode = MODE_GATE;
    transport_choose_mode(id);
    EXPECT_EQ(unit->ai_mode, MODE_GATE);
}

TEST_F(Transport, StepHooksHoldFireWhileLeavingOrBoardedAndClearTheMark)
{
    const AiStepHooks hooks = transport_step_hooks();
    EXPECT_EQ(hooks.parent, find_class("innership"));
    EXPECT_EQ(hooks.decide, transport_choose_mode);
    EXPECT_EQ(hooks.levels_bank, nullptr) << "a transport never levels its bank";
    EXPECT_EQ(hooks.turns, nullptr);
    ASSERT_NE(hooks.fires, nullptr);
    ASSERT_NE(hooks.after_step, nullptr);
    // A bare instance that is not in the world is enough, as the two hooks called here work from
    // its fields.
    transport_instance unit{};
    const struct {
        int32_t mode;
        int16_t mark;
        bool fires;
    } cases[] = {{MODE_NONE, 0, true},
                 {MODE_UNLOAD, 0, true},
                 {MODE_GATE, 0, false},
                 {MODE_NONE, 250, false},
                 {MODE_UNLOAD, -1, false}};
    // A mark other than 0 holds fire, negative ones included, and MODE_GATE does so without a
    // mark.
    for (const auto& c : cases) {
        unit.ai_mode = c.mode;
        unit.boarding_mark = c.mark;
        EXPECT_EQ(hooks.fires(&unit), c.fires) << c.mode << " " << c.mark;
    }
    unit.boarding_mark = 250;
    hooks.after_step(0, &unit);
    EXPECT_EQ(unit.boarding_mark, 0);
}

// ---- Escorts and alarms.

TEST_F(Transport, AHitAlarmsTheEscortsOnceInFiftySeconds)
{
    const int32_t id = make_transport();
    const int32_t first = make_guard();
    const int32_t second = make_guard();
    EXPECT_EQ(send_message1(id, getsym("escort"), first), id);
    send_message1(id, getsym("escort"), second);
    const int32_t enemy = make_unit();
    const int32_t shot = make("projectile");
    // The escorts are told of the shooter, not of the shot, so the projectile needs an owner.
    projectile_of(shot)->owner = enemy;
    set_ticks(4000);
    send2(id, "hit", shot, 10);
    EXPECT_TRUE(sent("under_attack").empty()) << "within the first 50 seconds of game time";
    // 50 seconds are 5000 ticks, and the alarm needs more than that since the last one, counted
    // from 0 at the start: 4000 is too early, 5001 is enough.
    set_ticks(5001);
    EXPECT_EQ(send2(id, "hit", shot, 10), 0);
    // The newest escort first; the attacker is the shot's shooter.
    EXPECT_EQ(sent("under_attack"), (std::vector<std::string>{"under_attack " + transport_words({second, id, enemy}),
                                                              "under_attack " + transport_words({first, id, enemy})}));
    EXPECT_EQ(send0(id, "get_attacker"), enemy);
    set_ticks(5001 + 4000);
    send2(id, "hit", shot, 10);
    EXPECT_EQ(sent("under_attack").size(), 2u) << "40 seconds later: no second alarm";
    // 5001 ticks after the first alarm, so the interval has passed again.
    set_ticks(5001 + 5001);
    send2(id, "hit", 0, 10);
    EXPECT_EQ(sent("under_attack").size(), 2u) << "a hit without attacker alarms nobody";
    // Sent at the same tick as the hit without attacker. That hit must not have started a new
    // interval, or this alarm would be missing.
    send2(id, "hit", enemy, 10);
    EXPECT_EQ(sent("under_attack").size(), 4u);
    EXPECT_EQ(send0(id, "get_attacker"), 0) << "a unit that is no shot has no shooter";
    // Five hits of 10 points: those that raise no alarm still do damage.
    EXPECT_EQ(transport_of(id)->strength, STRENGTH - 50);
}

TEST_F(Transport, ADyingTransportFreesItsEscortListButNotTheEscorts)
{
    const int32_t id = make_transport();
    const int32_t guard = make_guard();
    send_message1(id, getsym("escort"), guard);
    send0(id, "kill");
    // The kill only marks the transport; the flush removes it, after which its id gives no
    // instance.
    flush_world_lists();
    EXPECT_EQ(transport_of(id), nullptr);
    EXPECT_NE(object_instance(guard), nullptr);
}

// ---- Putting vehicles down.

TEST_F(Transport, UnloadsEveryTwelveSecondsIntoOneTroopFormation)
{
    const int32_t id = make_transport(0);
    ASSERT_NE(id, 0);
    const int32_t target = make_unit(100 * METRE, 0, 0);
    transport_instance* const ship = transport_of(id);
    ship->order = ORDER_CAPT;
    ship->order_arg = target;
    // The countdown runs on the frame time. The unload message is sent directly, so no step or
    // decision takes part.
    set_frame(250);
    std::vector<int32_t> unloaded_at;  // the frames in which the cargo fell
    // 120 frames go well past the third vehicle at frame 98. The next would be due at frame 147,
    // so the run shows the spacing of the three.
    for (int32_t frame = 0; frame < 120; ++frame) {
        const uint16_t before = ship->cargo;
        EXPECT_EQ(send0(id, "unload"), id);
        if (ship->cargo != before)
            unloaded_at.push_back(frame);
    }
    // 12 seconds are 48 frames of 250 ms; the countdown is checked before it falls, so each vehicle
    // comes one frame after the countdown reaches 0.
    EXPECT_EQ(unloaded_at, (std::vector<int32_t>{0, 49, 98}));
    EXPECT_EQ(ship->cargo, 0);
    const std::vector<std::string> formations = sent("new_formation");
    ASSERT_EQ(formations.size(), 1u) << "every vehicle joins the same troop formation";
    EXPECT_EQ(formations[0], "new_formation " + transport_words({wave, TROOP_FORMATION_TYPE}))
        << "under the parent of the transport's own formation";
    EXPECT_NE(ship->troop_formation, 0);
    // The troop formation gets the transport's own order and target, and gets them once, not with
    // each vehicle.
    EXPECT_EQ(sent("new_orders"),
              (std::vector<std::string>{"new_orders " + transport_words({ship->troop_formation, ORDER_CAPT, target})}));
}

TEST_F(Transport, WithoutCargoItPutsNothingDown)
{
    // Type 1 carries no cargo. Without it no formation may be made either, as it would stay empty.
    const int32_t id = make_transport(1);
    ASSERT_NE(id, 0);
    set_frame(250);
    for (int32_t frame = 0; frame < 10; ++frame)
        send0(id, "unload");
    EXPECT_TRUE(sent("new_formation").empty());
    EXPECT_EQ(transport_of(id)->troop_formation, 0);
}

TEST_F(Transport, InModeNineTheStepPutsTheFirstVehicleDownAtOnce)
{
    const int32_t id = make_transport(0);
    transport_instance* const ship = transport_of(id);
    ship->order = ORDER_UNLOAD;
    // A new transport has 15 here. With 16 this single step has to turn the order into MODE_UNLOAD
    // and also put a vehicle down.
    ship->rethink = 16;
    step(id, 250);
    EXPECT_EQ(ship->ai_mode, MODE_UNLOAD);
    EXPECT_EQ(ship->cargo, CARGO[0] - 1);
}

// ---- Boarding.

TEST_F(Transport, BoardingCapturesOnceWhenTheTotalPassesTheLimit)
{
    const int32_t id = make_transport();
    const int32_t guard = make_guard();
    send_message1(id, getsym("escort"), guard);
    const int32_t boarder = make_unit();
    // 40 frames of 250 ms bring the total to exactly 10000: not yet captured, each alarms the escort.
    for (int32_t frame = 0; frame < 40; ++frame)
        ASSERT_EQ(send2(id, "boarding", boarder, 250), 0) << frame;
    EXPECT_EQ(transport_of(id)->boarding_total, 10000);
    // One alarm for each frame of boarding: the 50 seconds between the alarms for hits do not
    // apply here.
    EXPECT_EQ(sent("under_attack").size(), 40u);
    EXPECT_EQ(sent("under_attack")[0], "under_attack " + transport_words({guard, id, boarder}));
    EXPECT_TRUE(sent("child_captured").empty());
    // The frame that passes the limit captures it; it leaves through a jump.
    EXPECT_EQ(send2(id, "boarding", boarder, 1), 1);
    EXPECT_EQ(sent("child_captured"), (std::vector<std::string>{"child_captured " + std::to_string(id)}));
    EXPECT_EQ(transport_of(id)->ai_mode, MODE_GATE);
    EXPECT_EQ(transport_of(id)->gate_timer, 3000);
    // Boarding goes on for three more frames: it stays captured, and nothing is reported again.
    for (int32_t frame = 0; frame < 3; ++frame)
        EXPECT_EQ(send2(id, "boarding", boarder, 250), 1);
    EXPECT_EQ(sent("child_captured").size(), 1u);
    EXPECT_EQ(sent("under_attack").size(), 40u);
    // The mark holds the time of the latest frame, not a sum.
    EXPECT_EQ(transport_of(id)->boarding_mark, 250);
}

TEST_F(Transport, TheBoardingTotalHoldsAtItsLimit)
{
    const int32_t id = make_transport();
    const int32_t boarder = make_unit();
    for (int32_t frame = 0; frame < 10; ++frame)
        send2(id, "boarding", boarder, 30000);
    // The second call brings 60000 and the third would bring 90000, which does not fit 16 bits.
    // The total stops at 65535 instead of wrapping round to 24464.
    EXPECT_EQ(transport_of(id)->boarding_total, 65535);
    // The first call already passes 10000 and captures; the other nine must not report it again.
    EXPECT_EQ(sent("child_captured").size(), 1u);
}

TEST_F(Transport, ABoardedTransportHoldsFireForTheFrameOnly)
{
    const int32_t id = make_transport();
    send2(id, "boarding", make_unit(), 250);
    EXPECT_EQ(transport_of(id)->boarding_mark, 250);
    // The mark must last through the step so that the guns see it, and be gone afterwards so that
    // the next frame starts without it.
    step(id, 250);
    EXPECT_EQ(transport_of(id)->boarding_mark, 0) << "cleared at the end of the step";
}

// ---- Death.

TEST_F(Transport, DeathFlashesBreaksThePartsAwayAndReportsOnce)
{
    const int32_t id = make_transport();
    ASSERT_NE(id, 0);
    EXPECT_EQ(send0(id, "death"), id);
    // The transport is marked for removal but not yet flushed, so its instance can still be read
    // below.
    EXPECT_TRUE(killed(id));
    EXPECT_EQ(transport_of(id)->draw_state, nullptr);
    // The transport's flash and one for each of its two parts.
    EXPECT_EQ(count_of("Bang"), 3);
    EXPECT_EQ(sent("child_dies"), (std::vector<std::string>{"child_dies " + std::to_string(id)}));
}

TEST_F(Transport, AReplayedKillBreaksTheShapeUp)
{
    const int32_t id = make_transport();
    EXPECT_NE(send0(id, "video_kill"), 0);
    EXPECT_TRUE(killed(id));
    EXPECT_EQ(transport_of(id)->draw_state, nullptr);
    // A kill replayed from a recording breaks the ship up but must not be reported as a death to
    // the formation.
    EXPECT_TRUE(sent("child_dies").empty());
}
}  // namespace

// ---- Capture with the mission controller's totals.

namespace {
constexpr int16_t capture_slot = 2;
constexpr int16_t mission_friendly_4_opposing_5 = 2;

class TransportCapture : public Transport {
protected:
    void SetUp() override
    {
        Transport::SetUp();
        simtext_load();
        declare_gamecon_class();
        // Remembers whether the list was made here, because TearDown may destroy only its own.
        made_primary_list = primary_list == nullptr;
        if (made_primary_list)
            primary_list = list_create();
        saved_option = option_set;
        option_set = OPTION_SET_CAMPAIGN;
        // The type has to be in the campaign record before set_mission hands that record to the
        // controller.
        campaign_write_i16(mission_slot_record(capture_slot) + MR_TYPE, mission_friendly_4_opposing_5);
        controller = new_gamecon();
        ASSERT_NE(controller, 0);
        gamecon_id = controller;
        send_message1(controller, getsym("set_mission"),
                      reinterpret_cast<intptr_t>(mission_record_of_slot(capture_slot)));
        // Points into the controller's instance, so the tests read its totals directly.
        c = static_cast<gamecon_instance*>(object_instance(controller));
    }

    void TearDown() override
    {
        simtext_free_all();
        if (made_primary_list) {
            list_destroy(primary_list);
            // Back to null, so that the next SetUp sees that there is no list and makes a new one.
            primary_list = nullptr;
        }
        option_set = saved_option;
        Transport::TearDown();
    }

    int32_t controller = 0;
    gamecon_instance* c = nullptr;
    bool made_primary_list = false;
    int16_t saved_option = 0;
};

TEST_F(TransportCapture, ACapturedTransportChangesSidesOnceAndLeavesOnItsNewSide)
{
    const int32_t id = make_transport(0, 5);
    ASSERT_NE(id, 0);
    // The totals are filled by hand, with one ship for each side; the message carries the team
    // number here.
    send_message1(controller, getsym("new_child"), 5);
    send_message1(controller, getsym("new_child"), 4);
    ASSERT_EQ(c->opposing_alive, 1);
    ASSERT_EQ(c->friendly_alive, 1);
    const int32_t boarder = make_unit();
    // The transport changes to the boarder's team, so the boarder must be on the other side from
    // team 5.
    active_of(boarder)->team = 4;
    // Just over 10 seconds of boarding, then three frames more.
    for (int32_t frame = 0; frame < 41 + 3; ++frame)
        send2(id, "boarding", boarder, 250);
    // Frame 40 brings the total to 10000, frame 41 captures, and the last three must not count it
    // again. The sides go from 1 and 1 to 0 opposing and 2 friendly.
    EXPECT_EQ(transport_of(id)->team, 4);
    EXPECT_EQ(c->opposing_alive, 0);
    EXPECT_EQ(c->friendly_alive, 2);
    EXPECT_EQ(transport_of(id)->ai_mode, MODE_GATE);
    // The jump: it escapes from its new side.
    for (int32_t frame = 0; frame < 20 && !killed(id); ++frame)
        step(id, 250);
    EXPECT_TRUE(killed(id));
    EXPECT_EQ(c->opposing_alive, 0);
    // The escape is taken from the new side, 2 - 1 = 1. Taken from the old side it would have left
    // 2 here. The loop's 20 frames make 5000 ms, more than the gate timer of 3000 needs.
    EXPECT_EQ(c->friendly_alive, 1);
}
}  // namespace
