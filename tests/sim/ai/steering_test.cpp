// Tests of the AI's steering: turning rates within the agility, speed changes, the turning radius,
// the engage and detection ranges and the vector helpers.
#include "sim/ai/steering.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ai_fixture.h"
#include "engine/base/random.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "graphics/view/project.h"
#include "kit/simclock.h"
#include "math/fixmath.h"
#include "math/mstack.h"
#include "sim/backdrop/planets.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "kit/metre.h"

namespace {
class Steering : public AiTest {
protected:
    void TearDown() override
    {
        random_set_range_source(nullptr);
        view_centre = saved_centre;
        view_zoom_1024 = saved_zoom;
        mstack_reset();
        wso_table[0] = saved_wso;
        AiTest::TearDown();
    }
    ScreenPosition saved_centre = view_centre;
    int32_t saved_zoom = view_zoom_1024;
    wso_record saved_wso = wso_table[0];
};

struct ApproachRow {
    int32_t fine_speed;
    int32_t speed;
    int32_t acceleration;
    uint32_t frame_ms;
    int32_t fine_after;
    int32_t speed_after;
};

TEST_F(Steering, SpeedApproachStepsByTheAccelerationWithinTheTarget)
{
    const ApproachRow rows[] = {
        {0, 10, 30, 20, 6, 1},       // 30 x 20 ms: 6 tenths
        {0, 10, 30, 2, 1, 0},        // 60: the minimum step of 1
        {98, 10, 30, 20, 100, 10},   // capped at the target
        {100, 0, 30, 2, 99, 10},     // slowing with a x ms below 100 loses exactly 1
        {100, 0, 30, 20, 94, 9},     // slowing by (600 + 50) / 100
        {103, 10, 30, 20, 100, 10},  // raised to the target when it falls below
        {-15, 0, 30, 20, -9, 0},     // a bounced unit comes back towards 0
    };
    for (const ApproachRow& row : rows) {
        const int32_t id = make("aiunit");
        active_instance* const u = unit(id);
        u->fine_speed = row.fine_speed;
        kit_set_clock(row.frame_ms, 1, 0);
        EXPECT_EQ(speed_approach(u, row.speed, row.acceleration), 1);
        EXPECT_EQ(u->fine_speed, row.fine_after) << row.fine_speed << " to " << row.speed;
        EXPECT_EQ(u->speed, row.speed_after) << row.fine_speed << " to " << row.speed;
    }
}

struct RatesRow {
    int32_t angles[3];
    int32_t max_speed;
    int32_t speed;
    Vector3 rates;
};

TEST_F(Steering, SteerRatesTakeTheShortWayWithinTheAgility)
{
    kit_set_clock(20, 2, 0);
    const RatesRow rows[] = {
        {{100, -181, 181}, 0, 0, {0, 0, 0}},     // within a degree on all three: stop turning
        {{40000, 0, 0}, 0, 0, {-200, 0, 0}},     // 40000 is -25536: the short way, limited
        {{0, 1000, 1000}, 0, 0, {0, 200, 600}},  // the roll may turn three times as fast
        {{0, 150, 1000}, 0, 0, {0, 150, 600}},   // a small difference is taken whole
        {{1000, 0, 0}, 90, 30, {200, 0, 0}},     // a third of the top speed: full rate
        {{1000, 0, 0}, 90, 90, {38, 0, 0}},      // top speed 90: f = 19
        {{1000, 0, 0}, 200, 200, {2, 0, 0}},     // the factor would be negative: it stays 1
        {{1000, 0, 0}, 0, 200, {200, 0, 0}},     // no top speed: full rate
        {{1000, 0, 0}, 90, -50, {200, 0, 0}},    // bouncing backwards: full rate
    };
    for (const RatesRow& row : rows) {
        const int32_t id = make("aiunit");
        active_instance* const u = unit(id);
        u->agility = 10;
        u->max_speed = row.max_speed;
        u->speed = row.speed;
        u->rotation_rates = {7, 7, 7};
        EXPECT_EQ(steer_rates(id, row.angles), 1);
        EXPECT_EQ(u->rotation_rates.x, row.rates.x) << row.angles[0] << " " << row.max_speed << " " << row.speed;
        EXPECT_EQ(u->rotation_rates.y, row.rates.y) << row.angles[1];
        EXPECT_EQ(u->rotation_rates.z, row.rates.z) << row.angles[2];
    }
}

TEST_F(Steering, AFastBodyThatIsNoUnitTurnsFully)
{
    const int32_t id = make("aibody");
    active_instance* const u = unit(id);
    u->agility = 10;
    u->max_speed = 90;
    u->speed = 90;
    const int32_t angles[3] = {1000, 0, 0};
    steer_rates(id, angles);
    EXPECT_EQ(u->rotation_rates.x, 200);
    EXPECT_EQ(steer_rates(9999, angles), 0);
}

TEST_F(Steering, ARolledUnitTurnsInItsRolledFrame)
{
    const int32_t id = make("aibody");
    active_instance* const u = unit(id);
    u->agility = 10;
    const int32_t rolled[3] = {0, 0, 16384};
    matrix_from_angles(&u->orientation, rolled);
    int32_t current[3] = {};
    matrix_to_angles(u->matrix, current);
    ASSERT_NE(current[2], 0);
    const int32_t angles[3] = {current[0] + 1000, current[1], current[2]};
    steer_rates(id, angles);
    EXPECT_EQ(u->rotation_rates.x, 0);
    EXPECT_EQ(std::abs(u->rotation_rates.y), 200);
    EXPECT_EQ(u->rotation_rates.z, 0);
}

TEST_F(Steering, TurnRadiusIsTheFlightPerFrameOverTheTurnPerFrame)
{
    struct Row {
        int32_t agility, max_speed, speed;
        uint32_t ms;
        int32_t radius;
    };
    const Row rows[] = {
        {10, 90, 10, 20, 10430},    // 10 x 20 x 65536 / 200 x 1000 / 6283
        {10, 90, -10, 20, 10430},   // a bounced unit: the size of its speed
        {1, 0, 300, 250, 3129205},  // beyond 32 bits on the way: 300 x 250 x 65536
        {10, 90, 90, 20, 494084},   // turning weakened: e = (200 x 19 + 50) / 100 = 38
        {0, 90, 50, 20, 0},         // no agility: no turning circle
    };
    for (const Row& row : rows) {
        const int32_t id = make("aiunit");
        active_instance* const u = unit(id);
        u->agility = row.agility;
        u->max_speed = row.max_speed;
        u->speed = row.speed;
        kit_set_clock(row.ms, 1, 0);
        EXPECT_EQ(turn_radius(id), row.radius) << row.agility << " " << row.speed << " " << row.ms;
    }
    EXPECT_EQ(turn_radius(9999), 0);
}

TEST_F(Steering, APointInsideATurningCircleIsSteeredAwayFrom)
{
    kit_set_clock(20, 2, 0);
    // A fast unit with little agility: its turning circles are about 500 m wide.
    const auto fast_unit = []() {
        const int32_t id = make("aiunit");
        active_instance* const u = unit(id);
        u->agility = 2;
        u->max_speed = 0;
        u->speed = 100;
        return id;
    };
    const int32_t beside[3] = {200 * METRE, 0, 40 * METRE};
    int32_t direct[3] = {};
    const int32_t from[3] = {0, 0, 0};
    heading_pitch_to(from, beside, direct);
    const int32_t away[3] = {-direct[0], -direct[1], -direct[2]};

    const int32_t twin = fast_unit();
    steer_rates(twin, away);
    const Vector3 expected = unit(twin)->rotation_rates;
    const int32_t id = fast_unit();
    EXPECT_EQ(steer_to_point(id, beside), 1);
    EXPECT_EQ(unit(id)->rotation_rates.x, expected.x);
    EXPECT_EQ(unit(id)->rotation_rates.y, expected.y);

    // The same direction far ahead is steered to directly.
    const int32_t far[3] = {50 * beside[0], 50 * beside[1], 50 * beside[2]};
    int32_t far_angles[3] = {};
    heading_pitch_to(from, far, far_angles);
    steer_rates(twin, far_angles);
    const Vector3 straight = unit(twin)->rotation_rates;
    steer_to_point(id, far);
    EXPECT_EQ(unit(id)->rotation_rates.x, straight.x);
    EXPECT_EQ(unit(id)->rotation_rates.y, straight.y);
    EXPECT_EQ(steer_to_point(9999, far), 0);
    EXPECT_EQ(steer_to_object(id, 9999), 0);
}

TEST_F(Steering, DistanceInWholeMetres)
{
    const int32_t a[3] = {0, 0, 0};
    const int32_t b[3] = {2048, -3072, 1023};
    EXPECT_EQ(distance_sq_m(a, b), 4 + 9 + 1);  // -1023 >> 10 is -1
    const int32_t far[3] = {12000 * METRE, -12000 * METRE, 12000 * METRE};
    const int32_t other[3] = {-12000 * METRE, 12000 * METRE, -12000 * METRE};
    EXPECT_EQ(distance_sq_m(far, other), 3LL * 24000 * 24000);
}

struct EngageRow {
    bool player;
    int32_t cloak;
    int32_t stealth;
    int32_t radius;
    int32_t z;
    int32_t engage;
};

int32_t kit_cloak = 0;
int32_t kit_stealth = 0;
int32_t kit_sensors = 0;

TEST_F(Steering, EngageRangeBySizeAndStealth)
{
    sim_class_link.ship_cloak_on = [](int32_t) { return kit_cloak; };
    sim_class_link.ship_stealth_rating = [](int32_t) { return kit_stealth; };
    const EngageRow rows[] = {
        {false, 0, 0, 20000, 4608000, 1},                                    // 4500 m
        {false, 0, 0, 20000, 4608128, 0}, {false, 0, 0, 60000, 5120000, 1},  // above 50 m: 500 m farther
        {false, 0, 0, 60000, 5120128, 0}, {false, 0, 0, 10000, 4096000, 1},  // below 15 m: 500 m nearer
        {false, 0, 0, 10000, 4096128, 0}, {true, 0, 5, 20000, 4096000, 1},   // stealth 5: 4096000
        {true, 0, 5, 20000, 4096128, 0},  {true, 1, 0, 20000, 1024, 0},      // cloaked: never
    };
    for (const EngageRow& row : rows) {
        kit_cloak = row.cloak;
        kit_stealth = row.stealth;
        const int32_t viewer = make("aiunit");
        const int32_t target = make("aiunit", 0, 0, row.z);
        world_set_radius(unit(target), row.radius);
        player_ship_id = row.player ? target : 0;
        int32_t distance = -1;
        EXPECT_EQ(can_engage(viewer, target, &distance), row.engage) << row.radius << " " << row.z;
        if (!row.cloak) {
            EXPECT_EQ(distance, row.z & ~127);
        }
    }
    player_ship_id = 0;
    int32_t distance = 0;
    EXPECT_EQ(can_engage(make("aiunit"), 9999, &distance), 0);
}

int first_of_range(int a, int) { return a; }
int last_of_range(int, int b) { return b; }

TEST_F(Steering, TheWsoDetectsBySkillSensorsAndSize)
{
    sim_class_link.ship_sensor_bonus = [](int32_t) { return kit_sensors; };
    kit_sensors = 2;
    campaign_write_i16(CS_WSO_INDEX, 0);
    wso_table[0].attribute[0] = 4;
    gamecon_id = make("aicon");
    const int32_t ship = make("aiunit");
    // (25 x (4 + 2) + 750) x 4096 = 3686400, and the least random step of 50 m.
    random_set_range_source(first_of_range);
    const int32_t target = make("aiunit", 0, 0, 3686400 + 51200);
    world_set_radius(unit(target), 20000);
    EXPECT_EQ(wso_detect(ship, target, 0), 1);
    EXPECT_EQ(lines("wso_action"), std::vector<std::string>{"wso_action 1 3737600"});
    world_position_edit(base_of(target))->z += 1;
    EXPECT_EQ(wso_detect(ship, target, 0), 0);
    // A kept contact is seen 500 m farther and is not reported again.
    world_position_edit(base_of(target))->z += 512000 - 1;
    EXPECT_EQ(wso_detect(ship, target, 1), 1);
    EXPECT_EQ(lines("wso_action").size(), 1u);
    // A large target 500 m farther; the random step reaches 500 m.
    world_set_radius(unit(target), 60000);
    world_position_edit(base_of(target))->z = 3686400 + 512000 + 512000;
    random_set_range_source(last_of_range);
    EXPECT_EQ(wso_detect(ship, target, 0), 1);
    world_position_edit(base_of(target))->z += 1;
    EXPECT_EQ(wso_detect(ship, target, 0), 0);
    EXPECT_EQ(wso_detect(ship, 9999, 0), 0);
    gamecon_id = 0;
}

TEST_F(Steering, AngleBetweenVectors)
{
    const int32_t x[3] = {4096, 0, 0};
    const int32_t y[3] = {0, 3000, 0};
    const int32_t minus_x[3] = {-100, 0, 0};
    const int32_t sixty[3] = {2048, 3547, 0};
    const int32_t zero[3] = {0, 0, 0};
    EXPECT_EQ(vec_angle_between(x, x), 0);
    EXPECT_EQ(vec_angle_between(x, y), 16384);
    EXPECT_EQ(vec_angle_between(x, minus_x), 32768);
    EXPECT_NEAR(vec_angle_between(x, sixty), std::acos(0.5) * 32768 / std::acos(-1.0), 40);
    EXPECT_EQ(vec_angle_between(x, zero), 16384);
}

TEST_F(Steering, AngleToAnObjectAgainstTheVelocity)
{
    const int32_t id = make("aiunit");
    unit(id)->velocity = {0, 0, 50};
    const int32_t ahead = make("aiunit", 0, 0, 100000);
    const int32_t beside = make("aiunit", 100000, 0, 0);
    EXPECT_EQ(vec_angle_to_object(id, ahead), 0);
    EXPECT_EQ(vec_angle_to_object(id, beside), 16384);
    EXPECT_EQ(vec_angle_to_object(id, 9999), 0);
}

TEST_F(Steering, ProjectionToTheScreen)
{
    mstack_reset();
    view_centre = {32, 24};
    // Zoom 1 as the view sets it: one unit is one pixel at a depth of 256.
    view_zoom_256 = 256;
    view_zoom_1024 = 1024;
    int32_t x = -1;
    int32_t y = -1;
    const int32_t at_eye[3] = {640, 0, 0};
    EXPECT_EQ(vec_project_to_screen(at_eye, &x, &y), 1);  // depth 0: divisor 1
    EXPECT_EQ(x, 32 + 10 * 4096);
    EXPECT_EQ(y, 24);
    const int32_t ahead[3] = {64 * 64, 64 * 128, 64 * 4096};
    EXPECT_EQ(vec_project_to_screen(ahead, &x, &y), 1);
    EXPECT_EQ(x, 36);
    EXPECT_EQ(y, 16);
    const int32_t behind[3] = {0, 0, -64};
    EXPECT_EQ(vec_project_to_screen(behind, &x, &y), 0);
}

TEST_F(Steering, ProjectionAgreesWithTheViewsFocalLength)
{
    // At 640 by 480 the view's zoom is 2: 512 pixels of focal length. A direction 15 degrees to the
    // side of the view's axis (the width of one piece of the asteroid belt) lands 137 pixels from the
    // centre, as the 3D view draws it.
    mstack_reset();
    view_centre = {320, 240};
    view_zoom_256 = 512;
    view_zoom_1024 = 2049;
    int32_t x = -1;
    int32_t y = -1;
    const int32_t aside[3] = {10600, 0, 39560};  // tan 15 degrees = 0.268
    ASSERT_EQ(vec_project_to_screen(aside, &x, &y), 1);
    EXPECT_NEAR(x, 320 + 137, 2);
    EXPECT_EQ(y, 240);
}
}  // namespace
