/*
 * Drives the single chase camera through its messages, partly against tables of expected numbers.
 * fly_to moves it on a spring toward a point off the chased object, point_at turns it toward that
 * object, and update does this work according to the mode while the camera is the viewer. The snap
 * flag ties the steps together: it turns the next move or turn into a jump. Tests prepare the
 * state with follow, set the frame time with kit_set_clock and send one message or a series.
 * Switching views goes through the viewer object, whose update makes the requested camera current.
 */
#include "simclass/camera/chasecam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "camera_fixture.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "math/fixmath.h"
#include "sim/frame/simglobals.h"
#include "simclass/camera/camera.h"
#include "simclass/camera/viewobj.h"

namespace {
// Each component shrinks for ms milliseconds: with rate 5 and drag 2, 1000 loses 7 in one
// millisecond and 49 in seven. Small values end at zero and do not change sign, as 27 does with
// drag 3 over 9 ms.
struct DampingRow {
    int32_t rate, drag, ms;
    int32_t before[3];
    int32_t after[3];
};
// Rows printed by chase_reference.py.
constexpr DampingRow damping_rows[] = {
    {5, 2, 1, {1000, -1000, 1}, {993, -993, 0}},        {5, 2, 2, {1000, -1000, -3}, {986, -986, 0}},
    {5, 2, 7, {1000, -1000, 14}, {951, -951, 0}},       {5, 2, 7, {123456, -98765, 0}, {119258, -95403, 0}},
    {9, 3, 9, {-50000, 70000, 27}, {-46111, 64566, 0}},
};

// toward is the target's position with the camera at the origin. The matrix is listed by rows,
// sideways, up and forward, with 4096 for one. In the last entry of the table the target is almost
// straight above, yet the forward axis 0, 2896, 2897 rises only 45 degrees.
struct SnapRow {
    int32_t toward[3];
    int32_t matrix[9];
};
// Rows printed by chase_reference.py (double precision).
constexpr SnapRow snap_rows[] = {
    {{0, 0, 20000}, {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}},
    {{10000, 5000, 20000}, {3664, 0, -1832, -377, 4008, -755, 1792, 844, 3585}},
    {{-30000, -12000, 4000}, {541, 0, 4060, -1351, 3862, 180, -3829, -1363, 510}},
    {{5000, 0, -40000}, {-4064, 0, -508, 0, 4096, 0, 508, 0, -4064}},
    {{0, 50000, 100}, {4096, 0, 0, 0, 2897, -2896, 0, 2896, 2897}},
};
// The table's angles are those of a double-precision atan2; the game's comes from a table.
constexpr int32_t snap_tolerance = 12;

// One fly_to from a given state. cam_velocity is the finer figure, in 1/256 of velocity's unit,
// and velocity is the quotient truncated toward zero: 1964 gives 7 and -2461 gives -9. With the
// object 18000 ahead, between near and far, only the height changes, because nothing pulls along
// the ground there.
struct SpringRow {
    int16_t ship_type;
    uint32_t frame_ms;
    int32_t position[3];
    int32_t cam_velocity[3];
    int32_t chased[3];
    int32_t expected_position[3];
    int32_t expected_cam_velocity[3];
    int32_t expected_velocity[3];
    int32_t expected_speed;
};
// Rows printed by chase_reference.py: inside near, between near and far, beyond far, moving.
constexpr SpringRow spring_rows[] = {
    {0, 5, {0, 0, 0}, {0, 0, 0}, {3000, -2000, 4000}, {-12, 0, -10}, {-1001, 117, -918}, {-3, 0, -3}, 3},
    {0, 5, {0, 0, 0}, {0, 0, 0}, {-3000, 1000, -4000}, {12, 1, 10}, {1001, 239, 918}, {3, 0, 3}, 3},
    {0, 2, {0, 0, 0}, {0, 0, 0}, {0, 0, 18000}, {0, 0, 0}, {0, 80, 0}, {0, 0, 0}, 0},
    {0, 7, {0, 0, 0}, {0, 0, 0}, {30000, 1000, -25000}, {7, 4, -1}, {461, 333, -210}, {1, 1, 0}, 1},
    {0,
     1,
     {100000, -5000, -200000},
     {2560, -2560, 512},
     {0, 0, 0},
     {100007, -5009, -199993},
     {1964, -2461, 1821},
     {7, -9, 7},
     11},
    {4,
     16,
     {-500000, 20000, 300000},
     {-40000, 3000, 90000},
     {-350000, 0, 200000},
     {-502381, 20164, 305378},
     {-36737, 2456, 83170},
     {-143, 9, 324},
     361},
    {2, 3, {0, 0, 0}, {0, 0, 0}, {70000, -8000, 10}, {0, 0, 0}, {100, -19, 0}, {0, 0, 0}, 0},
};

class Chasecam : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        const int32_t zero[3] = {0, 0, 0};
        cockpit_camera_id = new_camera("Forward View", ship, 0, CAMERA_RIDING, zero, zero);
        viewer_object_id = new_viewobj(cockpit_camera_id);
        chase = get_chasecam();
        ASSERT_NE(chase, 0);
        chase_camera_id = chase;
    }

    // The instance is looked up from the id on each call, so this holds only while chase names a
    // live chase camera; it must not be used after delete_object.
    chasecam_instance* cam() const { return static_cast<chasecam_instance*>(object_instance(chase)); }
    int32_t send(const char* selector, intptr_t argument) const
    {
        return send_message1(chase, getsym(selector), argument);
    }
    int32_t send(const char* selector) const { return send_message0(chase, getsym(selector)); }
    // The chase camera following the ship as the viewer, without a snap pending.
    void follow()
    {
        // Position, velocities and turn rates are left as they were, so a test that loops over
        // rows has to set those itself.
        viewer_id = chase;
        cam()->chased = ship;
        cam()->mode = CHASE_FOLLOW;
        cam()->snap = 0;
    }
    void aim(const int32_t angles[3]) const { matrix_set_angles(cam()->matrix, angles); }

    int32_t chase = 0;
};

TEST_F(Chasecam, IsMadeOnceAndAgainAfterItIsDestroyed)
{
    EXPECT_EQ(get_chasecam(), chase);
    EXPECT_FALSE(base_of(chase)->flags & BASE_ATTACHED) << "the flight frame updates it, not the world";
    EXPECT_EQ(send("is_camera"), 1);
    delete_object(chase);
    const int32_t again = get_chasecam();
    EXPECT_NE(again, 0);
    // The id remembered from before the delete would be nonzero too, so the new id is also checked
    // for a live instance.
    EXPECT_TRUE(object_instance(again));
}

TEST_F(Chasecam, DampingMatchesTheReference)
{
    for (const DampingRow& row : damping_rows) {
        int32_t v[3] = {row.before[0], row.before[1], row.before[2]};
        chase_damp(v, row.rate, row.drag, row.ms);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(v[i], row.after[i]) << row.ms << " ms, component " << i;
    }
}

TEST_F(Chasecam, DistancesFollowTheCampaignShipType)
{
    campaign_write_i16(CS_PLAYER_SHIP_TYPE, 3);
    EXPECT_EQ(chase_distances().near, 61440);
    EXPECT_EQ(chase_distances().far, 81920);
    // back lies midway between near and far: (61440 + 81920) / 2 = 71680, or 70 m.
    EXPECT_EQ(chase_distances().back, 71680);
    campaign_write_i16(CS_PLAYER_SHIP_TYPE, 9);
    EXPECT_EQ(chase_distances().near, 15360) << "a type outside the table uses the first row";
}

TEST_F(Chasecam, SpringMatchesTheReference)
{
    for (const SpringRow& row : spring_rows) {
        campaign_write_i16(CS_PLAYER_SHIP_TYPE, row.ship_type);
        kit_set_clock(row.frame_ms, 1, 0);
        follow();
        place(chase, row.position[0], row.position[1], row.position[2]);
        place(ship, row.chased[0], row.chased[1], row.chased[2]);
        for (int i = 0; i < 3; ++i)
            cam()->cam_velocity[i] = row.cam_velocity[i];
        EXPECT_EQ(send("fly_to"), chase);
        const Vector3 p = position_of(chase);
        EXPECT_EQ((std::vector<int32_t>{p.x, p.y, p.z}),
                  (std::vector<int32_t>{row.expected_position[0], row.expected_position[1], row.expected_position[2]}))
            << "row with frame " << row.frame_ms;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(cam()->cam_velocity[i], row.expected_cam_velocity[i]) << row.frame_ms << " " << i;
        EXPECT_EQ(cam()->velocity.x, row.expected_velocity[0]);
        EXPECT_EQ(cam()->velocity.y, row.expected_velocity[1]);
        EXPECT_EQ(cam()->velocity.z, row.expected_velocity[2]);
        EXPECT_EQ(cam()->speed, row.expected_speed);
    }
}

TEST_F(Chasecam, FiveMillisecondsRunAsStepsOfTwoTwoAndOne)
{
    follow();
    place(ship, 3000, -2000, 4000);
    kit_set_clock(5, 1, 0);
    send("fly_to");
    const Vector3 whole = position_of(chase);
    const int32_t whole_velocity[3] = {cam()->cam_velocity[0], cam()->cam_velocity[1], cam()->cam_velocity[2]};
    place(chase, 0, 0, 0);
    cam()->cam_velocity[0] = cam()->cam_velocity[1] = cam()->cam_velocity[2] = 0;
    // The split matters because values are truncated to whole numbers at each step. Frames of 2, 2
    // and 1 ms go through the same steps as one of 5 ms, so the results must agree exactly, not
    // just nearly.
    for (const uint32_t ms : {2u, 2u, 1u}) {
        kit_set_clock(ms, 1, 0);
        send("fly_to");
    }
    EXPECT_EQ(position_of(chase).x, whole.x);
    EXPECT_EQ(position_of(chase).z, whole.z);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cam()->cam_velocity[i], whole_velocity[i]);
}

TEST_F(Chasecam, ASnapJumpsBehindTheObjectAndStops)
{
    follow();
    place(ship, 1000, 2000, 3000);
    cam()->snap = 1;
    cam()->cam_velocity[0] = 999;
    send("fly_to");
    // The jump point is the ship's position plus 5 m to the side, 5 m up and 17 m back, so z
    // becomes 3000 - 17408 = -14408. The velocity is dropped as well, or it would carry the camera
    // on from its new place.
    EXPECT_EQ(position_of(chase).x, 1000 + 5120);
    EXPECT_EQ(position_of(chase).y, 2000 + 5120);
    EXPECT_EQ(position_of(chase).z, 3000 - 17408);
    EXPECT_EQ(cam()->cam_velocity[0], 0);
}

TEST_F(Chasecam, FlyToNeedsAChasedObject)
{
    follow();
    cam()->chased = 0;
    place(chase, 1, 2, 3);
    EXPECT_EQ(send("fly_to"), 0);
    EXPECT_EQ(position_of(chase).x, 1);
}

TEST_F(Chasecam, ASnappedPointAtMatchesTheReference)
{
    for (const SnapRow& row : snap_rows) {
        follow();
        place(chase, 0, 0, 0);
        cam()->snap = 1;
        // The rates start nonzero to show that a snapped turn clears them; a rate left over would
        // keep the camera turning after the jump.
        cam()->rotation_rates = {5, 6, 7};
        place(ship, row.toward[0], row.toward[1], row.toward[2]);
        EXPECT_EQ(send("point_at"), chase);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(cam()->matrix->m[i / 3][i % 3], row.matrix[i], snap_tolerance)
                << row.toward[0] << "," << row.toward[1] << "," << row.toward[2] << " entry " << i;
        EXPECT_EQ(cam()->rotation_rates.x, 0);
        EXPECT_EQ(cam()->rotation_rates.y, 0);
        EXPECT_EQ(cam()->rotation_rates.z, 0);
    }
}

// A target 100 m ahead of a level camera, turned by a yaw angle (to the left for a positive one)
// and raised by a pitch angle.
void place_at_angles(int32_t id, double yaw_degrees, double pitch_degrees)
{
    const double yaw = yaw_degrees * 3.141592653589793 / 180.0;
    const double pitch = pitch_degrees * 3.141592653589793 / 180.0;
    const double range = 102400.0;
    const double horizontal = range * std::cos(pitch);
    // x is negative for a positive yaw because that lies to the left. A yaw of 10 degrees without
    // pitch puts the object at about x -17782 and z 100844. The angles hold for a level camera at
    // the origin, so the caller must put it there.
    world_set_position(base_of(id), {static_cast<int32_t>(-horizontal * std::sin(yaw)),
                                     static_cast<int32_t>(range * std::sin(pitch)),
                                     static_cast<int32_t>(horizontal * std::cos(yaw))});
}

// Each turn rate has a dead band with hysteresis: yaw between 4 and 6 degrees, pitch between 3 and 6.
TEST_F(Chasecam, TurnRatesHaveHysteresis)
{
    // Errors are in 65536ths of a turn. 10 degrees are 1820, so the yaw goal is 2 x 18 = 36. From
    // a rate of 50 a step of 20 would reach 30, beyond the goal, so the result is 36; from -5 the
    // step is 3 x 10 and gives 25. Decay stops at zero: -10 becomes 0, not 10. For pitch, 12
    // degrees are 2184 and the goal is 21, so the first step from 0 gives 20.
    enum class Axis { yaw, pitch };
    struct Row {
        Axis axis;
        double degrees;
        int32_t rate_before;
        int32_t rate_after;
    };
    // tick_step 10. Yaw: the rate moves by 20 toward its goal (30 when it turns the wrong way) and
    // decays by 20. Pitch: the rate moves by 20 toward error / 100 and decays by 18.
    const Row rows[] = {
        {Axis::yaw, 10, 0, 20},        // beyond 6 degrees: toward 2 x error / 100 (about 36)
        {Axis::yaw, 10, -5, 25},       // the wrong way: by 3 x tick_step
        {Axis::yaw, 10, 50, 36},       // past the goal: back to it, not beyond
        {Axis::yaw, -10, 0, -20},      // to the right
        {Axis::yaw, 5, 10, 10},        // between 4 and 6 degrees, turning the right way: kept
        {Axis::yaw, 5, -10, 0},        // between them the wrong way: decays
        {Axis::yaw, 5, 30, 30},        // between them the right way: kept
        {Axis::yaw, 2, 30, 10},        // inside 4 degrees: decays
        {Axis::yaw, 2, -10, 0},        // inside 4 degrees the wrong way: decays
        {Axis::pitch, 12, 0, 20},      // beyond 6 degrees
        {Axis::pitch, 12, 100, 80},    // past the goal
        {Axis::pitch, -12, 0, -20},    // downward
        {Axis::pitch, 4.5, 10, 10},    // between 3 and 6 degrees, turning the right way: kept
        {Axis::pitch, 4.5, -10, 0},    // between them the wrong way: decays
        {Axis::pitch, 4.5, -30, -12},  // between them the wrong way: decays by 18
        {Axis::pitch, 1, 30, 12},      // inside 3 degrees: decays
        {Axis::pitch, 1, -5, 0},       // inside 3 degrees the wrong way: decays
    };
    kit_set_clock(20, 10, 0);
    for (const Row& row : rows) {
        const bool yaw = row.axis == Axis::yaw;
        follow();
        place(chase, 0, 0, 0);
        *cam()->matrix = identity_matrix;
        cam()->rotation_rates = {yaw ? 0 : row.rate_before, yaw ? row.rate_before : 0, 0};
        place_at_angles(ship, yaw ? row.degrees : 0, yaw ? 0 : row.degrees);
        send("point_at");
        const char* const axis = yaw ? "yaw " : "pitch ";
        EXPECT_EQ(yaw ? cam()->rotation_rates.y : cam()->rotation_rates.x, row.rate_after)
            << axis << row.degrees << " degrees from " << row.rate_before;
        EXPECT_EQ(yaw ? cam()->rotation_rates.x : cam()->rotation_rates.y, 0)
            << axis << row.degrees << " degrees: the other rate stays";
    }
}

TEST_F(Chasecam, TheTurnIsAppliedByRateTimesTickStep)
{
    kit_set_clock(20, 10, 0);
    follow();
    *cam()->matrix = identity_matrix;
    place_at_angles(ship, 30, 0);
    send("point_at");
    ASSERT_EQ(cam()->rotation_rates.y, 20);
    Matrix expected = identity_matrix;
    // The goal for 30 degrees is far above 20, so the first call raises the rate by the full 2 x
    // 10. The same call then turns the camera by the new rate times tick_step, 20 x 10 = 200.
    matrix_rotate_y(&expected, 200);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(cam()->matrix->m[r][c], expected.m[r][c], 2) << r << c;
}

TEST_F(Chasecam, AnUpsideDownCameraRollsAnExtraTenDegrees)
{
    kit_set_clock(20, 1, 0);
    follow();
    place(ship, 0, 0, 102400);
    // Half a turn of roll points the camera's up axis down while it still looks at the ship, so
    // yaw and pitch have no error and the roll acts alone.
    const int32_t upside_down[3] = {0, 0, 32768};
    aim(upside_down);
    send("point_at");
    // atan2(0, -4096) / 16 = 2048, and the camera is upside down: 1820 more.
    EXPECT_EQ(cam()->rotation_rates.z, 2048 + 1820);
    // A small tilt is levelled toward the world's up.
    const int32_t tilted[3] = {0, 0, 2000};
    aim(tilted);
    // This entry is the vertical part of the camera's sideways axis. It is zero when the camera is
    // level, so a smaller size means less tilt.
    const int32_t tilt_before = std::abs(cam()->matrix->m[0][1]);
    send("point_at");
    EXPECT_LT(std::abs(cam()->matrix->m[0][1]), tilt_before);
    EXPECT_NE(cam()->rotation_rates.z, 0);
    // A level camera keeps its roll rate.
    *cam()->matrix = identity_matrix;
    cam()->rotation_rates.z = 77;
    send("point_at");
    EXPECT_EQ(cam()->rotation_rates.z, 77);
}

TEST_F(Chasecam, AnUpdateWhileAnotherCameraIsTheViewerOnlyMarksASnap)
{
    viewer_id = cockpit_camera_id;
    cam()->mode = CHASE_FOLLOW;
    cam()->chased = ship;
    place(chase, 1, 2, 3);
    EXPECT_EQ(send("update"), chase);
    // The snap makes the camera's next move as the viewer a jump, so that it does not glide in
    // from a stale place.
    EXPECT_EQ(cam()->snap, 1);
    EXPECT_EQ(position_of(chase).x, 1);
}

TEST_F(Chasecam, ChaseThisAndPadlockToSnapOnlyOnAChange)
{
    cam()->snap = 0;
    EXPECT_EQ(send("chase_this", ship), ship);
    EXPECT_EQ(cam()->snap, 1);
    cam()->snap = 0;
    EXPECT_EQ(send("chase_this", ship), ship);
    // A value of -1 only asks: it answers with the present object and sets no snap.
    EXPECT_EQ(send("chase_this", -1), ship);
    EXPECT_EQ(cam()->snap, 0);
    EXPECT_EQ(send("padlock_to", cockpit_camera_id), cockpit_camera_id);
    EXPECT_EQ(cam()->snap, 1);
    EXPECT_EQ(send("padlock_to", -1), cockpit_camera_id);
}

TEST_F(Chasecam, SelectingItFromTheCockpitMakesItTheViewerAfterTheViewersUpdate)
{
    send_message0(viewer_object_id, getsym("update"));
    ASSERT_EQ(viewer_id, cockpit_camera_id);
    place(ship, 10000, 0, 50000);
    // The chase-camera action: set_viewer, camera_change_mode 2, chase_this with the ship.
    send_message1(viewer_object_id, getsym("set_viewer"), chase);
    EXPECT_EQ(pending_camera(), cockpit_camera_id) << "the update in mode 0 asked for the cockpit again";
    EXPECT_EQ(viewer_id, cockpit_camera_id);
    EXPECT_EQ(send("camera_change_mode", CHASE_START), chase);
    EXPECT_EQ(pending_camera(), chase);
    EXPECT_EQ(cam()->mode, CHASE_FOLLOW) << "the update that set_viewer caused moved on from mode 2";
    EXPECT_EQ(cam()->snap, 1) << "kept for the first follow";
    EXPECT_EQ(position_of(chase).x, 10000 + 5120) << "placed ahead of the ship";
    EXPECT_EQ(position_of(chase).y, 5120);
    // The start point is in front of the ship, at plus 17408 on z, whereas a snap while following
    // goes to minus 17408. The flag stays set through the start so that the next update can jump
    // behind the ship.
    EXPECT_EQ(position_of(chase).z, 50000 + 17408);
    // A straight line back to the ship would give about -3780 for this entry, so -3500 leaves room
    // for the approximate aim.
    EXPECT_LT(cam()->matrix->m[2][2], -3500) << "snapped to look back at the ship";
    send("chase_this", ship);
    send_message0(viewer_object_id, getsym("update"));
    EXPECT_EQ(viewer_id, chase);
    // The flight's next update jumps to the chase point behind the ship.
    kit_set_clock(20, 2, 0);
    EXPECT_EQ(send("update"), chase);
    EXPECT_EQ(viewer_id, chase);
    EXPECT_EQ(cam()->mode, CHASE_FOLLOW);
    EXPECT_EQ(cam()->snap, 0);
    EXPECT_EQ(position_of(chase).z, 50000 - 17408) << "behind the ship";
}

// The chase-camera key while the ship flies straight on: from the first frame drawn through the chase camera
// on, the ship stands in front of it and projects inside a 640 x 480 screen at the flight's zoom of 2.
TEST_F(Chasecam, TheShipStaysInViewAfterTheChaseCameraIsSelected)
{
    constexpr int32_t focal_pixels = 512;
    const int32_t speeds[] = {0, 30, 100, 200, 400};  // units per millisecond
    for (const int32_t speed : speeds) {
        // Going back to the cockpit first gives each speed the same start, and the update below,
        // sent while the chase camera is not the viewer, marks a snap.
        send_message1(viewer_object_id, getsym("set_viewer"), cockpit_camera_id);
        send_message0(viewer_object_id, getsym("update"));
        place(ship, 10000, 0, 50000);
        send("update");
        ASSERT_EQ(viewer_id, cockpit_camera_id);
        kit_set_clock(20, 2, 0);
        send_message1(viewer_object_id, getsym("set_viewer"), chase);
        send("camera_change_mode", CHASE_START);
        send("chase_this", ship);
        for (int frame = 0; frame < 40; ++frame) {
            send_message0(viewer_object_id, getsym("update"));
            send("update");
            ASSERT_EQ(viewer_id, chase);
            const Vector3 at = position_of(ship);
            // The ship moves after the camera's update, so the check sees the camera a whole frame
            // behind; at speed 400 that is 400 x 20 = 8000 units.
            place(ship, at.x, at.y, at.z + speed * 20);
            const Vector3 to = position_of(ship);
            const Vector3 from = position_of(chase);
            const Vector3 d{to.x - from.x, to.y - from.y, to.z - from.z};
            Vector3 v{};
            // This turns the line to the ship into the camera's own axes, with z as depth. The
            // depth is asserted positive before it becomes a divisor, and the product is made in
            // 64 bits, because x times 512 passes 32 bits once x reaches 4194304. 320 and 240 are
            // half the screen's width and height.
            matrix_untransform_vector(&d, &v, cam()->matrix);
            ASSERT_GT(v.z, 0) << "speed " << speed << " frame " << frame;
            EXPECT_LT(std::abs(int64_t{v.x} * focal_pixels / v.z), 320) << "speed " << speed << " frame " << frame;
            EXPECT_LT(std::abs(int64_t{v.y} * focal_pixels / v.z), 240) << "speed " << speed << " frame " << frame;
        }
    }
}

TEST_F(Chasecam, TwoThousandFiveHundredMetresAlongAnyAxisGiveTheViewBack)
{
    constexpr int32_t limit = 2560000;
    const int32_t offsets[][3] = {{limit, 0, 0}, {0, -limit, 0}, {0, 0, limit}, {-limit, 0, 0}};
    for (const auto& offset : offsets) {
        send_message0(viewer_object_id, getsym("update"));
        follow();
        // The chased object is deliberately not the ship, so that the change back to the ship at
        // the limit can be seen.
        cam()->chased = cockpit_camera_id;
        place(ship, 0, 0, 0);
        place(cockpit_camera_id, offset[0], offset[1], offset[2]);
        place(chase, offset[0], offset[1], offset[2]);
        // A frame of zero length gives the spring no time to move the camera off the limit.
        kit_set_clock(0, 0, 0);
        send("update");
        EXPECT_EQ(cam()->chased, ship);
        EXPECT_EQ(pending_camera(), cockpit_camera_id) << offset[0] << "," << offset[1] << "," << offset[2];
    }
    send_message0(viewer_object_id, getsym("update"));
    follow();
    // The limit applies to each axis by itself: at 2559999 on all three the straight line is about
    // 4330 m, yet the camera keeps its object. The frame time is still zero from the loop.
    place(chase, limit - 1, -(limit - 1), limit - 1);
    place(ship, 0, 0, 0);
    cam()->chased = cockpit_camera_id;
    place(cockpit_camera_id, limit - 1, -(limit - 1), limit - 1);
    send("update");
    EXPECT_EQ(cam()->chased, cockpit_camera_id) << "one unit nearer it stays";
    EXPECT_EQ(pending_camera(), 0);
}

TEST_F(Chasecam, ModeZeroAsksForTheCockpitAndUnknownModesFollow)
{
    follow();
    cam()->mode = CHASE_OFF;
    send("update");
    EXPECT_EQ(pending_camera(), cockpit_camera_id);
    send_message0(viewer_object_id, getsym("update"));
    follow();
    cam()->mode = 9;
    send("update");
    EXPECT_EQ(cam()->mode, CHASE_FOLLOW);
}

TEST_F(Chasecam, PadlockNeverEngagesWithoutAClassThatNamesATarget)
{
    follow();
    cam()->mode = CHASE_PADLOCK_TARGET;
    place(ship, 0, 0, 0);
    // 17408 behind the ship lies between near and far, so the spring has no pull along z and the
    // height is the part that must change. That is why the last check reads y.
    place(chase, 0, 0, -17408);
    EXPECT_EQ(send("padlock"), 0);
    EXPECT_EQ(cam()->padlock_target, 0);
    kit_set_clock(20, 2, 0);
    send("update");
    EXPECT_EQ(cam()->mode, CHASE_PADLOCK_TARGET);
    EXPECT_NE(position_of(chase).y, 0) << "it followed instead";
}

TEST_F(Chasecam, ChangingModeWithoutAChasedObjectChasesTheShip)
{
    viewer_id = chase;
    cam()->chased = 0;
    cam()->mode = CHASE_FOLLOW;
    cam()->snap = 0;
    // Although 7 is refused as a mode, the message still fills in the missing object and asks for
    // a snap, which puts the camera at its new object instead of letting it drift there.
    send("camera_change_mode", 7);
    EXPECT_EQ(cam()->chased, ship);
    EXPECT_EQ(cam()->mode, CHASE_FOLLOW) << "a mode outside 0 to 4 is not taken";
    EXPECT_EQ(cam()->snap, 1);
}
}  // namespace
