// Power, shields and repair: the ship's set-up, the eleven power selectors, the stores' drain and gain
// by level, the engines' top speed and the repair of systems and hardpoints with a priority item.
#include "sim/control/power.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "control_fixture.h"
#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "kit/simclock.h"

namespace {
// Exercises the ship's power sharing, shield and weapon stores, engine speed and repairs. The
// fixture writes known capacities and rates into a player ship row and resets the ship from it.
// Tests then set levels, quarters or damage directly, send selectors as messages or step the
// update functions, and read the ship record back. The ship, the repair count and the option flags
// are shared state, so tests that step time first fix the clock at 20 ms, which makes each change
// a small whole number.
constexpr int32_t power_top_speed = 1000;
// The nominal fill of one shield quarter. A quarter may be charged to twice this, so 120 is the
// ceiling the preset and gain cases run into.
constexpr uint32_t quarter_capacity = 60;
// A rate per second for each level away from 4: 50 x 20 ms = 1000 thousandths, one shield unit per
// step before rounding.
constexpr uint32_t shield_rate = 50;
constexpr uint32_t energy_capacity = 400;
constexpr uint32_t energy_rate = 100;

// A stand-in hardpoint: its damage in the world record's value, mended by repair.
int32_t pod_get_damage(int32_t id, intptr_t, intptr_t, intptr_t) { return world_of(id)->value; }
// Damage is negative and repair adds towards zero. The sum is not clamped here, so a last step can
// carry the value past zero, as the hardpoint test expects.
int32_t pod_repair(int32_t id, intptr_t amount, intptr_t, intptr_t)
{
    world_of(id)->value += static_cast<int32_t>(amount);
    return id;
}

// Gives every test a freshly reset ship with known table values, plus a World subclass whose
// objects serve as repairable hardpoints. Hardpoints are added only by the tests that need them.
class Power : public ControlTest {
protected:
    // The base set-up comes first because it provides the ship. The row must be filled before
    // power_reset, which takes the stores' capacities from it.
    void SetUp() override
    {
        ControlTest::SetUp();
        player_ship_record& row = player_ships[0];
        row.param[0] = power_top_speed;
        row.param[4] = quarter_capacity;
        row.param[5] = shield_rate;
        row.param[6] = energy_capacity;
        row.param[7] = energy_rate;
        pod_class = new_class(sizeof(class_record), "ctlpod", sizeof(world_instance), find_class("World"));
        declare_method(pod_class, "get_damage", 1, pod_get_damage);
        declare_method(pod_class, "repair", 2, pod_repair);
        power_reset(player_ship_id, ship());
    }
    // Hardpoints are emptied and deleted before the base teardown, while the ship record that
    // holds their list can still be reached. List entries are object ids stored as pointers, so
    // each popped entry is cast back to an id. Tests without hardpoints skip this.
    void TearDown() override
    {
        if (ship() && ship()->hardpoints) {
            while (list_count(ship()->hardpoints) > 0)
                delete_object(static_cast<int32_t>(reinterpret_cast<intptr_t>(list_pop_front(ship()->hardpoints))));
            list_destroy(ship()->hardpoints);
        }
        ControlTest::TearDown();
    }

    static int32_t send(const char* selector) { return send_message0(player_ship_id, getsym(selector)); }
    static int32_t prioritise(intptr_t item) { return send_message1(player_ship_id, getsym("priority_repair"), item); }
    // Index 0 is weapons, 1 shields and 2 engines, the same order the selection and the locks use.
    static std::array<int32_t, 3> levels()
    {
        return {ship()->power_level[0], ship()->power_level[1], ship()->power_level[2]};
    }
    // Index 0 is the fore quarter and 3 the aft one.
    static std::array<int32_t, 4> quarters()
    {
        const int16_t* q = ship()->shield_quarter;
        return {q[0], q[1], q[2], q[3]};
    }
    static void set_quarters(std::array<int16_t, 4> q)
    {
        for (int i = 0; i < 4; ++i)
            ship()->shield_quarter[i] = q[i];
    }
    static void set_levels(int a, int b, int c, int free)
    {
        ship()->power_level[0] = static_cast<uint16_t>(a);
        ship()->power_level[1] = static_cast<uint16_t>(b);
        ship()->power_level[2] = static_cast<uint16_t>(c);
        ship()->power_free = static_cast<uint16_t>(free);
    }
    // Takes 0 to 2 for a system, or -1 for none.
    static void select(int16_t system) { ship()->power_selected = system; }

    // Hardpoints in list order with their damage.
    std::vector<int32_t> add_pods(const std::vector<int32_t>& damages)
    {
        ship()->hardpoints = list_create();
        std::vector<int32_t> ids;
        for (const int32_t damage : damages) {
            const int32_t id = new_object(pod_class);
            world_of(id)->value = damage;
            // The id travels in the list as a pointer-sized value. List and returned vector keep
            // the same order, so an index into one also finds the hardpoint in the other.
            list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(id)), ship()->hardpoints);
            ids.push_back(id);
        }
        return ids;
    }
    // Repair runs first, so the power step of the same frame already sees the repaired system
    // states.
    static void frame()
    {
        power_repair_update(player_ship_id, ship());
        power_update(player_ship_id, ship());
    }

    class_record* pod_class = nullptr;
};

// With no officer chore set, 12 units split evenly and nothing stays free. The stores start at
// their nominal capacity, which for a quarter is half of its ceiling.
TEST_F(Power, ResetFillsTheStoresAndSharesTwelveUnits)
{
    EXPECT_EQ(ship()->weapon_energy, static_cast<int16_t>(energy_capacity));
    EXPECT_EQ(quarters(), (std::array<int32_t, 4>{60, 60, 60, 60}));
    EXPECT_EQ(ship()->power_total, 12);
    EXPECT_EQ(levels(), (std::array<int32_t, 3>{4, 4, 4}));
    EXPECT_EQ(ship()->power_free, 0);
    EXPECT_EQ(ship()->repair_priority, -1);
    EXPECT_EQ(power_current_rates().quarter_capacity, quarter_capacity);
}

// Each flag is assigned alone, replacing the one before, so each is shown to cost the unit by
// itself. The engines bear the loss: 11 units become 4, 4 and 3. The reset also clears the repair
// count left at 3.
TEST_F(Power, AnyOfficerChoreLeavesElevenUnits)
{
    for (const uint32_t bit : {AUTO_DAMAGE_CONTROL, AUTO_SHIELDS, AUTO_POWER}) {
        option_flags = static_cast<int32_t>(bit);
        repair_count = 3;
        power_reset(player_ship_id, ship());
        EXPECT_EQ(ship()->power_total, 11);
        EXPECT_EQ(levels(), (std::array<int32_t, 3>{4, 4, 3}));
        EXPECT_EQ(ship()->power_free, 0);
        EXPECT_EQ(repair_count, 0);
    }
}

// The presets redistribute the sum without changing it. From 50 each, the favoured quarter takes
// 120 of the 200; the other 80 split as 80 / 3 = 26, and the opposite end also takes the
// remainder, making 28. Averaging 11 gives 11 / 4 = 2 each, with the remaining 3 going to the fore
// quarter, hence 5.
TEST_F(Power, ShieldPresetsShareTheQuarters)
{
    const struct {
        const char* selector;
        std::array<int16_t, 4> before;
        std::array<int32_t, 4> after;
    } cases[] = {
        {"fore_shield", {50, 50, 50, 50}, {120, 26, 26, 28}},
        {"aft_shield", {50, 50, 50, 50}, {28, 26, 26, 120}},
        {"fore_shield", {10, 20, 30, 40}, {100, 0, 0, 0}},
        {"aft_shield", {10, 20, 30, 0}, {0, 0, 0, 60}},
        {"average_shields", {10, 0, 0, 1}, {5, 2, 2, 2}},
        {"average_shields", {120, 26, 26, 28}, {50, 50, 50, 50}},
        {"fore_shield", {120, 120, 120, 120}, {120, 120, 120, 120}},
    };
    for (const auto& c : cases) {
        set_quarters(c.before);
        EXPECT_EQ(send(c.selector), player_ship_id);
        EXPECT_EQ(quarters(), c.after) << c.selector << " " << c.before[0];
    }
}

TEST_F(Power, SelectionStepsThroughTheSystems)
{
    select(-1);
    // The comma operator sends the message before the selection is read. After the last system the
    // selection passes through -1, no system, before starting again at 0.
    for (const int16_t expected : {0, 1, 2, -1, 0})
        EXPECT_EQ((send("select_power"), ship()->power_selected), expected);
}

TEST_F(Power, IncreaseTakesAFreeUnitThenADonor)
{
    // Weapons at 4 with nothing free, engines at 0: the shields give, unless locked or empty.
    const struct {
        int shields;
        int shield_lock;
        std::array<int32_t, 3> after;
    } cases[] = {
        {8, 0, {5, 7, 0}},
        {8, 1, {4, 8, 0}},
        {0, 0, {4, 0, 0}},
    };
    for (const auto& c : cases) {
        set_levels(4, c.shields, 0, 0);
        ship()->power_lock[1] = static_cast<uint16_t>(c.shield_lock);
        // The selected system starts out locked to show that raising it clears its own lock, even
        // when no donor can give a unit.
        ship()->power_lock[0] = 1;
        select(0);
        send("increase_power");
        EXPECT_EQ(levels(), c.after) << c.shields << " " << c.shield_lock;
        EXPECT_EQ(ship()->power_lock[0], 0);
    }
    // A free unit is taken first; the engines are asked before the shields.
    set_levels(4, 4, 4, 1);
    send("increase_power");
    EXPECT_EQ(levels(), (std::array<int32_t, 3>{5, 4, 4}));
    EXPECT_EQ(ship()->power_free, 0);
    send("increase_power");
    EXPECT_EQ(levels(), (std::array<int32_t, 3>{6, 4, 3}));
    // Nothing above 8.
    set_levels(8, 2, 2, 0);
    send("increase_power");
    EXPECT_EQ(levels(), (std::array<int32_t, 3>{8, 2, 2}));
}

TEST_F(Power, ReduceFreesAUnit)
{
    set_levels(4, 4, 4, 0);
    ship()->power_lock[2] = 1;
    select(2);
    send("reduce_power");
    EXPECT_EQ(levels(), (std::array<int32_t, 3>{4, 4, 3}));
    EXPECT_EQ(ship()->power_free, 1);
    EXPECT_EQ(ship()->power_lock[2], 0);
    set_levels(4, 4, 0, 0);
    send("reduce_power");
    EXPECT_EQ(levels(), (std::array<int32_t, 3>{4, 4, 0}));
    EXPECT_EQ(ship()->power_free, 0);
}

// Three units are needed to go from 5 to 8. The free one goes first, then the engines give both of
// theirs, so the shields keep 2.
TEST_F(Power, MaximumRaisesTheSelectedSystemToEight)
{
    set_levels(5, 2, 2, 1);
    select(0);
    send("maximum_power");
    EXPECT_EQ(levels(), (std::array<int32_t, 3>{8, 2, 0}));
    EXPECT_EQ(ship()->power_free, 0);
}

TEST_F(Power, LockAndMaximumNeedASelectedSystem)
{
    set_levels(5, 4, 3, 0);
    select(-1);
    send("lock_power");
    send("maximum_power");
    EXPECT_EQ(levels(), (std::array<int32_t, 3>{5, 4, 3}));
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(ship()->power_lock[s], 0);
    select(1);
    send("lock_power");
    EXPECT_EQ(ship()->power_lock[1], 1);
    // A locked system does not give to another.
    select(0);
    // With the engines emptied, the locked shields are the only possible donor, so unchanged
    // levels prove that the lock holds.
    ship()->power_level[2] = 0;
    send("increase_power");
    EXPECT_EQ(levels(), (std::array<int32_t, 3>{5, 4, 0}));
}

TEST_F(Power, UnlockClearsTheLocksAndResetsTheLevels)
{
    set_levels(8, 2, 2, 0);
    ship()->power_lock[0] = ship()->power_lock[1] = ship()->power_lock[2] = 1;
    send("unlock_power");
    EXPECT_EQ(levels(), (std::array<int32_t, 3>{4, 4, 4}));
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(ship()->power_lock[s], 0);
}

// Sending a new item replaces the current one; sending the current item again clears it to -1.
TEST_F(Power, PriorityRepairTogglesTheItem)
{
    prioritise(5);
    EXPECT_EQ(ship()->repair_priority, 5);
    prioritise(12);
    EXPECT_EQ(ship()->repair_priority, 12);
    prioritise(12);
    EXPECT_EQ(ship()->repair_priority, -1);
}

TEST_F(Power, SelectorsAnswerTheShipOrZeroWithoutIt)
{
    const int32_t id = player_ship_id;
    for (const char* selector : {"average_shields", "fore_shield", "aft_shield", "reset_power", "select_power",
                                 "increase_power", "reduce_power", "lock_power", "unlock_power", "maximum_power"})
        EXPECT_EQ(send_message0(id, getsym(selector)), id) << selector;
    EXPECT_EQ(send_message1(id, getsym("priority_repair"), 3), id);
    // Out of the ship record lookup's view, every selector refuses.
    sim_class_link.ship_record = [](int32_t) -> upnship_instance* { return nullptr; };
    EXPECT_EQ(send_message0(id, getsym("fore_shield")), 0);
    EXPECT_EQ(send_message1(id, getsym("priority_repair"), 3), 0);
}

// Level 4 is the balance point, and the change grows with the distance from it. The product is
// taken before the division: at level 2 the weapons lose 2500 x 2 / 1000 = 5, where dividing first
// would lose only 4.
TEST_F(Power, StoresDrainAndGainByLevel)
{
    // energy_rate 100, shield_rate 50 at 20 ms: (2000 + 500) / 1000 and (1000 + 500) / 1000 per level.
    const struct {
        int level;
        int16_t energy_before, energy_after;
        int16_t quarter_before, quarter_after;
    } cases[] = {
        {4, 200, 200, 50, 50},   {3, 200, 198, 50, 49},  // 2500 x 1 / 1000; 1500 x 1 / 1000
        {2, 200, 195, 50, 47},                           // 2500 x 2 / 1000; 1500 x 2 / 1000
        {0, 200, 190, 50, 44},   {0, 3, 0, 2, 0},        // never below 0
        {5, 200, 202, 50, 51},   {8, 200, 210, 50, 56},
        {8, 395, 400, 118, 120},  // capped at the capacity, and at twice a quarter's
    };
    kit_set_clock(20, 2, 0);
    for (const auto& c : cases) {
        ship()->power_level[0] = ship()->power_level[1] = static_cast<uint16_t>(c.level);
        ship()->weapon_energy = c.energy_before;
        set_quarters({c.quarter_before, c.quarter_before, c.quarter_before, c.quarter_before});
        power_update(player_ship_id, ship());
        EXPECT_EQ(ship()->weapon_energy, c.energy_after) << c.level;
        EXPECT_EQ(ship()->shield_quarter[3], c.quarter_after) << c.level;
    }
}

// Level 8 would normally fill both stores, yet damage to their sources turns the gain into a
// rounded sixteenth of rate times milliseconds: (2000 + 8) / 16 = 125 for the weapons and (1000 +
// 8) / 16 = 63 for each quarter.
TEST_F(Power, DamagedSourcesDrainWhateverTheLevel)
{
    kit_set_clock(20, 2, 0);
    ship()->power_level[0] = ship()->power_level[1] = 8;
    ship()->system_state[2] = -100;
    ship()->system_state[6] = -100;
    ship()->weapon_energy = 300;
    set_quarters({100, 100, 100, 100});
    power_update(player_ship_id, ship());
    EXPECT_EQ(ship()->weapon_energy, 300 - (2000 + 8) / 16);
    EXPECT_EQ(quarters(), (std::array<int32_t, 4>{100 - 63, 37, 37, 37}));
}

// A running timer loses the full 20 ms and may overshoot, so 10 becomes -10, while one already at
// 0 stays there. Code reading a timer must therefore treat negative values as expired.
TEST_F(Power, HitTimersCountDown)
{
    kit_set_clock(20, 2, 0);
    ship()->shield_hit_timer[0] = 1000;
    ship()->shield_hit_timer[2] = 10;
    power_update(player_ship_id, ship());
    EXPECT_EQ(ship()->shield_hit_timer[0], 980);
    EXPECT_EQ(ship()->shield_hit_timer[1], 0);
    EXPECT_EQ(ship()->shield_hit_timer[2], -10);
}

// Level 4 gives the ship's nominal speed, and each level shown adds or removes a tenth of it: 700
// at 1, 1400 at 8. Level 0 breaks that line and stops the ship, as does any engine damage tried
// here, whatever the level.
TEST_F(Power, EngineLevelSetsTheTopSpeed)
{
    const struct {
        int level;
        int32_t damage;
        int32_t speed;
    } cases[] = {{0, 0, 0}, {1, 0, 700}, {4, 0, 1000}, {8, 0, 1400}, {8, -5, 0}};
    for (const auto& c : cases) {
        ship()->power_level[2] = static_cast<uint16_t>(c.level);
        ship()->system_state[4] = c.damage;
        power_update(player_ship_id, ship());
        EXPECT_EQ(ship()->max_speed, c.speed) << c.level;
    }
}

TEST_F(Power, TheEnginesScaleTheShipsOwnTopSpeed)
{
    // A research bonus raised the ship's top speed when it was made: the engines keep it.
    ship()->max_speed = 1040;
    // The reset has to follow the change of max_speed. Level 4 scales by one, so 1040 comes back;
    // scaling the table row's 1000 instead would lose the bonus.
    power_reset(player_ship_id, ship());
    power_update(player_ship_id, ship());
    EXPECT_EQ(ship()->max_speed, 1040);
}

// Full speed is 20 per 20 ms frame. The priority item gets 40 and other damaged items 10 while it
// lasts. After 25 frames the item has gained 25 x 40 = 1000, which uses up one repair from the
// count and returns the priority to -1.
TEST_F(Power, ThePriorityItemRepairsFirstThenFreesThePriority)
{
    kit_set_clock(20, 2, 0);
    ship()->system_state[1] = -1000;
    ship()->system_state[5] = -1000;
    repair_count = 2;
    prioritise(5);
    frame();
    EXPECT_EQ(ship()->system_state[5], -960);  // double speed
    EXPECT_EQ(ship()->system_state[1], -990);  // half speed
    for (int i = 0; i < 24; ++i)
        frame();
    EXPECT_EQ(ship()->system_state[5], 0);
    EXPECT_EQ(ship()->repair_priority, -1);
    EXPECT_EQ(repair_count, 1);
    EXPECT_EQ(damage_changed, 1);
    // Read after the finishing frame, so the full-speed check does not depend on how much that
    // frame itself gave.
    const int32_t left = ship()->system_state[1];
    frame();
    EXPECT_EQ(ship()->system_state[1], left + 20);  // full speed now
}

// Item 12 is list index 2, so hardpoints are numbered from 10, after the systems. The undamaged
// pod receives nothing. The third pod goes -100, -60, -20, 20: finishing past zero still counts as
// repaired, freeing the priority and using one repair.
TEST_F(Power, HardpointsRepairAfterTheSystems)
{
    kit_set_clock(20, 2, 0);
    const std::vector<int32_t> pods = add_pods({-100, 0, -100});
    repair_count = 2;
    prioritise(12);  // the third hardpoint
    frame();
    EXPECT_EQ(world_of(pods[0])->value, -90);
    EXPECT_EQ(world_of(pods[1])->value, 0);
    EXPECT_EQ(world_of(pods[2])->value, -60);
    frame();
    frame();
    EXPECT_EQ(world_of(pods[2])->value, 20);
    EXPECT_EQ(ship()->repair_priority, -1);
    EXPECT_EQ(repair_count, 1);
    frame();
    EXPECT_EQ(world_of(pods[0])->value, -50);  // three half-speed frames, then a full one
}

// Both a zero count and a priority of -2 stop repairs; only -1 means that no item is preferred.
// Then 5 frames x 20 mend the 100 points and spend the last repair.
TEST_F(Power, NothingRepairsWithoutCountOrUnderAnotherNegativePriority)
{
    kit_set_clock(20, 2, 0);
    ship()->system_state[0] = -100;
    repair_count = 0;
    frame();
    EXPECT_EQ(ship()->system_state[0], -100);
    repair_count = 1;
    ship()->repair_priority = -2;
    frame();
    EXPECT_EQ(ship()->system_state[0], -100);
    ship()->repair_priority = -1;
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(ship()->system_state[0], 0);
    EXPECT_EQ(repair_count, 0);
}
}  // namespace
