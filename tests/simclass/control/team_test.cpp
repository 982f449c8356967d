/*
 * Checks how a team controller answers its children: which orders a wave or hunter formation gets,
 * which list it is filed in, and when the team itself ends. The tests set up an own team, usually
 * facing an enemy team, drive it with messages sent by name, and read the answer from the child's
 * orders or the team's record. Waves must have a current position before they ask, since
 * withdrawal points build on it. Where a test checks that an object is gone, flush() has to run
 * before the check.
 */
#include "simclass/control/team.h"

#include <gtest/gtest.h>

#include "chain_fixture.h"
#include "test_support.h"

namespace {
// A withdrawing team's core waves make for z 13,312,000: 1,000 m (1,024,000 units) beyond the battle
// area's edge at 12,288,000, so that every member crosses the edge before it counts itself arrived.
constexpr int32_t team_withdraw_z = 13312000;
class Team : public ChainTest {
protected:
    // A wave of a type under a team at a point, holding one protected formation with one member there.
    int32_t wave_at(int32_t team, uint16_t type, int32_t x, int32_t y, int32_t z)
    {
        // The formation has to exist before "position_update", which moves the wave to the centre
        // of its formations. With one member the centre is the given point, so the wave itself
        // stands at x, y, z when it asks for orders.
        const int32_t wave = new_wave(team, type, 1);
        group(wave, FORMATION_CONVOY, x, y, z);
        send(wave, "position_update");
        return wave;
    }
};

TEST_F(Team, CreateTeamKeepsTeamAndOrdersAndStopsWithoutOrders)
{
    const int32_t team = create_team(3, ORDER_ATTACK);
    ASSERT_NE(team, 0);
    EXPECT_EQ(send(team, "get_team"), 3);
    EXPECT_EQ(orders_of(team), std::make_pair(ORDER_ATTACK, intptr_t{0}));
    EXPECT_EQ(send(team, "get_parent"), 0);
    // Orders of 0 stop the program with this message, so a caller must choose the orders before it
    // makes the team.
    EXPECT_EQ(expect_exit([] { create_team(3, 0); }),
              "sim\\team\\create_team - Can't create a team controller without giving it orders");
}

TEST_F(Team, CoreWaveOrdersFollowTheTeamOrders)
{
    // The three cases without an enemy core wave show that attack and both capture orders need a
    // target. The core wave then keeps code 0, while defend, withdraw and the plain code 2 give an
    // order that names no enemy.
    const struct {
        int32_t team_orders;
        bool enemy_core;
        int32_t code;  // -1: the wave's point; 0: nothing given
        bool against_enemy_wave;
    } cases[] = {
        {ORDER_DEFEND, true, ORDER_HOLD, false}, {ORDER_WITHDRAW, true, -1, false},
        {ORDER_CAPTURE, true, ORDER_CAPT, true}, {ORDER_CAPTURE_2, true, ORDER_CAPT, true},
        {ORDER_ATTACK, true, ORDER_ENG, true},   {2, true, ORDER_HOLD, false},
        {ORDER_CAPTURE, false, 0, false},        {ORDER_CAPTURE_2, false, 0, false},
        {ORDER_ATTACK, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "team orders " << c.team_orders << " enemy core " << c.enemy_core);
        make_teams(c.team_orders);
        // Withdrawal keeps the wave's own x and y and replaces only z: a wave at 40960, -8192,
        // 4096 is sent to 40960, -8192, 13312000.
        const int32_t core = wave_at(own_team, WAVE_CORE, 40960, -8192, 4096);
        const int32_t enemy_wave = c.enemy_core ? wave_at(enemy_team, WAVE_CORE, 0, 0, 900000) : 0;
        send(own_team, "request_orders", core);
        const auto [code, argument] = orders_of(core);
        // A withdrawing wave is checked by the point it is sent to; the other cases compare the
        // order code and the target id.
        if (c.code == -1) {
            EXPECT_EQ(move_point(core), (std::vector<int32_t>{40960, -8192, team_withdraw_z}));
        } else {
            EXPECT_EQ(code, c.code);
            EXPECT_EQ(argument, c.against_enemy_wave ? enemy_wave : 0);
        }
        // The next pass makes new teams, so the waves of this case must go first.
        clear_world();
    }
}

TEST_F(Team, CombatWaveEngagesEnemyCombatWavesBeforeNearerCoreWaves)
{
    make_teams(ORDER_DEFEND);
    const int32_t combat = wave_at(own_team, WAVE_COMBAT, 0, 0, 0);
    const int32_t enemy_core = wave_at(enemy_team, WAVE_CORE, 0, 0, 1000);
    // The enemy combat wave is 9,000,000 units away and the core wave only 1,000, so choosing the
    // former shows that the wave's type outranks distance.
    const int32_t enemy_combat = wave_at(enemy_team, WAVE_COMBAT, 0, 0, 9000000);
    send(own_team, "request_orders", combat);
    EXPECT_EQ(orders_of(combat), std::make_pair(ORDER_ENG, intptr_t{enemy_combat}));
    send(enemy_combat, "kill");
    // The enemy team has to be told of the death to drop the wave from its list, which leaves the
    // core wave as the only target.
    send(enemy_team, "child_dies", enemy_combat);
    // Clears the old order, so the code and target read next come from the second request.
    send(combat, "new_orders", 0, 0);
    send(own_team, "request_orders", combat);
    EXPECT_EQ(orders_of(combat), std::make_pair(ORDER_ENG, intptr_t{enemy_core}));
}

TEST_F(Team, CombatWaveTakesHuntersLastAndNothingWhenTheOtherSideIsEmpty)
{
    make_teams(ORDER_DEFEND);
    const int32_t combat = wave_at(own_team, WAVE_COMBAT, 0, 0, 0);
    send(own_team, "request_orders", combat);
    EXPECT_EQ(orders_of(combat).first, 0);
    // Hangs directly under the enemy team with no wave between, so it becomes a target only
    // through the team's own list of hunters.
    const int32_t hunter = group(enemy_team, FORMATION_HUNTER, 0, 0, 5000);
    send(own_team, "request_orders", combat);
    EXPECT_EQ(orders_of(combat), std::make_pair(ORDER_ENG, intptr_t{hunter}));
}

TEST_F(Team, HunterFormationsHuntAndOtherFormationsAreFatal)
{
    make_teams(ORDER_DEFEND);
    const int32_t hunter = group(own_team, FORMATION_HUNTER);
    send(own_team, "request_orders", hunter);
    EXPECT_EQ(orders_of(hunter), std::make_pair(ORDER_HUNT, intptr_t{0}));
    EXPECT_EQ(send(hunter, "get_type"), FORMATION_HUNTER) << "a hunter stays one";
    EXPECT_EQ(expect_exit([this] { new_formation(own_team, FORMATION_COMBAT); }),
              "team_new_child - can't add normal formation to a team");
    const int32_t wave = wave_at(own_team, WAVE_CORE, 0, 0, 0);
    // A combat formation may be made under a wave, so this one gets past the check on new
    // children. Passing it straight to the team's request handler then reaches the second fatal
    // check.
    const int32_t combat = group(wave, FORMATION_COMBAT);
    EXPECT_EQ(expect_exit([this, combat] { team_request_orders(own_team, combat); }),
              "team_request_orders - invalid formation attached");
}

TEST_F(Team, RequestsAreIgnoredWithoutALiveEnemyOrChild)
{
    // Made on its own instead of through make_teams, so the team starts with no enemy registered.
    own_team = create_team(1, ORDER_DEFEND);
    const int32_t core = wave_at(own_team, WAVE_CORE, 0, 0, 0);
    send(own_team, "request_orders", core);
    EXPECT_EQ(orders_of(core).first, 0) << "no enemy registered";
    send(own_team, "register_enemy", 4321);
    EXPECT_EQ(send(own_team, "get_enemy"), 0) << "a dead id is not remembered";
    enemy_team = create_team(2, ORDER_ATTACK);
    send(own_team, "register_enemy", enemy_team);
    send(enemy_team, "kill");
    flush();
    send(own_team, "request_orders", core);
    EXPECT_EQ(orders_of(core).first, 0) << "the enemy is gone";
}

TEST_F(Team, FilesWavesAndHuntersAndEndsOnlyWhenAllAreGone)
{
    make_teams(ORDER_DEFEND);
    const int32_t core = wave_at(own_team, WAVE_CORE, 0, 0, 0);
    const int32_t combat = wave_at(own_team, WAVE_COMBAT, 0, 0, 0);
    // Type 5 goes into neither wave list. The team is not told of its death either, yet it ends
    // below, so an unfiled wave does not keep a team alive.
    const int32_t odd = new_wave(own_team, 5, 1);
    const int32_t hunter = group(own_team, FORMATION_HUNTER);
    // Read only while the team lives; after the updates the record is looked up again, because the
    // team may be gone by then.
    const team_instance* const t = team_record(own_team);
    EXPECT_EQ(ids(t->core_waves), std::vector<int32_t>{core});
    EXPECT_EQ(ids(t->combat_waves), std::vector<int32_t>{combat});
    EXPECT_EQ(ids(t->hunters), std::vector<int32_t>{hunter});
    EXPECT_NE(odd, 0) << "a wave of another type is made but filed nowhere";
    for (const int32_t child : {core, combat})
        send(own_team, "child_dies", child);
    send(own_team, "update");
    flush();
    EXPECT_NE(team_record(own_team), nullptr) << "one hunter keeps the team alive";
    send(own_team, "child_dies", hunter);
    send(own_team, "update");
    flush();
    EXPECT_EQ(team_record(own_team), nullptr);
}

TEST_F(Team, PlaceIsTheCentreOfItsWaves)
{
    make_teams(ORDER_DEFEND);
    wave_at(own_team, WAVE_CORE, 4096 * 10, 0, 4096 * 2);
    wave_at(own_team, WAVE_COMBAT, 4096 * 20, 0, 4096 * 4);
    // Makes the frame count plus the id a multiple of 16, the frame on which "update" recomputes
    // the centre. For an id of 37 the remainder is 5, the count 11 and the sum 48.
    kit_set_frame_count(16 - static_cast<uint32_t>(own_team) % 16);
    send(own_team, "update");
    // The mean of the two waves: (10 + 20) / 2 = 15 for x and (2 + 4) / 2 = 3 for z, in steps of
    // 4096.
    EXPECT_EQ(base_of(own_team)->position.x, 4096 * 15);
    EXPECT_EQ(base_of(own_team)->position.z, 4096 * 3);
}
}  // namespace
