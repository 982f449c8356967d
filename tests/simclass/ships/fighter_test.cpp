// Fighters: types, shapes, making, the decision, firing under the fire permission, the tumble and
// the death.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/screens/unittypes.h"
#include "game/shell/flightlink.h"
#include "game/utils/readdata.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/mission/placelink.h"
#include "simclass/base/active.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/wreckage.h"
#include "simclass/ships/fighter.h"
#include "simclass/ships/innership.h"
#include "ships_fixture.h"

namespace {
// Type 0 has one weapon, two lights and a glow; the others are bare. Strength 300 + type.
std::string type_block(int type)
{
    // Type 1 gets the three-letter stem "tst" and every other type "tstxx". The five-character
    // stem resolves to tstpia.fsd for team 3, while the short one cannot be resolved, which
    // AFighterWithoutItsShapeIsNotMade relies on.
    std::string block = "OBJECT \"Test fighter " + std::to_string(type) + "\"\n    SHAPE \"tst" +
                        (type == 1 ? std::string("\"") : std::string("xx\"")) + "\n    STRENGTH " +
                        std::to_string(300 + type) + "\n    RECHARGE 50\n    SPEED 90\n    AGILITY 16\n";
    if (type == 0)
        block +=
            "    WEAPON LP_LASER 0 0 3\n"
            "    LIGHT \"strobe.fsd\" -5 0 0 ON 20 OFF 80 LIGHT 255 40 30 END\n"
            "    LIGHT \"strobe.fsd\" 5 0 0 ON 20 OFF 80 END\n"
            "    ENGINE_GLOW \"eglow.fsd\" 0 0 -6\n";
    return block + "END\n";
}

// Fixture for fighters built from generated type data. One watcher plays the controller: the
// fighters take their team from its answers, and the tests read the messages it logs. Hardpoints
// and targets are mostly watchers too, so a test checks what a fighter sends rather than what a
// real weapon does.
class FighterTest : public ShipsTest {
protected:
    void SetUp() override
    {
        ShipsTest::SetUp();
        // The weapon table is global and set_reach writes into it, so it is copied here and put
        // back in TearDown; otherwise a reach set by one test would carry over into the next.
        std::memcpy(saved_weapons, weapon_table, sizeof saved_weapons);
        std::ofstream out(temp / "data" / "language" / "english" / "fighter.dat", std::ios::binary);
        // The blocks carry no type number that the game reads, so their order in the file is what
        // gives each one its type. Strength 300 + type and the numbered name let a test tell which
        // block was used.
        for (int type = 0; type < FIGHTER_TYPE_COUNT; ++type)
            out << type_block(type);
        // Closing flushes the stream, so the whole text is on disk before a fighter type is looked
        // up.
        out.close();
        // All these shapes are copies of one mine, since only the file names matter to the tests.
        // tstpia.fsd is what the stem "tstxx" gives for team 3, and making a fighter fails without
        // it.
        for (const char* name : {"tstpia.fsd", "tstmea.fsd", "strobe.fsd", "eglow.fsd", "genshad.fsd"})
            copy_shape("mine.fsd", name);
        for (int piece = 1; piece <= 3; ++piece)
            copy_shape("mine.fsd", ("owrkpi" + std::to_string(piece) + ".fsd").c_str());
        mode_upd_load();
        pirates = make_watcher();
        // Team 3 is the team the made fighters report, and it also selects the "pi" shape letters.
        // The answer must be set before the first fighter is made.
        answers()[pirates].team = 3;
    }
    void TearDown() override
    {
        // The teardown undoes SetUp in reverse: the loaded types and mode data go and the weapon
        // table is restored before the base fixture is taken down.
        unittypes_tidyup();
        mode_upd_reset_for_tests();
        std::memcpy(weapon_table, saved_weapons, sizeof saved_weapons);
        ShipsTest::TearDown();
    }

    // A pirate delta at a point in metres.
    int32_t make_fighter(int32_t x = 0, int32_t y = 0, int32_t z = 0)
    {
        const int32_t id = new_fighter(FIGHTER_DELTA, pirates, x, y, z);
        // A function that returns a value cannot use ASSERT, so a failed making is reported here
        // and 0 is still handed to the caller.
        EXPECT_NE(id, 0);
        return id;
    }
    // A fighter whose hardpoints are watchers with the given weapons, flying ahead (+z) at speed 10.
    int32_t armed_fighter(const std::vector<int32_t>& weapons)
    {
        const int32_t id = make_fighter();
        active_instance* const f = unit(id);
        f->velocity = {0, 0, 10};
        // The new list takes the place of the hardpoints that came with type 0, so only the
        // watchers added below can fire.
        f->hardpoints = list_create();
        for (const int32_t weapon : weapons) {
            // The watcher's weapon answer is what makes it a given weapon to the fighter. mounts
            // grows in the order of the weapons, so mounts[0] carries weapons[0], but only if the
            // list was empty before; a test that arms several fighters must clear it.
            const int32_t mount = make_watcher();
            answers()[mount].weapon = weapon;
            list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(mount)), unit(id)->hardpoints);
            mounts.push_back(mount);
        }
        return id;
    }
    static void aim_at(int32_t id, const std::vector<int32_t>& targets)
    {
        // The old targets are dropped first, and the order of the new ones is kept because
        // hardpoints are paired with targets by position.
        list_clear(unit(id)->targets);
        for (const int32_t t : targets)
            list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(t)), unit(id)->targets);
    }
    // Weapon w reaches 1000 coarse units (128000 world units).
    static void set_reach(int32_t weapon)
    {
        // 100 times 1280 gives the 128000 world units. Targets at 51200 or 60000 ahead are
        // therefore within reach and one at 512000 is not.
        weapon_table[weapon].value[7] = 100;
        weapon_table[weapon].value[8] = 1280;
    }
    // The result says whether the fighter fired at all, not how many shots left: three mounts
    // firing together still give 1.
    static int32_t fire(int32_t id) { return send_message1(id, getsym("fire"), 0); }

    int32_t pirates = 0;
    std::vector<int32_t> mounts;
    weapon_record saved_weapons[WEAPON_COUNT]{};
};

TEST_F(FighterTest, FinalTypeTable)
{
    struct Case {
        int32_t requested, team;
        bool super_4, super_10;
        int32_t type;
    };
    // In these rows teams 4 to 7 turn request 0 into types 0 to 3, and request 5 into types 6 to
    // 9. super_4 matters only to team 4, which gets type 4 for requests 0 and 11; super_10 only to
    // team 5, which gets type 10 for requests 5 and 12. Team 3 keeps 11 and 12, while other teams
    // fall back to 0 and 5. Requests such as 3 and 99 pass through unchanged.
    const Case cases[] = {
        {0, 4, false, false, 0},   {0, 4, true, false, 4},  {0, 5, false, false, 1},  {0, 6, false, false, 2},
        {0, 7, false, false, 3},   {0, 3, true, true, 0},   {0, 1, false, false, 0},  {5, 3, false, false, 5},
        {5, 4, true, true, 6},     {5, 5, false, false, 7}, {5, 5, false, true, 10},  {5, 6, false, false, 8},
        {5, 7, false, false, 9},   {5, 1, false, false, 5}, {11, 4, true, false, 4},  {11, 4, false, false, 0},
        {11, 3, false, false, 11}, {11, 6, true, true, 0},  {12, 5, false, true, 10}, {12, 5, false, false, 5},
        {12, 3, false, false, 12}, {12, 7, true, true, 5},  {3, 5, true, true, 3},    {99, 3, false, false, 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fighter_final_type(c.requested, c.team, c.super_4, c.super_10), c.type)
            << c.requested << " team " << c.team << " " << c.super_4 << c.super_10;
}

TEST_F(FighterTest, ShapeNames)
{
    char name[32];
    // The fourth and fifth characters give way to the team's two letters, the rest of the stem
    // stays, and "a.fsd" is added: "abcdef" for team 3 becomes abc + pi + f + a.fsd.
    ASSERT_TRUE(fighter_shape_name("abcdef", 3, name, sizeof name));
    EXPECT_STREQ(name, "abcpifa.fsd");
    ASSERT_TRUE(fighter_shape_name("dltxx", 7, name, sizeof name));
    EXPECT_STREQ(name, "dltmaa.fsd");
    // Four characters leave no fifth one to replace, so the stem is refused. The next two lines
    // refuse the teams just outside the range 1 to 7.
    EXPECT_FALSE(fighter_shape_name("abcd", 3, name, sizeof name));
    EXPECT_FALSE(fighter_shape_name("abcdef", 0, name, sizeof name));
    EXPECT_FALSE(fighter_shape_name("abcdef", 8, name, sizeof name));
    // The full name would take 26 + 5 characters and a terminator, exactly the 32 bytes of the
    // buffer. The stated size of 16 is what makes it fail, which shows that the size argument is
    // respected.
    EXPECT_FALSE(fighter_shape_name("abcdefghijklmnopqrstuvwxyz", 3, name, 16));
}

TEST_F(FighterTest, WreckChoice)
{
    struct Case {
        int32_t depth;
        bool surface;
        int32_t height, id;
        FighterWreck wreck;
    };
    // Depth must lie above 0 and at most 1024000, or there is no hulk. The id stands in for a
    // random draw. In space, id 3 leaves a drifting hulk and id 4 none. Over a surface, a height
    // of 511999 gives a falling hulk even for id 3; at 600000 the ids 3, 4 and 6 give drifting,
    // falling and none; at 1024000 id 4 no longer falls.
    const Case cases[] = {
        {0, false, 0, 3, FighterWreck::none},
        {-5, true, 0, 3, FighterWreck::none},
        {1024001, false, 0, 3, FighterWreck::none},
        {1024000, false, 0, 3, FighterWreck::drifting_hulk},
        {100, false, 0, 4, FighterWreck::none},
        {100, true, 511999, 3, FighterWreck::falling_hulk},
        {100, true, 600000, 4, FighterWreck::falling_hulk},
        {100, true, 600000, 3, FighterWreck::drifting_hulk},
        {100, true, 600000, 6, FighterWreck::none},
        {100, true, 1024000, 5, FighterWreck::drifting_hulk},
        {100, true, 1024000, 4, FighterWreck::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fighter_wreck_choice(c.depth, c.surface, c.height, c.id), c.wreck)
            << c.depth << " " << c.surface << " " << c.height << " " << c.id;
}

TEST_F(FighterTest, NewFighterTakesItsTypeAndJoinsTheFlight)
{
    // The flight's list has to exist before the fighter is made, since joining it is part of the
    // making.
    team_list[3] = list_create();
    // Positions are given in metres and kept at 1024 units to the metre, so 1, -2, 3 becomes 1024,
    // -2048, 3072.
    const int32_t id = make_fighter(1, -2, 3);
    const active_instance* const f = unit(id);
    EXPECT_EQ(f->team, 3);
    EXPECT_EQ(f->parent, pirates);
    EXPECT_EQ(f->type_index, 0);
    EXPECT_EQ(f->position.x, 1024);
    EXPECT_EQ(f->position.y, -2048);
    EXPECT_EQ(f->position.z, 3072);
    EXPECT_EQ(f->strength, 300);
    // Both numbers start from the type's STRENGTH. The value is the yardstick for the tumble: a
    // single hit is compared with a third of it.
    EXPECT_EQ(f->value, 300);
    EXPECT_EQ(f->max_speed, 90);
    EXPECT_EQ(f->agility, 16);
    EXPECT_EQ(f->rethink, 15u);
    // The age starts at the fighter's id instead of zero, so fighters made in the same frame do
    // not share an age.
    EXPECT_EQ(f->age, static_cast<uint32_t>(id));
    EXPECT_NE(f->shape, nullptr);
    EXPECT_EQ(f->draw_flags, 0u);
    EXPECT_EQ(list_count(f->hardpoints), 1);
    // One weapon, two strobes (one with its light), one flare.
    EXPECT_GE(list_count(f->appendages), 4);
    EXPECT_TRUE(list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(id)), team_list[3]));
    EXPECT_NE(wreck_shapes(3), nullptr);
    EXPECT_EQ(lines("new_child"),
              std::vector<std::string>{"new_child " + std::to_string(pirates) + " " + std::to_string(id)});
    char name[64] = {};
    // The buffer's address travels as the message argument, and the receiver writes the name from
    // the type's OBJECT line into it.
    send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name));
    EXPECT_STREQ(name, "Test fighter 0");
    list_destroy(team_list[3]);
    // team_list outlives the test, so the pointer is cleared once its list is destroyed.
    team_list[3] = nullptr;
}

TEST_F(FighterTest, AFighterWithoutItsShapeIsNotMade)
{
    EXPECT_EQ(new_fighter(FIGHTER_DELTA, 0, 0, 0, 0), 0);  // no controller, no team: no shape
    EXPECT_EQ(new_fighter(1, pirates, 0, 0, 0), 0);        // a stem shorter than five characters
    // A failed making must leave no trace: the controller is not told of a child, and no half-made
    // fighter stays among the objects.
    EXPECT_TRUE(lines("new_child").empty());
    EXPECT_TRUE(objects_of("fighter").empty());
}

// The decision by order: a fighter without hardpoints scores no target, so the order decides.
TEST_F(FighterTest, DecisionByOrder)
{
    const int32_t id = make_fighter();
    // The two targets lie 1000 metres and 1 metre ahead, on either side of the distance at which a
    // defending, intercepting or capturing fighter counts as arrived.
    const int32_t target = make_watcher({0, 0, 1024000});
    const int32_t near_target = make_watcher({0, 0, 1024});
    struct Case {
        const char* name;
        int32_t order;
        intptr_t order_arg;
        int32_t mode_before;
        int32_t mode;
        intptr_t mode_arg;
        bool order_kept;
    };
    // The id 99999 names no object. An order whose object is gone is dropped and leaves mode 0,
    // and so does an intercept that has arrived, whereas defend and capture keep their order on
    // arrival and change to the close mode.
    const Case cases[] = {
        // Without hardpoints the scoring leaves no target: the fight is against none.
        {"no order fights the first target", 0, 0, MODE_HOLD, MODE_FTR, 0, false},
        {"defend far away intercepts", ORDER_DFND, target, 0, MODE_INT, target, true},
        {"defend near escorts", ORDER_DFND, near_target, 0, MODE_ESCT, near_target, true},
        {"defend a gone object drops the order", ORDER_DFND, 99999, 0, 0, 0, false},
        {"intercept far", ORDER_INT, target, 0, MODE_INT, target, true},
        {"intercept arrived", ORDER_INT, near_target, 0, 0, 0, false},
        {"intercept a gone target", ORDER_INT, 99999, 0, 0, 0, false},
        {"engage", ORDER_ENG, target, 0, MODE_FTR, target, true},
        {"engage a gone target", ORDER_ENG, 99999, 0, 0, 0, false},
        {"capture far", ORDER_CAPT, target, 0, MODE_INT, target, true},
        {"capture near", ORDER_CAPT, near_target, 0, MODE_CAPT, near_target, true},
        {"hold keeps the mode", ORDER_HOLD, 0, MODE_ESC, MODE_ESC, 0, true},
        {"an unknown order changes nothing", 99, 0, MODE_HOLD, MODE_HOLD, 0, true},
    };
    for (const Case& c : cases) {
        active_instance* const f = unit(id);
        // All rows share one fighter, so the order left by the previous row is dropped before the
        // new one is written.
        active_drop_order(f);
        aim_at(id, {target});
        f->order = c.order;
        f->order_arg = c.order_arg;
        f->ai_mode = c.mode_before;
        EXPECT_EQ(fighter_choose_mode(id), c.mode) << c.name;
        EXPECT_EQ(unit(id)->ai_mode, c.mode) << c.name;
        EXPECT_EQ(unit(id)->mode_arg, c.mode_arg) << c.name;
        EXPECT_EQ(unit(id)->order != 0, c.order_kept) << c.name;
    }
}

TEST_F(FighterTest, DecisionMovesToThePositionAndStopsThere)
{
    const int32_t id = make_fighter();
    active_instance* f = unit(id);
    // A move order's argument is a pointer to a position block, not an object id as with the other
    // orders. The mode takes the same pointer rather than a copy, so the block must not be
    // released while either still uses it.
    int32_t* const far = active_new_position(0, 0, 10240000);
    f->order = ORDER_MOVE;
    f->order_arg = reinterpret_cast<intptr_t>(far);
    EXPECT_EQ(fighter_choose_mode(id), MODE_CRUI);
    EXPECT_EQ(unit(id)->mode_arg, reinterpret_cast<intptr_t>(far)) << "the mode shares the order's block";
    EXPECT_EQ(unit(id)->order, ORDER_MOVE);
    // One metre short of the goal already counts as arrived. The fine speed is then set by hand so
    // that the slowing can be seen.
    world_set_position(unit(id), {0, 0, 10240000 - 1024});
    unit(id)->fine_speed = 900;
    EXPECT_EQ(fighter_choose_mode(id), 0);
    EXPECT_EQ(unit(id)->order, 0);
    EXPECT_EQ(unit(id)->order_arg, 0);
    EXPECT_LT(unit(id)->fine_speed, 900) << "slowing down";
}

TEST_F(FighterTest, DecisionKeepsLeavingAndKeepsFightingForTheDefended)
{
    const int32_t id = make_fighter();
    const int32_t defended = make_watcher({0, 0, 1024000});
    const int32_t enemy = make_watcher();
    unit(id)->ai_mode = MODE_GATE;
    unit(id)->order = ORDER_ENG;
    unit(id)->order_arg = enemy;
    // Leaving through a gate outranks even an engage order with a live target.
    EXPECT_EQ(fighter_choose_mode(id), MODE_GATE);
    unit(id)->order = ORDER_DFND;
    unit(id)->order_arg = defended;
    unit(id)->ai_mode = MODE_FTR;
    unit(id)->mode_arg = enemy;
    // The defended object is 1000 metres off, which would normally mean MODE_INT, as in
    // DecisionByOrder. A fighter already in MODE_FTR against a living enemy stays on it instead.
    EXPECT_EQ(fighter_choose_mode(id), MODE_FTR);
    EXPECT_EQ(unit(id)->mode_arg, enemy);
}

TEST_F(FighterTest, EvasionGoesOnWhileTheAttackerSitsOnTheTailAndThenLetsItGo)
{
    // The fighter breaks sideways; the attacker, 20 m behind, follows its turn.
    const int32_t id = make_fighter();
    unit(id)->velocity = {50, 0, 0};
    const int32_t attacker = make_watcher({0, 0, -20480});
    mobile_of(attacker)->velocity = {50, 0, 0};
    // The message switches the mode at once, without waiting for the next decision.
    send_message1(id, getsym("tailing"), attacker);
    EXPECT_EQ(unit(id)->ai_mode, MODE_EVA);
    EXPECT_EQ(unit(id)->mode_arg, attacker);
    EXPECT_EQ(unit(id)->rethink, 0u);
    // The attacker flies the same sideways course as the fighter, so it still counts as following
    // and the evasion goes on. The argument is used up by this check.
    EXPECT_EQ(fighter_choose_mode(id), MODE_EVA);
    EXPECT_EQ(unit(id)->mode_arg, 0) << "the evasion goes on without its attacker";
    // With no attacker to judge, the next re-think chooses afresh although the attacker still follows.
    EXPECT_EQ(fighter_choose_mode(id), MODE_FTR);
    // Flying on straight, the attacker no longer follows the fighter's turn: no evasion at all.
    send_message1(id, getsym("tailing"), attacker);
    mobile_of(attacker)->velocity = {0, 0, 50};
    EXPECT_EQ(fighter_choose_mode(id), MODE_FTR);
}

TEST_F(FighterTest, ADefenderTurnsOnTheAttackerOfItsCharge)
{
    const int32_t id = make_fighter();
    const int32_t transport = make_watcher();
    const int32_t boarder = make_watcher();
    unit(id)->order = ORDER_DFND;
    unit(id)->order_arg = transport;
    unit(id)->rethink = 9;
    // The first argument is the object under attack and the second its attacker. Here the first is
    // not the transport from the order, so the fighter ignores the call.
    send_message2(id, getsym("under_attack"), boarder, boarder);
    EXPECT_EQ(unit(id)->ai_mode, MODE_NONE) << "not its charge";
    send_message2(id, getsym("under_attack"), transport, boarder);
    EXPECT_EQ(unit(id)->ai_mode, MODE_FTR);
    EXPECT_EQ(unit(id)->mode_arg, boarder);
    EXPECT_EQ(unit(id)->rethink, 0u);
}

TEST_F(FighterTest, APermissionHeldByAMateStopsFireAtThePlayer)
{
    set_reach(16);
    const int32_t id = armed_fighter({16});
    player_ship_id = make_watcher({0, 0, 51200});
    aim_at(id, {player_ship_id});
    // The target is dead ahead and within reach, so only the refused permission can hold the shot
    // back. No no_fire follows, because a fighter that was refused has nothing to give back.
    answers()[pirates].permission = 0;
    EXPECT_EQ(fire(id), 0);
    EXPECT_TRUE(lines("fire " + std::to_string(mounts[0])).empty());
    EXPECT_TRUE(lines("no_fire").empty());

    answers()[pirates].permission = 1;
    EXPECT_EQ(fire(id), 1);
    EXPECT_EQ(lines("fire " + std::to_string(mounts[0])).size(), 1u);
    EXPECT_TRUE(lines("no_fire").empty());
}

TEST_F(FighterTest, AHolderOutOfReachOrWithItsTargetGoneGivesThePermissionBack)
{
    set_reach(16);
    const int32_t id = armed_fighter({16});
    player_ship_id = make_watcher({0, 0, 512000});
    aim_at(id, {player_ship_id});
    EXPECT_EQ(fire(id), 0);
    EXPECT_EQ(lines("no_fire"),
              std::vector<std::string>{"no_fire " + std::to_string(pirates) + " " + std::to_string(id)});
    // The log is cleared so that the count below covers only the second call to fire.
    log().clear();
    send_message0(player_ship_id, getsym("kill"));
    // The flush carries out the pending kill, after which the target's id no longer leads to an
    // object.
    flush_world_lists();
    const uint32_t before = unit(id)->rethink;
    EXPECT_EQ(fire(id), 0);
    EXPECT_EQ(unit(id)->rethink, before + 1);
    EXPECT_EQ(lines("no_fire").size(), 1u);
}

TEST_F(FighterTest, AimConesByWeapon)
{
    struct Case {
        int32_t weapon;
        int32_t x;  // the target 51200 units ahead, this far to the side
        bool fires, aligns;
    };
    // The sample tuning's aim cone is 10 degrees: 2.9 degrees aligns, 14 fires unaligned, 45 not at all.
    const Case cases[] = {
        {5, 0, true, false},      {5, 2560, false, false},   {16, 2560, true, true},
        {22, 12800, true, false}, {16, 51200, false, false},
    };
    for (const Case& c : cases) {
        log().clear();
        // armed_fighter appends to mounts, so without this mounts[0] would still be the first
        // row's hardpoint.
        mounts.clear();
        set_reach(c.weapon);
        const int32_t id = armed_fighter({c.weapon});
        aim_at(id, {make_watcher({c.x, 0, 51200})});
        EXPECT_EQ(fire(id), c.fires ? 1 : 0) << c.weapon << " " << c.x;
        EXPECT_EQ(lines("align " + std::to_string(mounts[0])).size(), c.aligns ? 1u : 0u) << c.weapon << " " << c.x;
    }
}

TEST_F(FighterTest, HardpointsArePairedWithTheTargetsInTurn)
{
    set_reach(16);
    const int32_t id = armed_fighter({16, 16, 16});
    const int32_t first = make_watcher({0, 0, 51200});
    const int32_t second = make_watcher({0, 0, 60000});
    // With three hardpoints and two targets the pairing wraps round: the mounts take first, second
    // and first again.
    aim_at(id, {first, second});
    EXPECT_EQ(fire(id), 1);
    EXPECT_EQ(lines("fire " + std::to_string(mounts[0])),
              std::vector<std::string>{"fire " + std::to_string(mounts[0]) + " " + std::to_string(first)});
    EXPECT_EQ(lines("fire " + std::to_string(mounts[1])),
              std::vector<std::string>{"fire " + std::to_string(mounts[1]) + " " + std::to_string(second)});
    EXPECT_EQ(lines("fire " + std::to_string(mounts[2])),
              std::vector<std::string>{"fire " + std::to_string(mounts[2]) + " " + std::to_string(first)});
}

TEST_F(FighterTest, AHitOfMoreThanAThirdOfItsValueMakesItTumble)
{
    const int32_t id = make_fighter();  // value 300
    script_random({7});
    // A third of 300 is 100, and the hit must exceed it: 100 leaves the fighter steady, 101 sends
    // it tumbling.
    send_message2(id, getsym("hit"), 0, 100);
    EXPECT_EQ(unit(id)->class_timer, 0);
    unit(id)->ai_mode = MODE_EVA;
    unit(id)->mode_timer = 500;
    // The draws are used in order: the first and third become the x and z rotation rates, and the
    // fourth the length of the tumble. The mode timer set above drops to -1, which ends the
    // evasion.
    script_random({-36, 0, 36, 2000});
    EXPECT_EQ(send_message2(id, getsym("hit"), 0, 101), 0);
    EXPECT_EQ(unit(id)->rotation_rates.x, -36);
    EXPECT_EQ(unit(id)->rotation_rates.z, 36);
    EXPECT_EQ(unit(id)->class_timer, 2000);
    EXPECT_EQ(unit(id)->mode_timer, -1);
}

TEST_F(FighterTest, ATumblingFighterNeitherThinksNorLevels)
{
    const int32_t id = make_fighter();
    unit(id)->class_timer = 30;
    // The gate timer serves as the probe: it runs down only in a step where the fighter thinks.
    unit(id)->ai_mode = MODE_GATE;
    unit(id)->gate_timer = 1000;
    step(id, 20);
    EXPECT_EQ(unit(id)->class_timer, 10);
    EXPECT_EQ(unit(id)->gate_timer, 1000);
    // The tumble timer is tested before it is reduced. This step begins with 10 left, so it still
    // counts as tumbling although it ends at -10; only the third step takes 20 off the gate timer.
    step(id, 20);
    EXPECT_EQ(unit(id)->class_timer, -10);
    EXPECT_EQ(unit(id)->gate_timer, 1000);
    step(id, 20);
    EXPECT_EQ(unit(id)->gate_timer, 980);
}

TEST_F(FighterTest, DeathInFrontOfTheViewerWithoutAHulkLeavesWreckPieces)
{
    const int32_t id = make_fighter();
    // In space an id divisible by 3 would leave a drifting hulk, as WreckChoice shows, and the
    // pieces counted below would not be the outcome.
    ASSERT_NE(id % 3, 0) << "an id that leaves no hulk in space";
    unit(id)->view_position.z = 1000;
    send_message0(id, getsym("death"));
    EXPECT_EQ(objects_of("wreckage").size(), 3u);
    ASSERT_EQ(objects_of("Bang").size(), 1u);
    EXPECT_EQ(bang_of(objects_of("Bang")[0])->size, INNERSHIP_BANG_SIZE);
    EXPECT_EQ(lines("child_dies").size(), 1u);
}

TEST_F(FighterTest, DeathOverAMoonLeavesAFallingHulkAndAFlash)
{
    surface_mission = 1;
    // The fighter is at height 0, far below 512000, so it falls whatever its id, and no check on
    // the id is needed.
    const int32_t id = make_fighter();
    unit(id)->view_position.z = 1000;
    unit(id)->velocity = {0, 0, 10};
    send_message0(id, getsym("death"));
    const std::vector<int32_t> wrecks = objects_of("wreckage");
    ASSERT_EQ(wrecks.size(), 1u);
    EXPECT_EQ(wreckage_of(wrecks[0])->mode, WRECK_DIVING);
    ASSERT_EQ(objects_of("Bang").size(), 1u);
    EXPECT_EQ(bang_of(objects_of("Bang")[0])->size, 6);
    // Death only marks the fighter for removal, so its instance can still be read here.
    EXPECT_TRUE(base_of(id)->flags & BASE_KILL_PENDING);
    EXPECT_EQ(lines("child_dies").size(), 1u);
}

TEST_F(FighterTest, DeathFarBehindTheViewerMakesNoFlash)
{
    const int32_t id = make_fighter();
    unit(id)->view_position.z = -512000;
    send_message0(id, getsym("death"));
    EXPECT_TRUE(objects_of("Bang").empty());
    EXPECT_TRUE(objects_of("wreckage").empty());
    // The controller hears of the death exactly once even when nothing is shown, so its count of
    // fighters does not depend on the view.
    EXPECT_EQ(lines("child_dies").size(), 1u);
}

TEST_F(FighterTest, ThePlacementMakesFighters)
{
    const int32_t point[3] = {0, 0, 10};
    // The placement takes its point in metres as well, so 10 becomes 10240.
    const int32_t id = place_new_unit(PLACE_FIGHTER, FIGHTER_DELTA, pirates, point);
    ASSERT_NE(id, 0);
    EXPECT_EQ(unit(id)->position.z, 10240);
}
}  // namespace
