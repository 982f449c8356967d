// Ships: leaving through a jump gate and the crash of AI ships on the ground of a moon.
#include <gtest/gtest.h>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "simclass/base/active.h"
#include "simclass/ships/ship.h"
#include "ships_fixture.h"

namespace {
constexpr int32_t SHIP_GROUND = 5000;
// The same height at every place, so the expected rest height does not depend on where the ship
// is: 5000 plus make_stepper's radius of 2048 is 7048.
int32_t ground_everywhere(const world_instance*) { return SHIP_GROUND; }

class ShipTest : public ShipsTest {};

TEST_F(ShipTest, GateOutStartsLeavingOnceAndFreesTheModesBlock)
{
    const int32_t ship = make_stepper();
    // The mode's argument is a pointer to an allocated position here. Gating out must leave 0 in
    // its place, as the new mode has no use for the block.
    active_set_mode(unit(ship), MODE_CRUI, reinterpret_cast<intptr_t>(active_new_position(1, 2, 3)));
    EXPECT_EQ(send_message0(ship, getsym("gate_out")), ship);
    EXPECT_EQ(unit(ship)->gate_timer, SHIP_GATE_TIME);
    EXPECT_EQ(unit(ship)->ai_mode, MODE_GATE);
    EXPECT_EQ(unit(ship)->mode_arg, 0);
    ASSERT_EQ(objects_of("gate").size(), 1u);

    // A second request while leaving does nothing.
    unit(ship)->gate_timer = 1234;
    EXPECT_EQ(send_message0(ship, getsym("gate_out")), ship);
    // 1234 differs from SHIP_GATE_TIME, so a restarted countdown would show.
    EXPECT_EQ(unit(ship)->gate_timer, 1234);
    EXPECT_EQ(objects_of("gate").size(), 1u);
}

TEST_F(ShipTest, AnAiShipLeavingTheBattleAreaGatesOutThroughItsUpdate)
{
    // One unit past the limit on x is enough to make the ship leave.
    const int32_t ship = make_stepper(1000, {BATTLE_AREA_LIMIT + 1, 0, 0});
    step(ship, 20);
    // The mode's handler counts the first frame down at once.
    EXPECT_EQ(unit(ship)->ai_mode, MODE_GATE);
    EXPECT_EQ(unit(ship)->gate_timer, SHIP_GATE_TIME - 20);
}

TEST_F(ShipTest, AnAiShipTouchingTheGroundCrashesWithoutAKillForThePlayer)
{
    player_ship_id = make_watcher();
    ship_ground_for_tests(ground_everywhere);
    surface_mission = 1;
    // The centre starts at y = 100, far below the ground at 5000, so one step must find the
    // contact.
    const int32_t ship = make_stepper(1000, {0, 100, 0});
    unit(ship)->speed = 50;
    step(ship);
    EXPECT_LE(unit(ship)->strength, 0);
    EXPECT_EQ(unit(ship)->position.y, SHIP_GROUND + unit(ship)->radius);
    // The log holds one child_dies line, and its receiver is gamecon_id, not the watcher that
    // make_stepper gave the ship as parent.
    EXPECT_EQ(lines("child_dies"),
              std::vector<std::string>{"child_dies " + std::to_string(gamecon_id) + " " + std::to_string(ship)});
    EXPECT_TRUE(lines("player_kill").empty());
}

TEST_F(ShipTest, NoCrashInSpaceOrForThePlayersShip)
{
    ship_ground_for_tests(ground_everywhere);
    // At y = 0 the ship is below the test ground, but without surface_mission that height must not
    // count.
    const int32_t in_space = make_stepper();
    step(in_space);
    EXPECT_EQ(unit(in_space)->strength, 1000);

    surface_mission = 1;
    const int32_t players = make_stepper();
    player_ship_id = players;
    step(players);
    EXPECT_EQ(unit(players)->strength, 1000);
    EXPECT_TRUE(lines("child_dies").empty());
}
}  // namespace
