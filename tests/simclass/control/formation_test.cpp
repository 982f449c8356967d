/*
 * Tests how a formation takes in members, hands orders down to them, offers its arrival time and
 * leaves its wave or team. A test builds formations under a wave or team, sends messages by name
 * and then reads unit orders, instance records or the judge log, which collects lines such as
 * progress offers. Orders are pulled: the formation gets new_orders first, and a unit receives its
 * share when request_orders is sent for it. Tests that kill an object call flush before they check
 * what is left.
 */
#include "simclass/control/formation.h"

#include <gtest/gtest.h>

#include "engine/base/list.h"
#include "game/scripted_random.h"
#include "game/shell/flightlink.h"
#include "chain_fixture.h"
#include "kit/simclock.h"

namespace {
// World units of one coarse unit, and the capture height of the sample tuning (400 m).
constexpr int32_t COARSE = 128;
// One metre is 1024 world units, 8 coarse units of 128, so this is 409600, exactly 100 of the
// 4096-unit steps a formation's centre is rounded to.
constexpr int32_t CAPTURE_HEIGHT = 400 * 1024;

// The teams are made with ORDER_DEFEND, then one core wave under own_team. Formations hang under
// that wave, or straight under own_team where a test needs hunters.
class Formation : public ChainTest {
protected:
    void SetUp() override
    {
        ChainTest::SetUp();
        make_teams(ORDER_DEFEND);
        wave = new_wave(own_team, WAVE_CORE, 1);
    }

    // Writes the position straight into the object and sends no message, so moving a formation
    // this way leaves its members where they are.
    static void place(int32_t id, int32_t x, int32_t y, int32_t z) { world_set_position(base_of(id), {x, y, z}); }
    // Move orders carry their destination as a pointer to an allocated block, passed as the
    // message argument. The block goes along with the order, and no test here frees it.
    static intptr_t point(int32_t x, int32_t y, int32_t z)
    {
        return reinterpret_cast<intptr_t>(active_new_position(x, y, z));
    }
    // The formation answers by setting orders on the unit, so callers read orders_of or move_point
    // afterwards instead of a return value.
    static void ask(int32_t formation, int32_t unit) { send(formation, "request_orders", unit); }

    int32_t wave = 0;
};

TEST_F(Formation, NewFormationTakesTeamAndParentAndFilesItself)
{
    const int32_t f = new_formation(wave, FORMATION_CONVOY);
    ASSERT_NE(f, 0);
    EXPECT_EQ(send(f, "get_team"), 1);
    EXPECT_EQ(send(f, "get_parent"), wave);
    EXPECT_EQ(send(f, "get_type"), FORMATION_CONVOY);
    EXPECT_EQ(ids(wave_protected_formations(wave)), std::vector<int32_t>{f});
}

// The first member to ask holds the permission until it gives it up or dies. Traced: a keeps it on
// its second request, b's no_fire changes nothing because b is not the holder, a's no_fire frees
// it for b, and b's death frees it for a again.
TEST_F(Formation, OneMemberFiresAtATime)
{
    const int32_t f = new_formation(wave, FORMATION_COMBAT);
    const int32_t a = member(f);
    const int32_t b = member(f);
    const struct {
        const char* selector;
        int32_t unit;
        int32_t answer;  // fire_permission only
    } steps[] = {
        {"fire_permission", a, 1}, {"fire_permission", b, 0}, {"fire_permission", a, 1}, {"no_fire", b, 0},
        {"fire_permission", b, 0}, {"no_fire", a, 0},         {"fire_permission", b, 1}, {"fire_permission", a, 0},
        {"child_dies", b, 0},      {"fire_permission", a, 1},
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        const int32_t answer = send(f, s.selector, s.unit);
        // Compared as std::string, since two const char pointers would compare by address. The
        // answers to no_fire and child_dies are not checked; their 0 only fills the column.
        if (std::string(s.selector) == "fire_permission") {
            EXPECT_EQ(answer, s.answer);
        }
    }
}

TEST_F(Formation, AShooterThatIsGoneHoldsNothing)
{
    const int32_t f = new_formation(wave, FORMATION_COMBAT);
    const int32_t a = member(f);
    const int32_t b = member(f);
    EXPECT_EQ(send(f, "fire_permission", a), 1);
    // The test sends neither no_fire nor child_dies for a. Once the kill is flushed the permission
    // must be free, or b could never fire.
    send(a, "kill");
    flush();
    EXPECT_EQ(send(f, "fire_permission", b), 1);
}

TEST_F(Formation, JoiningCountsOnceAndTheShipTakesTheSide)
{
    const int32_t f = new_formation(own_team, FORMATION_HUNTER);
    player_ship_id = make("pilot");
    send(f, "new_child", player_ship_id);
    send(f, "new_child", player_ship_id);
    EXPECT_EQ(judge_log(),
              (std::vector<std::string>{"set_allegience " + std::to_string(player_ship_id) + " 1", "new_child 1"}));
    EXPECT_EQ(ids(formation_members(f)), std::vector<int32_t>{player_ship_id});
}

// Each coordinate is cut down to steps of 4096, rounding down, so -9000 counts as -3 and 8191 as
// 1. The extra 1 in the sums is the rounding term.
TEST_F(Formation, CentreIsTheRoundedMeanAndReachesTheWave)
{
    const int32_t f = new_formation(wave, FORMATION_CONVOY);
    member(f, -9000, 8191, -1);
    member(f, -100, 8192, -1);
    member(f, 4095, 0, -1);
    // x: (-3 - 1 + 0 + 1) / 3 = -1; y: (1 + 2 + 0 + 1) / 3 = 1; z: (-3 + 1) / 3 truncates to 0.
    EXPECT_EQ(base_of(f)->position.x, -4096);
    EXPECT_EQ(base_of(f)->position.y, 4096);
    EXPECT_EQ(base_of(f)->position.z, 0);
    send(wave, "position_update");
    EXPECT_EQ(base_of(wave)->position.x, -4096);
    EXPECT_EQ(base_of(wave)->position.y, 4096);
}

// A formation's order names another formation, but the unit is sent to one of that formation's
// members, here the only one. ORDER_DEFEND and ORDER_ESCORT both become ORDER_DFND, ORDER_HUNT
// becomes ORDER_ENG, and ORDER_UNLOAD gives the unit nothing.
TEST_F(Formation, UnitsGetOrdersFromTheFormationsOrder)
{
    const int32_t f = new_formation(own_team, FORMATION_HUNTER);
    const int32_t u = member(f, 0, 0, 0);
    member(f, 8192, 0, 0);
    const int32_t other = new_formation(wave, FORMATION_CONVOY);
    const int32_t target = member(other, 0, 0, 40960);
    const struct {
        int32_t code;
        int32_t unit_code;
        intptr_t unit_argument;
    } cases[] = {
        {ORDER_DEFEND, ORDER_DFND, target}, {ORDER_ESCORT, ORDER_DFND, target}, {ORDER_ENG, ORDER_ENG, target},
        {ORDER_HUNT, ORDER_ENG, target},    {ORDER_HOLD, ORDER_HOLD, 0},        {ORDER_UNLOAD, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Clears what the previous case left, so the empty result expected for ORDER_UNLOAD cannot
        // be hidden by an old order.
        send(u, "new_orders", 0, 0);
        send(f, "new_orders", c.code, other);
        ask(f, u);
        EXPECT_EQ(orders_of(u), std::make_pair(c.unit_code, c.unit_argument));
    }
    send(f, "new_orders", ORDER_MOVE, point(100000, 200000, 300000));
    ask(f, u);
    // The members stand at x 0 and 8192, so the centre is (0 + 2 + 1) / 2 = 1 step, or 4096. The
    // unit is 4096 short of it and stays so at the destination.
    EXPECT_EQ(move_point(u), (std::vector<int32_t>{100000 - 4096, 200000, 300000})) << "the offset is kept";
}

// The unit gets nothing from an order whose target is gone. The formation drops such an order,
// except a hunt, which it keeps because a hunter chooses its next target itself.
TEST_F(Formation, DeadArgumentsClearTheOrderButAHuntWaits)
{
    const int32_t f = new_formation(own_team, FORMATION_HUNTER);
    const int32_t u = member(f);
    for (const int32_t code : {ORDER_DEFEND, ORDER_ESCORT, ORDER_ENG, ORDER_CAPT, ORDER_HUNT}) {
        SCOPED_TRACE(code);
        const int32_t gone = new_formation(wave, FORMATION_CONVOY);
        send(f, "new_orders", code, gone);
        send(gone, "kill");
        flush();
        ask(f, u);
        EXPECT_EQ(orders_of(u).first, 0);
        EXPECT_EQ(orders_of(f).first, code == ORDER_HUNT ? ORDER_HUNT : 0);
    }
}

TEST_F(Formation, WithoutOrdersItAsksItsParentFirst)
{
    const int32_t boss = make("boss");
    const int32_t f = new_formation(boss, FORMATION_COMBAT);
    const int32_t u = member(f);
    ask(f, u);
    // The parent is asked with the formation's id, not the unit's, and just once.
    EXPECT_EQ(lines("request_orders"), std::vector<std::string>{"request_orders " + std::to_string(f)});
}

TEST_F(Formation, CaptureGroupSendsTransportsAndEscortsTheirWays)
{
    const int32_t f = new_formation(wave, FORMATION_CAPTURE);
    // The group flies at the capture height, where its goal is.
    const int32_t loaded = member(f, 0, CAPTURE_HEIGHT, 0, "TRANSPORT");
    const int32_t empty = member(f, 40960, CAPTURE_HEIGHT, 0, "TRANSPORT");
    const int32_t escort = member(f, 81920, CAPTURE_HEIGHT, 0);
    cargo()[loaded] = 5;
    const int32_t other = new_formation(wave, FORMATION_INSTALLATIONS);
    member(other, 40960, 0, 4096000);
    send(f, "new_orders", ORDER_CAPT, other);

    ask(f, loaded);
    // The goal is the target's x and z at the capture height. Unlike a move order it keeps no
    // offset: the transport is 40960 left of the centre, yet is sent to x 40960 and not to 0.
    EXPECT_EQ(move_point(loaded), (std::vector<int32_t>{40960, CAPTURE_HEIGHT, 4096000})) << "far: towards the goal";
    // The transport is now 40 m from the goal (40960 / 1024), inside the arrival distance of 200
    // m.
    place(other, 40960, 0, 0);
    send(loaded, "new_orders", 0, 0);
    ask(f, loaded);
    EXPECT_EQ(orders_of(loaded), std::make_pair(ORDER_UNLOAD, intptr_t{other})) << "near: land the troops";
    {
        // The draws choose the signs of x, y and z: 1 is positive, 0 negative. The distance is
        // 12100 m on each axis (12390400 / 1024), counted from the origin and not from the ship.
        ScriptedRandom random(
            {ScriptedRandom::in_range(0, 1, 1), ScriptedRandom::in_range(0, 1, 0), ScriptedRandom::in_range(0, 1, 1)});
        ask(f, empty);
    }
    EXPECT_EQ(move_point(empty), (std::vector<int32_t>{12390400, -12390400, 12390400})) << "empty: away";
    // A carrier of another class beside the escort is not one of the transports it looks after.
    member(f, 86016, CAPTURE_HEIGHT, 0, "freighter");
    ask(f, escort);
    // Along x the freighter is 4096 away, the empty transport 40960 and the loaded one 81920.
    // Having no cargo does not rule a transport out.
    EXPECT_EQ(orders_of(escort), std::make_pair(ORDER_DFND, intptr_t{empty})) << "the nearer transport";
}

// A combat group does not split into roles: the unit itself gets ORDER_CAPT, pointed at a member
// of the target and not at the target formation.
TEST_F(Formation, OtherGroupsCaptureTheTargetsMembers)
{
    const int32_t f = new_formation(wave, FORMATION_COMBAT);
    const int32_t u = member(f);
    const int32_t other = new_formation(wave, FORMATION_INSTALLATIONS);
    const int32_t building = member(other, 0, 0, 40960);
    send(f, "new_orders", ORDER_CAPT, other);
    ask(f, u);
    EXPECT_EQ(orders_of(u), std::make_pair(ORDER_CAPT, intptr_t{building}));
}

// The count on a target has to balance: taking the order adds one, and replacing it or losing the
// formation takes it off again. Repeating the order for the same target must leave 1, not 2.
TEST_F(Formation, CaptureOrdersCountAsAttackersWhileHeld)
{
    const int32_t f = new_formation(wave, FORMATION_COMBAT);
    const int32_t u = member(f);
    const int32_t first = group(wave, FORMATION_CONVOY);
    const int32_t second = group(wave, FORMATION_CONVOY);
    send(f, "new_orders", ORDER_CAPT, first);
    EXPECT_EQ(formation_attacker_count(first), 1);
    send(f, "new_orders", ORDER_CAPT, second);
    send(f, "new_orders", ORDER_CAPT, second);
    EXPECT_EQ(formation_attacker_count(first), 0) << "a replaced capture is cancelled";
    EXPECT_EQ(formation_attacker_count(second), 1);
    send(f, "child_dies", u);
    send(f, "update");
    EXPECT_EQ(formation_attacker_count(second), 0) << "the empty formation gives its capture up";
    flush();
    EXPECT_EQ(formation_record(f), nullptr);
    const wave_instance* const w = wave_record(wave);
    EXPECT_EQ(ids(w->fighting_formations), std::vector<int32_t>{}) << "its wave dropped it";
}

// A combat formation without members goes away on update, but FORMATION_TROOPS has to survive with
// its order. With no members to average or follow, its x position and speed stay 0.
TEST_F(Formation, LandedTroopsLiveOnEmptyAndKeepTheirOrders)
{
    const int32_t other = group(wave, FORMATION_CONVOY);
    const int32_t troops = new_formation(wave, FORMATION_TROOPS);
    send(troops, "new_orders", ORDER_CAPT, other);
    send(troops, "update");
    flush();
    ASSERT_NE(formation_record(troops), nullptr);
    EXPECT_EQ(orders_of(troops), std::make_pair(ORDER_CAPT, intptr_t{other}));
    EXPECT_EQ(base_of(troops)->position.x, 0);
    EXPECT_EQ(mobile_of(troops)->speed, 0);
}

TEST_F(Formation, SpeedComesFromTheFirstMember)
{
    const int32_t f = new_formation(wave, FORMATION_COMBAT);
    const int32_t u = member(f);
    member(f);
    mobile_of(u)->speed = 77;
    send(f, "new_orders", ORDER_HOLD, 0);
    send(f, "update");
    EXPECT_EQ(mobile_of(f)->speed, 77);
}

TEST_F(Formation, ValueOfInstallationsGrowsWithTheirNumber)
{
    const int32_t base = new_formation(wave, FORMATION_INSTALLATIONS);
    // The value is 1 plus a third of the member count, rounded down: 2 members give 1, 3 give 2, 6
    // give 3. It is read before each member is added, so entry 0 is the empty formation.
    const int32_t expected[] = {1, 1, 1, 2, 2, 2, 3};
    for (int count = 0; count < 7; ++count) {
        EXPECT_EQ(send(base, "get_value"), expected[count]) << count << " members";
        member(base);
    }
    EXPECT_EQ(send(group(wave, FORMATION_COMBAT), "get_value"), 0);
}

TEST_F(Formation, ConvoysOfferTheirTimeToTheGoalAndEveryFormationClearsItWhenGone)
{
    const int32_t convoy = group(wave, FORMATION_CONVOY);
    // 10 s: 10 x 33 m x 8 coarse units a metre.
    send(convoy, "new_orders", ORDER_MOVE, point(0, 0, 10 * 33 * 8 * COARSE));
    judge_log().clear();
    send(convoy, "position_update");
    EXPECT_EQ(judge_log(), std::vector<std::string>{"progress 10"});
    const int32_t fighters = group(wave, FORMATION_COMBAT);
    send(fighters, "new_orders", ORDER_MOVE, point(0, 0, 10 * 33 * 8 * COARSE));
    judge_log().clear();
    send(fighters, "position_update");
    EXPECT_EQ(judge_log(), std::vector<std::string>{}) << "a combat group offers no time";
    send(fighters, "kill");
    flush();
    // 100000 is the value that makes the mission controller forget its arrival time, so a
    // formation that is gone leaves no stale countdown behind.
    EXPECT_EQ(judge_log(), std::vector<std::string>{"progress 100000"}) << "but clears it when gone";
    judge_log().clear();
    send(convoy, "kill");
    flush();
    EXPECT_EQ(judge_log(), std::vector<std::string>{"progress 100000"});
}

// A capture group with transports counts to the point where it lands its troops (its target at the
// capture height, reached within the arrival distance of 200 m) at the rate it has closed on it over
// the last ten seconds; it offers 0 once there, and nothing before its rate is known or once its
// transports carry nothing.
TEST_F(Formation, CaptureGroupsOfferTheirTimeToTheLanding)
{
    constexpr int32_t arrival = 200 * 8;  // coarse units
    const int32_t f = new_formation(wave, FORMATION_CAPTURE);
    const int32_t transport = member(f, 0, CAPTURE_HEIGHT, 0, "TRANSPORT");
    cargo()[transport] = 4;
    const int32_t mine = new_formation(wave, FORMATION_INSTALLATIONS);
    member(mine, 0, 0, (arrival + 4000) * COARSE);
    place(mine, 0, 0, (arrival + 4000) * COARSE);
    send(f, "new_orders", ORDER_CAPT, mine);
    // One measurement: sets the clock, moves the transport and returns just what this update
    // logged. Ticks are hundredths of a second, so 1000 of them make one ten-second span.
    const auto offers_at = [&](uint32_t ticks, int32_t coarse_z) {
        kit_set_clock(20, 2, ticks);
        place(transport, 0, CAPTURE_HEIGHT, coarse_z * COARSE);
        judge_log().clear();
        send(f, "position_update");
        return judge_log();
    };
    EXPECT_EQ(offers_at(0, 0), std::vector<std::string>{}) << "the rate is not known yet";
    EXPECT_EQ(offers_at(1000, 400), std::vector<std::string>{}) << "the first span: still setting off";
    EXPECT_EQ(offers_at(1500, 1200), std::vector<std::string>{}) << "still measuring";
    // 1600 coarse units closed in the second span of 10 s; 2000 beyond the arrival distance left: 12.5 s.
    EXPECT_EQ(offers_at(2000, 2000), std::vector<std::string>{"progress 12"});
    // 1200 coarse units are left beyond the arrival distance; at 160 a second that is 7.5 s, cut
    // to 7.
    EXPECT_EQ(offers_at(2500, 2800), std::vector<std::string>{"progress 7"}) << "at the rate measured";
    // Ten units would come to 0 seconds, and 0 means landed, so the offer is held at 1.
    EXPECT_EQ(offers_at(3000, 3990), std::vector<std::string>{"progress 1"}) << "not 0 before the landing";
    // The target is 5600 coarse units out, so from 4000 the distance is exactly 1600: the limit
    // itself counts as landed.
    EXPECT_EQ(offers_at(3100, 4000), std::vector<std::string>{"progress 0"}) << "landed";
    cargo()[transport] = 0;
    EXPECT_EQ(offers_at(3200, 4000), std::vector<std::string>{"progress 0"}) << "still at the landing";
    EXPECT_EQ(offers_at(4200, 2000), std::vector<std::string>{}) << "empty, leaving: no raid to come";
    cargo()[transport] = 4;
    EXPECT_EQ(offers_at(5200, 1000), std::vector<std::string>{}) << "flying away: no offer";
}

TEST_F(Formation, HuntOrderPromotesToTheTeam)
{
    const int32_t f = group(wave, FORMATION_COMBAT);
    // The order moves the formation from the wave's list to the team's hunters and changes its
    // parent and type with it, so it stands in one of the two lists and not in both.
    send(f, "new_orders", ORDER_HUNT, 0);
    EXPECT_EQ(send(f, "get_type"), FORMATION_HUNTER);
    EXPECT_EQ(send(f, "get_parent"), own_team);
    EXPECT_EQ(ids(team_record(own_team)->hunters), std::vector<int32_t>{f});
    EXPECT_EQ(ids(wave_record(wave)->fighting_formations), std::vector<int32_t>{});
}

// The lowest weighted distance wins. Another hunter weighs 1 and the convoy of a wave 4: at 300
// the convoy scores 1200 and loses to 1000, at 249 it scores 996 and wins.
TEST_F(Formation, HuntersPreferWeightedNearTargets)
{
    const int32_t hunter = group(own_team, FORMATION_HUNTER);
    const int32_t enemy_wave = new_wave(enemy_team, WAVE_CORE, 1);
    const int32_t guarded = group(enemy_wave, FORMATION_CONVOY);
    const int32_t far_hunter = group(enemy_team, FORMATION_HUNTER);
    place(hunter, 0, 0, 0);
    place(guarded, 0, 0, 300 * COARSE);
    place(far_hunter, 0, 0, 1000 * COARSE);
    EXPECT_EQ(formation_pick_target(hunter), far_hunter) << "1000 x 1 beats 300 x 4";
    place(guarded, 0, 0, 249 * COARSE);
    EXPECT_EQ(formation_pick_target(hunter), guarded);
    const int32_t twin = group(enemy_team, FORMATION_HUNTER);
    place(far_hunter, 0, 0, 500 * COARSE);
    place(twin, 0, 0, -500 * COARSE);
    place(guarded, 0, 0, 9000 * COARSE);
    EXPECT_EQ(formation_pick_target(hunter), far_hunter) << "the first of equal scores";
    // A hunt without a target is filled in by the next update, with the same choice as
    // formation_pick_target makes.
    send(hunter, "new_orders", ORDER_HUNT, 0);
    send(hunter, "update");
    EXPECT_EQ(orders_of(hunter), std::make_pair(ORDER_HUNT, intptr_t{far_hunter}));
    // 4321 is an id with no object behind it, stored as the list stores ids, as a pointer-sized
    // value. The two enemy hunters are still there, yet no target is returned.
    list_push_back(reinterpret_cast<void*>(intptr_t{4321}), team_record(enemy_team)->core_waves);
    EXPECT_EQ(formation_pick_target(hunter), 0) << "a dead enemy wave ends the search";
}
}  // namespace
