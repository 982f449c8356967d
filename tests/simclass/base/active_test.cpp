// Tests of the combat units: fields at creation, the order road, firing through the hardpoints,
// leaving at the battle area's bounds, and the controllers' target sharing.
#include "simclass/base/active.h"

#include <gtest/gtest.h>

#include "engine/base/frameclock.h"
#include "engine/base/memory.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "game/shell/flightlink.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "kit/simclock.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "sim/control/backchat.h"
#include "sim/frame/missionstart.h"
#include "simclass/munitions/projectile.h"
#include "simclass_fixture.h"

namespace {
// 800 * 1024 - 1: the largest distance, at 1024 units to the metre, that still counts as tailing.
constexpr int32_t TAILING_LIMIT_FOR_TEST = 819199;
constexpr int32_t PRIMARY_UNDER_ATTACK_LINE = 46;  // the WSO's radio line

class Active : public SimClassTest {
protected:
    // The order code comes back as the message's answer, while its argument is written through the
    // pointer, which travels as an integer.
    int32_t orders_of(int32_t unit, intptr_t* argument)
    {
        return send_message1(unit, getsym("get_orders"), reinterpret_cast<intptr_t>(argument));
    }
    void give_orders(int32_t unit, int32_t order, intptr_t argument)
    {
        send_message2(unit, getsym("new_orders"), order, argument);
    }
    // Registers the list with the fixture and hands it back, so a list can be made, registered and
    // used in one expression.
    ListNode* keep(ListNode* list)
    {
        lists.push_back(list);
        return list;
    }
};

TEST_F(Active, FieldsAtCreation)
{
    const int32_t id = make_unit();
    const active_instance* const unit = active_of(id);
    ASSERT_NE(unit->targets, nullptr);
    EXPECT_TRUE(ids(unit->targets).empty());
    EXPECT_EQ(unit->hardpoints, nullptr);
    // The age starts at the unit's id, not at 0, so units made together do not all reach the 3000
    // ms re-think limit in the same update.
    EXPECT_EQ(unit->age, static_cast<uint32_t>(id));
    EXPECT_EQ(unit->matrix, &unit->orientation);
    EXPECT_EQ(unit->order, 0);
    EXPECT_EQ(send_message0(id, getsym("get_target")), 0);
    EXPECT_EQ(send_message0(id, getsym("active_object")), 1);
    EXPECT_EQ(send_message0(id, getsym("is_primary")), 0);
    EXPECT_EQ(send_message0(id, getsym("set_primary")), id);
    EXPECT_EQ(send_message0(id, getsym("is_primary")), 1);
}

TEST_F(Active, GettersAnswerTheFields)
{
    const int32_t id = make_unit(1, 2, 3);
    active_instance* const unit = active_of(id);
    unit->value = 500;
    unit->strength = 321;
    unit->team = 3;
    unit->type_index = 4;
    EXPECT_EQ(send_message0(id, getsym("get_value")), 500);
    EXPECT_EQ(send_message0(id, getsym("get_strength")), 321);
    EXPECT_EQ(send_message0(id, getsym("get_team")), 3);
    EXPECT_EQ(send_message0(id, getsym("get_type")), 4);
    int32_t position[3] = {};
    EXPECT_EQ(send_message1(id, getsym("get_position"), reinterpret_cast<intptr_t>(position)), id);
    EXPECT_EQ(position[0], 1);
    EXPECT_EQ(position[2], 3);
    // Target lists carry ids in the nodes' pointer field. The id 77 belongs to no unit made here,
    // as get_target answers the front entry as it stands.
    list_push_front(reinterpret_cast<void*>(intptr_t{77}), unit->targets);
    EXPECT_EQ(send_message0(id, getsym("get_target")), 77);
    delete_object(id);
    // A message to a deleted unit answers 0, so a team of 0 does not prove that the unit exists.
    EXPECT_EQ(send_message0(id, getsym("get_team")), 0);
}

TEST_F(Active, NewOrdersStoresTheOrderAndAsksForARethink)
{
    const int32_t id = make_unit();
    const int32_t defended = make("boss");
    give_orders(id, ORDER_DFND, defended);
    // A defend order also tells the defended unit who its escort is: the line holds the receiver
    // first, then the escorting unit.
    EXPECT_EQ(lines("escort"),
              (std::vector<std::string>{"escort " + std::to_string(defended) + " " + std::to_string(id)}));
    intptr_t argument = 0;
    EXPECT_EQ(orders_of(id, &argument), ORDER_DFND);
    EXPECT_EQ(argument, defended);
    // A value of 16 makes the next active_rethink act at once; that call then puts the count back
    // to 0.
    EXPECT_EQ(active_of(id)->rethink, 16u);
}

// Every order code the controllers give or hold, and every movement mode.
constexpr int32_t ALL_ORDERS[] = {0,  1,  2,  3,  4,  5,   6,   7,   9,   10,  11,  12,
                                  13, 14, 15, 17, 18, 100, 101, 102, 103, 104, 105, 106};
// For these orders the argument is a pointer to a heap block that the unit must free; for the
// others it is an id or a plain number. The codes are written out here so that the expectation
// does not lean on the function under test.
bool order_holds_block(int32_t order) { return order == 2 || order == 10 || order == 15; }
// The same split for movement modes: the mode argument is an owned block for these three and must
// not be freed for the rest.
bool mode_holds_block(int32_t mode) { return mode == 2 || mode == 6 || mode == 14; }

TEST_F(Active, OwnedBlocksFollowTheOrderAndModeKinds)
{
    // Made-up addresses: active_owned_blocks is only asked which arguments are to be freed, and
    // the test compares the values without following them.
    constexpr intptr_t ORDER_BLOCK = 0x1000;
    constexpr intptr_t MODE_BLOCK = 0x2000;
    for (const int32_t order : ALL_ORDERS)
        for (int32_t mode = 0; mode < AI_MODE_COUNT; ++mode) {
            const std::string what = "order " + std::to_string(order) + " mode " + std::to_string(mode);
            // Separate arguments: each owner frees its own block, nobody else's.
            const ActiveOwnedBlocks apart = active_owned_blocks(order, ORDER_BLOCK, mode, MODE_BLOCK);
            // The order's block is expected ahead of the mode's. Order 2 with mode 6 gives
            // {0x1000, 0x2000}, order 2 with mode 0 gives {0x1000}, and order 0 with mode 0 gives
            // nothing.
            std::vector<intptr_t> expected;
            if (order_holds_block(order))
                expected.push_back(ORDER_BLOCK);
            if (mode_holds_block(mode))
                expected.push_back(MODE_BLOCK);
            ASSERT_EQ(apart.count, static_cast<int32_t>(expected.size())) << what;
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(apart.block[i], expected[i]) << what;
            // The mode holding the order's very block: freed once, by whichever owns it.
            const ActiveOwnedBlocks shared = active_owned_blocks(order, ORDER_BLOCK, mode, ORDER_BLOCK);
            // One owner is enough. With order 0 and mode 2 the mode alone owns the block, and with
            // order 2 and mode 2 both do, yet the count is 1 in either case, since two entries
            // would mean a double free.
            const bool owned = order_holds_block(order) || mode_holds_block(mode);
            ASSERT_EQ(shared.count, owned ? 1 : 0) << what;
            if (owned) {
                EXPECT_EQ(shared.block[0], ORDER_BLOCK) << what;
            }
            // No block at all behind a null argument.
            EXPECT_EQ(active_owned_blocks(order, 0, mode, 0).count, 0) << what;
        }
}

// The blocks come straight from the system heap here, so the sanitizers see each one: each must be
// freed exactly once and none may leak, through new_orders, a change of mode and the unit's end.
class ActiveBlocks : public Active {
protected:
    void SetUp() override
    {
        Active::SetUp();
        // Set after the base SetUp, so what that allocates still comes from the usual mode. The
        // former mode is kept for TearDown.
        saved_mode = set_memory_mode(1);
    }
    // Each test deletes the units it made while the mode holds.
    void TearDown() override
    {
        // The mode goes back before the base TearDown, which therefore runs in the mode its own
        // SetUp ran in.
        set_memory_mode(saved_mode);
        Active::TearDown();
    }
    // A unit holding the order and mode with their arguments: blocks where the kinds own one (the
    // mode's the order's own when shared), ids elsewhere.
    int32_t holding(int32_t order, int32_t mode, bool shared)
    {
        // The fields below are written directly instead of through new_orders or active_set_mode,
        // so nothing is freed or sent while the starting state is built.
        const int32_t id = make_unit();
        active_instance* const unit = active_of(id);
        unit->order = order;
        // 55, like 66 below, stands for an id. It is no heap address, so code that wrongly freed
        // it would fail here.
        unit->order_arg = order_holds_block(order) ? reinterpret_cast<intptr_t>(active_new_position(1, 2, 3)) : 55;
        unit->ai_mode = mode;
        // Sharing needs both kinds to own a block. Order 2 with mode 2 shares one pointer; order 0
        // with mode 2 gets a block of its own even when shared is asked for, and a mode that owns
        // none gets 66.
        unit->mode_arg = shared && order_holds_block(order) && mode_holds_block(mode) ? unit->order_arg
                         : mode_holds_block(mode) ? reinterpret_cast<intptr_t>(active_new_position(4, 5, 6))
                                                  : 66;
        return id;
    }
    uint32_t saved_mode = 0;
};

TEST_F(ActiveBlocks, NewOrdersFreesTheOwnedBlocksOfEveryOrderAndMode)
{
    // The modes 2, 6 and 14 own a block, and 0, 1, 7 and 15 do not, so both kinds meet every
    // order, with the block shared and apart.
    for (const int32_t order : ALL_ORDERS)
        for (const int32_t mode : {0, 1, 2, 6, 7, 14, 15})
            for (const bool shared : {false, true}) {
                const int32_t id = holding(order, mode, shared);
                const intptr_t block = reinterpret_cast<intptr_t>(active_new_position(7, 8, 9));
                give_orders(id, ORDER_MOVE, block);
                const active_instance* const unit = active_of(id);
                EXPECT_EQ(unit->order, ORDER_MOVE);
                EXPECT_EQ(unit->order_arg, block);
                // A new order also drops the mode. Leaving mode_arg in place would keep a pointer
                // to a block that has just been freed.
                EXPECT_EQ(unit->ai_mode, 0);
                EXPECT_EQ(unit->mode_arg, 0);
                // The new block is the unit's and goes with it.
                delete_object(id);
            }
}

TEST_F(ActiveBlocks, ChangingTheModeFreesOnlyTheModesOwnBlock)
{
    // The mode's own block goes; the order's block stays with the order when the mode shared it.
    const int32_t own = holding(ORDER_MOVE, MODE_CRUI, false);
    // The old mode's block is freed and the new one, which belongs to the patrol mode, goes with
    // the unit when it is deleted below.
    active_set_mode(active_of(own), MODE_PTRL, reinterpret_cast<intptr_t>(active_new_position(0, 0, 0)));
    EXPECT_EQ(active_of(own)->ai_mode, MODE_PTRL);
    const int32_t shared = holding(ORDER_MOVE, MODE_CRUI, true);
    const intptr_t order_block = active_of(shared)->order_arg;
    // Mode 8 owns no block, so 77 is stored as a plain value. The old mode's pointer is also the
    // order's, so this change must not free it.
    active_set_mode(active_of(shared), 8, 77);
    EXPECT_EQ(active_of(shared)->order_arg, order_block);
    // Reads the third coordinate of the position (1, 2, 3) made by holding. A freed block would
    // show up here as a use after free.
    EXPECT_EQ(reinterpret_cast<const int32_t*>(order_block)[2], 3);
    EXPECT_EQ(active_of(shared)->mode_arg, 77);
    // Taking the order's block as the mode's after a mode of its own.
    const int32_t back = holding(ORDER_MOVE, MODE_GMOV, false);
    // The mode's own block is freed and the order's is then held twice, which deleting the unit
    // must still free only once.
    active_set_mode(active_of(back), MODE_CRUI, active_of(back)->order_arg);
    // Setting the mode again with the block it holds keeps that block.
    const int32_t same = holding(ORDER_INT, MODE_PTRL, false);
    const intptr_t mode_block = active_of(same)->mode_arg;
    // Freeing the old argument before comparing it with the new one would leave the unit holding a
    // dead pointer. The read below finds the 4 of (4, 5, 6) still in place.
    active_set_mode(active_of(same), MODE_PTRL, mode_block);
    EXPECT_EQ(reinterpret_cast<const int32_t*>(mode_block)[0], 4);
    // The deletes belong inside the test, while the memory mode is still set; a block freed twice
    // would show at this point.
    for (const int32_t id : {own, shared, back, same})
        delete_object(id);
}

TEST_F(ActiveBlocks, DestroyFreesTheOrderModeAndManoeuvreBlocks)
{
    const int32_t id = make_unit();
    active_instance* const unit = active_of(id);
    give_orders(id, ORDER_MOVE, reinterpret_cast<intptr_t>(active_new_position(1, 2, 3)));
    unit->ai_mode = MODE_CRUI;
    unit->mode_arg = reinterpret_cast<intptr_t>(active_new_position(1, 2, 3));
    // A third block, apart from the order's and the mode's. It has an owner of its own, so the
    // unit's end has to free it whatever the mode is.
    unit->mode_angles = active_new_position(0, 0, 0);
    const int32_t mount = make_mount(0);
    send_message1(id, getsym("new_hardpoint"), mount);
    delete_object(id);
    EXPECT_EQ(object_instance(id), nullptr);
    delete_object(mount);
}

TEST_F(Active, ShooterOfAnswersTheOwnerOfALiveProjectileOnly)
{
    class_record* const owobject = find_class("owobject");
    declare_projectile_class();
    // A class derived from the projectile class, to show that shooter_of accepts descendants and
    // not just the class itself.
    new_class(sizeof(class_record), "bullet", sizeof(projectile_instance), projectile_class());
    const int32_t shooter = make_unit();
    const int32_t shot = make("projectile");
    const int32_t bullet = make("bullet");
    projectile_of(shot)->owner = shooter;
    // No object with this id is made here: shooter_of passes on the owner field without asking
    // whether that owner is alive.
    projectile_of(bullet)->owner = 4321;
    EXPECT_EQ(shooter_of(shot), shooter);
    EXPECT_EQ(shooter_of(bullet), 4321);
    // No hitter, a unit that is no shot, an id never handed out.
    EXPECT_EQ(shooter_of(0), 0);
    EXPECT_EQ(shooter_of(shooter), 0);
    EXPECT_EQ(shooter_of(-5), 0);
    EXPECT_EQ(shooter_of(OBJECT_ID_LIMIT + 1), 0);
    // A shot that is gone.
    delete_object(shot);
    // The shot's id is still a valid number, but there is no instance behind it to read an owner
    // from.
    EXPECT_EQ(shooter_of(shot), 0);
    // Another class of the same name is not the projectiles' class.
    new_class(sizeof(class_record), "projectile", owobject->instance_size, owobject);
    const int32_t bare = make("projectile");
    EXPECT_EQ(shooter_of(bare), 0);
}

// The order road as a unit class runs it each update.
struct RoadUnit {
    // Static because decide is passed as a plain function and has no object to write to. It
    // outlives a test, so a test clears it before counting.
    static inline std::vector<int32_t> decisions;
    static void decide(int32_t id) { decisions.push_back(id); }
};

TEST_F(Active, UnitWithoutOrdersAsksItsControllerEveryFourthUpdate)
{
    // Frames of 20 ms add only 240 ms over twelve updates, so the re-thinks seen here come from
    // the update count and not from the 3000 ms age limit.
    kit_set_clock(20, 2, 0);
    const int32_t boss = make("boss");
    const int32_t id = make_unit();
    active_of(id)->parent = boss;
    RoadUnit::decisions.clear();
    std::vector<int> asked_on;
    for (int update = 1; update <= 12; ++update) {
        // Cleared each time round, so a request found after the update belongs to that update.
        log().clear();
        send_message0(id, getsym("update"));
        if (active_rethink(id, RoadUnit::decide))
            asked_on.push_back(update);
        if (!lines("request_orders").empty()) {
            EXPECT_EQ(lines("request_orders")[0], "request_orders " + std::to_string(id));
        }
    }
    EXPECT_EQ(asked_on, (std::vector<int>{4, 8, 12}));
    // The decision function runs once for each re-think that active_rethink reports, here for
    // updates 4, 8 and 12.
    EXPECT_EQ(RoadUnit::decisions.size(), 3u);
}

TEST_F(Active, UnitWithOrdersRethinksEveryThreeSeconds)
{
    // One update is one second, so the age can be followed by counting updates.
    kit_set_clock(1000, 100, 0);
    const int32_t id = make_unit();
    give_orders(id, ORDER_HOLD, 0);
    // new_orders has just asked for a re-think and the age began at the id. Both are cleared, so
    // that only elapsed time can set one off.
    active_of(id)->rethink = 0;
    active_of(id)->age = 0;
    std::vector<int> rethought;
    for (int update = 1; update <= 8; ++update) {
        send_message0(id, getsym("update"));
        // A null decision function is accepted: the unit already has an order, and the re-think is
        // still reported.
        if (active_rethink(id, nullptr))
            rethought.push_back(update);
    }
    // Ages 1000, 2000, 3000 (not above), 4000: re-think; then again at 4000.
    EXPECT_EQ(rethought, (std::vector<int>{4, 8}));
    EXPECT_TRUE(lines("request_orders").empty());
}

TEST_F(Active, NewOrderIsTurnedIntoAModeOnTheNextUpdate)
{
    const int32_t id = make_unit();
    give_orders(id, ORDER_HOLD, 0);
    EXPECT_EQ(active_rethink(id, nullptr), 1);
    // Both counters start again after a re-think. Without that, the same order would be thought
    // over again on the next update.
    EXPECT_EQ(active_of(id)->rethink, 0u);
    EXPECT_EQ(active_of(id)->age, 0u);
}

TEST_F(Active, UnitWhoseAgeStartsAbove3000RethinksAtOnce)
{
    kit_set_clock(20, 2, 0);
    const int32_t id = make_unit();
    // With a 20 ms frame the age reaches 3021, above the limit on the first update; a low starting
    // age would need many more updates.
    active_of(id)->age = 3001;  // as reset leaves it for an id above 3000
    send_message0(id, getsym("update"));
    EXPECT_EQ(active_rethink(id, nullptr), 1);
}

// A place to make a unit at, and whether its first update should send it out through a gate.
struct BoundsCase {
    Vector3 position;
    bool leaves;
};

TEST_F(Active, UnitLeavesThroughAGateBeyondTheBattleArea)
{
    // The limit itself is still inside, on the negative side as well as the positive; one unit
    // further on a single axis is enough to leave.
    const BoundsCase cases[] = {
        {{BATTLE_AREA_LIMIT, 0, 0}, false},    {{BATTLE_AREA_LIMIT + 1, 0, 0}, true},
        {{0, -BATTLE_AREA_LIMIT, 0}, false},   {{0, -BATTLE_AREA_LIMIT - 1, 0}, true},
        {{0, 0, BATTLE_AREA_LIMIT + 1}, true}, {{0, 0, 0}, false},
    };
    for (const BoundsCase& c : cases) {
        log().clear();
        const int32_t id = make_unit(c.position.x, c.position.y, c.position.z);
        // The update answers the id in both outcomes, so leaving can be told only from the
        // gate_out line in the log.
        EXPECT_EQ(send_message0(id, getsym("update")), id);
        EXPECT_EQ(lines("gate_out").size(), c.leaves ? 1u : 0u)
            << c.position.x << " " << c.position.y << " " << c.position.z;
    }
    log().clear();
    const int32_t player = make_unit(BATTLE_AREA_LIMIT + 1, 0, 0);
    // The player's ship is exempt: at a place where another unit would be sent out, its update
    // logs no gate_out.
    player_ship_id = player;
    send_message0(player, getsym("update"));
    EXPECT_TRUE(lines("gate_out").empty());
}

TEST_F(Active, FireWithOneHardpointAndTwoTargetsShootsTheFirstOnly)
{
    set_weapon(3, 10, 12800);  // reach 1000 coarse units
    const int32_t id = make_unit();
    active_of(id)->velocity = {0, 0, 50};  // flying at the targets
    const int32_t mount = make_mount(3);
    send_message1(id, getsym("new_hardpoint"), mount);
    // 10240 and 20480 units are 80 and 160 coarse units, both well within the reach of 1000, so
    // distance does not explain why the second target is spared.
    const int32_t first = make_unit(0, 0, 10240);
    const int32_t second = make_unit(0, 0, 20480);
    list_push_back(reinterpret_cast<void*>(intptr_t{first}), active_of(id)->targets);
    list_push_back(reinterpret_cast<void*>(intptr_t{second}), active_of(id)->targets);
    // The answer is a flag and not a count of shots: the test with two hardpoints also gets 1.
    EXPECT_EQ(send_message1(id, getsym("fire"), 0), 1);
    EXPECT_EQ(lines("fire"), (std::vector<std::string>{"fire " + std::to_string(mount) + " " + std::to_string(first)}));
}

TEST_F(Active, FireWithTwoHardpointsAndOneTargetShootsItTwice)
{
    set_weapon(3, 10, 12800);
    const int32_t id = make_unit();
    active_of(id)->velocity = {0, 0, 50};  // flying at the target
    const int32_t a = make_mount(3);
    // The second argument makes this mount a turret, which is why the log shows an "align" for it
    // and none for the other.
    const int32_t b = make_mount(3, 1);
    send_message1(id, getsym("new_hardpoint"), a);
    send_message1(id, getsym("new_hardpoint"), b);
    const int32_t target = make_unit(0, 0, 10240);
    list_push_back(reinterpret_cast<void*>(intptr_t{target}), active_of(id)->targets);
    EXPECT_EQ(send_message1(id, getsym("fire"), 0), 1);
    // Newest hardpoint first; the turret is aimed before it fires, the fixed one fires as it points.
    EXPECT_EQ(log(), (std::vector<std::string>{"align " + std::to_string(b),
                                               "fire " + std::to_string(b) + " " + std::to_string(target),
                                               "fire " + std::to_string(a) + " " + std::to_string(target)}));
}

TEST_F(Active, FireSkipsDeadTargetsUnarmedHardpointsAndTargetsOutOfReach)
{
    set_weapon(3, 10, 12800);
    const int32_t id = make_unit();
    active_of(id)->velocity = {0, 0, 50};  // flying at the targets
    const int32_t mount = make_mount(3);
    const int32_t unarmed = make_mount(-1);
    send_message1(id, getsym("new_hardpoint"), mount);
    // Added last, so this unarmed hardpoint is looked at first and must be passed over without
    // ending the search.
    send_message1(id, getsym("new_hardpoint"), unarmed);
    // 1001 << 7 is 128128 units, one coarse unit beyond the weapon's reach of 1000; the move to
    // 1000 << 7 below, 128000 units, brings it just inside.
    const int32_t far = make_unit(0, 0, 1001 << 7);
    const int32_t gone = make_unit();
    delete_object(gone);
    // The deleted unit stands ahead of the live one, so reaching the live target means skipping an
    // entry whose object is gone.
    list_push_back(reinterpret_cast<void*>(intptr_t{gone}), active_of(id)->targets);
    list_push_back(reinterpret_cast<void*>(intptr_t{far}), active_of(id)->targets);
    const uint32_t rethink = active_of(id)->rethink;
    EXPECT_EQ(send_message1(id, getsym("fire"), 0), 0);
    // Firing at nothing raises the re-think count by one, which brings the unit's next re-think
    // nearer.
    EXPECT_EQ(active_of(id)->rethink, rethink + 1);
    EXPECT_TRUE(lines("fire").empty());
    // Just within reach it fires.
    world_position_edit(base_of(far))->z = 1000 << 7;
    EXPECT_EQ(send_message1(id, getsym("fire"), 0), 1);
}

TEST_F(Active, FireWithNothingToPairAnswersZero)
{
    const int32_t id = make_unit();
    EXPECT_EQ(send_message1(id, getsym("fire"), 0), 0);  // no hardpoint list
    // Now there is a hardpoint list but the target list is empty, so the other half of the pairing
    // is missing.
    send_message1(id, getsym("new_hardpoint"), make_mount(3));
    EXPECT_EQ(send_message1(id, getsym("fire"), 0), 0);  // no target
    EXPECT_TRUE(lines("fire").empty());
}

// A hit on a primary unit in a defence mission has the WSO call it out, at most once in 10 seconds
// of any unit's call; other missions and other units stay quiet.
TEST_F(Active, HitOnAPrimaryInADefenceMissionIsCalledOut)
{
    uint8_t record[MISSION_RECORD_SIZE]{};
    uint8_t* const saved_mission = current_mission;
    // Points the global at a local array, so the saved pointer must be put back before the test
    // returns.
    current_mission = record;
    // Hits the unit in a mission of the given type at the given time, and tells whether the radio
    // line was queued. The queue is emptied first, so a line from an earlier hit is not counted,
    // while the time of the last call carries over between hits.
    const auto hit_at = [&record](int32_t unit, int16_t type, uint32_t ticks) {
        backchat_load_wso(0);  // an empty queue
        // The type is stored as two bytes, low byte first.
        record[MR_TYPE] = static_cast<uint8_t>(type);
        record[MR_TYPE + 1] = 0;
        kit_set_clock(10, 1, ticks);
        EXPECT_EQ(send_message2(unit, getsym("hit"), 0, 50), unit);
        return backchat_queued(PRIMARY_UNDER_ATTACK_LINE) != 0;
    };
    const int32_t primary = make_unit();
    send_message0(primary, getsym("set_primary"));
    const int32_t other = make_unit();
    // The quiet hits up to here must not start the interval, or the first real call, made at the
    // same tick 20000, would be held back.
    EXPECT_FALSE(hit_at(other, MISSION_DEFEND_MINE, 20000));
    for (const int16_t type : {MISSION_EMPTY, MISSION_CAPTURE_MINE, MISSION_ATTACK_CONVOY, MISSION_ATTACK_INFESTATION,
                               MISSION_ATTACK_PIRATE_BASE, MISSION_INTERCEPT_CONVOY, MISSION_RECON})
        EXPECT_FALSE(hit_at(primary, type, 20000)) << "mission type " << type;
    EXPECT_TRUE(hit_at(primary, MISSION_DEFEND_MINE, 20000));
    // 21000 - 20000 is 1000 ticks, which is 10 seconds at 100 ticks a second. The next hit, at
    // 1001 ticks, gets through, so the interval is counted from the last call made and not from
    // the last hit.
    EXPECT_FALSE(hit_at(primary, MISSION_DEFEND_MINE, 21000));  // 10 s exactly: too soon
    EXPECT_TRUE(hit_at(primary, MISSION_DEFEND_CONVOY, 21001));
    const int32_t second = make_unit();
    send_message0(second, getsym("set_primary"));
    // Only 999 ticks after the call at 21001. This unit has not been called out before, so a timer
    // kept by each unit would let it through.
    EXPECT_FALSE(hit_at(second, MISSION_DEFEND_CONVOY, 22000));  // the interval is shared by all units
    backchat_free_wso();
    current_mission = saved_mission;
}

TEST_F(Active, LosingAnAppendageDropsItFromTheList)
{
    const int32_t id = make_unit();
    const int32_t part = make_part(id);
    EXPECT_EQ(send_message1(id, getsym("lose_appendage"), part), id);
    // The lists are circular around a head node, so a head whose next is itself is an empty list.
    EXPECT_EQ(active_of(id)->appendages->next, active_of(id)->appendages);
}

TEST_F(Active, IsTailingWithin800Metres)
{
    const int32_t a = make_unit();
    const int32_t b = make_unit(0, 0, TAILING_LIMIT_FOR_TEST);
    // Both fly the same way, b ahead of a.
    active_of(a)->velocity = {0, 0, 50};
    active_of(b)->velocity = {0, 0, 50};
    EXPECT_EQ(is_tailing(a, b), 1);
    // 819200 units is 800 metres exactly and already too far, so the limit is exclusive.
    world_position_edit(base_of(b))->z = TAILING_LIMIT_FOR_TEST + 1;
    EXPECT_EQ(is_tailing(a, b), 0);
    // No unit has the id 4000, so there is no one to tail and the answer is 0.
    EXPECT_EQ(is_tailing(a, 4000), 0);
}

TEST_F(Active, FastDistanceAddsQuartersOfTheSmallerComponents)
{
    const int32_t v[3] = {-100, 7, 40};
    // The largest component counts in full and the others by a quarter, rounded down: 100 + 7 / 4
    // + 40 / 4 is 111.
    EXPECT_EQ(fast_distance(v), 100 + 1 + 10);
    // INT32_MIN has no positive counterpart in 32 bits and the sum would not fit either, so the
    // result is held at INT32_MAX.
    const int32_t w[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    EXPECT_EQ(fast_distance(w), INT32_MAX);
}

class Sharing : public Active {
protected:
    // Targets at increasing distance ahead of the child, and siblings holding the order against
    // them as counted.
    void setup_targets(const std::vector<int>& counts)
    {
        child = make_unit();
        std::vector<int32_t> siblings_ids;
        for (size_t i = 0; i < counts.size(); ++i) {
            // The targets stand at 10000, 20000, 30000 and so on along z from the child at the
            // origin, so target_ids runs from nearest to farthest.
            target_ids.push_back(make_unit(0, 0, static_cast<int32_t>(10000 * (i + 1))));
            for (int k = 0; k < counts[i]; ++k) {
                const int32_t sibling = make_unit();
                // A sibling counts against a target when it holds the same order with that target
                // as its argument, so real orders are given here.
                give_orders(sibling, ORDER_INT, target_ids.back());
                siblings_ids.push_back(sibling);
            }
        }
        // The list in another order than the distances.
        std::vector<int32_t> shuffled(target_ids.rbegin(), target_ids.rend());
        targets = keep(id_list(shuffled));
        siblings = keep(id_list(siblings_ids));
    }
    int32_t chosen()
    {
        intptr_t argument = 0;
        // Checks the order as well as the argument, so a child that was never given the order
        // fails here and does not pass off a stale argument as its choice.
        EXPECT_EQ(orders_of(child, &argument), ORDER_INT);
        return static_cast<int32_t>(argument);
    }
    int32_t child = 0;
    std::vector<int32_t> target_ids;
    ListNode* targets = nullptr;
    ListNode* siblings = nullptr;
};

TEST_F(Sharing, AssignTargetSpreadsTheSiblings)
{
    setup_targets({2, 1, 1});
    assign_target(child, targets, siblings, ORDER_INT);
    // Going outwards, a target is passed over when the next has fewer siblings on it. The first
    // has 2 against 1 and is skipped; the second has 1 against 1 and is taken, although the third
    // is just as free.
    EXPECT_EQ(chosen(), target_ids[1]);
}

TEST_F(Sharing, AssignTargetTakesTheNearestWhenItIsNoBusier)
{
    // The first target has 0 siblings against the next one's 1, so the search stops there and the
    // equally free third is not reached.
    setup_targets({0, 1, 0});
    assign_target(child, targets, siblings, ORDER_INT);
    EXPECT_EQ(chosen(), target_ids[0]);
}

TEST_F(Sharing, AssignTargetTakesTheLastWhenEachIsBusierThanTheNext)
{
    // 3 is more than 2 and 2 is more than 1, so the search runs to the end, where the last target
    // is taken with nothing left to compare it with.
    setup_targets({3, 2, 1});
    assign_target(child, targets, siblings, ORDER_INT);
    EXPECT_EQ(chosen(), target_ids[2]);
}

TEST_F(Sharing, AssignTargetWithOneOrNoTarget)
{
    setup_targets({5});
    assign_target(child, targets, siblings, ORDER_INT);
    EXPECT_EQ(chosen(), target_ids[0]);
    ListNode* const none = keep(list_create());
    // Gives the child a known order first. An empty target list must leave it alone, and
    // ORDER_HOLD is still there afterwards.
    give_orders(child, ORDER_HOLD, 0);
    assign_target(child, none, siblings, ORDER_INT);
    intptr_t argument = 0;
    EXPECT_EQ(orders_of(child, &argument), ORDER_HOLD);
}

// Stands in for the random source: it ignores the range it is given and answers 1, which makes the
// outcome of a tie fixed.
int scripted_tie(int, int) { return 1; }

TEST_F(Sharing, TiesInDistanceFallAsTheRandomSourceSays)
{
    child = make_unit();
    const int32_t a = make_unit(0, 0, 5000);
    const int32_t b = make_unit(0, 0, -5000);
    const RandomRangeSource saved = random_set_range_source(scripted_tie);
    targets = keep(id_list({a, b}));
    assign_target(child, targets, keep(list_create()), ORDER_INT);
    // The random source is global, so it is put back before the checks.
    random_set_range_source(saved);
    // b is asked to go before a and the tie answers 1: b comes first; with no siblings it is chosen.
    EXPECT_EQ(chosen(), b);
    EXPECT_EQ(target_distance_compare(a, b), 0);  // no child outside a sort
}

TEST_F(Sharing, NearestTargetChoosesTheLowestScoreBelowTheStart)
{
    child = make_unit();
    const int32_t near = make_unit(0, 0, 8000 << 7);
    const int32_t farther = make_unit(0, 0, 12000 << 7);
    // The farther target comes first in the list, so taking the front entry would give the wrong
    // answer.
    targets = keep(id_list({farther, near}));
    nearest_target(child, targets, ORDER_CAPT);
    intptr_t argument = 0;
    EXPECT_EQ(orders_of(child, &argument), ORDER_CAPT);
    EXPECT_EQ(argument, near);
    // Unlike assign_target, an empty list does not leave the child alone: the order is given all
    // the same, with 0 as its target.
    nearest_target(child, keep(list_create()), ORDER_CAPT);
    EXPECT_EQ(orders_of(child, &argument), ORDER_CAPT);
    EXPECT_EQ(argument, 0);
}

TEST_F(Active, MapMarkerOnlyForUnitsOnTheMap)
{
    const int32_t id = make_unit();
    // A new unit is not on the map until draw_map has placed it there, so the marker answers 0.
    EXPECT_EQ(send_message0(id, getsym("map_marker")), 0);
    EXPECT_EQ(send_message0(id, getsym("is_on_map")), 0);
    EXPECT_EQ(send_message2(id, getsym("AI_debug"), 10, 10), id);
    EXPECT_EQ(send_message0(id, getsym("draw_2d")), id);
}

TEST_F(Active, InitMapPlacesTheUnitInMetresAroundThePlayer)
{
    const int32_t player = make_unit(10240, 0, 0);
    player_ship_id = player;
    // Offsets from the player at 1024 units to the metre: x is (12288 - 10240) / 1024 = 2, y is
    // 1024 / 1024 = 1 and z is 5120 / 1024 = 5.
    const int32_t id = make_unit(10240 + 2048, 1024, 5120);
    send_message0(id, getsym("init_map"));
    EXPECT_EQ(active_of(id)->map_position.x, 2);
    EXPECT_EQ(active_of(id)->map_position.y, 1);
    EXPECT_EQ(active_of(id)->map_position.z, 5);
}
}  // namespace

namespace {
// Raw field values and the text they should give. The arguments are small numbers, not pointers,
// so no case pairs one with an order or mode whose argument is printed as a position.
struct DebugCase {
    int32_t order;
    intptr_t order_arg;
    int32_t mode;
    intptr_t mode_arg;
    const char* text;  // after "<id> : "
};

TEST_F(Active, DiagnosticLineNamesOrderModeAndTargets)
{
    // Codes without a name are printed as "weird" with their number, and the evasion mode shows
    // question marks while the unit has no angles block.
    const DebugCase cases[] = {
        {0, 0, 0, 0, "NO ORDERS NO MODE TGT:"},
        {ORDER_INT, 40, 1, 40, "INT 40 FTR 40 TGT:"},
        {ORDER_DFND, 7, 7, 7, "DFND 7 ESCT 7 TGT:"},
        {ORDER_HOLD, 0, 5, 0, "HOLD HOLD TGT:"},
        {ORDER_UNLOAD, 0, 9, 0, "UNLOAD UNLOAD TGT:"},
        {99, 0, 42, 0, "weird orders 99 weird mode 42 TGT:"},
        {ORDER_CAPT, 3, 4, 3, "CAPT 3 EVA 3 [? ? ?] TGT:"},
        {ORDER_ENG, 3, MODE_GMOV, 0, "ENG 3 gMOV TGT:"},
    };
    const int32_t id = make_unit();
    active_instance* const unit = active_of(id);
    char text[256];
    for (const DebugCase& c : cases) {
        unit->order = c.order;
        unit->order_arg = c.order_arg;
        unit->ai_mode = c.mode;
        unit->mode_arg = c.mode_arg;
        active_debug_text(id, text, sizeof text);
        EXPECT_EQ(std::string(text), std::to_string(id) + " : " + c.text);
    }
    // The loop wrote the fields directly. They are cleared so that new_orders below starts from a
    // unit with no order, no mode and no block to free.
    unit->order = unit->ai_mode = 0;
    unit->order_arg = unit->mode_arg = 0;
    // Positions in metres, evasion angles in degrees, the targets in list order.
    give_orders(id, ORDER_MOVE, reinterpret_cast<intptr_t>(active_new_position(10240, -2048, 3072)));
    unit->ai_mode = 4;
    unit->mode_arg = 9;
    // Angles are kept at 182 to the degree, so 182 * 90 prints as 90 and -182 * 45 as -45. The
    // unit owns this block whatever its mode.
    unit->mode_angles = active_new_position(182 * 90, -182 * 45, 0);
    list_push_back(reinterpret_cast<void*>(intptr_t{21}), unit->targets);
    list_push_back(reinterpret_cast<void*>(intptr_t{22}), unit->targets);
    active_debug_text(id, text, sizeof text);
    EXPECT_EQ(std::string(text), std::to_string(id) + " : MOVE -> [10 -2 3] EVA 9 [90 -45 0] TGT: 21 22");
}

TEST_F(Active, MapMarkerBracketsTheUnitInYellow)
{
    const int32_t id = make_unit();
    active_instance* const unit = active_of(id);
    // Set by hand, together with the screen place, so the marker can be tested without projecting
    // the unit through draw_map.
    unit->on_map = 1;
    unit->map_screen_x = 20;
    unit->map_screen_y = 20;
    draw_log().clear();
    EXPECT_EQ(send_message0(id, getsym("map_marker")), id);
    const std::vector<std::string> strokes = draw_lines("line");
    // Two strokes for each side of a box around (20, 20). The top edge at y 16 is drawn as 16 to
    // 20 and 21 to 25, and the left edge begins at x 16.
    ASSERT_EQ(strokes.size(), 8u);
    EXPECT_EQ(strokes[0], "line hline 16 20 16 0,255,255,255");
    EXPECT_EQ(strokes[1], "line hline 21 25 16 0,255,255,255");
    EXPECT_EQ(strokes[4], "line 16 16 16 19 0,255,255,255");
    EXPECT_EQ(strokes[7], "line 24 21 24 24 0,255,255,255");
}
}  // namespace

namespace {
class DrawMap : public Active {
protected:
    void SetUp() override
    {
        Active::SetUp();
        // The zoom and the screen centre are globals of the view, so they are kept here and put
        // back in TearDown.
        saved_zoom = view_zoom_256;
        saved_centre = view_centre;
        view_zoom_256 = 512;
        view_centre = {32, 24};
        // With the camera at the origin and unturned, a map position is already in camera space: z
        // is the depth, x runs right and y runs up.
        view_viewer_position = {0, 0, 0};
        view_viewer_matrix = identity_matrix;
    }
    void TearDown() override
    {
        view_zoom_256 = saved_zoom;
        view_centre = saved_centre;
        Active::TearDown();
    }
    int32_t unit_at(int32_t x, int32_t y, int32_t z)
    {
        const int32_t id = make_unit();
        // Written directly, without init_map, so the numbers in each test are the very ones that
        // get projected.
        active_of(id)->map_position = {x, y, z};
        return id;
    }
    int32_t saved_zoom = 0;
    ScreenPosition saved_centre{};
};

TEST_F(DrawMap, UnitInsideTheWindowIsMarkedOnTheMap)
{
    // Depth 1024 over focal 512: two units to the pixel.
    const int32_t id = unit_at(20, -10, 1024);
    EXPECT_EQ(send_message0(id, getsym("draw_map")), id);
    EXPECT_EQ(send_message0(id, getsym("is_on_map")), 1);
    EXPECT_EQ(active_of(id)->map_screen_x, 32 + 10);
    // Screen rows count downwards while map y counts upwards, so a y of -10 at two units to the
    // pixel lands 5 rows below the centre.
    EXPECT_EQ(active_of(id)->map_screen_y, 24 + 5);
}

TEST_F(DrawMap, UnitOutsideTheWindowOrTheGridIsNotOnTheMap)
{
    // The window of a 64-pixel-wide screen starts at column 8: the centre - 25 is outside.
    const int32_t left = unit_at(-50, 0, 1024);
    send_message0(left, getsym("draw_map"));
    EXPECT_EQ(active_of(left)->on_map, 0);
    // Beyond 2.4 times the camera's distance nothing is drawn at all.
    const int32_t far = unit_at(0, 0, 2491);
    // Set beforehand, so the check shows that draw_map clears the flag of a unit it does not draw,
    // and that the 0 is not merely left from creation.
    active_of(far)->on_map = 1;
    send_message0(far, getsym("draw_map"));
    EXPECT_EQ(active_of(far)->on_map, 0);
    // Behind the camera.
    const int32_t behind = unit_at(0, 0, -1024);
    send_message0(behind, getsym("draw_map"));
    EXPECT_EQ(active_of(behind)->on_map, 0);
}
}  // namespace
