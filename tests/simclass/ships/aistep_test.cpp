// The AI unit step: its order of work, its defaults and each hook, and the repair rule.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "game/arcade/optionset.h"
#include "sim/ground/owground.h"
#include "ships_fixture.h"

namespace {
// Hook calls in the order they ran. The list outlives a single test, so the fixture empties it
// before and after each one.
std::vector<std::string> calls;

void log_decide(int32_t id) { calls.push_back("decide"); }
// The age goes into the entry so that a test can tell on which side of the inherited update, which
// adds the frame time, the hook ran.
void log_before(int32_t, active_instance* unit) { calls.push_back("before age=" + std::to_string(unit->age)); }
bool log_hold(int32_t, active_instance* unit)
{
    calls.push_back("hold age=" + std::to_string(unit->age));
    return false;
}
bool hold_always(int32_t, active_instance*) { return true; }
void log_repair(int32_t, active_instance*) { calls.push_back("repair"); }
bool log_levels(const active_instance*)
{
    calls.push_back("level");
    return true;
}
void log_after_move(int32_t, active_instance* unit) { calls.push_back("moved z=" + std::to_string(unit->position.z)); }
bool never(const active_instance*) { return false; }
void log_after_step(int32_t, active_instance*) { calls.push_back("end"); }

class AiStepTest : public ShipsTest {
protected:
    void SetUp() override
    {
        ShipsTest::SetUp();
        calls.clear();
    }
    void TearDown() override
    {
        calls.clear();
        ShipsTest::TearDown();
    }
    static std::vector<std::string> fires() { return lines("fire"); }
};

TEST_F(AiStepTest, RunsTheHooksInTheStepsOrder)
{
    AiStepHooks& hooks = stepper_hooks();
    hooks.decide = log_decide;
    hooks.before_update = log_before;
    hooks.holds_thinking = log_hold;
    hooks.repair = log_repair;
    hooks.levels_bank = log_levels;
    hooks.after_move = log_after_move;
    hooks.after_step = log_after_step;
    // The levels_bank hook is asked only on a surface mission; without this the "level" entry
    // would be missing.
    surface_mission = 1;
    const int32_t ship = make_stepper();
    unit(ship)->speed = 10;
    unit(ship)->ai_mode = MODE_HOLD;
    // Already at the count of 16 that brings a decision for a unit without an order, so a single
    // step runs the decide hook.
    unit(ship)->rethink = 16;
    unit(ship)->age = 0;
    step(ship, 20);
    // The inherited update counts the age between the first two hooks; the unit moves 10 x 20 ahead.
    const std::vector<std::string> expected = {"before age=0", "hold age=20", "decide", "repair",
                                               "level",        "moved z=200", "end"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(fires().size(), 1u);
    EXPECT_EQ(unit(ship)->velocity.z, 10);
    EXPECT_EQ(unit(ship)->rethink, 0u);
    EXPECT_EQ(unit(ship)->age, 0u);
}

TEST_F(AiStepTest, WithoutAnOrderTheUnitAsksForOneEveryFourthFrame)
{
    stepper_hooks().decide = log_decide;
    const int32_t ship = make_stepper();
    unit(ship)->ai_mode = MODE_HOLD;  // a mode that leaves the counter alone
    unit(ship)->rethink = 0;
    unit(ship)->age = 0;
    const int32_t parent = unit(ship)->parent;
    // Each frame adds 4 to rethink: three frames leave it at 12, and the fourth reaches 16, where
    // the unit decides and asks its parent for orders.
    for (int frame = 0; frame < 3; ++frame)
        step(ship);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(unit(ship)->rethink, 12u);
    step(ship);
    EXPECT_EQ(calls, std::vector<std::string>{"decide"});
    EXPECT_EQ(lines("request_orders"),
              std::vector<std::string>{"request_orders " + std::to_string(parent) + " " + std::to_string(ship)});
}

TEST_F(AiStepTest, WithAnOrderTheUnitRethinksOnItsAge)
{
    stepper_hooks().decide = log_decide;
    const int32_t ship = make_stepper();
    unit(ship)->order = ORDER_HOLD;
    // Counting by 4, two frames would reach no more than 8, so the decision below can come only
    // from the age, which the second step brings to 3010.
    unit(ship)->rethink = 0;
    unit(ship)->age = 2990;
    step(ship, 10);  // 3000 is not more than 3000
    EXPECT_TRUE(calls.empty());
    step(ship, 10);
    EXPECT_EQ(calls, std::vector<std::string>{"decide"});
    EXPECT_TRUE(lines("request_orders").empty());
}

TEST_F(AiStepTest, AHeldUnitNeitherThinksNorRunsItsMode)
{
    stepper_hooks().decide = log_decide;
    stepper_hooks().holds_thinking = hold_always;
    const int32_t ship = make_stepper();
    // A count of 100 is far past the 16 that calls for a decision, so an empty log has to come
    // from the hold.
    unit(ship)->rethink = 100;
    unit(ship)->ai_mode = MODE_GATE;
    unit(ship)->gate_timer = 1000;
    step(ship);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(unit(ship)->gate_timer, 1000);

    // With the hook gone the same unit runs its mode: one 20 ms frame takes the timer from 1000 to
    // 980.
    stepper_hooks().holds_thinking = nullptr;
    step(ship);
    EXPECT_EQ(unit(ship)->gate_timer, 980);
}

TEST_F(AiStepTest, TurnsByTheRatesOnlyWhenAllowed)
{
    const int32_t ship = make_stepper();
    unit(ship)->rotation_rates = {0, 4096, 0};
    unit(ship)->max_speed = 0;
    // A copy of the matrix itself, as the step turns the unit in place and a saved pointer would
    // show the new values.
    const Matrix before = *unit(ship)->matrix;
    step(ship);
    EXPECT_EQ(0, std::memcmp(&before, unit(ship)->matrix, sizeof before)) << "no turning without speed";

    // The default lets a unit turn only while max_speed is above 0; this hook answers yes at 0
    // too.
    stepper_hooks().turns = ai_step_always;
    step(ship);
    EXPECT_NE(0, std::memcmp(&before, unit(ship)->matrix, sizeof before));
}

TEST_F(AiStepTest, BankLevellingIsAskedOnlyOverAMoonAndFireOnlyWhenAllowed)
{
    stepper_hooks().levels_bank = log_levels;
    stepper_hooks().fires = never;
    const int32_t ship = make_stepper();
    step(ship);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(fires().empty());
    surface_mission = 1;
    step(ship);
    EXPECT_EQ(calls, std::vector<std::string>{"level"});

    stepper_hooks().fires = ai_step_not_leaving;
    step(ship);
    EXPECT_EQ(fires().size(), 1u);
    // The fire log adds up over the steps, so a count still at 1 afterwards means that the leaving
    // unit did not fire.
    unit(ship)->ai_mode = MODE_GATE;
    unit(ship)->gate_timer = 1000;
    step(ship);
    EXPECT_EQ(fires().size(), 1u);
}

// Each appendage is updated once, in the list's order, however many the unit carries (a few, or more
// than the step copies on the stack).
TEST_F(AiStepTest, EveryAppendageIsUpdated)
{
    for (const int count : {2, 40}) {
        log().clear();
        const int32_t ship = make_stepper();
        for (int i = 0; i < count; ++i)
            send_message1(ship, getsym("new_appendage"), make_watcher());
        std::vector<std::string> expected;
        // The expectation is read from the circular list itself, from the node after the header
        // until the header comes round again, so it does not depend on which end new appendages
        // join.
        const ListNode* const list = unit(ship)->appendages;
        for (const ListNode* node = list->next; node != list; node = node->next)
            expected.push_back("update " + std::to_string(reinterpret_cast<intptr_t>(node->item)));
        // Guards the comparison below, which would pass without testing anything if no watcher had
        // been attached.
        ASSERT_EQ(expected.size(), static_cast<size_t>(count));
        step(ship);
        EXPECT_EQ(lines("update"), expected) << count;
    }
}

TEST_F(AiStepTest, RepairRule)
{
    // Repair needs option 1, a recharge above 0 and a strength from half the value up to just
    // below it: 500 of 1000 gains a point, while 499 and 1000 stay as they are.
    struct Case {
        int16_t option;
        uint32_t recharge;
        int32_t strength;
        int32_t expected;
    };
    // Value 1000, 20 ms frames: 50 a second gives 1, 75 a second 1.5, rounded to 2.
    const Case cases[] = {
        {1, 50, 600, 601},   {1, 75, 600, 602}, {1, 50, 500, 501}, {1, 50, 499, 499},
        {1, 50, 1000, 1000}, {1, 0, 600, 600},  {0, 50, 600, 600}, {2, 50, 600, 600},
    };
    kit_set_clock(20, 2, 0);
    for (const Case& c : cases) {
        option_set = c.option;
        active_instance ship{};
        ship.value = 1000;
        ship.strength = c.strength;
        ship_campaign_repair(&ship, c.recharge);
        EXPECT_EQ(ship.strength, c.expected) << c.option << " " << c.recharge << " " << c.strength;
    }
    active_instance odd{};
    odd.value = 7;
    odd.strength = 3;  // 7 / 2 = 3: at least half
    // The amount is passed in directly, so neither clock nor recharge plays a part: 3 + 2 = 5,
    // still below the value of 7.
    EXPECT_EQ(ship_repair_by(&odd, 2), 1);
    EXPECT_EQ(odd.strength, 5);
}
}  // namespace
