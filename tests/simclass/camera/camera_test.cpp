/*
 * Runs the camera class through messages on real objects: riding, tracking, television, fixed and
 * boarding cameras, their HUD and fade, their death and their saved state. A test makes cameras,
 * sets viewer_id to the one that has to move, sends update and reads back position, matrix or
 * fields. A camera that wants another one shown leaves a request in the viewer object, which
 * pending_camera reads and that object's own update consumes. Drawing is observed through two
 * logs, hud_sends and fills. Lengths use 1024 units a metre, angles 65536 a turn, and matrix
 * entries 4096 for one.
 */
#include "simclass/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "graphics/core/gfx.h"
#include "sim/control/fltcont.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/draw2d.h"
#include "simclass/base/active.h"
#include "simclass/camera/viewobj.h"

namespace {
// The step is 6 radii and the lead 3. With radius 1000, a camera at 17001 and a target at 10000
// are 7001 apart, more than 6000, so the result is (10000 + 3000) / 6000 = 2 cells, or 12000. At
// exactly 6000 apart the camera stays, and radius 0 leaves it alone too.
struct LeapfrogRow {
    int32_t radius, camera, target, expected;
};
// Rows printed by chase_reference.py; the quotient truncates toward zero, so negative coordinates
// snap upward and the cell around 0 is twice as wide.
constexpr LeapfrogRow leapfrog_rows[] = {
    {1000, 7000, 0, 0},         {1000, 6000, 0, 6000},         {1000, 17001, 10000, 12000},
    {1000, 3000, 10000, 12000}, {1000, -17001, -10000, -6000}, {1000, 7000, -1000, 0},
    {1000, -7000, 0, 0},        {1000, -20000, -2999, 0},      {2048, 500000, -300000, -282624},
    {0, 7000, 0, 7000},
};

struct FillRecord {
    std::vector<int32_t> alphas;
    std::vector<std::vector<int32_t>> rects;
};
FillRecord fills;

void record_fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    fills.alphas.push_back(colour[3]);
    fills.rects.push_back({x0, y0, x1, y1});
}

class Camera : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        fills = FillRecord{};
        // The base SetUp has to come first, since it makes the ship this camera rides on, and the
        // viewer object in turn needs the camera's id.
        cockpit_camera_id = make("Forward View", ship, 0, CAMERA_RIDING);
        viewer_object_id = new_viewobj(cockpit_camera_id);
    }
    void TearDown() override
    {
        draw2d_reset();
        fills = FillRecord{};
        CameraTest::TearDown();
    }

    static int32_t make(const char* name, int32_t parent, int32_t target, int32_t type,
                        const std::vector<int32_t>& offset = {0, 0, 0}, const std::vector<int32_t>& angles = {0, 0, 0})
    {
        const int32_t id = new_camera(name, parent, target, type, offset.data(), angles.data());
        EXPECT_NE(id, 0) << name;
        return id;
    }
    static camera_instance* cam(int32_t id) { return camera_of(id); }
    static int32_t send(int32_t id, const char* selector) { return send_message0(id, getsym(selector)); }
    static int32_t send(int32_t id, const char* selector, intptr_t argument)
    {
        return send_message1(id, getsym(selector), argument);
    }
    // The camera's forward axis points at the object within a few degrees (the aim measures the
    // level distance with the octagonal length).
    static void expect_facing(int32_t camera, int32_t object)
    {
        const Vector3 from = position_of(camera), to = position_of(object);
        const double d[3] = {double(to.x) - from.x, double(to.y) - from.y, double(to.z) - from.z};
        const Matrix& m = *cam(camera)->matrix;
        // Row 2 of the matrix is the forward axis, so the quotient is the cosine of the angle
        // between that axis and the line to the object; 0.99 allows about 8 degrees. Camera and
        // object must stand apart: at zero distance the quotient is not a number and the
        // expectation fails.
        const double dot = (d[0] * m.m[2][0] + d[1] * m.m[2][1] + d[2] * m.m[2][2]) /
                           (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * 4096.0);
        EXPECT_GT(dot, 0.99) << "camera " << camera << " looking at " << object;
    }
};

TEST_F(Camera, LeapfrogMatchesTheReference)
{
    for (const LeapfrogRow& row : leapfrog_rows)
        EXPECT_EQ(camera_leapfrog_axis(row.camera, row.target, 6 * row.radius, 3 * row.radius), row.expected)
            << row.radius << " " << row.camera << " " << row.target;
    // Target plus lead is 3147483647 here, past the 32-bit limit, so the sum needs a wider type.
    // Divided by the step of 2000000000 it gives 1 cell.
    EXPECT_EQ(camera_leapfrog_axis(INT32_MIN, INT32_MAX, 2000000000, 1000000000), 2000000000)
        << "far-apart coordinates do not overflow";
}

TEST_F(Camera, ATelevisionCameraSevenRadiiAwayJumpsOnThatAxisOnly)
{
    world_set_radius(world_of(ship), 1000);
    place(ship, 10000, -20000, 30000);
    const int32_t tv = make("Tracking Camera", 0, ship, CAMERA_TELEVISION);
    EXPECT_EQ(cam(tv)->jump_step, 6000);
    EXPECT_EQ(cam(tv)->jump_lead, 3000);
    // Only x is further off than the step of 6000: (10000 + 3000) / 6000 gives 2 cells, or 12000.
    // y and z are 5999 away and keep their values.
    place(tv, 10000 + 7000, -20000 + 5999, 30000 - 5999);
    viewer_id = tv;
    EXPECT_EQ(send(tv, "update"), tv);
    EXPECT_EQ(position_of(tv).x, 12000);
    EXPECT_EQ(position_of(tv).y, -20000 + 5999);
    EXPECT_EQ(position_of(tv).z, 30000 - 5999);
    expect_facing(tv, ship);
}

// A radius of 0 makes the step 0, which must not become a divisor; the camera keeps its place but
// still answers with its id. Without a target the same message answers 0.
TEST_F(Camera, ATelevisionCameraOnATargetWithoutSizeStaysPut)
{
    world_set_radius(world_of(ship), 0);
    const int32_t tv = make("TV", 0, ship, CAMERA_TELEVISION);
    place(tv, 50000, 0, 0);
    viewer_id = tv;
    EXPECT_EQ(send(tv, "update"), tv);
    EXPECT_EQ(position_of(tv).x, 50000);
    viewer_id = make("TV", 0, 0, CAMERA_TELEVISION);
    EXPECT_EQ(send(viewer_id, "update"), 0) << "no target";
}

TEST_F(Camera, SetTargetSizesTheTelevisionCell)
{
    const int32_t tv = make("TV", 0, 0, CAMERA_TELEVISION);
    world_set_radius(world_of(ship), 500);
    // The step and the lead are derived from the new target's radius: 6 x 500 = 3000 and 3 x 500 =
    // 1500. A tracking camera given the same target leaves its step at 0.
    EXPECT_EQ(send(tv, "set_target", ship), tv);
    EXPECT_EQ(cam(tv)->target, ship);
    EXPECT_EQ(cam(tv)->jump_step, 3000);
    EXPECT_EQ(cam(tv)->jump_lead, 1500);
    const int32_t tracking = make("Tracking Camera", 0, 0, CAMERA_TRACKING);
    send(tracking, "set_target", ship);
    EXPECT_EQ(cam(tracking)->jump_step, 0);
}

TEST_F(Camera, ARidingCameraTurnsWithItsParentAndKeepsItsLastPlaceWhenTheParentDies)
{
    const int32_t carrier = make_hudlog(100000, 2000, -50000);
    const int32_t quarter_turn[3] = {0, 16384, 0};
    matrix_set_angles(world_of(carrier)->matrix, quarter_turn);
    const int32_t rider = make("External Port Quarter", carrier, 0, CAMERA_RIDING, {-61440, 0, 0}, {0, -16384, 0});
    EXPECT_EQ(position_of(rider).x, 100000 - 61440) << "placed at creation without the parent's turn";
    viewer_id = rider;
    EXPECT_EQ(send(rider, "update"), rider);
    // The camera's matrix is the parent's with the camera's own angles applied on top. Here the
    // two quarter turns cancel, so the camera ends almost level with the world's axes.
    Matrix expected = *world_of(carrier)->matrix;
    const int32_t turn[3] = {0, -16384, 0};
    matrix_rotate_angles(&expected, turn);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(cam(rider)->matrix->m[r][c], expected.m[r][c], 1);
    // The offset is carried by the parent's axes alone: the camera stands off the parent's port side.
    Vector3 offset{-61440, 0, 0}, moved{};
    matrix_transform_vector(&offset, &moved, world_of(carrier)->matrix);
    EXPECT_EQ(position_of(rider).x, 100000 + moved.x);
    EXPECT_EQ(position_of(rider).z, -50000 + moved.z);
    // Once the parent is deleted, update answers 0 and leaves the position alone, so a view that
    // outlives its carrier still has a place to look from.
    const Vector3 kept = position_of(rider);
    delete_object(carrier);
    EXPECT_EQ(send(rider, "update"), 0);
    EXPECT_EQ(position_of(rider).x, kept.x);
    EXPECT_EQ(position_of(rider).z, kept.z);
}

// Offsets are in metres and angles in degrees; the test multiplies them by 1024 and 182. Since
// 65536 / 360 is 182.04, 90 degrees becomes 16380, four units short of a quarter turn, which
// expect_facing easily tolerates.
struct OutsideView {
    const char* name;
    std::vector<int32_t> offset_m, angles_deg;
};
// The outside views of the mission start: 60 m off the ship, each turned back towards it.
const OutsideView outside_views[] = {
    {"External Port Quarter", {-60, 0, 0}, {0, -90, 0}}, {"External Starboard Quarter", {60, 0, 0}, {0, 90, 0}},
    {"External Top Quarter", {0, 60, 0}, {-90, 0, 0}},   {"External Bottom Quarter", {0, -60, 0}, {90, 0, 0}},
    {"External Front Quarter", {0, 0, 60}, {0, 180, 0}}, {"External Rear Quarter", {0, 0, -60}, {0, 0, 0}},
};

TEST_F(Camera, EveryOutsideViewLooksAtItsTurnedParentFromItsOwnSide)
{
    const int32_t carrier = make_hudlog(100000, 2000, -50000);
    const int32_t attitude[3] = {2000, 11000, 3000};
    matrix_set_angles(world_of(carrier)->matrix, attitude);
    const Matrix& axes = *world_of(carrier)->matrix;
    for (const OutsideView& view : outside_views) {
        std::vector<int32_t> offset, angles;
        for (const int32_t m : view.offset_m)
            offset.push_back(m * 1024);
        for (const int32_t d : view.angles_deg)
            angles.push_back(d * 182);
        const int32_t rider = make(view.name, carrier, 0, CAMERA_RIDING, offset, angles);
        viewer_id = rider;
        ASSERT_EQ(send(rider, "update"), rider) << view.name;
        expect_facing(rider, carrier);
        // The camera lies on the side its offset names, in the parent's own axes.
        const Vector3 at = position_of(rider), centre = position_of(carrier);
        // The line from parent to camera is projected on each of the parent's axes, which gives
        // the offset back in the parent's own terms. Turning the parent on three axes makes a
        // swapped row or sign show. 200 units, about 0.2 m of the 60 m, cover fixed-point
        // rounding.
        const double d[3] = {double(at.x) - centre.x, double(at.y) - centre.y, double(at.z) - centre.z};
        for (int axis = 0; axis < 3; ++axis) {
            const double along = (d[0] * axes.m[axis][0] + d[1] * axes.m[axis][1] + d[2] * axes.m[axis][2]) / 4096.0;
            EXPECT_NEAR(along, offset[axis], 200.0) << view.name << " axis " << axis;
        }
    }
}

TEST_F(Camera, ACameraMovesOnlyWhileItIsTheViewer)
{
    const int32_t carrier = make_hudlog(5000, 0, 0);
    const int32_t rider = make("Top View", carrier, 0, CAMERA_RIDING);
    place(carrier, 9000, 0, 0);
    viewer_id = cockpit_camera_id;
    EXPECT_EQ(send(rider, "update"), rider);
    EXPECT_EQ(position_of(rider).x, 5000);
}

TEST_F(Camera, TrackingCamerasLookAtTheirTarget)
{
    const int32_t tracking = make("Tracking Camera", 0, ship, CAMERA_TRACKING, {20000, 5000, -30000});
    EXPECT_EQ(position_of(tracking).x, 20000) << "placed at the offset";
    place(ship, -10000, 0, 40000);
    viewer_id = tracking;
    EXPECT_EQ(send(tracking, "update"), tracking);
    expect_facing(tracking, ship);
    EXPECT_NE(cam(tracking)->rotation_rates.y, 0) << "the heading is kept";
    // Riding and tracking: the offset turns with the camera's own orientation.
    const int32_t carrier = make_hudlog(0, 0, 0);
    const int32_t both = make("Victim Camera", carrier, ship, CAMERA_RIDING_TRACKING, {0, 0, 1000});
    viewer_id = both;
    EXPECT_EQ(send(both, "update"), both);
    // The offset is applied with the orientation from before the aim, which is still level, so z
    // is exactly 1000. Turned first toward the ship at -10000, 0, 40000, the camera would stand at
    // about 970.
    EXPECT_EQ(position_of(both).z, 1000);
    expect_facing(both, ship);
    // The carrier is still there, so the missing target alone makes update answer 0.
    // player_ship_id is cleared as well, so that it does not name a deleted object.
    delete_object(ship);
    player_ship_id = 0;
    EXPECT_EQ(send(both, "update"), 0);
    viewer_id = tracking;
    EXPECT_EQ(send(tracking, "update"), 0);
}

TEST_F(Camera, AFixedCameraStandsWhereItWasPut)
{
    const int32_t fixed = make("Fixed", 0, 0, CAMERA_FIXED, {1, 2, 3}, {0, 8192, 0});
    EXPECT_EQ(position_of(fixed).z, 3);
    Matrix expected{};
    const int32_t angles[3] = {0, 8192, 0};
    matrix_set_angles(&expected, angles);
    EXPECT_EQ(std::memcmp(cam(fixed)->matrix->m, expected.m, sizeof expected.m), 0);
    viewer_id = fixed;
    EXPECT_EQ(send(fixed, "update"), fixed);
    const int32_t there[3] = {7, 8, 9};
    EXPECT_EQ(send(fixed, "set_position", reinterpret_cast<intptr_t>(there)), fixed);
    EXPECT_EQ(position_of(fixed).y, 8);
}

TEST_F(Camera, NamesAreCopiedWithABound)
{
    const int32_t id = make("A camera name far longer than thirty characters", 0, 0, CAMERA_FIXED);
    EXPECT_EQ(std::string(cam(id)->camera_name), std::string("A camera name far longer than"));
    // The kept text is 29 characters, which leaves the last of the 30 bytes for the terminating
    // zero.
    EXPECT_EQ(std::strlen(cam(id)->camera_name), CAMERA_NAME_SIZE - 1);
    EXPECT_EQ(cam(id)->offset, nullptr) << "no block for an all-zero offset";
    EXPECT_EQ(cam(id)->angles, nullptr);
}

TEST_F(Camera, TheBoardingRunStartsWithinFiftyMetresAndEndsAtTheShip)
{
    kit_set_clock(20, 2, 0);
    mobile_of(ship)->speed = 100;
    const int32_t boarding = make("Boarding camera", 0, ship, CAMERA_BOARDING_RUN, {0, 0, 60 * 1024});
    EXPECT_EQ(cam(boarding)->hud_on, 0);
    viewer_id = boarding;
    EXPECT_EQ(send(boarding, "update"), boarding);
    EXPECT_EQ(cam(boarding)->approaching, 0) << "60 m away";
    expect_facing(boarding, ship);
    place(boarding, 0, 0, 49 * 1024);
    send(boarding, "update");
    ASSERT_EQ(cam(boarding)->approaching, 1);
    // The acceleration is the length of this vector over 50. The ship's speed of 100 enters on x
    // as 3072 x 100 = 307200, and the 51200 on z is 50 m.
    const int32_t run[3] = {3072 * 100, 0, -51200};
    EXPECT_EQ(cam(boarding)->approach_accel, fast_distance(run) / 50);
    // Adding 500 rounds the division by 1000 to the nearest whole. The speed started at 0, so
    // after one update of 20 ms it equals the gain.
    const int32_t gain = (cam(boarding)->approach_accel * 20 + 500) / 1000;
    EXPECT_EQ(cam(boarding)->speed, gain);
    EXPECT_LT(position_of(boarding).z, 49 * 1024) << "it flies toward the ship";
    EXPECT_EQ(flight_control_on, 0);
    // Within 8 m (8 x the type's clearance in coarse units) the pilot takes over in the cockpit.
    place(boarding, 0, 0, 7 * 1024);
    // The handover shows in three places: flight control goes on, the viewer object holds a
    // request for the cockpit camera, and this camera is marked for removal rather than deleted at
    // once.
    send(boarding, "update");
    EXPECT_EQ(flight_control_on, 1);
    EXPECT_EQ(pending_camera(), cockpit_camera_id);
    EXPECT_TRUE(base_of(boarding)->flags & BASE_KILL_PENDING);
}

// A step of the run that ends within the reach hands over in the same update, so that no frame looks
// from inside the reach, where the ship's hull fills the screen.
TEST_F(Camera, AStepIntoTheReachHandsOverAtOnce)
{
    kit_set_clock(20, 2, 0);
    const int32_t boarding = make("Boarding camera", 0, ship, CAMERA_BOARDING_RUN, {0, 0, 9 * 1024});
    viewer_id = boarding;
    // Setting the state by hand skips the start of the run. From 9 m, or 9216 units, a step of
    // about 2000 ends near 7216, which is inside the reach of 8192.
    cam(boarding)->approaching = 1;
    cam(boarding)->speed = 10000;  // 100 units a millisecond: 2000 units (about 2 m) in the frame
    send(boarding, "update");
    ASSERT_LT(position_of(boarding).z, 8 * 1024) << "the step ends within 8 m";
    EXPECT_EQ(flight_control_on, 1);
    EXPECT_EQ(pending_camera(), cockpit_camera_id);
    EXPECT_TRUE(base_of(boarding)->flags & BASE_KILL_PENDING);
}

TEST_F(Camera, TheBoardingSpeedRisesByAtLeastOne)
{
    kit_set_clock(1, 0, 0);
    const int32_t boarding = make("Boarding camera", 0, ship, CAMERA_BOARDING_RUN, {0, 0, 40 * 1024});
    viewer_id = boarding;
    send(boarding, "update");
    ASSERT_EQ(cam(boarding)->approaching, 1);
    EXPECT_EQ(cam(boarding)->speed, 1);
}

TEST_F(Camera, TheBoardingCameraKeepsItsHudOff)
{
    const int32_t boarding = make("Boarding camera", 0, ship, CAMERA_BOARDING_RUN, {0, 0, 1});
    EXPECT_EQ(send(boarding, "toggle_hud", 1), boarding);
    EXPECT_EQ(cam(boarding)->hud_on, 0);
    EXPECT_EQ(send(cockpit_camera_id, "toggle_hud", 0), cockpit_camera_id);
    EXPECT_EQ(cam(cockpit_camera_id)->hud_on, 0);
}

TEST_F(Camera, OnlyTheCockpitPassesTheHudToTheShipAndOtherCarriersDrawTheirOwn)
{
    player_ship_id = make_hudlog();
    const int32_t cockpit = make("Forward View", player_ship_id, 0, CAMERA_RIDING);
    const int32_t rear = make("Rear View", player_ship_id, 0, CAMERA_RIDING, {0, 0, 0}, {0, 32760, 0});
    const int32_t carrier = make_hudlog();
    const int32_t missile = make("Missile Camera", carrier, 0, CAMERA_RIDING);
    const int32_t loose = make("Tracking Camera", 0, player_ship_id, CAMERA_TRACKING);
    cockpit_camera_id = cockpit;
    // The cockpit camera passes the message to the player's ship, the rear camera on the same ship
    // sends nothing, the missile camera passes it to its carrier, and the last camera has no
    // parent to pass it to. Each still answers with its own id.
    for (const int32_t camera : {cockpit, rear, missile, loose})
        EXPECT_EQ(send(camera, "draw_hud"), camera);
    EXPECT_EQ(hud_sends(), (std::vector<int32_t>{player_ship_id, carrier}));
    send(missile, "toggle_hud", 0);
    send(missile, "draw_hud");
    EXPECT_EQ(hud_sends().size(), 2u);
}

TEST_F(Camera, TheFirstFlightFadesInFromBlackOverAboutASecond)
{
    draw2d_ops.fill_rect_alpha = record_fill;
    renderer_features |= 0x800;
    player_ship_id = make_hudlog();
    cockpit_camera_id = make("Forward View", player_ship_id, 0, CAMERA_RIDING);
    kit_set_clock(100, 10, 0);
    int frames = 0;
    // The bound of 100 ends the loop if the level does not fall. The levels drawn are 255, 230 and
    // so on down to 5, eleven in all; the next step of 25 would pass zero, which ends the fade.
    while (camera_fade_level() > 0 && frames < 100) {
        send(cockpit_camera_id, "draw_hud");
        ++frames;
    }
    EXPECT_EQ(frames, 11) << "255 falls by 25 a frame of 100 ms";
    ASSERT_EQ(fills.alphas.size(), 11u);
    EXPECT_EQ(fills.alphas.front(), 255);
    EXPECT_EQ(fills.alphas[1], 230);
    EXPECT_EQ(fills.alphas.back(), 5);
    EXPECT_EQ(fills.rects.front(), (std::vector<int32_t>{0, 0, static_cast<int32_t>(gfx_screen.width) - 1,
                                                         static_cast<int32_t>(gfx_screen.height) - 1}));
    send(cockpit_camera_id, "draw_hud");
    EXPECT_EQ(fills.alphas.size(), 11u) << "the level is never raised again";
}

TEST_F(Camera, NoFadeWithoutTranslucentFills)
{
    draw2d_ops.fill_rect_alpha = record_fill;
    renderer_features &= ~0x800u;
    player_ship_id = make_hudlog();
    cockpit_camera_id = make("Forward View", player_ship_id, 0, CAMERA_RIDING);
    // Without the 0x800 feature bit the level stays at its start, so frames that could not show
    // the fade do not use it up.
    send(cockpit_camera_id, "draw_hud");
    EXPECT_TRUE(fills.alphas.empty());
    EXPECT_EQ(camera_fade_level(), CAMERA_FADE_START);
}

TEST_F(Camera, DeathHandsTheViewToTheNextCameraWrapping)
{
    const int32_t a = make("A", 0, 0, CAMERA_FIXED);
    const int32_t b = make("B", 0, 0, CAMERA_FIXED);
    // The list is newest first: b, a, then the cockpit camera made first.
    viewer_id = b;
    EXPECT_EQ(send(b, "death"), b);
    EXPECT_EQ(pending_camera(), a);
    EXPECT_TRUE(base_of(b)->flags & BASE_KILL_PENDING);
    send_message0(viewer_object_id, getsym("update"));
    viewer_id = cockpit_camera_id;
    // The cockpit camera is last in the list, so the search goes on from the front. It finds a,
    // not b, because b has already died.
    send(cockpit_camera_id, "death");
    EXPECT_EQ(pending_camera(), a) << "wraps to the front";
    // A camera that is not the viewer leaves quietly.
    send_message0(viewer_object_id, getsym("update"));
    const int32_t c = make("C", 0, 0, CAMERA_FIXED);
    send(c, "death");
    EXPECT_EQ(pending_camera(), 0);
}

TEST_F(Camera, TheLastCameraDyingHandsTheViewToTheCockpit)
{
    // The cockpit camera already left the list; the one camera on it dies while it is the viewer.
    const int32_t cockpit = cockpit_camera_id;
    // With no viewer, the first cockpit camera's death makes no request. Its replacement dies the
    // same way, so cockpit_camera_id then names a camera that has left the list.
    viewer_id = 0;
    send(cockpit, "death");
    flush_world_lists();
    cockpit_camera_id = make("Forward View", ship, 0, CAMERA_RIDING);
    send(cockpit_camera_id, "death");
    const int32_t only = make("Only", 0, 0, CAMERA_FIXED);
    viewer_id = only;
    send(only, "death");
    EXPECT_EQ(pending_camera(), cockpit_camera_id) << "not the dying camera itself";
}

TEST_F(Camera, ClosestTargetTakesTheNearestObjectOfTheTeamLists)
{
    for (ListNode*& list : team_list)
        list = list_create();
    const int32_t far = make_hudlog(0, 0, 100 * 1024);
    const int32_t near = make_hudlog(0, -30 * 1024, 0);
    // The lists hold ids stored as pointer values. The two objects stand in different lists, 100 m
    // and 30 m away, so the search has to compare across lists. The id 9999 belongs to no object
    // made here and must be passed over.
    list_push_front(reinterpret_cast<void*>(static_cast<intptr_t>(far)), team_list[1]);
    list_push_front(reinterpret_cast<void*>(static_cast<intptr_t>(near)), team_list[6]);
    list_push_front(reinterpret_cast<void*>(static_cast<intptr_t>(9999)), team_list[6]);
    const int32_t tracking = make("Tracking Camera", 0, 0, CAMERA_TRACKING);
    EXPECT_EQ(send(tracking, "closest_target"), tracking);
    EXPECT_EQ(cam(tracking)->target, near);
    const int32_t tv = make("TV", 0, 0, CAMERA_TELEVISION);
    send(tv, "closest_target");
    EXPECT_EQ(cam(tv)->target, 0) << "only the tracking kinds look for a target";
    missionstart_reset();
}

TEST_F(Camera, StateSurvivesSaveAndLoad)
{
    fileio_path* const folder = fileio_define_path("", main_root);
    const int32_t id = make("Saved", ship, 0, CAMERA_RIDING_TRACKING, {1, -2, 3}, {0, 0, 0});
    fileio_file* out = sfopen(folder, "camera.txt", "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(send(id, "save_state", reinterpret_cast<intptr_t>(out)), id);
    sfclose(out);
    std::string all;
    {
        std::ifstream text(temp / "camera.txt");
        all.assign(std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>());
    }
    // Only the end of the text is compared, so what comes before the camera's own lines can change
    // without breaking this test. Missing angles are written as three zeros.
    const std::string tail = "3\n" + std::to_string(ship) + "\n1 -2 3\n0 0 0\n";
    ASSERT_GE(all.size(), tail.size());
    EXPECT_EQ(all.substr(all.size() - tail.size()), tail) << "type, parent, offset and zero angles";
    // The objects file's reader takes the class word before it sends load_state.
    ASSERT_EQ(all.compare(0, 7, "camera "), 0);
    // The temporary stream is closed at the end of this statement, so the shortened text is on
    // disk before sfopen reads it.
    std::ofstream(temp / "camera.txt", std::ios::trunc) << all.substr(7);
    // This camera starts the opposite way round, with angles and without an offset, so loading has
    // to make one block and drop the other.
    const int32_t other = make("Other", 0, 0, CAMERA_FIXED, {0, 0, 0}, {5, 6, 7});
    fileio_file* in = sfopen(folder, "camera.txt", "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(send(other, "load_state", reinterpret_cast<intptr_t>(in)), other);
    sfclose(in);
    EXPECT_EQ(cam(other)->camera_type, CAMERA_RIDING_TRACKING);
    EXPECT_EQ(cam(other)->parent, ship);
    ASSERT_NE(cam(other)->offset, nullptr);
    EXPECT_EQ(cam(other)->offset[1], -2);
    EXPECT_EQ(cam(other)->angles, nullptr) << "all-zero angles make no block";
    fileio_free_path(folder);
}

TEST_F(Camera, ParentAndIsCameraAnswers)
{
    EXPECT_EQ(send(cockpit_camera_id, "get_parent"), ship);
    EXPECT_EQ(send(cockpit_camera_id, "set_parent", 77), cockpit_camera_id);
    EXPECT_EQ(send(cockpit_camera_id, "get_parent"), 77);
    EXPECT_EQ(send(cockpit_camera_id, "is_camera"), 1);
}
}  // namespace
