// WSO assistance: the hit history, the shield balance by the hits, the power shared by demand, and
// the repair priority by the fixed order.
#include "sim/control/wsoassist.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "control_fixture.h"
#include "engine/base/list.h"
#include "kit/simclock.h"

namespace {
// Ship type 0: one shield quarter holds 100, the energy 1000.
constexpr uint32_t wso_quarter_capacity = 100;
constexpr uint32_t wso_energy_capacity = 1000;

// Hardpoints of the repair tests: the damage and the ammunition they answer.
struct mount_instance : mobile_instance {
    int32_t damage;
    int32_t ammo;
};
class_record* mount_class = nullptr;
int32_t mount_damage(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return static_cast<mount_instance*>(object_instance(id))->damage;
}
int32_t mount_ammo(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return static_cast<mount_instance*>(object_instance(id))->ammo;
}

class WsoAssist : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        wso_reset_for_tests();
        player_ships[0].param[4] = wso_quarter_capacity;
        player_ships[0].param[6] = wso_energy_capacity;
        saved_weapon = weapon_table[0];
        ship()->type_index = 0;
        ship()->current_weapon = -1;
        power_reset(player_ship_id, ship());
        mount_class = new_class(sizeof(class_record), "wsomount", sizeof(mount_instance), find_class("Mobile"));
        declare_method(mount_class, "get_damage", 1, mount_damage);
        declare_method(mount_class, "get_ammo", 1, mount_ammo);
    }
    void TearDown() override
    {
        if (ship()->hardpoints)
            list_destroy(ship()->hardpoints);
        ship()->hardpoints = nullptr;
        weapon_table[0] = saved_weapon;
        wso_reset_for_tests();
        ControlTest::TearDown();
    }

    static void set_quarters(int16_t fore, int16_t port, int16_t starboard, int16_t aft)
    {
        const int16_t q[] = {fore, port, starboard, aft};
        for (int i = 0; i < 4; ++i)
            ship()->shield_quarter[i] = q[i];
    }
    static std::vector<int16_t> quarters()
    {
        const int16_t* const q = ship()->shield_quarter;
        return {q[0], q[1], q[2], q[3]};
    }
    static std::vector<uint16_t> levels()
    {
        const uint16_t* const l = ship()->power_level;
        return {l[0], l[1], l[2], ship()->power_free};
    }
    int32_t add_mount(int32_t damage, int32_t ammo)
    {
        const int32_t id = new_object(mount_class);
        auto* const m = static_cast<mount_instance*>(object_instance(id));
        m->damage = damage;
        m->ammo = ammo;
        if (!ship()->hardpoints)
            ship()->hardpoints = list_create();
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(id)), ship()->hardpoints);
        return id;
    }

    weapon_record saved_weapon{};
};

TEST_F(WsoAssist, TheShieldsGoWhereMostHitsLanded)
{
    // Quarters 80/40/40/40 with a quarter capacity of 60: averaged 50 each; pushed fore, 120 (twice the
    // capacity) fore and the rest split 26, 26, 28.
    player_ships[0].param[4] = 60;
    power_reset(player_ship_id, ship());
    const std::vector<int16_t> averaged = {50, 50, 50, 50};
    const std::vector<int16_t> fore = {120, 26, 26, 28};
    const std::vector<int16_t> aft = {28, 26, 26, 120};
    const struct {
        std::vector<int> hits;
        std::vector<int16_t> expected;
    } cases[] = {
        {{}, averaged},
        {{0, 0}, averaged},                    // two hits are not enough
        {{0, 0, 0}, fore},                     // three are
        {{3, 3, 3}, aft},                      // aft likewise
        {{0, 0, 0, 3, 3, 3}, fore},            // fore is asked first
        {{0, 0, 0, 1, 1, 1, 2}, fore},         // 3 of 7: at least half of 7 (3)
        {{0, 0, 0, 1, 1, 1, 2, 2}, averaged},  // 3 of 8: less than 4
        {{1, 1, 1, 1}, averaged},              // the sides are never pushed
    };
    kit_set_clock(20, 2, 1000);
    for (const auto& c : cases) {
        wso_reset_for_tests();
        set_quarters(80, 40, 40, 40);
        for (const int q : c.hits)
            wso_note_hit(q);
        wso_auto_shields();
        EXPECT_EQ(quarters(), c.expected) << c.hits.size() << " hits";
    }
}

TEST_F(WsoAssist, TheShieldChoreWaitsTwoSecondsUnlessAHitArrives)
{
    kit_set_clock(500, 50, 1000);
    set_quarters(80, 40, 40, 40);
    wso_auto_shields();  // the timer starts at 0: the first call runs
    EXPECT_EQ(quarters(), (std::vector<int16_t>{50, 50, 50, 50}));
    for (int frame = 1; frame < 4; ++frame) {
        set_quarters(80, 40, 40, 40);
        wso_auto_shields();
        EXPECT_EQ(quarters()[0], 80) << frame;
    }
    wso_auto_shields();  // 2000 ms later
    EXPECT_EQ(quarters()[0], 50);
    set_quarters(80, 40, 40, 40);
    wso_note_hit(1);  // a hit runs the chore at once
    wso_auto_shields();
    EXPECT_EQ(quarters()[0], 50);
}

TEST_F(WsoAssist, TheEleventhHitReplacesTheOldest)
{
    kit_set_clock(20, 2, 1000);
    wso_note_hit(1);
    for (int i = 0; i < 9; ++i)
        wso_note_hit(2);
    EXPECT_EQ(wso_hit_count(), 10);
    wso_note_hit(0);
    EXPECT_EQ(wso_hit_count(), 10);
    EXPECT_EQ(wso_quarter_hits(0), 1);
    EXPECT_EQ(wso_quarter_hits(1), 0);
    EXPECT_EQ(wso_quarter_hits(2), 9);
    wso_note_hit(4);  // no such quarter
    wso_note_hit(-1);
    EXPECT_EQ(wso_hit_count(), 10);
    EXPECT_EQ(wso_quarter_hits(2), 9);
}

TEST_F(WsoAssist, HitsExpireAfterFiveSeconds)
{
    kit_set_clock(20, 2, 1000);
    wso_note_hit(0);
    kit_set_clock(20, 2, 1200);
    wso_note_hit(3);
    kit_set_clock(20, 2, 1500);
    wso_expire_hits();
    EXPECT_EQ(wso_hit_count(), 2);
    kit_set_clock(20, 2, 1501);
    wso_expire_hits();
    EXPECT_EQ(wso_hit_count(), 1);
    EXPECT_EQ(wso_quarter_hits(0), 0);
    EXPECT_EQ(wso_quarter_hits(3), 1);
    kit_set_clock(20, 2, 1701);
    wso_expire_hits();
    EXPECT_EQ(wso_hit_count(), 0);
}

TEST_F(WsoAssist, PowerIsSharedByDemand)
{
    constexpr int energy_weapon = 0;
    weapon_table[energy_weapon].value[3] = static_cast<uint32_t>(-2);
    const struct {
        const char* what;
        int16_t shields;  // the sum of the four quarters
        int16_t energy;
        std::vector<int> damaged;
        int hits;
        bool energy_weapon;
        std::vector<uint16_t> expected;  // energy, shields, engines, free
    } cases[] = {
        // Full stores (q = 400, p = 100): 4, 4, 4 asked of 11; the unit taken back comes from the engines.
        {"full", 400, 1000, {}, 0, false, {4, 4, 3, 0}},
        // q = 25 asks 7 for the shields: four units are taken back (engines, energy, shields, engines).
        {"shields at a quarter", 25, 1000, {}, 0, false, {3, 6, 2, 0}},
        // q = 60 and p = 50 ask 5 each; the spare unit goes to the shields.
        {"half full, engines off", 60, 500, {4}, 0, false, {5, 6, 0, 0}},
        // With the engines damaged and no unit spare, the engines still get one unit from the energy.
        {"engines damaged, stores low", 20, 100, {4}, 1, false, {3, 7, 1, 0}},
        // Energy and engines damaged, shields low and hit: 8 units at most, the rest stays free.
        {"only shields work", 20, 1000, {2, 4}, 1, false, {0, 8, 0, 3}},
        // An energy weapon selected with the energy below 80 % asks one more.
        {"energy weapon", 400, 700, {}, 0, true, {5, 3, 3, 0}},
        {"energy weapon, energy full", 400, 800, {}, 0, true, {4, 4, 3, 0}},
    };
    kit_set_clock(20, 2, 1000);
    for (const auto& c : cases) {
        wso_reset_for_tests();
        for (int& state : ship()->system_state)
            state = 0;
        for (const int system : c.damaged)
            ship()->system_state[system] = -1000;
        set_quarters(static_cast<int16_t>(c.shields / 4), static_cast<int16_t>(c.shields / 4),
                     static_cast<int16_t>(c.shields / 4), static_cast<int16_t>(c.shields - 3 * (c.shields / 4)));
        ship()->weapon_energy = c.energy;
        ship()->power_total = 11;
        ship()->current_weapon = static_cast<int16_t>(c.energy_weapon ? energy_weapon : -1);
        for (int h = 0; h < c.hits; ++h)
            wso_note_hit(1);
        wso_auto_power();
        EXPECT_EQ(levels(), c.expected) << c.what;
    }
}

TEST_F(WsoAssist, PowerIsLeftAloneWhenNothingWorksAndSharedEveryTwoSeconds)
{
    kit_set_clock(1000, 100, 1000);
    for (const int system : {2, 4, 6})
        ship()->system_state[system] = -1000;
    ship()->power_level[0] = 1;
    ship()->power_level[1] = 2;
    ship()->power_level[2] = 3;
    ship()->power_free = 5;
    wso_auto_power();
    EXPECT_EQ(levels(), (std::vector<uint16_t>{1, 2, 3, 5}));
    for (const int system : {2, 4, 6})
        ship()->system_state[system] = 0;
    wso_auto_power();  // 1000 ms after the last run
    EXPECT_EQ(levels(), (std::vector<uint16_t>{1, 2, 3, 5}));
    wso_auto_power();
    EXPECT_EQ(levels()[1], 4);
}

TEST_F(WsoAssist, TheRepairOrderPicksTheFirstDamagedItem)
{
    const struct {
        std::vector<int> systems;
        std::vector<std::pair<int32_t, int32_t>> mounts;  // damage, ammunition
        int16_t expected;
    } cases[] = {
        {{}, {}, -1},
        {{1, 6}, {}, 6},  // the shield generator before everything
        {{3, 4}, {}, 4},
        {{7, 5}, {}, 5},
        {{0}, {{0, 5}, {-300, 2}}, 11},  // a damaged hardpoint with ammunition before system 0
        {{9}, {{-300, 0}}, 9},           // a damaged hardpoint without ammunition is passed over
        {{1, 8}, {}, 8},
        {{2, 0}, {{-10, 1}}, 2},
    };
    for (const auto& c : cases) {
        for (int& state : ship()->system_state)
            state = 0;
        for (const int system : c.systems)
            ship()->system_state[system] = -500;
        if (ship()->hardpoints)
            list_destroy(ship()->hardpoints);
        ship()->hardpoints = nullptr;
        for (const auto& [damage, ammo] : c.mounts)
            add_mount(damage, ammo);
        ship()->repair_priority = 3;
        damage_changed = 1;
        wso_auto_repair();
        EXPECT_EQ(ship()->repair_priority, c.expected) << c.systems.size() << " " << c.mounts.size();
        EXPECT_EQ(damage_changed, 0);
    }
}

TEST_F(WsoAssist, TheRepairOrderWaitsForAChangeOfDamage)
{
    ship()->system_state[6] = -500;
    ship()->repair_priority = 1;
    damage_changed = 0;
    wso_auto_repair();
    EXPECT_EQ(ship()->repair_priority, 1);
}
}  // namespace
