// A surface mission flown on the sample data's moons: the mission start opens the moon's terrain and
// ground textures, sends the rings for the altitude, and the frames stream and draw the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/files/fileio.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/terrain/terrain.h"
#include "kit/simkit.h"
#include "sim/frame/simend.h"
#include "sim/frame/simframe.h"
#include "sim/ground/owground.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;

class SurfaceFlight : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        fs::copy(source_path("data/game/data/moons"), temp / "data" / "moons", fs::copy_options::recursive);
        ground_root = fileio_define_root(GameFolders::windows(temp / "data" / "moons").c_str(), nullptr);
    }
    void TearDown() override
    {
        ground_release();
        owground_reset_for_tests();
        ground_set_rings(12, 12, 12, 12, 0);
        fileio_free_root(ground_root);
        ground_root = nullptr;
        SimTest::TearDown();
    }
    // Mine 0 lies on the moon, which has the name.
    static void mine_on_moon(int moon, const char* name)
    {
        campaign_state[mine_offset(0) + MI_MOON] = static_cast<uint8_t>(moon);
        campaign_state[mine_offset(0) + MI_MOON + 1] = 0;
        for (size_t i = 0; i < MN_NAME_SIZE; ++i)
            campaign_state[moon_offset(moon) + MN_NAME + i] = 0;
        for (size_t i = 0; name[i]; ++i)
            campaign_state[moon_offset(moon) + MN_NAME + i] = static_cast<uint8_t>(name[i]);
    }
};

TEST_F(SurfaceFlight, TheMoonsGroundIsLoadedStreamedAndDrawn)
{
    constexpr int16_t convoy = 2, mine = 0;
    mine_on_moon(7, "Callisto");
    set_mission(2, convoy, mine);
    start_flight(2);
    ASSERT_EQ(surface_mission, 1);
    ASSERT_NE(owground_height_folder(), nullptr);
    EXPECT_TRUE(ground_initialised());
    // The backdrop's set-up sent the rings for the ship's altitude; the ground engine holds them or, where
    // its own test refuses them, the rings it had (12 each).
    int32_t sent[GROUND_RING_COUNT];
    owground_last_rings(sent);
    EXPECT_NE(sent[GROUND_RING_COUNT - 1], 0);
    const bool taken = std::equal(sent, sent + GROUND_RING_COUNT, ground_rings);
    const bool kept = std::all_of(ground_rings, ground_rings + GROUND_RING_COUNT, [](int32_t n) { return n == 12; });
    EXPECT_TRUE(taken || kept);
    for (int frame = 0; frame < 4; ++frame)
        sim_frame();
    // The window holds the moon's terrain, which lies above 0 everywhere, and the ground was built.
    EXPECT_GT(ground_height_at(0, 0), 0);
    EXPECT_GT(ground_height_at(-5000 * 1024, 3000 * 1024), 0);
    EXPECT_NE(ground_mesh_elements(), nullptr);
}
}  // namespace
