#include <gtest/gtest.h>

#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "graphics/view/render.h"
#include "kit/simkit.h"
#include "sim/control/fltcont.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/classtable.h"
#include "simclass/camera/camera.h"

namespace {
constexpr int16_t view_convoy = 3;
constexpr int16_t view_space = 99;

class FlightView : public SimTest {
protected:
    void TearDown() override
    {
        camera_reset_for_tests();
        flight_control_on = 0;
        SimTest::TearDown();
    }
};

// A flight with the game's own classes opens on the boarding camera, and the frame places the 3D
// view where that camera stands.
TEST_F(FlightView, AFlightLooksThroughTheBoardingCamera)
{
    simclass_link_install();
    set_mission(2, view_convoy, view_space);
    start_flight(2);
    ASSERT_NE(player_ship_id, 0);
    const int32_t boarding = named_camera_ids[CAMERA_BOARDING - 1];
    ASSERT_NE(boarding, 0);
    ASSERT_NE(viewer_object_id, 0);
    EXPECT_EQ(viewer_id, boarding);
    EXPECT_NE(chase_camera_id, 0);
    EXPECT_EQ(cockpit_camera_id, named_camera_ids[0]);
    sim_frame();
    sim_frame();
    EXPECT_EQ(viewer_id, boarding);
    ASSERT_TRUE(object_instance(boarding));
    const Vector3 at = base_of(boarding)->position;
    const Vector3 ship = base_of(player_ship_id)->position;
    EXPECT_NE(at.z, ship.z) << "the boarding camera stands off the ship";
    EXPECT_EQ(view_viewer_position.x, at.x);
    EXPECT_EQ(view_viewer_position.y, at.y);
    EXPECT_EQ(view_viewer_position.z, at.z);
    // The camera looks at the ship: the ship lies ahead of the view.
    const Matrix& m = view_viewer_matrix;
    const int64_t ahead =
        int64_t{ship.x - at.x} * m.m[2][0] + int64_t{ship.y - at.y} * m.m[2][1] + int64_t{ship.z - at.z} * m.m[2][2];
    EXPECT_GT(ahead, 0);
    EXPECT_EQ(flight_control_on, 0);
    // With the ship 45 m from it the camera begins its run, reaches the ship and hands the view
    // and the controls to the pilot in the cockpit.
    world_set_position(base_of(player_ship_id), {at.x, at.y, at.z - 45 * 1024});
    int frames = 0;
    while (viewer_id == boarding && frames < 1000) {
        sim_frame();
        ++frames;
    }
    EXPECT_GT(frames, 10) << "the run takes a while";
    EXPECT_LT(frames, 1000);
    EXPECT_EQ(viewer_id, cockpit_camera_id);
    EXPECT_EQ(flight_control_on, 1);
    EXPECT_FALSE(object_instance(boarding)) << "the boarding camera is gone";
}
}  // namespace
