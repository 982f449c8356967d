// Tests of the lights and the light manager: every light on while the view has room, the nearest
// to the camera (not the viewer object) and to the player's target once there are more, inactive
// lights never on, the moments a new choice is made, and the saved colour and range.
#include "simclass/appendage/lights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/objfile.h"
#include "game/utils/setpaths.h"
#include "graphics/view/light.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/hudcore.h"
#include "simclass_fixture.h"

namespace {
constexpr uint8_t WHITE[4] = {255, 255, 255, 0};
constexpr int32_t RANGE = 8;
constexpr uint32_t FRAME = 100;
// Lights stand this far apart along x, one per carrier.
constexpr int32_t SPACING = 100000;

class Lights : public SimClassTest {
protected:
    void SetUp() override
    {
        SimClassTest::SetUp();
        declare_appendage_class();
        declare_app_light_class();
        lights_clear();
        kit_set_clock(FRAME, FRAME / 10, 0);
        // The viewer object stays at the world origin; the camera is what moves.
        viewer_object_id = make("carrier");
        viewer_id = camera = make("carrier");
        update_lights();
    }
    void TearDown() override
    {
        clear_world();
        flush_world_lists();
        lights_clear();
        viewer_id = viewer_object_id = 0;
        SimClassTest::TearDown();
    }

    // A carrier at x with a light on it (no offset), its position placed at once.
    int32_t light_at(int32_t x, int32_t z = 0)
    {
        const int32_t carrier = make("carrier");
        world_set_position(base_of(carrier), {x, 0, z});
        const int32_t zero[3] = {0, 0, 0};
        const int32_t id = new_app_light(carrier, zero, WHITE, RANGE);
        EXPECT_NE(id, 0);
        send_message0(id, getsym("update"));
        return id;
    }
    static bool is_on(int32_t light) { return app_light_of(light)->view_light != 0; }
    static std::vector<int32_t> lit(const std::vector<int32_t>& all)
    {
        std::vector<int32_t> on;
        std::copy_if(all.begin(), all.end(), std::back_inserter(on), is_on);
        return on;
    }
    static void frame() { update_lights(); }
    void move_camera(int32_t x, int32_t z = 0) const { world_set_position(base_of(camera), {x, 0, z}); }

    int32_t camera = 0;
};

TEST_F(Lights, TenLightsAreAllOnAtOnceAndNotSorted)
{
    std::vector<int32_t> all;
    for (int i = 0; i < LIGHT_VIEW_CAPACITY; ++i)
        all.push_back(light_at(i * SPACING));
    EXPECT_EQ(lit(all), all);
    EXPECT_EQ(light_table.count, LIGHT_VIEW_CAPACITY);
    move_camera(9 * SPACING);
    for (int i = 0; i < 30; ++i)
        frame();
    std::vector<int32_t> newest_first(all.rbegin(), all.rend());
    EXPECT_EQ(ids(app_light_list()), newest_first);
}

TEST_F(Lights, AnEleventhLightWaitsForTheNextFramesChoiceByCameraDistance)
{
    // The camera stands far from the origin; the viewer object stays there.
    move_camera(20 * SPACING);
    std::vector<int32_t> all;
    for (int i = 0; i < LIGHT_VIEW_CAPACITY; ++i)
        all.push_back(light_at(i * SPACING));
    const int32_t near_camera = light_at(20 * SPACING);
    EXPECT_FALSE(is_on(near_camera));
    frame();
    EXPECT_TRUE(is_on(near_camera));
    EXPECT_FALSE(is_on(all.front()));  // the one nearest the origin, farthest from the camera
    all.push_back(near_camera);
    EXPECT_EQ(lit(all).size(), static_cast<size_t>(LIGHT_VIEW_CAPACITY));
}

TEST_F(Lights, WithATargetFiveNearTheCameraAndFiveNearTheTargetAreOn)
{
    std::vector<int32_t> by_camera, by_target;
    for (int i = 0; i < 8; ++i)
        by_camera.push_back(light_at(i * SPACING));
    for (int i = 0; i < 8; ++i)
        by_target.push_back(light_at(50 * SPACING + i * SPACING));
    player_target_id = make("carrier");
    world_set_position(base_of(player_target_id), {50 * SPACING, 0, 0});
    frame();
    EXPECT_EQ(lit(by_camera), std::vector<int32_t>(by_camera.begin(), by_camera.begin() + 5));
    EXPECT_EQ(lit(by_target), std::vector<int32_t>(by_target.begin(), by_target.begin() + 5));
}

TEST_F(Lights, ALightNearBothCameraAndTargetCountsOnce)
{
    std::vector<int32_t> all;
    for (int i = 0; i < 12; ++i)
        all.push_back(light_at(i * SPACING));
    player_target_id = make("carrier");
    frame();
    // Camera and target both stand at the origin: the same five are nearest to each.
    EXPECT_EQ(lit(all), std::vector<int32_t>(all.begin(), all.begin() + 5));
}

TEST_F(Lights, ADeactivatedLightIsNeverOn)
{
    std::vector<int32_t> all;
    for (int i = 0; i < 12; ++i)
        all.push_back(light_at(i * SPACING));
    EXPECT_EQ(send_message0(all.front(), getsym("light_deactivate")), all.front());
    EXPECT_FALSE(is_on(all.front()));
    frame();
    EXPECT_FALSE(is_on(all.front()));
    EXPECT_TRUE(is_on(all[10]));
    EXPECT_EQ(lit(all).size(), static_cast<size_t>(LIGHT_VIEW_CAPACITY));
    // With room for every light it still stays off until activated again.
    for (size_t i = 5; i < all.size(); ++i)
        send_message0(all[i], getsym("kill"));
    flush_world_lists();
    send_message0(all.front(), getsym("on"));
    frame();
    EXPECT_FALSE(is_on(all.front()));
    send_message0(all.front(), getsym("light_activate"));
    frame();
    EXPECT_TRUE(is_on(all.front()));
}

TEST_F(Lights, AMovingCameraIsFollowedEveryTwoSecondsAndANewViewerAtOnce)
{
    std::vector<int32_t> all;
    for (int i = 0; i < 20; ++i)
        all.push_back(light_at(i * SPACING));
    frame();
    EXPECT_EQ(lit(all), std::vector<int32_t>(all.begin(), all.begin() + 10));
    move_camera(19 * SPACING);
    for (uint32_t ms = 0; ms < 2000; ms += FRAME)
        frame();
    EXPECT_EQ(lit(all), std::vector<int32_t>(all.begin(), all.begin() + 10));  // not due yet
    frame();
    EXPECT_EQ(lit(all), std::vector<int32_t>(all.begin() + 10, all.end()));
    // Another camera: chosen in the next frame, inside the interval.
    viewer_id = make("carrier");
    frame();
    EXPECT_EQ(lit(all), std::vector<int32_t>(all.begin(), all.begin() + 10));
}

TEST_F(Lights, ALongStretchWithoutLightsDoesNotPutOffTheNextChoice)
{
    for (int i = 0; i < 400; ++i)  // 40 s with no light
        frame();
    // The view is full of other lights when the new one is made, so it cannot come on at once.
    const Vector3 origin{0, 0, 0};
    std::vector<int32_t> handles;
    for (int i = 0; i < LIGHT_VIEW_CAPACITY; ++i)
        handles.push_back(light_add(&origin, WHITE, RANGE, nullptr));
    const int32_t late = light_at(0);
    EXPECT_FALSE(is_on(late));
    for (const int32_t handle : handles)
        light_remove(handle);
    // The interval has long run out (a wrapped clock would put the choice off for half a minute).
    frame();
    EXPECT_TRUE(is_on(late));
}

TEST_F(Lights, ColourFollowsToTheViewAndDestroyLeavesTheList)
{
    const int32_t id = light_at(0);
    const uint8_t red[4] = {0, 0, 255, 0};
    EXPECT_EQ(send_message1(id, getsym("set_colour"), reinterpret_cast<intptr_t>(red)), id);
    const int32_t handle = app_light_of(id)->view_light;
    ASSERT_NE(handle, 0);
    EXPECT_EQ(light_table.lights[light_table.handles[handle] - 1].red, 255);
    EXPECT_EQ(light_table.lights[light_table.handles[handle] - 1].blue, 0);
    const int32_t carrier = app_light_of(id)->owner;
    delete_object(carrier);
    flush_world_lists();
    EXPECT_EQ(app_light_of(id), nullptr);
    EXPECT_TRUE(ids(app_light_list()).empty());
    EXPECT_EQ(light_table.count, 0);
}

TEST_F(Lights, ALightFollowsItsOwnerAndItsViewLightGoesWithIt)
{
    const int32_t carrier = make("carrier");
    matrix_rotate_y(world_of(carrier)->matrix, 16384);
    const int32_t offset[3] = {0, 0, 2048};
    const int32_t id = new_app_light(carrier, offset, WHITE, RANGE);
    world_set_position(base_of(carrier), {10000, 20000, 30000});
    EXPECT_EQ(send_message0(id, getsym("update")), id);
    const Vector3 p = app_light_of(id)->position;
    EXPECT_EQ(p.x, 10000 - 2048);  // a quarter turn to the left takes the owner's z to -x
    EXPECT_EQ(p.y, 20000);
    EXPECT_EQ(p.z, 30000);
    EXPECT_EQ(light_table.lights[light_table.handles[app_light_of(id)->view_light] - 1].position.x, 7952);
    EXPECT_EQ(new_app_light(9999, offset, WHITE, RANGE), 0);
}

TEST_F(Lights, ColourAndRangeSurviveSaveAndLoad)
{
    fileio_path* const folder = fileio_define_path("", main_root);
    const int32_t id = light_at(0);
    const uint8_t colour[4] = {10, 20, 30, 0};
    send_message1(id, getsym("set_colour"), reinterpret_cast<intptr_t>(colour));
    app_light_of(id)->range = 6;
    fileio_file* out = sfopen(folder, "light.txt", "w");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(send_message1(id, getsym("save_state"), reinterpret_cast<intptr_t>(out)), id);
    sfclose(out);
    std::ifstream text(temp / "light.txt");
    std::string all((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "30\n20\n10\n6\n");  // red, green, blue, range
    const int32_t other = light_at(SPACING);
    fileio_file* in = sfopen(folder, "light.txt", "r");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(send_message1(other, getsym("load_state"), reinterpret_cast<intptr_t>(in)), other);
    sfclose(in);
    EXPECT_EQ(app_light_of(other)->colour[0], 10);
    EXPECT_EQ(app_light_of(other)->colour[1], 20);
    EXPECT_EQ(app_light_of(other)->colour[2], 30);
    EXPECT_EQ(app_light_of(other)->range, 6);
    fileio_free_path(folder);
}

TEST_F(Lights, PostLoadPutsTheLightOnTheList)
{
    const int32_t id = new_object(app_light_class());
    EXPECT_TRUE(ids(app_light_list()).empty());
    EXPECT_EQ(send_message0(id, getsym("post_load")), id);
    EXPECT_EQ(ids(app_light_list()), std::vector<int32_t>{id});
    delete_object(id);
    EXPECT_TRUE(ids(app_light_list()).empty());
}
}  // namespace
