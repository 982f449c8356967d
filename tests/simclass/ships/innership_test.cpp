// AI-flown ships: damage, heavy hits, the kill credit, the explosion and the wreck pieces.
#include <gtest/gtest.h>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "sim/frame/simglobals.h"
#include "simclass/munitions/bang.h"
#include "simclass/ships/innership.h"
#include "ships_fixture.h"

namespace {
// Drives the "hit" handler of AI ships through steppers and reads the outcome from the instance
// and the watchers' log. In these tests the handler returns 0 for a ship that lives on or was
// already dead, 1 for a hit that destroys it, and the ship's own id for its own hit.
class InnershipTest : public ShipsTest {
protected:
    int32_t hit(int32_t ship, int32_t attacker, int64_t damage)
    {
        return send_message2(ship, getsym("hit"), attacker, static_cast<intptr_t>(damage));
    }
};

TEST_F(InnershipTest, HeavyHitThreshold)
{
    // The limit is (value + 2) / 5 in whole numbers: 1000 gives 1002 / 5 = 200, so 201 is heavy
    // and 200 is not. With a value of 0 the limit is 0 and 1 point is enough.
    struct Case {
        int32_t value;
        int64_t damage;
        bool heavy;
    };
    const Case cases[] = {
        {98, 20, false},  // (98 + 2) / 5 = 20 is not more
        {98, 21, true},       {1000, 200, false},
        {1000, 201, true},    {1000, 65536 + 201, true},  // compared as an unsigned 16-bit value
        {1000, 65536, false}, {0, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(innership_heavy_hit(c.value, c.damage), c.heavy) << c.value << " " << c.damage;
    // A cut keeps eight tenths, rounded: (100 * 8 + 5) / 10 = 80.
    EXPECT_EQ(innership_cut(100), 80);
    EXPECT_EQ(innership_cut(7), 6);  // (56 + 5) / 10
}

TEST_F(InnershipTest, EachHeavyHitCutsSpeedAndAgility)
{
    const int32_t ship = make_stepper(1000);
    EXPECT_EQ(hit(ship, 0, 201), 0);
    EXPECT_EQ(unit(ship)->strength, 799);
    EXPECT_EQ(unit(ship)->max_speed, 80);
    EXPECT_EQ(unit(ship)->agility, 40);
    EXPECT_EQ(hit(ship, 0, 201), 0);
    EXPECT_EQ(unit(ship)->max_speed, 64);
    EXPECT_EQ(unit(ship)->agility, 32);
    // A light hit only takes strength.
    EXPECT_EQ(hit(ship, 0, 200), 0);
    // 1000 - 201 - 201 - 200 = 398. The limit comes from value, which stays 1000: taken from the
    // 598 points of strength left before this hit it would be 120, and 200 would count as heavy.
    EXPECT_EQ(unit(ship)->strength, 398);
    EXPECT_EQ(unit(ship)->max_speed, 64);
}

TEST_F(InnershipTest, ItsOwnHitAndHitsAfterDeathChangeNothing)
{
    const int32_t ship = make_stepper(1000);
    EXPECT_EQ(hit(ship, ship, 500), ship);
    EXPECT_EQ(unit(ship)->strength, 1000);
    // A strength of 0 marks a ship that is already destroyed. A further hit must not report it
    // again, so no child_dies may appear.
    unit(ship)->strength = 0;
    EXPECT_EQ(hit(ship, 0, 500), 0);
    EXPECT_EQ(unit(ship)->strength, 0);
    EXPECT_TRUE(lines("child_dies").empty());
}

TEST_F(InnershipTest, KillCreditGoesToThePlayerOnlyForThePlayersShots)
{
    player_ship_id = make_watcher();
    const int32_t other = make_watcher();
    struct Case {
        const char* name;
        int32_t attacker;
        bool credit;
    };
    const Case cases[] = {
        {"player's bullet", make_bullet(player_ship_id), true},
        {"another's bullet", make_bullet(other), false},
        {"no hitter", 0, false},
        {"a live non-munition", other, false},
    };
    for (const Case& c : cases) {
        // The watchers share one log, so it is emptied before each case; otherwise the counts
        // below would add up over the cases.
        log().clear();
        const int32_t ship = make_stepper(100);
        // Strength exactly 0 destroys.
        EXPECT_EQ(hit(ship, c.attacker, 100), 1) << c.name;
        EXPECT_EQ(lines("player_kill").size(), c.credit ? 1u : 0u) << c.name;
        EXPECT_EQ(lines("child_dies").size(), 1u) << c.name;
        EXPECT_TRUE(base_of(ship)->flags & BASE_KILL_PENDING) << c.name;
    }
}

TEST_F(InnershipTest, TheFlashIsDrawnInFrontOfTheShipOnTheViewersLine)
{
    // The flash lies at 15/16 of the way from the viewer to the ship. In y the offset is -1601 -
    // 160 = -1761, and -1761 * 15 / 16 is -1650 in whole numbers, which puts the flash at 160 -
    // 1650 = -1490.
    viewer_id = make_watcher({0, 160, 0});
    const int32_t ship = make_stepper(10, {1600, -1601, 16000});
    EXPECT_EQ(hit(ship, 0, 50), 1);
    const std::vector<int32_t> flashes = objects_of("Bang");
    ASSERT_EQ(flashes.size(), 1u);
    const bang_instance* const flash = bang_of(flashes[0]);
    EXPECT_EQ(flash->position.x, 1500);
    EXPECT_EQ(flash->position.y, 160 + (-1761 * 15) / 16);  // truncated towards 0
    EXPECT_EQ(flash->position.z, 15000);
    EXPECT_EQ(flash->size, INNERSHIP_BANG_SIZE);
    EXPECT_EQ(flash->colour, INNERSHIP_BANG_COLOUR);
}

TEST_F(InnershipTest, WreckPiecesOfTheTeamFlyOffAndATeamWithoutPiecesLeavesNone)
{
    // The file names carry the letters of team 3, "pi", and a piece number from 1 to 3. Team 5
    // gets no files and is not loaded.
    for (int piece = 1; piece <= 3; ++piece)
        copy_shape("mine.fsd", ("owrkpi" + std::to_string(piece) + ".fsd").c_str());
    EXPECT_EQ(wreck_shapes(3), nullptr);
    load_wreck_shapes(3);
    ASSERT_NE(wreck_shapes(3), nullptr);
    load_wreck_shapes(0);
    load_wreck_shapes(8);
    EXPECT_EQ(wreck_shapes(5), nullptr);

    const int32_t pirate = make_stepper(10);
    unit(pirate)->team = 3;
    send_message0(pirate, getsym("death"));
    EXPECT_EQ(objects_of("wreckage").size(), 3u);

    const int32_t captured = make_stepper(10);
    unit(captured)->team = 5;
    send_message0(captured, getsym("death"));
    // Still the three pieces of the first ship: the second death adds none, yet it is reported
    // like the first.
    EXPECT_EQ(objects_of("wreckage").size(), 3u);
    EXPECT_EQ(lines("child_dies").size(), 2u);
}

TEST_F(InnershipTest, TeamLettersAndSpeeds)
{
    EXPECT_STREQ(team_letters(0), "  ");
    EXPECT_STREQ(team_letters(3), "pi");
    EXPECT_STREQ(team_letters(7), "ma");
    EXPECT_STREQ(team_letters(9), "  ");
    const int32_t ship = make_stepper();
    EXPECT_EQ(send_message0(ship, getsym("get_max_speed")), 100);
    send_message1(ship, getsym("set_speed"), 70000);
    // The speed is kept in 16 bits, so 70000 arrives as 70000 - 65536 = 4464.
    EXPECT_EQ(unit(ship)->desired_speed, static_cast<int16_t>(70000));
}
}  // namespace
