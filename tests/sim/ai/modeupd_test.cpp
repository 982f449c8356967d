// Tests of the AI movement modes: the tuning file, and each mode's step against hand-computed
// speeds, steering requests and sends, with the steering services recorded.
#include "sim/ai/modeupd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ai_fixture.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/memory.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "kit/simclock.h"
#include "sim/ai/colldetc.h"
#include "sim/backdrop/planets.h"
#include "sim/frame/flash.h"
#include "sim/frame/ringlist.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "test_support.h"
#include "kit/metre.h"

namespace {
// The sample tuning: cruise 60 %, escape 100 %, leash 3000 m, tailing 200 m, slow-down 400 m,
// close 100 m, tailing angle 30, evade 4 s, ground altitude 4000 m, aim cone 10, patrol leash 2000 m.
constexpr const char* modeupd_tuning = "60 0 100 3000 200 400 100 30 0 4 4000 10 60 40 2000 200 400 50 20\n";

// Shared by the five recording functions below, which append one line per request in call order.
// Tests compare the whole vector, so an extra, missing or reordered request fails. SetUp empties
// it, and a test with several stages clears it between them or expects the accumulated lines.
std::vector<std::string> steering_log;
std::string triple(const int32_t v[3])
{
    // The expected strings in the tests are written out by hand, so the single spaces and the lack
    // of a trailing one are part of the comparison.
    return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
}
int32_t record_point(int32_t, const int32_t point[3])
{
    steering_log.push_back("point " + triple(point));
    return 1;
}
int32_t record_object(int32_t, int32_t target)
{
    steering_log.push_back("object " + std::to_string(target));
    return 1;
}
// Besides logging, this writes fixed rates into the unit, so a test can see what a mode does to
// the rates after the steering call. The evasion test relies on it: 10, 20, 30 stay as they are in
// arcade and become 20, 40, 60 in full simulation.
int32_t record_rates(int32_t id, const int32_t angles[3])
{
    steering_log.push_back("angles " + triple(angles));
    static_cast<mobile_instance*>(mobile_of(id))->rotation_rates = {10, 20, 30};
    return 1;
}
void record_ground_point(int32_t, const int32_t point[3]) { steering_log.push_back("ground point " + triple(point)); }
void record_ground_rates(int32_t, const int32_t angles[3])
{
    steering_log.push_back("ground angles " + triple(angles));
}
// The entries are matched by position. The point and rates recorders have the same signature, as
// do the two ground recorders, so swapping either pair would still compile and only show up as
// wrong words in the log.
constexpr ModeSteering recorder = {record_point, record_object, record_rates, record_ground_point, record_ground_rates};

// Draws still to be handed out, front first. A test fills it just before the run that should use
// it.
std::vector<int> modeupd_scripted;
// Replaces the random source. A scripted value is returned as it is, without being held to the
// requested range, so a test must script values that are valid for the draw they answer. Once the
// script is used up, each draw gives its lower bound, which keeps unscripted runs repeatable.
int scripted_range(int a, int)
{
    if (modeupd_scripted.empty())
        return a;
    const int next = modeupd_scripted.front();
    modeupd_scripted.erase(modeupd_scripted.begin());
    return next;
}

// Fixture for the mode tests: it loads the sample tuning, routes steering into the log and random
// draws into the script, and fixes the frame time. A test then makes units, runs single frames
// with run and checks the unit, the steering log and the event log.
class Modes : public AiTest {
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before the load below opens it.
        std::ofstream(temp / "data" / "mode_upd.dat") << "# tuning\n" << modeupd_tuning;
        mode_upd_load();
        mode_upd_steering_for_tests(&recorder);
        steering_log.clear();
        modeupd_scripted.clear();
        random_set_range_source(scripted_range);
        // A frame lasts 20 ms. With the units' agility of 30 a speed step is (30 x 20 + 50) / 100
        // = 6 tenths, which is where the many 506 and 494 results come from, starting at 500.
        kit_set_clock(20, 2, 0);
    }
    // The hooks and globals set here outlive a test, so each is put back before the base fixture
    // tears down. Otherwise a surface mission or a game option from one test would change the
    // next.
    void TearDown() override
    {
        mode_upd_steering_for_tests(nullptr);
        random_set_range_source(nullptr);
        option_set = 0;
        surface_mission = 0;
        gamecon_id = 0;
        player_ship_id = 0;
        if (collider_list)
            list_destroy(collider_list);
        // Cleared after the destroy so that the next TearDown does not destroy the same list
        // again.
        collider_list = nullptr;
        AiTest::TearDown();
    }
    // A unit of agility 30 and top speed 100 flying at speed 50 along z.
    int32_t make_unit(int32_t mode, intptr_t argument, int32_t x = 0, int32_t y = 0, int32_t z = 0)
    {
        const int32_t id = make("aiunit", x, y, z);
        active_instance* const u = unit(id);
        u->agility = 30;
        u->max_speed = 100;
        u->speed = 50;
        // The speed in tenths. It has to agree with the speed of 50 above, because the steps work
        // on this value and derive the whole speed from it.
        u->fine_speed = 500;
        u->velocity = {0, 0, 50};
        u->ai_mode = mode;
        u->mode_arg = argument;
        return id;
    }
    // One call is one frame of the unit's current mode. A test that needs several frames calls it
    // repeatedly.
    void run(int32_t id) { ai_mode_run(id, unit(id)); }
    // The escape and evasion angles go with the unit.
    void drop_angles(int32_t id)
    {
        if (unit(id)->mode_angles)
            block_free(unit(id)->mode_angles, 3 * sizeof(int32_t));
        // Clearing the pointer makes a second call harmless and lets a later run allocate afresh.
        unit(id)->mode_angles = nullptr;
    }
    std::vector<std::string> steered() const { return steering_log; }
};

TEST_F(Modes, TheTuningIsKeptInWorldCoarseAndAngleUnits)
{
    // Distances become world units at 1024 to the metre (200 m is 204800) or coarse units at 8 to
    // the metre (3000 m is 24000). Angles take 182 per degree (30 degrees is 5460). Percentages
    // and seconds stay as read.
    const int32_t expected[MODE_UPD_COUNT] = {
        60, 0, 100, 24000, 204800, 409600, 102400, 5460, 0, 4, 4096000, 1820, 60, 40, 2048000, 1600, 3200, 51200, 20480,
    };
    for (int32_t i = 1; i <= MODE_UPD_COUNT; ++i)
        EXPECT_EQ(mode_upd_value(i), expected[i - 1]) << "value " << i;
    // Values are numbered from 1 as in the file, so 0 and 20 lie just outside the 19 and give 0.
    EXPECT_EQ(mode_upd_value(0), 0);
    EXPECT_EQ(mode_upd_value(20), 0);
    // These two read values 16 and 17, kept in coarse units: 200 m x 8 = 1600 and 400 m x 8 =
    // 3200.
    EXPECT_EQ(arrival_distance(), 1600);
    EXPECT_EQ(escort_distance(), 3200);
    // Read once per run: a changed file is not read again.
    std::ofstream(temp / "data" / "mode_upd.dat") << "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
    mode_upd_load();
    EXPECT_EQ(mode_upd_value(1), 60);
}

TEST_F(Modes, AMissingOrShortTuningFileStops)
{
    // SetUp has already loaded the tuning, and a second load does not read the file. Without this
    // reset the calls below would return instead of exiting.
    mode_upd_reset_for_tests();
    std::filesystem::remove(temp / "data" / "mode_upd.dat");
    // Searching with rfind from position 0 and expecting 0 tests for a prefix, so whatever follows
    // "at " is not compared.
    EXPECT_EQ(expect_exit([] { mode_upd_load(); }).rfind("Can't open file mode_upd.dat in mode_upd at ", 0), 0u);
    // Only 18 numbers, so the last one is reported as missing. No further reset is needed, since a
    // load that failed is tried again.
    std::ofstream(temp / "data" / "mode_upd.dat") << "60 0 100 3000 200 400 100 30 0 4 4000 10 60 40 2000 200 400 50\n";
    EXPECT_EQ(expect_exit([] { mode_upd_load(); }), "mode_upd.dat - bad or missing value 19");
    std::ofstream(temp / "data" / "mode_upd.dat") << "60 0 100 x\n";
    EXPECT_EQ(expect_exit([] { mode_upd_load(); }), "mode_upd.dat - bad or missing value 4");
}

TEST_F(Modes, OnlyModesZeroToNineteenRun)
{
    // One below the first mode, one above the last and one far outside: each must leave the unit
    // untouched.
    for (const int32_t mode : {-1, 20, 1000}) {
        const int32_t id = make_unit(mode, 0);
        run(id);
        EXPECT_EQ(unit(id)->rethink, 0u) << mode;
        EXPECT_EQ(unit(id)->fine_speed, 500) << mode;
    }
    const int32_t id = make_unit(MODE_NONE, 0);
    run(id);
    EXPECT_EQ(unit(id)->rethink, 4u);
    // Both modes share one step, so the leaving test further down covers the gate mode as well.
    EXPECT_EQ(ai_mode_table[MODE_GATE], ai_mode_table[MODE_LEAVE]);
}

TEST_F(Modes, FighterWithoutItsTargetDoesNothing)
{
    // No object has the id 9999. The tests use it wherever a target is meant to be gone.
    const int32_t id = make_unit(MODE_FTR, 9999);
    run(id);
    EXPECT_EQ(unit(id)->fine_speed, 500);
    EXPECT_TRUE(steered().empty());
}

TEST_F(Modes, FighterDefendingADriftedObjectSwitchesToInterceptAtOnce)
{
    const int32_t target = make("aiunit", 0, 0, 500000);
    // The leash is 24000 coarse units (3000 m): two coarse units beyond it.
    const int32_t defended = make("aiunit", 0, 0, 24002 * 128);
    const int32_t id = make_unit(MODE_FTR, target);
    unit(id)->order = ORDER_DFND;
    unit(id)->order_arg = defended;
    run(id);
    EXPECT_EQ(unit(id)->ai_mode, MODE_INT);
    EXPECT_EQ(unit(id)->mode_arg, defended);
    EXPECT_EQ(steered(), std::vector<std::string>{"object " + std::to_string(defended)});
    // In the frame of the switch the unit already steers at the defended object, but its speed is
    // not stepped.
    EXPECT_EQ(unit(id)->fine_speed, 500);

    // Within the leash the fighter attacks; without the defended object it asks for orders.
    world_position_edit(base_of(defended))->z = 24000 * 128;
    // The first run replaced both the mode and its argument, so both are restored before the
    // fighter can attack again.
    unit(id)->ai_mode = MODE_FTR;
    unit(id)->mode_arg = target;
    steering_log.clear();
    run(id);
    EXPECT_EQ(unit(id)->ai_mode, MODE_FTR);
    // Losing the defended object raises the request for orders, yet the fighter still steers at
    // its target in that frame, hence two identical entries in the log.
    unit(id)->order_arg = 9999;
    run(id);
    EXPECT_EQ(unit(id)->rethink, 1u);
    EXPECT_EQ(steered(),
              (std::vector<std::string>{"object " + std::to_string(target), "object " + std::to_string(target)}));
}

// FTR's attack points in metres, as the tests expect them.
constexpr int32_t offsets[8][3] = {
    {-150, 150, -150},  {-150, 150, 150},  {150, 150, -150},  {150, 150, 150},
    {-150, -150, -150}, {-150, -150, 150}, {150, -150, -150}, {150, -150, 150},
};

// Builds the log line expected when the unit aims at offset k from position p. The offsets are
// metres and are scaled to world units here.
std::string offset_point(const char* prefix, const Vector3& p, int k)
{
    return std::string(prefix) + std::to_string(p.x + offsets[k][0] * METRE) + " " +
           std::to_string(p.y + offsets[k][1] * METRE) + " " + std::to_string(p.z + offsets[k][2] * METRE);
}

TEST_F(Modes, FighterTailingCloseSlowsToTheTargetsSpeedAndAimsAtAnAttackPoint)
{
    for (const bool surface : {false, true}) {
        surface_mission = surface ? 1 : 0;
        steering_log.clear();
        log().clear();
        // Straight ahead at 100 m and flying the same way, so the fighter sits behind it, inside
        // both the 200 m tailing distance and the 30 degree angle.
        const int32_t target = make("aiunit", 0, 0, 100 * METRE);
        unit(target)->velocity = {0, 0, 50};
        unit(target)->speed = 40;
        const int32_t id = make_unit(MODE_FTR, target);
        run(id);
        EXPECT_EQ(lines("tailing"),
                  std::vector<std::string>{"tailing " + std::to_string(target) + " " + std::to_string(id)});
        // Close (100 m) and within the slow-down distance: 4/5 of 40.
        EXPECT_EQ(unit(id)->fine_speed, 494);
        // The low bits of the id choose the point, so units with consecutive ids aim at different
        // ones: id 13 takes point 5 in space and point 1 on a surface. The first four offsets all
        // have y at +150, so surface attacks aim above the target.
        const int k = surface ? id & 3 : id & 7;
        EXPECT_EQ(steered(), std::vector<std::string>{offset_point(surface ? "ground point " : "point ",
                                                                   base_of(target)->position, k)})
            << surface;
    }
}

TEST_F(Modes, FighterFarAwayFliesAtTopSpeedStraightAtTheTarget)
{
    // At 1000 m the target is outside the tailing and slow-down distances, so the speed heads for
    // the top speed of 100 and the aim is the object itself.
    const int32_t target = make("aiunit", 0, 0, 1000 * METRE);
    unit(target)->velocity = {0, 0, 50};
    const int32_t id = make_unit(MODE_FTR, target);
    run(id);
    EXPECT_TRUE(lines("tailing").empty());
    EXPECT_EQ(unit(id)->fine_speed, 506);
    EXPECT_EQ(steered(), std::vector<std::string>{"object " + std::to_string(target)});
}

TEST_F(Modes, CruiseBrakesWithinTheBrakingDistanceUnlessASpeedIsSet)
{
    // Agility 30 at speed 50: n = 65 / 30 = 2, b = ((1 - 120) >> 1) + 100 = 40 m.
    struct Row {
        int32_t metres;
        int16_t desired;
        int32_t fine_after;
    };
    // Without a set speed, 39 m is inside the 40 m braking distance and slows the unit, while 41 m
    // lets it speed up to cruise. A set speed overrides both: 80 speeds up even at 39 m, and 45
    // slows down even at 41 m.
    const Row rows[] = {{39, 0, 494}, {41, 0, 506}, {39, 80, 506}, {41, 45, 494}};
    for (const Row& row : rows) {
        int32_t point[3] = {0, 0, row.metres * METRE};
        steering_log.clear();
        const int32_t id = make_unit(MODE_CRUI, reinterpret_cast<intptr_t>(point));
        unit(id)->desired_speed = row.desired;
        run(id);
        EXPECT_EQ(unit(id)->fine_speed, row.fine_after) << row.metres << " " << row.desired;
        EXPECT_EQ(steered(), std::vector<std::string>{"point 0 0 " + std::to_string(row.metres * METRE)});
        // The mode argument holds the address of the local array, which ends with this pass, so
        // the unit must not keep it.
        unit(id)->mode_arg = 0;
    }
    // A null point together with zero agility, by which the braking formula would divide: the step
    // has to leave the speed alone.
    const int32_t id = make_unit(MODE_CRUI, 0);
    unit(id)->agility = 0;
    run(id);
    EXPECT_EQ(unit(id)->fine_speed, 500);
}

TEST_F(Modes, EscapeFleesFromTheParentsEnemyAlongADirectionKeptOnce)
{
    const int32_t boss = make("aiboss");
    const int32_t enemy = make("aiunit", 1000 * METRE, 0, -1000 * METRE);
    const int32_t id = make_unit(MODE_ESC, 0, 0, 0, 0);
    unit(id)->parent = boss;
    run(id);
    EXPECT_EQ(unit(id)->mode_angles, nullptr);  // no enemy: no direction
    EXPECT_TRUE(steered().empty());
    EXPECT_EQ(unit(id)->fine_speed, 506);  // towards 100 % of the top speed
    // The enemy is read through the parent, so setting it there is enough for the next run to find
    // a direction.
    boss_enemy() = enemy;
    run(id);
    ASSERT_NE(unit(id)->mode_angles, nullptr);
    int32_t away[3] = {};
    const int32_t from[3] = {1000 * METRE, 0, -1000 * METRE};
    const int32_t to[3] = {0, 0, 0};
    // Measured from the enemy to the unit, which is the direction leading away from the enemy.
    heading_pitch_to(from, to, away);
    // Moving the enemy shows that the stored direction is reused: a fresh calculation would give
    // other angles in the second entry.
    world_set_position(base_of(enemy), {0, 5000 * METRE, 0});
    run(id);
    EXPECT_EQ(steered(), (std::vector<std::string>{"angles " + triple(away), "angles " + triple(away)}));
    drop_angles(id);
}

TEST_F(Modes, EvasionDrawsTurnsSpeedAndTimeFromTheTables)
{
    struct Row {
        int16_t option;
        std::vector<int> draws;
        std::string angles;
        int16_t desired;
        int16_t timer;
        Vector3 rates;
    };
    // The first two draws pick the turns. In full simulation the next two give the roll (1 and -1
    // give -21840, 0 and 1 give 10920) and the fifth the speed (9 gives 120 %, 0 gives 80 %). The
    // last draw is added to the 4000 ms of evasion: 100 gives 4100 and -500 gives 3500.
    const Row rows[] = {
        // Arcade: turn 2 (-21840) on the first angle, 3 (21840) on the second, no roll.
        {0, {2, 3, 100}, "angles -21840 21840 0", 100, 4100, {10, 20, 30}},
        // Full simulation: the first draw 0, so the second from 2 to 3; a roll; 120 % speed; rates doubled.
        {1, {0, 2, 1, -1, 9, -500}, "angles 0 -21840 -21840", 120, 3500, {20, 40, 60}},
        {1, {1, 0, 0, 1, 0, 0}, "angles 0 0 10920", 80, 4000, {20, 40, 60}},
    };
    for (const Row& row : rows) {
        option_set = row.option;
        modeupd_scripted = row.draws;
        steering_log.clear();
        const int32_t id = make_unit(MODE_EVA, 0);
        run(id);
        // An emptied script shows that the mode took at least as many draws as the row lists.
        EXPECT_TRUE(modeupd_scripted.empty());
        EXPECT_EQ(steered(), std::vector<std::string>{row.angles});
        EXPECT_EQ(unit(id)->desired_speed, row.desired);
        EXPECT_EQ(unit(id)->mode_timer, row.timer);
        EXPECT_EQ(unit(id)->rotation_rates.x, row.rates.x);
        EXPECT_EQ(unit(id)->rotation_rates.z, row.rates.z);
        // The next frame only counts the time down and keeps the manoeuvre.
        run(id);
        EXPECT_EQ(unit(id)->mode_timer, row.timer - 20);
        EXPECT_EQ(steered().back(), row.angles);
        drop_angles(id);
    }
}

TEST_F(Modes, EscapeAndEvasionDoNotFollowEachOthersAngles)
{
    const int32_t boss = make("aiboss");
    boss_enemy() = make("aiunit", 0, 0, -1000 * METRE);
    const int32_t id = make_unit(MODE_EVA, 0);
    unit(id)->parent = boss;
    // Arcade needs only three draws: two turns and the time.
    modeupd_scripted = {2, 3, 100};
    run(id);
    EXPECT_EQ(steered().back(), "angles -21840 21840 0");
    // Escaping after the evasion: the direction away from the enemy, not the evasion's turn.
    unit(id)->ai_mode = MODE_ESC;
    // The unit still carries the evasion's stored angles here, so a mode that only checked for
    // their presence would fly the old turn.
    run(id);
    int32_t away[3] = {};
    const int32_t from[3] = {0, 0, -1000 * METRE};
    const int32_t to[3] = {0, 0, 0};
    heading_pitch_to(from, to, away);
    EXPECT_EQ(steered().back(), "angles " + triple(away));
    // Evading again with time left on the timer: a new manoeuvre at once.
    unit(id)->ai_mode = MODE_EVA;
    modeupd_scripted = {3, 2, 0};
    run(id);
    EXPECT_EQ(steered().back(), "angles 21840 -21840 0");
    drop_angles(id);
}

TEST_F(Modes, EvasionKeepsToTheParentAndTheBattleArea)
{
    // One unit beyond the patrol leash of 2000 m, which is 2048000 world units.
    const int32_t boss = make("aiboss", 0, 0, 2048001);
    const int32_t id = make_unit(MODE_EVA, 0);
    unit(id)->parent = boss;
    run(id);
    EXPECT_EQ(steered(), std::vector<std::string>{"point 0 0 2048001"});
    EXPECT_EQ(unit(id)->fine_speed, 500);
    drop_angles(id);

    // Under an engaging order with a live target the leash is 1536000.
    world_position_edit(base_of(boss))->z = 1536001;
    // 1536001 is inside the ordinary leash of 2048000, so steering back to the parent shows that
    // the shorter one, three quarters of it, is in force.
    const int32_t target = make("aiunit");
    unit(id)->order = ORDER_INT;
    unit(id)->order_arg = target;
    steering_log.clear();
    run(id);
    EXPECT_EQ(steered(), std::vector<std::string>{"point 0 0 1536001"});
    drop_angles(id);

    // Without a parent only the battle area counts.
    const int32_t lone = make_unit(MODE_EVA, 0, 11776001, 0, 0);
    steering_log.clear();
    run(lone);
    // The unit is one world unit beyond 11500 m on the x axis (11500 x 1024 = 11776000) and is
    // sent back towards the origin.
    EXPECT_EQ(steered(), std::vector<std::string>{"point 0 0 0"});
    drop_angles(lone);
}

TEST_F(Modes, EscortFliesParallelAtTheEscortedSpeed)
{
    const int32_t escorted = make("aiunit", 0, 0, 100000);
    unit(escorted)->speed = 70;
    const int32_t id = make_unit(MODE_ESCT, escorted);
    run(id);
    EXPECT_EQ(unit(id)->fine_speed, 506);
    // The request is for angles, not for the object: the unit takes the escorted ship's attitude
    // instead of flying at it.
    EXPECT_EQ(steered(), std::vector<std::string>{"angles 0 0 0"});
}

TEST_F(Modes, InterceptSteersWhileTheTargetLivesAndAlwaysCruises)
{
    const int32_t target = make("aiunit", 0, 0, 100000);
    const int32_t id = make_unit(MODE_INT, target);
    run(id);
    unit(id)->mode_arg = 9999;
    run(id);
    EXPECT_EQ(steered(), std::vector<std::string>{"object " + std::to_string(target)});
    // Two steps of 6 tenths: the second run had no target, and the unit sped up all the same.
    EXPECT_EQ(unit(id)->fine_speed, 512);
}

TEST_F(Modes, UnloadStopsThenLevelsOutAndUnloadsEveryFrame)
{
    const int32_t id = make_unit(MODE_UNLOAD, 0);
    run(id);
    EXPECT_EQ(unit(id)->fine_speed, 494);
    EXPECT_TRUE(steered().empty());
    unit(id)->fine_speed = 0;
    // Both forms of the speed are set to zero, since the mode levels out only once the unit has
    // stopped.
    unit(id)->speed = 0;
    const int32_t turned[3] = {2000, 5000, 0};
    matrix_from_angles(&unit(id)->orientation, turned);
    int32_t current[3] = {};
    // The heading is read back from the matrix, so the expected value includes any rounding of the
    // conversion. Levelling keeps this heading and takes the other two angles to 0.
    matrix_to_angles(unit(id)->matrix, current);
    run(id);
    EXPECT_EQ(steered(), std::vector<std::string>{"angles 0 " + std::to_string(current[1]) + " 0"});
    EXPECT_EQ(lines("unload").size(), 2u);
}

TEST_F(Modes, CaptureFollowsTheTargetAndBoardsWhenClose)
{
    const int32_t target = make("aiunit", 0, 0, 1000);
    unit(target)->speed = 40;
    unit(target)->agility = 10;
    world_set_radius(unit(target), 2000);
    const int32_t id = make_unit(MODE_CAPT, target);
    world_set_radius(unit(id), 2000);
    run(id);
    // Towards 40 with the target's agility 10: (200 + 50) / 100 = 2 tenths.
    EXPECT_EQ(unit(id)->fine_speed, 498);
    EXPECT_EQ(steered(), std::vector<std::string>{"angles 0 0 0"});
    EXPECT_EQ(lines("boarding"),
              std::vector<std::string>{"boarding " + std::to_string(target) + " " + std::to_string(id) + " 20"});
    // Boarding reach: ((2000 + 2000) >> 7) x 2 = 62 coarse units.
    world_position_edit(base_of(target))->z = 62 * 128;
    run(id);
    // The target now lies exactly at the reach of 62, which no longer counts as close, so the
    // count stays at the one boarding from the first run.
    EXPECT_EQ(lines("boarding").size(), 1u);
}

TEST_F(Modes, LeavingFlashesOnlyWhenSeenNearby)
{
    struct Row {
        int32_t screen_x;
        int32_t depth;
        bool flash;
    };
    // The rows straddle the limits: screen x of -99 still counts as seen and -100 does not, and
    // the depth must be above 0 and below 1536000, which is 1500 m.
    const Row rows[] = {
        {10, 1000, true}, {-99, 1535999, true}, {-100, 1000, false}, {10, 1536000, false}, {10, 0, false}};
    gamecon_id = make("aicon");
    for (const Row& row : rows) {
        // A flash left from the previous row would make this one look as if it had flashed.
        screen_flash_free_all();
        log().clear();
        const int32_t id = make_unit(MODE_LEAVE, 0);
        active_instance* const u = unit(id);
        // Two frames of 20 ms: the first only counts down and speeds up, the second reaches zero
        // and removes the unit.
        u->gate_timer = 40;
        u->screen_x = row.screen_x;
        u->screen_y = 10;
        u->view_position = {0, 0, row.depth};
        u->rotation_rates = {5, 5, 5};
        run(id);
        EXPECT_EQ(u->gate_timer, 20);
        EXPECT_EQ(u->fine_speed, 510);  // towards 1000 with acceleration 50
        EXPECT_EQ(u->rotation_rates.x, 0);
        EXPECT_TRUE(log().empty());
        run(id);
        EXPECT_EQ(flash_list && ring_first(flash_list), row.flash) << row.screen_x << " " << row.depth;
        // The order matters: the children are let go before the unit itself is killed.
        EXPECT_EQ(log(),
                  (std::vector<std::string>{"child_escapes " + std::to_string(id), "kill " + std::to_string(id)}));
    }
    screen_flash_free_all();
}

TEST_F(Modes, RammingHitsBouncesAndSpins)
{
    const int32_t target = make("aiunit", 0, 0, 500);
    world_set_radius(unit(target), 1000);
    collider_list = list_create();
    // The list holds the id itself in place of a pointer, so nothing it refers to is owned or
    // freed by it.
    list_push_back(reinterpret_cast<void*>(intptr_t{target}), collider_list);
    const int32_t id = make_unit(MODE_RAM, target);
    world_set_radius(unit(id), 1000);
    run(id);
    // Speed 51 after this frame's step: the hit is worth 510; the rammer bounces at -5.
    EXPECT_EQ(lines("hit"), std::vector<std::string>{"hit " + std::to_string(target) + " 0 510"});
    // The bounce is a tenth of the impact speed, reversed: 51 / 10 = 5 in whole numbers, with the
    // tenths set to -50 to match.
    EXPECT_EQ(unit(id)->speed, -5);
    EXPECT_EQ(unit(id)->fine_speed, -50);
    EXPECT_EQ(unit(id)->ai_mode, MODE_SPIN);
    EXPECT_EQ(base_of(id)->position.z, 500);
    EXPECT_EQ(steered(), std::vector<std::string>{"object " + std::to_string(target)});
    modeupd_scripted = {300};
    // A rate other than zero shows that the draw is added to the present roll: 64 + 300 = 364.
    unit(id)->rotation_rates.z = 64;
    run(id);
    EXPECT_EQ(unit(id)->rotation_rates.z, 364);
    EXPECT_EQ(unit(id)->speed, -5);
}

TEST_F(Modes, GroundModes)
{
    int32_t point[3] = {1, 2, 3};
    const int32_t target = make("aiunit", 0, 0, 100000);
    surface_mission = 1;
    const int32_t mover = make_unit(MODE_GMOV, reinterpret_cast<intptr_t>(point));
    run(mover);
    EXPECT_EQ(unit(mover)->fine_speed, 506);
    const int32_t interceptor = make_unit(MODE_GINT, target);
    run(interceptor);
    EXPECT_EQ(unit(interceptor)->fine_speed, 506);
    const int32_t gunner = make_unit(MODE_GFIR, target);
    run(gunner);
    EXPECT_EQ(unit(gunner)->fine_speed, 494);
    // The ground modes steer as in space, even low over a moon.
    EXPECT_EQ(steered(), (std::vector<std::string>{"point 1 2 3", "object " + std::to_string(target),
                                                   "object " + std::to_string(target)}));
    // The argument points to a local array, so it is cleared before the array goes out of scope.
    unit(mover)->mode_arg = 0;

    // gPAR with no terrain under it sinks 10 units per millisecond and stops.
    const int32_t parked = make_unit(MODE_GPAR, 0, 0, 5000, 0);
    unit(parked)->rotation_rates = {1, 2, 3};
    run(parked);
    // 10 units x 20 ms = 200, taken from 5000.
    EXPECT_EQ(base_of(parked)->position.y, 4800);
    EXPECT_EQ(unit(parked)->speed, 0);
    EXPECT_EQ(unit(parked)->rotation_rates.z, 0);
}

TEST_F(Modes, TowPullsTowardsThePlayerWhateverTheTopSpeed)
{
    player_ship_id = make("aiunit", 0, 0, 800 * 128);
    const int32_t id = make_unit(MODE_TOW, 0);
    unit(id)->rotation_rates = {4, 4, 4};
    run(id);
    // Within 100 m: no turning, the speed kept.
    EXPECT_EQ(unit(id)->rotation_rates.y, 0);
    EXPECT_EQ(unit(id)->speed, 50);
    EXPECT_EQ(steered(), std::vector<std::string>{"object " + std::to_string(player_ship_id)});
    // 1600 coarse units away: a pull of 100 along z plus the velocity of 50, past the top speed of 100.
    world_position_edit(base_of(player_ship_id))->z = 1600 * 128;
    for (const int32_t top : {100, 200, 0}) {
        unit(id)->max_speed = top;
        run(id);
        // The same result in each pass shows that the top speed, even 0, does not limit the tow,
        // and that the pull does not build up from frame to frame.
        EXPECT_EQ(unit(id)->speed, 150) << top;
        EXPECT_EQ(unit(id)->fine_speed, 1500) << top;
    }
}
}  // namespace
