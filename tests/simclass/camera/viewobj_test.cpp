/*
 * Drives a viewer object through its messages and checks which camera the 3D view ends up on. A
 * request made with set_viewer waits in pending_camera until an update turns it into
 * current_camera and viewer_id, so the tests send the two in that order and look at viewer_id in
 * between. The last two tests write the current camera to a file, change the live state and read
 * the camera back.
 */
#include "simclass/camera/viewobj.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "camera_fixture.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/setpaths.h"
#include "graphics/view/render.h"
#include "sim/frame/simglobals.h"
#include "simclass/camera/camera.h"

namespace {
// Gives each test a camera riding the ship, a fixed one far away, and a viewer object that already
// looks through the fixed one.
class Viewer : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        const int32_t zero[3] = {0, 0, 0};
        // Three different coordinates, one of them negative, make a swapped axis or a lost sign
        // show when the view's position is compared.
        const int32_t far[3] = {100000, 200000, -300000};
        cockpit = new_camera("Forward View", ship, 0, CAMERA_RIDING, zero, zero);
        fixed = new_camera("Fixed", 0, 0, CAMERA_FIXED, far, zero);
        cockpit_camera_id = cockpit;
        viewer_object_id = new_viewobj(fixed);
        ASSERT_NE(viewer_object_id, 0);
    }
    int32_t set_viewer(int32_t camera) const { return send_message1(viewer_object_id, getsym("set_viewer"), camera); }
    int32_t update() const { return send_message0(viewer_object_id, getsym("update")); }
    viewobj_instance* viewer() const { return static_cast<viewobj_instance*>(object_instance(viewer_object_id)); }

    int32_t cockpit = 0;
    int32_t fixed = 0;
};

TEST_F(Viewer, ANewViewerLooksThroughItsCameraAtOnce)
{
    EXPECT_EQ(viewer_id, fixed);
    EXPECT_EQ(viewer()->current_camera, fixed);
    EXPECT_EQ(viewer()->pending_camera, 0);
    EXPECT_TRUE(list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(viewer_object_id)), world_list));
    EXPECT_EQ(view_viewer_position.x, 100000) << "the view is placed at the camera";
    EXPECT_EQ(view_viewer_position.y, 200000);
    EXPECT_EQ(view_viewer_position.z, -300000);
}

TEST_F(Viewer, TheSwitchWaitsForTheUpdateAndTheLastRequestWins)
{
    const int32_t zero[3] = {0, 0, 0};
    const int32_t other = new_camera("Other", 0, 0, CAMERA_FIXED, zero, zero);
    EXPECT_EQ(set_viewer(cockpit), fixed) << "answers the camera that was current";
    EXPECT_EQ(viewer_id, fixed);
    // The second request replaces the first one in pending_camera; the answer is still the fixed
    // camera because no update has run.
    EXPECT_EQ(set_viewer(other), fixed);
    EXPECT_EQ(viewer_id, fixed);
    EXPECT_EQ(update(), viewer_object_id);
    EXPECT_EQ(viewer_id, other);
    EXPECT_EQ(viewer()->pending_camera, 0);
    EXPECT_EQ(update(), viewer_object_id);
    EXPECT_EQ(viewer_id, other);
}

TEST_F(Viewer, ADeadCameraLeavesTheViewAlone)
{
    // Switching once makes the current camera (cockpit) differ from the previous one (fixed), so
    // the answers to the refused requests below show which of the two is returned.
    set_viewer(cockpit);
    update();
    const int32_t zero[3] = {0, 0, 0};
    const int32_t doomed = new_camera("Doomed", 0, 0, CAMERA_FIXED, zero, zero);
    delete_object(doomed);
    EXPECT_EQ(set_viewer(doomed), fixed) << "the stored previous camera";
    EXPECT_EQ(set_viewer(0), fixed);
    EXPECT_EQ(viewer()->pending_camera, 0);
    update();
    EXPECT_EQ(viewer_id, cockpit);
}

TEST_F(Viewer, TheAskedCameraPlacesItselfBeforeTheSwitch)
{
    // The fixed camera still holds the view here, so the cockpit camera's move to x 7000 has to
    // happen inside set_viewer.
    place(ship, 7000, 8000, 9000);
    set_viewer(cockpit);
    EXPECT_EQ(position_of(cockpit).x, 7000) << "it moved to the ship while it passed for the viewer";
    EXPECT_EQ(viewer_id, fixed);
}

TEST_F(Viewer, RestorePreviousGoesBack)
{
    set_viewer(cockpit);
    update();
    EXPECT_EQ(viewobj_previous_camera(), fixed);
    EXPECT_EQ(send_message0(viewer_object_id, getsym("restore_previous")), viewer_object_id);
    update();
    EXPECT_EQ(viewer_id, fixed);
}

TEST_F(Viewer, ResetTakesTheCurrentViewer)
{
    // Writing viewer_id directly leaves current_camera on the fixed camera, so the match below has
    // to come from reset.
    viewer_id = cockpit;
    EXPECT_EQ(send_message0(viewer_object_id, getsym("reset")), viewer_object_id);
    EXPECT_EQ(viewer()->current_camera, cockpit);
    EXPECT_EQ(viewer()->matrix, &viewer()->orientation);
}
}  // namespace

namespace {
TEST_F(Viewer, SavedStateNamesTheCurrentCameraAndLoadingMakesItTheView)
{
    fileio_path* const folder = fileio_define_path("", main_root);
    set_viewer(cockpit);
    update();
    fileio_file* out = sfopen(folder, "viewer.txt", "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(send_message1(viewer_object_id, getsym("save_state"), reinterpret_cast<intptr_t>(out)), viewer_object_id);
    sfclose(out);
    std::string all;
    {
        std::ifstream text(temp / "viewer.txt");
        all.assign(std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>());
    }
    // For a camera id of 12 the file must end in a line holding just 12; the leading line break
    // keeps 112 from matching.
    const std::string tail = "\n" + std::to_string(cockpit) + "\n";
    // The sizes are unsigned, so with a shorter text the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(all.size(), tail.size());
    EXPECT_EQ(all.substr(all.size() - tail.size()), tail);
    // The objects file's reader takes the class word before it sends load_state.
    ASSERT_EQ(all.compare(0, 8, "viewobj "), 0);
    // Drops the 8 characters of the class word and its space. The temporary stream closes at the
    // end of the statement, so the file is complete before sfopen reads it.
    std::ofstream(temp / "viewer.txt", std::ios::trunc) << all.substr(8);
    // Made without new_viewobj and so not handed a camera: the one it holds after load_state comes
    // from the file.
    const int32_t restored = new_object(viewobj_class());
    viewer_id = fixed;
    fileio_file* in = sfopen(folder, "viewer.txt", "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(send_message1(restored, getsym("load_state"), reinterpret_cast<intptr_t>(in)), restored);
    sfclose(in);
    EXPECT_EQ(static_cast<viewobj_instance*>(object_instance(restored))->current_camera, cockpit);
    EXPECT_EQ(viewer_id, cockpit);
    EXPECT_EQ(viewer_object_id, restored);
    fileio_free_path(folder);
}

TEST_F(Viewer, ATakeRecordsAndReplaysTheCurrentCamera)
{
    fileio_path* const folder = fileio_define_path("", main_root);
    set_viewer(cockpit);
    update();
    fileio_file* out = sfopen(folder, "take.txt", "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(send_message1(viewer_object_id, getsym("video_record_data"), reinterpret_cast<intptr_t>(out)),
              viewer_object_id);
    sfclose(out);
    // Both values are moved off the cockpit camera, so the replay has to bring it back from the
    // file.
    viewer_id = fixed;
    viewer()->current_camera = fixed;
    fileio_file* in = sfopen(folder, "take.txt", "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(send_message1(viewer_object_id, getsym("video_replay"), reinterpret_cast<intptr_t>(in)),
              viewer_object_id);
    sfclose(in);
    EXPECT_EQ(viewer()->current_camera, cockpit);
    EXPECT_EQ(viewer_id, cockpit);
    fileio_free_path(folder);
}
}  // namespace
