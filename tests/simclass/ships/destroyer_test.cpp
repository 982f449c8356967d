/*
 * Tests the destroyer from its making to its death. Each test has a command object of some team
 * make a ship through new_destroyer, then calls the destroyer's functions directly, sends it
 * messages or runs its step, and checks the ship's record, the world lists and the log of sent
 * messages. The decision tests share one ship and three targets, near, far and dead, and set its
 * order afresh before each choice. Type tables and shapes come from the capital ships' fixture, so
 * expected strengths and rates are that fixture's constants.
 */
#include "simclass/ships/destroyer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/scripted_random.h"
#include "game/screens/unittypes.h"
#include "game/utils/objdesc.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/missionstart.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/appendage/strobe.h"
#include "simclass/base/active.h"
#include "simclass/munitions/billboard.h"
#include "ships/capital_fixture.h"
#include "test_support.h"
#include "kit/metre.h"

namespace {
// The lists hold object ids in pointer-sized items; this makes the same item from an id, so that
// list_contains can compare them.
void* destroyer_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

class Destroyer : public CapitalTest {
protected:
    // A destroyer of the team at a point in metres, asked for as an astrofortress.
    int32_t make_destroyer(int32_t team, int32_t x = 0, int32_t y = 0, int32_t z = 0,
                           int32_t type = DESTROYER_ASTROFORTRESS)
    {
        // The constructor is given no team, only the commanding object, and the ship takes its
        // team from there. Each call makes a new command and keeps only the latest in the member.
        command = make_command(team);
        return new_destroyer(type, command, x, y, z);
    }

    // The appendages of a class on the unit.
    static std::vector<int32_t> appendages_of(int32_t id, const char* class_name)
    {
        std::vector<int32_t> found;
        const ListNode* const list = destroyer_of(id)->appendages;
        // A ship without a list gives an empty result. Otherwise the walk starts after the header
        // node and ends when it comes back to it.
        for (const ListNode* node = list ? list->next : nullptr; node && node != list; node = node->next) {
            const auto part = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            // Compares the class record itself, so an object of a derived class is not counted.
            if (object_handle_of(part)->klass == find_class(class_name))
                found.push_back(part);
        }
        return found;
    }

    int32_t command = 0;
};

TEST_F(Destroyer, FinalTypeFollowsTheTeamAndTheCampaignTurn)
{
    // Request 0 becomes the variant of teams 5, 6 and 7 (1, 2 and 3), and request 6 likewise
    // becomes 7, 8 and 9; the other teams listed keep the plain type. At turn 20 team 7 gets 4 for
    // request 0, and team 6 gets 10 for request 6. Request 5 stays 5 for team 3 but falls back to
    // 0 for teams 4 and 5, and for team 7 until the late turn gives it 4. Requests 3 and 9 pass
    // through unchanged.
    const struct {
        int32_t requested, team;
        int16_t turn;
        int32_t expected;
    } cases[] = {
        {0, 4, 0, 0},  {0, 5, 0, 1}, {0, 6, 0, 2}, {0, 7, 0, 3},   {0, 7, 20, 4}, {0, 3, 20, 0}, {0, 1, 0, 0},
        {6, 4, 0, 6},  {6, 5, 0, 7}, {6, 6, 0, 8}, {6, 6, 20, 10}, {6, 7, 0, 9},  {6, 3, 0, 6},  {6, 2, 0, 6},
        {5, 7, 20, 4}, {5, 7, 0, 0}, {5, 3, 0, 5}, {5, 5, 0, 0},   {5, 4, 20, 0}, {3, 5, 0, 3},  {9, 1, 0, 9},
    };
    for (const auto& c : cases) {
        set_campaign_turn(c.turn);
        EXPECT_EQ(destroyer_final_type(c.requested, c.team), c.expected)
            << c.requested << " team " << c.team << " turn " << c.turn;
    }
}

TEST_F(Destroyer, ShapeNamesCarryTheTeamLetters)
{
    char name[16];
    // The two x give way to the team's letters and "a.fsd" is added; a letter after them, as in
    // the next stem, is kept.
    ASSERT_TRUE(team_shape_name("astxx", 4, name, sizeof name));
    EXPECT_STREQ(name, "astmea.fsd");
    ASSERT_TRUE(team_shape_name("ishxxq", 3, name, sizeof name));
    EXPECT_STREQ(name, "ishpiqa.fsd");
    EXPECT_FALSE(team_shape_name("astx", 4, name, sizeof name)) << "a stem without room for the letters";
    // "astmea.fsd" needs 11 bytes with its terminator, so 8 must be refused rather than filled
    // with a cut name.
    char small[8];
    EXPECT_FALSE(team_shape_name("astxx", 4, small, sizeof small)) << "a name longer than the buffer";
}

TEST_F(Destroyer, ANewDestroyerTakesItsTypeAndJoinsTheBattle)
{
    const int32_t id = make_destroyer(5, 10, -2, 3000);
    ASSERT_NE(id, 0);
    const destroyer_instance* const ship = destroyer_of(id);
    EXPECT_EQ(ship->type_index, 1) << "team 5's own astrofortress";
    EXPECT_EQ(ship->team, 5);
    EXPECT_EQ(ship->parent, command);
    EXPECT_EQ(ship->position.x, 10 * METRE);
    EXPECT_EQ(ship->position.y, -2 * METRE);
    EXPECT_EQ(ship->position.z, 3000 * METRE);
    EXPECT_EQ(ship->max_speed, SPEED);
    EXPECT_EQ(ship->agility, AGILITY);
    EXPECT_EQ(ship->strength, STRENGTH);
    EXPECT_EQ(ship->value, STRENGTH);
    // One short of the 16 at which a unit without an order decides, so a new ship does not wait
    // several frames for its first decision.
    EXPECT_EQ(ship->rethink, 15u);
    EXPECT_EQ(ship->smoke_countdown, 0);
    EXPECT_EQ(ship->draw_flags, 0u);
    EXPECT_TRUE(list_contains(destroyer_item(id), team_list[5]));
    EXPECT_TRUE(list_contains(destroyer_item(id), collider_list));
    EXPECT_TRUE(list_contains(destroyer_item(id), world_list));
    EXPECT_EQ(sent("new_child"),
              (std::vector<std::string>{"new_child " + std::to_string(command) + " " + std::to_string(id)}));
    char name[CAPITAL_CLASS_NAME_SIZE] = {};
    // The method writes into the caller's buffer and answers the ship's own id. The name comes
    // from row 1, which confirms that the requested type 0 was exchanged.
    EXPECT_EQ(send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name)), id);
    EXPECT_STREQ(name, "Destroyer 1");
    EXPECT_EQ(destroyer_type(1), unit_type(UNIT_DESTROYERS, 1)) << "the type database's table";
}

TEST_F(Destroyer, FittingsFollowTheTypeRecord)
{
    const int32_t id = make_destroyer(4);
    ASSERT_NE(id, 0);
    // The hardpoint and the weapon line are fitted as fixed mounts; the turret line is not.
    const std::vector<int32_t> hardpoints = appendages_of(id, "app_hardpoint");
    // One mount from the HARDPOINT line and one from the WEAPON line. The ship's separate
    // hardpoint list must hold the same number.
    ASSERT_EQ(hardpoints.size(), 2u);
    EXPECT_EQ(list_count(destroyer_of(id)->hardpoints), 2);
    for (const int32_t mount : hardpoints)
        EXPECT_EQ(hardpoint_of(mount)->kind, HARDPOINT_KIND_FIXED);
    // Both components are plain breakable parts, each with half the value.
    const std::vector<int32_t> parts = appendages_of(id, "app_component");
    ASSERT_EQ(parts.size(), 2u);
    for (const int32_t part : parts) {
        EXPECT_EQ(component_of(part)->kind, COMPONENT_SHAPE);
        EXPECT_EQ(component_of(part)->strength, STRENGTH / 2);
    }
    EXPECT_EQ(appendages_of(id, "app_strobe").size(), 1u);
    EXPECT_EQ(app_strobe_of(appendages_of(id, "app_strobe")[0])->on_time, 20);
    EXPECT_EQ(appendages_of(id, "app_sound").size(), 1u) << "the engine loop";
}

// Type 0 has the stem "d00xx", and for team 0 two blanks take the place of the letters, which
// gives the name in the message.
TEST_F(Destroyer, AMissingShapeFileStopsTheProgram)
{
    // Team 0 has no letters: no shape file of that name exists.
    EXPECT_EQ(expect_exit([&] { make_destroyer(0); }), "Shape d00  a.fsd - not in project directory\n");
}

TEST_F(Destroyer, ATypeTheTableLacksMakesNoDestroyer)
{
    // Valid types run from 0 to DESTROYER_TYPE_COUNT - 1, so the count itself and -1 are the
    // nearest values outside on either side.
    EXPECT_EQ(make_destroyer(4, 0, 0, 0, DESTROYER_TYPE_COUNT), 0);
    EXPECT_EQ(make_destroyer(4, 0, 0, 0, -1), 0);
    // Flushed first so that an object already killed but still on the world list is not counted.
    flush_world_lists();
    EXPECT_EQ(count_of("destroyer"), 0) << "no half-made ship is left";
    EXPECT_TRUE(sent("new_child").empty());
}

// ---- The decision.

class DestroyerDecision : public Destroyer {
protected:
    // The ship stands at the origin, so the targets' x is their distance: 10 metres counts as near
    // and 5000 as far. The third unit is killed and flushed, which leaves an id whose object is
    // gone.
    void SetUp() override
    {
        Destroyer::SetUp();
        id = make_destroyer(4);
        ASSERT_NE(id, 0);
        unit = destroyer_of(id);
        unit->speed = 20;
        unit->fine_speed = 200;
        near_unit = make_unit(10 * METRE, 0, 0);
        far_unit = make_unit(5000 * METRE, 0, 0);
        dead_unit = make_unit();
        send_message0(dead_unit, getsym("kill"));
        flush_world_lists();
    }

    void give(int32_t order, intptr_t argument, int32_t mode = MODE_HOLD)
    {
        // Comes before the fields are overwritten, because a move order's argument is an allocated
        // block that the order has to release.
        active_drop_order(unit);
        unit->order = order;
        unit->order_arg = argument;
        unit->ai_mode = mode;
        // The mode may point at the block of the order just dropped, so its argument is cleared as
        // well.
        unit->mode_arg = 0;
        unit->speed = 20;
        // A known starting value: the tests see that the ship was slowed when fine_speed has
        // fallen below 200.
        unit->fine_speed = 200;
    }

    int32_t id = 0;
    destroyer_instance* unit = nullptr;
    int32_t near_unit = 0, far_unit = 0, dead_unit = 0;
};

TEST_F(DestroyerDecision, OrdersBecomeModes)
{
    // A near target of ORDER_DFND is escorted and one of ORDER_CAPT is captured, while a far one
    // is first approached by MODE_INT. ORDER_INT ends near its target, so the order is dropped and
    // the ship slows; a dead target has the same effect. For the other three orders with a target,
    // a dead one drops the order without slowing.
    const struct {
        int32_t order;
        int32_t target;  // 1 near, 2 far, 3 dead
        int32_t mode;
        int32_t mode_target;  // as target, 0 the argument 0
        bool order_kept;
        bool slowed;
    } cases[] = {
        {0, 0, MODE_INT, 0, true, false},
        {ORDER_DFND, 1, MODE_ESCT, 1, true, false},
        {ORDER_DFND, 2, MODE_INT, 2, true, false},
        {ORDER_DFND, 3, MODE_NONE, 0, false, false},
        {ORDER_INT, 2, MODE_INT, 2, true, false},
        {ORDER_INT, 1, MODE_NONE, 0, false, true},
        {ORDER_INT, 3, MODE_NONE, 0, false, true},
        {ORDER_ENG, 1, MODE_INT, 1, true, false},
        {ORDER_ENG, 2, MODE_INT, 2, true, false},
        {ORDER_ENG, 3, MODE_NONE, 0, false, false},
        {ORDER_CAPT, 1, MODE_CAPT, 1, true, false},
        {ORDER_CAPT, 2, MODE_INT, 2, true, false},
        {ORDER_CAPT, 3, MODE_NONE, 0, false, false},
        {ORDER_HOLD, 0, MODE_HOLD, 0, true, true},
        {ORDER_UNLOAD, 0, MODE_HOLD, 0, true, false},
    };
    // Indexed by the target numbers in the table, with 0 standing for no object, so one array
    // serves both the order's argument and the expected mode argument.
    const int32_t objects[] = {0, near_unit, far_unit, dead_unit};
    for (const auto& c : cases) {
        give(c.order, objects[c.target]);
        destroyer_choose_mode(id);
        const std::string label = std::to_string(c.order) + " against " + std::to_string(c.target);
        EXPECT_EQ(unit->ai_mode, c.mode) << label;
        EXPECT_EQ(unit->mode_arg, objects[c.mode_target]) << label;
        EXPECT_EQ(unit->order, c.order_kept ? c.order : 0) << label;
        EXPECT_EQ(unit->fine_speed < 200, c.slowed) << label;
    }
}

TEST_F(DestroyerDecision, AMoveOrderCruisesToItsPointAndStopsThere)
{
    // An allocated block of x, y and z that passes to the order. The test keeps the pointer only
    // to compare it and to move the point.
    int32_t* const far_point = active_new_position(4000 * METRE, 0, 0);
    give(ORDER_MOVE, reinterpret_cast<intptr_t>(far_point));
    destroyer_choose_mode(id);
    EXPECT_EQ(unit->ai_mode, MODE_CRUI);
    EXPECT_EQ(unit->mode_arg, reinterpret_cast<intptr_t>(far_point)) << "the mode shares the order's block";
    // At the point the order goes, its block freed once.
    far_point[0] = 10 * METRE;
    // This call frees the block, so far_point must not be read afterwards. As the mode shared the
    // same block, freeing it for order and mode alike would release it twice.
    destroyer_choose_mode(id);
    EXPECT_EQ(unit->order, 0);
    EXPECT_EQ(unit->ai_mode, MODE_NONE);
    EXPECT_EQ(unit->order_arg, 0);
    EXPECT_LT(unit->fine_speed, 200);
}

TEST_F(DestroyerDecision, ALeavingDestroyerKeepsLeaving)
{
    // The same order and target give MODE_INT from another mode, as the table test shows, so an
    // unchanged MODE_GATE means that leaving takes precedence.
    give(ORDER_INT, far_unit, MODE_GATE);
    destroyer_choose_mode(id);
    EXPECT_EQ(unit->ai_mode, MODE_GATE);
    EXPECT_EQ(unit->order, ORDER_INT);
}

TEST_F(DestroyerDecision, ALowScoreOnNoOrdersInterceptsTheFirstTarget)
{
    // No enemy anywhere: the scoring finds nothing, so the ship intercepts its (empty) first target
    // instead of fighting.
    give(0, 0);
    destroyer_choose_mode(id);
    EXPECT_EQ(unit->ai_mode, MODE_INT);
    EXPECT_EQ(unit->mode_arg, 0);
}

// ---- The step's parts.

TEST_F(Destroyer, StepHooksLevelTheBankAndHoldFireOnlyWhileLeaving)
{
    const AiStepHooks hooks = destroyer_step_hooks();
    EXPECT_EQ(hooks.parent, find_class("innership"));
    EXPECT_EQ(hooks.decide, destroyer_choose_mode);
    EXPECT_EQ(hooks.holds_thinking, nullptr);
    EXPECT_EQ(hooks.turns, nullptr) << "the default: turning while max_speed is above 0";
    ASSERT_NE(hooks.levels_bank, nullptr);
    ASSERT_NE(hooks.fires, nullptr);
    // A zeroed record is enough, as the mode is the only field set between the calls, and it alone
    // changes the answer about firing.
    active_instance unit{};
    for (int32_t mode = 0; mode < AI_MODE_COUNT; ++mode) {
        unit.ai_mode = mode;
        EXPECT_TRUE(hooks.levels_bank(&unit));
        EXPECT_EQ(hooks.fires(&unit), mode != MODE_GATE) << mode;
    }
}

TEST_F(Destroyer, RepairsInTheCampaignFromHalfItsValue)
{
    // A step of 1000 ms adds a full second of recharge, 10 points. Half of 9000 is 4500: a ship at
    // 4500 is repaired, one at 4499 is not, and one at full strength gains nothing.
    const struct {
        int16_t option;
        int32_t strength;
        int32_t expected;
    } cases[] = {
        {1, 6000, 6000 + RECHARGE},
        {1, STRENGTH / 2, STRENGTH / 2 + RECHARGE},
        {1, STRENGTH / 2 - 1, STRENGTH / 2 - 1},
        {1, STRENGTH, STRENGTH},
        {0, 6000, 6000},
    };
    for (const auto& c : cases) {
        const int32_t id = make_destroyer(4);
        ASSERT_NE(id, 0);
        // Set for each case, since the option is global and decides whether the step repairs at
        // all.
        option_set = c.option;
        destroyer_of(id)->strength = c.strength;
        step(id, 1000);
        EXPECT_EQ(destroyer_of(id)->strength, c.expected) << c.option << " " << c.strength;
    }
}

TEST_F(Destroyer, SmokesBelowAThirdOfItsValue)
{
    const int32_t id = make_destroyer(4, 100, 200, 300);
    destroyer_instance* const ship = destroyer_of(id);
    set_frame(50);
    // The value is 9000, so the limit is 3000: a strength of 3000 gives no smoke and 2999 does.
    ship->strength = ship->value / 3;
    destroyer_smoke(ship);
    EXPECT_EQ(count_of("Anim_Billboard"), 0) << "exactly a third does not smoke";
    EXPECT_EQ(ship->smoke_countdown, 0);
    ship->strength = ship->value / 3 - 1;
    {
        // The draws are listed in the order the code asks for them, each with its range and the
        // value to return. The first three shift the puff on x, y and z. The countdown of 250 is
        // 100 more than the 150 drawn, and the life of 4120 is 4000 more than the 120 drawn.
        const ScriptedRandom draws({ScriptedRandom::in_range(-2048, 2048, 2048),
                                    ScriptedRandom::in_range(-2048, 2048, -2048),
                                    ScriptedRandom::in_range(-2048, 2048, 7), ScriptedRandom::in_range(100, 200, 150),
                                    ScriptedRandom::in_range(100, 300, 120)});
        destroyer_smoke(ship);
    }
    ASSERT_EQ(count_of("Anim_Billboard"), 1) << "a puff in that very frame";
    EXPECT_EQ(ship->smoke_countdown, 250);
    const anim_billboard_instance* puff = nullptr;
    for (const ListNode* node = world_list->next; node != world_list; node = node->next)
        if (const auto* b = anim_billboard_of(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item))))
            puff = b;
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->position.x, 100 * METRE + 2048);
    EXPECT_EQ(puff->position.y, 200 * METRE - 2048);
    EXPECT_EQ(puff->position.z, 300 * METRE + 7);
    EXPECT_EQ(puff->life, 4120);
    // Five more frames of 50 ms use up the 250 ms; the sixth goes below 0 and puffs again.
    for (int frame = 0; frame < 5; ++frame)
        destroyer_smoke(ship);
    // 250 - 5 x 50 = 0, and a countdown of exactly 0 does not puff yet.
    EXPECT_EQ(count_of("Anim_Billboard"), 1);
    EXPECT_EQ(ship->smoke_countdown, 0);
    destroyer_smoke(ship);
    EXPECT_EQ(count_of("Anim_Billboard"), 2);
    // The scripted draws ended with their block, so the second countdown is checked only by its
    // range: 100 plus a draw from 100 to 200.
    EXPECT_GE(ship->smoke_countdown, 200);
    EXPECT_LE(ship->smoke_countdown, 300);
}

TEST_F(Destroyer, DeathFlashesBreaksUpAndReportsOnce)
{
    const int32_t id = make_destroyer(4);
    ASSERT_NE(id, 0);
    EXPECT_EQ(send_message0(id, getsym("death")), id);
    EXPECT_TRUE(killed(id));
    // The record can still be read after the death, but its shape is already gone.
    EXPECT_EQ(destroyer_of(id)->draw_state, nullptr);
    EXPECT_EQ(count_of("Bang"), 1);
    EXPECT_EQ(sent("child_dies"), (std::vector<std::string>{"child_dies " + std::to_string(id)}));
}

TEST_F(Destroyer, AHitThatDestroysItRunsItsOwnDeath)
{
    const int32_t id = make_destroyer(4);
    ASSERT_NE(id, 0);
    // The damage equals the whole strength, so a single hit brings the ship to 0 and sets off its
    // death from inside the hit.
    EXPECT_EQ(send_message2(id, getsym("hit"), 0, STRENGTH), 1);
    EXPECT_TRUE(killed(id));
    EXPECT_EQ(count_of("wreckage"), 0) << "a destroyer leaves no wreck pieces";
    // A death reached through a hit must tell the parent just once, as a direct death message
    // does.
    EXPECT_EQ(sent("child_dies").size(), 1u);
}

TEST_F(Destroyer, AReplayedKillBreaksTheShapeUp)
{
    const int32_t id = make_destroyer(4);
    ASSERT_NE(id, 0);
    // Ends the ship as a death does, killed and without its shape, but without the message to its
    // parent.
    EXPECT_NE(send_message0(id, getsym("video_kill")), 0);
    EXPECT_TRUE(killed(id));
    EXPECT_EQ(destroyer_of(id)->draw_state, nullptr);
    EXPECT_TRUE(sent("child_dies").empty()) << "a replay reports nothing";
}
}  // namespace
