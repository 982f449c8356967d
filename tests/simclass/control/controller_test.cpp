/*
 * Tests what the chain of team, wave, formation and unit shares: its selectors, the ownership of
 * move points, the centre of a group, and the flow of orders. A request enters at a formation and
 * leaves orders on the wave, the formation and the asking unit. Most tests build the chain from
 * the top down, since each new link is given its parent's id.
 */
#include "simclass/control/controller.h"

#include <gtest/gtest.h>

#include "chain_fixture.h"
#include "sim/frame/simclasslink.h"
#include "sim/mission/placelink.h"
#include "simclass/base/classtable.h"

namespace {
// A withdrawing team's core waves make for z 13,312,000: 1,000 m (1,024,000 units) beyond the battle
// area's edge at 12,288,000, so that every member crosses the edge before it counts itself arrived.
constexpr int32_t withdraw_z = 13312000;
class Controller : public ChainTest {};

TEST_F(Controller, TheClassTableDeclaresTheChainAndPlacementMakesIt)
{
    simclass_link_install();
    for (int i = 0; i < SIM_CLASS_COUNT; ++i)
        sim_class_link.declare[i]();
    EXPECT_EQ(find_class("controller")->instance_size, sizeof(controller_instance));
    EXPECT_EQ(find_class("team")->instance_size, sizeof(team_instance));
    EXPECT_EQ(find_class("wave")->instance_size, sizeof(wave_instance));
    EXPECT_EQ(find_class("formation")->instance_size, sizeof(formation_instance));
    // Only the team is given the number 5; the formation answers it two levels down, so it must
    // have passed through the wave.
    const int32_t team = place_create_team(5, ORDER_DEFEND);
    const int32_t wave = place_new_wave(team, WAVE_CORE, 1);
    const int32_t formation = place_new_formation(wave, FORMATION_CONVOY);
    EXPECT_NE(team_record(team), nullptr);
    EXPECT_EQ(ids(team_record(team)->core_waves), std::vector<int32_t>{wave});
    EXPECT_EQ(ids(wave_protected_formations(wave)), std::vector<int32_t>{formation});
    EXPECT_EQ(send(formation, "get_team"), 5);
}

TEST_F(Controller, SelectorsAnswerTheFieldsAndNothingForOtherObjects)
{
    make_teams(ORDER_WITHDRAW);
    const int32_t wave = new_wave(own_team, WAVE_COMBAT, 4);
    world_set_position(base_of(wave), {7, -8, 9});
    controller_record(wave)->group_value = 12;
    EXPECT_EQ(send(wave, "get_type"), WAVE_COMBAT);
    EXPECT_EQ(send(wave, "get_team"), 1);
    EXPECT_EQ(send(wave, "get_value"), 12);
    EXPECT_EQ(send(wave, "get_parent"), own_team);
    int32_t at[3] = {};
    EXPECT_EQ(send(wave, "get_position", reinterpret_cast<intptr_t>(at)), wave);
    EXPECT_EQ((std::vector<int32_t>{at[0], at[1], at[2]}), (std::vector<int32_t>{7, -8, 9}));
    EXPECT_EQ(send(wave, "new_orders", ORDER_ENG, enemy_team), wave);
    EXPECT_EQ(orders_of(wave), std::make_pair(ORDER_ENG, intptr_t{enemy_team}));
    // A live unit that is no controller and an id with no object both give null.
    EXPECT_EQ(controller_record(make_unit()), nullptr);
    EXPECT_EQ(controller_record(4321), nullptr);
    EXPECT_EQ(send(4321, "get_team"), 0);
}

TEST_F(Controller, ReplacedAndLeftMovePointsAreFreed)
{
    // The sanitizer build's leak check sees a block that is not freed.
    make_teams(ORDER_WITHDRAW);
    const int32_t wave = new_wave(own_team, WAVE_CORE, 1);
    // The wave owns the block once it is ordered. Sending the same pointer again must not free it,
    // while the order for 4, 5, 6 does, so first must not be used after that.
    const intptr_t first = reinterpret_cast<intptr_t>(active_new_position(1, 2, 3));
    send(wave, "new_orders", ORDER_MOVE, first);
    send(wave, "new_orders", ORDER_MOVE, first);
    EXPECT_EQ(move_point(wave), (std::vector<int32_t>{1, 2, 3})) << "the same block is kept";
    send(wave, "new_orders", ORDER_MOVE, reinterpret_cast<intptr_t>(active_new_position(4, 5, 6)));
    EXPECT_EQ(move_point(wave), (std::vector<int32_t>{4, 5, 6}));
    // The wave still holds the second block here, so deleting it has to free that one too.
    send(wave, "kill");
    flush();
    EXPECT_EQ(controller_record(wave), nullptr);
}

// Coordinates are first rounded down to steps of 4096, so -100 counts as -1 and 4095 as 0. Half
// the member count is added to the sum before the division: 0 for one unit, 1 for two or three.
// The division truncates towards zero, and the result is scaled back by 4096.
TEST_F(Controller, CentreRoundsOnSteps)
{
    const struct {
        std::vector<int32_t> xs;
        int32_t centre;
    } cases[] = {
        {{0}, 0},
        {{4096, 8192}, 8192},          // (1 + 2 + 1) / 2 = 2
        {{-1, -1, -1}, 0},             // (-3 + 1) / 3 truncates to 0
        {{-9000, -100, 4095}, -4096},  // (-3 - 1 + 0 + 1) / 3
        {{-8192, -8192}, -4096},       // (-4 + 1) / 2 truncates to -1
    };
    for (const auto& c : cases) {
        ListNode* const list = list_create();
        lists.push_back(list);
        for (const int32_t x : c.xs)
            list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(make_unit(x, 0, 0))), list);
        const ListNode* const all[] = {list};
        Vector3 centre{};
        ASSERT_EQ(controller_centre(all, 1, &centre), 1);
        EXPECT_EQ(centre.x, c.centre) << testing::PrintToString(c.xs);
    }
    // A null list counts as empty, and with no members the answer is 0.
    const ListNode* const none[] = {nullptr};
    Vector3 centre{};
    EXPECT_EQ(controller_centre(none, 1, &centre), 0);
}

TEST_F(Controller, RequestsRunUpTheChainAndOrdersComeDown)
{
    // A withdrawing team: the unit's point keeps its offsets and lies beyond the edge even for a
    // member 400 m behind its formation's centre.
    make_teams(ORDER_WITHDRAW);
    const int32_t wave = new_wave(own_team, WAVE_CORE, 1);
    const int32_t convoy = new_formation(wave, FORMATION_CONVOY);
    const int32_t front = member(convoy, 40960, 8192, 0);
    const int32_t back = member(convoy, 40960, 8192, -819200);
    // Works out the centres from the members before orders are asked for; the x and y of the move
    // points below depend on them.
    send(wave, "position_update");
    send(convoy, "request_orders", back);
    EXPECT_EQ(move_point(wave), (std::vector<int32_t>{40960, 8192, withdraw_z}));
    EXPECT_EQ(move_point(convoy), (std::vector<int32_t>{40960, 8192, withdraw_z}));
    const std::vector<int32_t> point = move_point(back);
    ASSERT_EQ(point.size(), 3u);
    // The centre is read back because it is rounded to a step. If it lay at the exact midpoint,
    // -409600, the rear unit's point would be 13312000 - 819200 + 409600 = 12902400, still beyond
    // the edge at 12288000.
    const int32_t centre = base_of(convoy)->position.z;
    EXPECT_EQ(point[2], withdraw_z - 819200 - centre);
    EXPECT_GT(point[2], BATTLE_AREA_LIMIT);
    send(convoy, "request_orders", front);
    EXPECT_EQ(move_point(front), (std::vector<int32_t>{40960, 8192, withdraw_z - centre}));
}
}  // namespace
