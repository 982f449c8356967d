// Tests of the fire functions: launch values by the crew's skill (and their floors), the owner and
// the added speed of shots from hardpoints, the scatter gun's spread, the failures that launch
// nothing, and the harpoon's capture.
#include "simclass/munitions/munitions.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "engine/objects/objtable.h"
#include "game/scripted_random.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "munitions/munitions_fixture.h"
#include "graphics/shape/shape.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/simglobals.h"
#include "simclass/munitions/missile.h"

namespace {
constexpr int32_t WEAPON = 7;
constexpr int32_t TURN_RATE_VALUE = 10 - 1;

// Gives the tests one weapon with round values (strength 200, speed 300, life 2000, turn rate 20),
// so that what skill or a carrier adds can be read straight from the result. The officer table is
// saved and put back, because the skill test writes to it.
class Munitions : public MunitionsTest {
protected:
    void SetUp() override
    {
        MunitionsTest::SetUp();
        std::memcpy(saved_wso, wso_table, sizeof saved_wso);
        set_weapon(WEAPON, 200, 300, 2000);
        // Index 9 is not among the values set_weapon writes, so the turn rate is set by hand.
        weapon_table[WEAPON].value[TURN_RATE_VALUE] = 20;
    }
    void TearDown() override
    {
        std::memcpy(wso_table, saved_wso, sizeof saved_wso);
        MunitionsTest::TearDown();
    }

    wso_record saved_wso[WSO_COUNT]{};
};

// Skill 5 leaves the weapon's values as they are. At skill 0 speed loses 50, life 100, strength
// 100 and agility 5, and skill 10 adds the same amounts, which comes to 10, 20, 20 and 1 for each
// step away from 5. A firer who is neither player nor wingman gets the plain values whatever the
// officers' skill.
TEST_F(Munitions, TheCrewsSkillMovesTheLaunchValuesOfThePlayerAndTheWingmanOnly)
{
    const int32_t player = make_target();
    const int32_t wingman = make_target();
    const int32_t other = make_target();
    player_ship_id = player;
    wingman_id = wingman;
    // The campaign state holds row numbers of the officer table: the player's officer is row 1 and
    // the wingman's is row 2.
    campaign_write_i16(CS_WSO_INDEX, 1);
    campaign_write_i16(CS_WINGMAN_INDEX, 2);
    struct Case {
        int32_t firer;
        uint32_t skill;
        LaunchValues expected;
    };
    const Case cases[] = {
        {player, 5, {300, 2000, 200, 20}},  {player, 0, {250, 1900, 100, 15}}, {player, 10, {350, 2100, 300, 25}},
        {wingman, 0, {250, 1900, 100, 15}}, {other, 0, {300, 2000, 200, 20}},  {other, 10, {300, 2000, 200, 20}},
    };
    for (const Case& c : cases) {
        wso_table[1].attribute[2] = c.skill;
        wso_table[2].attribute[2] = c.skill;
        const LaunchValues v = launch_values(WEAPON, crew_skill(c.firer));
        EXPECT_EQ(v.speed, c.expected.speed) << c.firer << " " << c.skill;
        EXPECT_EQ(v.life, c.expected.life) << c.firer << " " << c.skill;
        EXPECT_EQ(v.strength, c.expected.strength) << c.firer << " " << c.skill;
        EXPECT_EQ(v.agility, c.expected.agility) << c.firer << " " << c.skill;
    }
}

TEST_F(Munitions, WeakWeaponsNeverHealFlyBackwardsOrDieBeforeTheyFly)
{
    // Skill 0 takes more than this weapon has: strength 40 - 100, speed 20 - 50, life 50 - 100 and
    // agility 2 - 5 all fall below zero. Life stops at 1 and the others at 0.
    set_weapon(WEAPON, 40, 20, 50);
    weapon_table[WEAPON].value[TURN_RATE_VALUE] = 2;
    const LaunchValues v = launch_values(WEAPON, 0);
    EXPECT_EQ(v.strength, 0);
    EXPECT_EQ(v.speed, 0);
    EXPECT_EQ(v.life, 1);
    EXPECT_EQ(v.agility, 0);
}

TEST_F(Munitions, AHardpointsShotBelongsToItsCarrierAndTakesTheRightSpeed)
{
    const int32_t carrier = make_target(0, 0, 0);
    // The carrier and the mount get different speeds so that the sum tells whose was added: 300 +
    // 11 = 311 for the rocket and 300 + 7 = 307 for the bullet.
    mobile_of(carrier)->speed = 7;
    const int32_t mount = make_mount(carrier);
    mobile_of(mount)->speed = 11;
    // A rocket adds the hardpoint's own speed, a bullet its owner's.
    const int32_t rocket = fire_rocket(mount, WEAPON, 0);
    ASSERT_NE(rocket, 0);
    EXPECT_EQ(projectile_owner(rocket), carrier);
    EXPECT_EQ(mobile_of(rocket)->speed, 311);
    const int32_t bullet = fire_bullet(mount, WEAPON, 0);
    ASSERT_NE(bullet, 0);
    EXPECT_EQ(projectile_owner(bullet), carrier);
    EXPECT_EQ(mobile_of(bullet)->speed, 307);
    EXPECT_EQ(mobile_of(bullet)->velocity.z, 307);
    // A ship that fires for itself owns its shots.
    EXPECT_EQ(projectile_owner(fire_bullet_spread(carrier, WEAPON, 0)), carrier);
}

// A draw from 0 to 4 becomes (draw - 2) * 182 angle units, where 182 is about one degree. The
// first draw gives the first angle and the second draw the second, so 0 and 4 give -364 and 364,
// and a draw of 2 leaves its angle at zero. The third angle stays zero.
TEST_F(Munitions, TheScatterGunTurnsEachShotByUpToTwoDegreesInStepsOfOne)
{
    const int32_t carrier = make_target();
    const int32_t mount = make_mount(carrier);
    struct Case {
        int first, second;
        int32_t angles[3];
    };
    const Case cases[] = {{0, 4, {-364, 364, 0}}, {2, 1, {0, -182, 0}}, {3, 0, {182, -364, 0}}};
    for (const Case& c : cases) {
        int32_t id = 0;
        {
            ScriptedRandom random({ScriptedRandom::in_range(0, 4, c.first), ScriptedRandom::in_range(0, 4, c.second)});
            id = fire_bullet_spread(mount, WEAPON, 0);
        }
        ASSERT_NE(id, 0);
        EXPECT_EQ(projectile_owner(id), carrier);
        // The mount has not been turned, so the expected orientation is the identity turned by the
        // case's angles. It is built with the engine's own rotation and can be compared byte for
        // byte.
        Matrix expected = identity_matrix;
        matrix_rotate_angles(&expected, c.angles);
        EXPECT_EQ(std::memcmp(world_of(id)->orientation.m, expected.m, sizeof expected.m), 0)
            << c.first << " " << c.second;
    }
}

TEST_F(Munitions, NothingIsLaunchedOrLeftBehindWithoutAFirerOrForTheRotaryKind)
{
    // An unchanged highest id shows that the failed launches left no object behind. It is compared
    // before the last line makes a target of its own.
    const int32_t highest = highest_object_id();
    for (auto fire : {fire_bullet, fire_bullet_spread, fire_rocket, fire_missile, fire_harpoon})
        EXPECT_EQ(fire(highest + 50, WEAPON, 0), 0);
    EXPECT_EQ(highest_object_id(), highest);
    EXPECT_EQ(fire_nothing(make_target(), WEAPON, 0), 0);
}

TEST_F(Munitions, AWeaponWithoutAShapeLaunchesNoRocketAndNoBullet)
{
    const int32_t ship = make_target();
    // Only the shape is removed. The weapon's other values stay valid, so the failures below come
    // from the missing shape alone.
    weapon_fx[WEAPON].projectile_shape = nullptr;
    EXPECT_EQ(fire_rocket(ship, WEAPON, 0), 0);
    EXPECT_EQ(fire_bullet(ship, WEAPON, 0), 0);
    EXPECT_EQ(count_of("rocket") + count_of("bullet"), 0);
    // The harpoon does not ask for a shape.
    EXPECT_NE(fire_harpoon(ship, WEAPON, 0), 0);
}

TEST_F(Munitions, TheTeamLasersAreDrawnInTheOwnersColour)
{
    const int32_t ship = make_target();
    answers(ship).team = 6;
    // This row name makes the laser's shape depend on the team that the owner answers. The row
    // still holds "shot.fsd" as its projectile shape, yet team 6 must get "laser_c.fsd".
    std::snprintf(weapon_fx[WEAPON].name, sizeof weapon_fx[WEAPON].name, "National");
    const int32_t id = fire_bullet(ship, WEAPON, 0);
    ASSERT_NE(id, 0);
    EXPECT_NE(std::strstr(world_of(id)->shape->name, "laser_c.fsd"), nullptr) << world_of(id)->shape->name;
}

TEST_F(Munitions, RocketsAndBulletsGiveTheirIdsBackAtOnce)
{
    const int32_t ship = make_target();
    const int32_t id = fire_bullet(ship, WEAPON, 0);
    send_message0(id, getsym("kill"));
    // The kill only marks the bullet; the flush frees its id, which the rocket then has to
    // receive.
    flush_world_lists();
    EXPECT_EQ(fire_rocket(ship, WEAPON, 0), id);
}

TEST_F(Munitions, ARocketLeavesAPuffOfSmokeAtOnceAndEvery100Milliseconds)
{
    const int32_t id = fire_rocket(make_target(), WEAPON, 0);
    kit_set_clock(50, 5, 0);
    // At 50 milliseconds a frame the puffs come in the first, third and fifth update. Only the
    // rocket is updated, so the older puffs stay and the count grows.
    const int32_t expected[] = {1, 1, 2, 2, 3};
    for (const int32_t puffs : expected) {
        update(id);
        EXPECT_EQ(count_of("Anim_Billboard"), puffs);
    }
}

// Adds a ship at the origin that is not on the collider list. A harpoon flies 100 * 10 = 1000
// units a frame, so a target placed at 500 is struck in the first update.
class Harpoon : public Munitions {
protected:
    int32_t harpoon(int32_t weapon)
    {
        // Resets the weapon's effects row at each launch, so a flash size has to be set after the
        // harpoon is made.
        set_weapon(weapon, 0, 100, 5000);
        const int32_t id = fire_harpoon(ship, weapon, 0);
        EXPECT_NE(id, 0);
        return id;
    }
    void SetUp() override
    {
        Munitions::SetUp();
        ship = make_target(0, 0, -100000);
        // Takes the ship off the collider list before it is moved to the point where the harpoons
        // start.
        list_clear(collider_list);
        world_set_position(base_of(ship), {0, 0, 0});
    }
    int32_t ship = 0;
};

TEST_F(Harpoon, Weapon10RollsAndWeapon11TumblesAt32AngleUnitsAMillisecond)
{
    for (const int32_t weapon : {10, 11}) {
        const int32_t id = harpoon(weapon);
        update(id);
        Matrix expected = identity_matrix;
        // One frame of 10 milliseconds at 32 units each gives 320, about the first axis for weapon
        // 11 and about the third for weapon 10.
        const int32_t angles[3] = {weapon == 11 ? 320 : 0, 0, weapon == 10 ? 320 : 0};
        matrix_rotate_angles(&expected, angles);
        EXPECT_EQ(std::memcmp(world_of(id)->orientation.m, expected.m, sizeof expected.m), 0) << weapon;
    }
}

TEST_F(Harpoon, ACaptureIsReportedToThePlayersShipOnlyWhenTheStruckObjectAccepts)
{
    const int32_t player = make_target(0, 0, -200000);
    player_ship_id = player;
    list_clear(collider_list);
    // The order matters, because the log runs on through both rounds: the player's ship has no
    // capture entry after the refusal and one after the acceptance, which is why the count equals
    // the answer.
    for (const int32_t accepts : {0, 1}) {
        const int32_t id = harpoon(10);
        world_set_position(base_of(ship), {0, 0, 0});
        const int32_t alien = make_target(0, 0, 500);
        answers(alien).capture = accepts;
        update(id);
        EXPECT_FALSE(alive(id));
        // The struck object is asked in both rounds, with the weapon's number 10 as the argument.
        // Each round makes a new alien, so its entry is the only one under that id.
        EXPECT_EQ(sent("capture " + std::to_string(alien)),
                  std::vector<std::string>{"capture " + std::to_string(alien) + " 10"});
        EXPECT_EQ(sent("capture " + std::to_string(player)).size(), static_cast<size_t>(accepts));
        // Removes this round's alien from the path of the next harpoon.
        list_clear(collider_list);
    }
    // A harpoon deals no damage, and the weapon has no impact flash.
    EXPECT_TRUE(sent("hit").empty());
    EXPECT_EQ(count_of("Bang"), 0);
}

TEST_F(Harpoon, FlashesWhereItStrikesWhenTheWeaponHasAnImpactFlash)
{
    const int32_t id = harpoon(11);
    weapon_fx[11].flash_size = 3;
    make_target(0, 0, 500);
    update(id);
    EXPECT_EQ(count_of("Bang"), 1);
}
}  // namespace
