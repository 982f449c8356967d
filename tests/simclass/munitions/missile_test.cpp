// Tests of the missiles: the seeker cone and the lock, the decoys of the target and their one chance,
// homing on a moving target, and the missile list, collider list and handlers.
#include "simclass/munitions/missile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/objtable.h"
#include "game/scripted_random.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "munitions/munitions_fixture.h"
#include "sim/ai/colldetc.h"
#include "simclass/player/decoy.h"

namespace {
constexpr int32_t MISSILE_WEAPON = 5;
// The subtraction turns a value's number counted from one into an index counted from zero: value
// 10 is at index 9.
constexpr int32_t MISSILE_TURN_RATE_VALUE = 10 - 1;
constexpr int32_t SEEKER_VALUE = 11 - 1;

// Each test fires from a ship at the origin that looks along z, with a weapon of speed 100 and a
// 10 degree seeker. With the fixture's 10 millisecond frame a missile covers 100 * 10 = 1000 units
// per update.
class Missile : public MunitionsTest {
protected:
    void SetUp() override
    {
        MunitionsTest::SetUp();
        // The officer table is global and a test here writes to it, so it is copied before the
        // test and put back in TearDown.
        std::memcpy(saved_wso, wso_table, sizeof saved_wso);
        ship = make_target(0, 0, 0);
        // make_target has put the ship on the collider list. Clearing it leaves nothing to strike
        // at the point where the missiles start.
        list_clear(collider_list);
        set_weapon(MISSILE_WEAPON, 100, 100, 100000);
        // set_weapon fills in only strength, speed and life, so the turn rate and the seeker cone
        // are set separately.
        weapon_table[MISSILE_WEAPON].value[MISSILE_TURN_RATE_VALUE] = 20;
        seeker(10);
    }
    void TearDown() override
    {
        std::memcpy(wso_table, saved_wso, sizeof saved_wso);
        MunitionsTest::TearDown();
    }

    static void seeker(uint32_t degrees) { weapon_table[MISSILE_WEAPON].value[SEEKER_VALUE] = degrees; }
    int32_t missile_at(int32_t target)
    {
        const int32_t id = fire_missile(ship, MISSILE_WEAPON, target);
        EXPECT_NE(id, 0);
        return id;
    }
    // A target far enough away not to be struck in the frames a test runs.
    int32_t target_at(int32_t x, int32_t y, int32_t z)
    {
        const int32_t id = make_target(x, y, z);
        // Off the collider list the target can still be chased, but a missile that reaches it has
        // nothing to strike.
        list_remove(reinterpret_cast<void*>(static_cast<intptr_t>(id)), collider_list);
        return id;
    }
    // This frame's turn rates are not all zero.
    static bool steering(int32_t id)
    {
        const Vector3& r = mobile_of(id)->rotation_rates;
        return r.x || r.y || r.z;
    }

    int32_t ship = 0;
    wso_record saved_wso[WSO_COUNT]{};
};

// The first target stands 45 degrees off the nose, well outside the 10 degree cone. The second,
// 20000 aside at 200000 ahead, is about 5.7 degrees off and gets locked.
TEST_F(Missile, OutsideTheConeItFliesStraightInsideItSteers)
{
    const int32_t wide = target_at(100000, 0, 100000);
    const int32_t id = missile_at(wide);
    update(id);
    EXPECT_EQ(missile_of(id)->chase, 0);
    EXPECT_FALSE(steering(id));
    EXPECT_EQ(mobile_of(id)->position.z, 1000);
    const int32_t ahead = target_at(20000, 0, 200000);
    const int32_t homing = missile_at(ahead);
    update(homing);
    EXPECT_EQ(missile_of(homing)->chase, ahead);
    EXPECT_TRUE(steering(homing));
}

TEST_F(Missile, OnceLockedItKeepsChasingTheTargetOutOfTheConeWhileThereAreNoDecoys)
{
    const int32_t target = target_at(3000, 0, 200000);
    const int32_t id = missile_at(target);
    update(id);
    ASSERT_EQ(missile_of(id)->chase, target);
    // Moves the target to about 90 degrees off the nose. A missile without a lock would ignore it
    // there, so the unchanged chase and the turned orientation come from the lock of the first
    // update.
    world_set_position(base_of(target), {200000, 0, 0});
    const Matrix before = mobile_of(id)->orientation;
    update(id);
    EXPECT_EQ(missile_of(id)->chase, target);
    EXPECT_NE(std::memcmp(&before, &mobile_of(id)->orientation, sizeof before), 0);
}

TEST_F(Missile, EachDecoyOfTheTargetHasOneEvenChanceInsideTheCone)
{
    struct Case {
        int draw;
        bool drawn;
    };
    // The two draws stand on either side of the limit: 49 takes the decoy and 50 leaves the
    // missile on its target.
    for (const Case c : {Case{49, true}, Case{50, false}}) {
        const int32_t target = target_at(0, 0, 300000);
        const int32_t lure = make_lure(target, 0, 2000, 200000);
        const int32_t id = missile_at(target);
        {
            // The script covers this one update only. It ends with the block, so the next update
            // runs under a script of its own with no draws in it.
            ScriptedRandom random({ScriptedRandom::in_range(1, 100, c.draw)});
            update(id);
        }
        EXPECT_EQ(missile_of(id)->chase, c.drawn ? lure : target) << c.draw;
        {
            // Weighed once: the next frame draws nothing and goes back to the target.
            ScriptedRandom random(std::vector<int>{});
            update(id);
        }
        EXPECT_EQ(missile_of(id)->chase, target) << c.draw;
        // Leaves the next case with a single decoy to weigh.
        list_clear(decoy_list);
    }
}

TEST_F(Missile, ADecoyOfAnotherShipOrOutsideTheConeIsIgnored)
{
    const int32_t target = target_at(0, 0, 300000);
    const int32_t stranger = target_at(0, 0, -300000);
    // This decoy lies straight ahead, so only its parent rules it out. The next one has the right
    // parent but lies 90 degrees to the side, so only the cone rules it out.
    make_lure(stranger, 0, 0, 200000);
    const int32_t wide = make_lure(target, 200000, 0, 0);
    const int32_t id = missile_at(target);
    {
        // A draw of 1 is below the 49 that takes a decoy in the test above, so a decoy that passed
        // both checks would be chased and the expectation below would fail.
        ScriptedRandom random({ScriptedRandom::in_range(1, 100, 1)});
        update(id);
    }
    EXPECT_EQ(missile_of(id)->chase, target);
    (void)wide;
}

// At 182 angle units a degree, 180 degrees make 32760, which still fits a signed 16-bit angle; 181
// make 32942, which is past its limit of 32767. With a negative cone even a target dead ahead is
// not chased.
TEST_F(Missile, ASeekerConeOver180DegreesWrapsNegativeAndNeverHomes)
{
    seeker(181);
    const int32_t target = target_at(0, 0, 200000);
    const int32_t id = missile_at(target);
    EXPECT_LT(missile_seeker_cone(missile_of(id)), 0);
    update(id);
    EXPECT_EQ(missile_of(id)->chase, 0);
}

TEST_F(Missile, ThePlayersOfficerWidensTheCone)
{
    player_ship_id = ship;
    campaign_write_i16(CS_WSO_INDEX, 0);
    wso_table[0].attribute[2] = 3;
    const int32_t id = missile_at(target_at(0, 0, 200000));
    // The weapon's 10 degrees and the officer's 3 add up to 13, at 182 angle units each.
    EXPECT_EQ(missile_seeker_cone(missile_of(id)), 13 * 182);
}

TEST_F(Missile, AGoneTargetIsNoCrash)
{
    const int32_t target = target_at(0, 0, 200000);
    const int32_t id = missile_at(target);
    delete_object(target);
    update(id);
    EXPECT_TRUE(alive(id));
    // Without its target the missile keeps its course for the frame's 1000 units.
    EXPECT_EQ(mobile_of(id)->position.z, 1000);
}

TEST_F(Missile, HomesOnAMovingTargetAndStrikesIt)
{
    // The target starts about 18 degrees off the nose, outside the default 10 degree cone, so the
    // seeker is widened for the lock.
    seeker(60);
    kit_set_clock(20, 2, 0);
    // Made with make_target and not target_at, because this target has to be on the collider list
    // to be struck.
    const int32_t target = make_target(20000, 0, 60000, 2048);
    const int32_t id = missile_at(target);
    int frames = 0;
    // The cap ends the loop if the missile misses. Its life of 100000 would last 5000 frames of 20
    // milliseconds, so a missile gone within 200 frames did not simply run out.
    for (; frames < 200 && alive(id); ++frames) {
        world_position_edit(base_of(target))->x += 20 * 20;
        update(id);
    }
    EXPECT_FALSE(alive(id));
    EXPECT_LT(frames, 200);
    EXPECT_EQ(sent("hit " + std::to_string(target)).size(), 1u);
}

TEST_F(Missile, IsListedOnTheMissileAndColliderListsUntilItGoes)
{
    const int32_t id = missile_at(target_at(0, 0, 200000));
    EXPECT_TRUE(list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(id)), missile_list()));
    // The ship and the target are both off the collider list, so the missile is the first entry.
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<intptr_t>(list_first(collider_list))), id);
    EXPECT_EQ(missile_of(id)->agility, 20);
    EXPECT_EQ(send_message0(id, getsym("is_missile")), 1);
    char name[33] = {};
    send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name));
    EXPECT_STREQ(name, "missile");
    // Missiles can be shot down.
    EXPECT_EQ(send_message2(id, getsym("hit"), 0, 1), id);
    EXPECT_FALSE(alive(id));
    // The kill is still pending after the hit; the missile list is counted once the flush has
    // dealt with it.
    flush_world_lists();
    EXPECT_EQ(list_count(missile_list()), 0);
}

TEST_F(Missile, SmokesFirstAfterHalfASecond)
{
    const int32_t id = missile_at(target_at(0, 0, 900000));
    // With frames of 100 milliseconds the fifth update completes the half second. The first puff
    // must appear then and not in the four updates before.
    kit_set_clock(100, 10, 0);
    for (int i = 0; i < 4; ++i)
        update(id);
    EXPECT_EQ(count_of("Anim_Billboard"), 0);
    update(id);
    EXPECT_EQ(count_of("Anim_Billboard"), 1);
    update(id);
    EXPECT_EQ(count_of("Anim_Billboard"), 2);
}
}  // namespace
