// A surface mission flown on the sample data's moons: the mission start opens the moon's terrain and
// ground textures, sends the rings for the altitude, and the frames stream and draw the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/files/fileio.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/surface/surface.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/render.h"
#include "kit/metre.h"
#include "kit/simkit.h"
#include "math/fixmath.h"
#include "sim/backdrop/horizon.h"
#include "sim/backdrop/planets.h"
#include "sim/backdrop/sky.h"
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
    // A convoy's mission at mine 0, which lies on the named moon: the flight started and on the surface.
    void start_over(const char* moon)
    {
        constexpr int16_t convoy = 2, mine = 0, slot = 2;
        mine_on_moon(7, moon);
        set_mission(slot, convoy, mine);
        start_flight(slot);
        ASSERT_EQ(surface_mission, 1);
    }
    // Four frames with the viewer held at a height over the point (0, 0), turned by the angles (none:
    // level, facing along the axes).
    static void hold_viewer(int32_t height, const int32_t* angles = nullptr)
    {
        Matrix look = identity_matrix;
        if (angles)
            matrix_set_angles(&look, angles);
        for (int frame = 0; frame < 4; ++frame) {
            world_instance* const viewer = world_of(viewer_id);
            ASSERT_NE(viewer, nullptr);
            viewer->position = Vector3{0, height, 0};
            *viewer->matrix = look;
            sim_frame();
        }
    }
};

TEST_F(SurfaceFlight, TheMoonsGroundIsLoadedStreamedAndDrawn)
{
    ASSERT_NO_FATAL_FAILURE(start_over("Callisto"));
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

// The colour of every row of a column of the render target (blue, green, red).
std::vector<std::array<int, 3>> column_colours(int32_t x)
{
    std::vector<std::array<int, 3>> rows;
    LockDescriptor lock{};
    lock.flags = LOCK_READ | LOCK_WHOLE_SURFACE;
    if (!lock_surface(render_target, &lock))
        return rows;
    for (int32_t y = 0; y < lock.height; ++y) {
        const uint16_t pixel = reinterpret_cast<const uint16_t*>(lock.base + y * lock.pitch)[x];
        uint8_t colour[4] = {};
        render_target->format.unpack(render_target, pixel, colour);
        rows.push_back({colour[0], colour[1], colour[2]});
    }
    unlock_surface(&lock);
    return rows;
}

// Flying low over Titan, whose fog ends within 2500 m: the background is the fog colour from edge to
// edge, and the view's own clear must not wipe it, so that the rows between the ground's far edge and
// the cloud layer show the fog colour rather than black.
TEST_F(SurfaceFlight, LowOverTitanTheGapBelowTheCloudsIsTheFogColour)
{
    ASSERT_NO_FATAL_FAILURE(start_over("Titan"));
    ASSERT_TRUE(location_has_sky);
    // 60 m over the ground, looking two degrees up: the clouds over the top rows, the ground over the
    // bottom ones and the gap between.
    const int32_t two_degrees_up[3] = {364, 0, 0};
    ASSERT_NO_FATAL_FAILURE(hold_viewer(ground_height_at(0, 0) + 60 * METRE, two_degrees_up));
    const auto near_fog = [](const std::array<int, 3>& c) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(c[i] - location_fog_colour[i]) > 8)
                return false;
        return true;
    };
    for (const int32_t x : {2, 32, 61}) {
        const auto rows = column_colours(x);
        ASSERT_FALSE(rows.empty());
        // From the top: cloud rows, then the gap, then the ground to the bottom.
        size_t gap_first = 0;
        while (gap_first < rows.size() && !near_fog(rows[gap_first]))
            ++gap_first;
        size_t gap_end = gap_first;
        while (gap_end < rows.size() && near_fog(rows[gap_end]))
            ++gap_end;
        EXPECT_GT(gap_first, 0u) << "no cloud rows over column " << x;
        EXPECT_LT(gap_end, rows.size()) << "no ground rows under column " << x;
        EXPECT_GE(gap_end - gap_first, 8u) << "the gap in column " << x << " is " << gap_end - gap_first << " rows";
        const auto black = std::count_if(rows.begin(), rows.end(),
                                         [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2] <= 24; });
        EXPECT_EQ(black, 0) << "black rows in column " << x;
    }
}
// A row of the render target: its pixels' mean colour (blue, green, red) and whether they are all one
// of the horizon's colours, as its band rows are in a level view.
struct Row {
    std::array<int, 3> mean{};
    bool horizon = true;
};
std::vector<Row> screen_rows()
{
    std::vector<Row> rows;
    LockDescriptor lock{};
    lock.flags = LOCK_READ | LOCK_WHOLE_SURFACE;
    if (!lock_surface(render_target, &lock))
        return rows;
    for (int32_t y = 0; y < lock.height; ++y) {
        const auto* const line = reinterpret_cast<const uint16_t*>(lock.base + y * lock.pitch);
        Row row;
        std::array<long, 3> sum{};
        for (int32_t x = 0; x < lock.width; ++x) {
            uint8_t colour[4] = {};
            render_target->format.unpack(render_target, line[x], colour);
            for (int i = 0; i < 3; ++i)
                sum[i] += colour[i];
            row.horizon = row.horizon && line[x] == line[0];
        }
        row.horizon = row.horizon && std::any_of(std::begin(horizon_colour_table), std::end(horizon_colour_table),
                                                 [&](uint32_t entry) { return (entry & 0xFFFF) == line[0]; });
        for (int i = 0; i < 3; ++i)
            row.mean[i] = static_cast<int>(sum[i] / lock.width);
        rows.push_back(row);
    }
    unlock_surface(&lock);
    return rows;
}

int largest_channel_step(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    int step = 0;
    for (int i = 0; i < 3; ++i)
        step = std::max(step, std::abs(a[i] - b[i]));
    return step;
}

// Under the clouds of Io and Triton, flying level 200 m below the lower layer: between the clouds' far
// edge and the ground's the background is the haze, a gradient (several colours, no step larger than
// one step of the screen's 5-bit channels) that brightens from the ground up. (Triton's three horizon
// colours were one, a flat fill; Io's haze was two colours a step apart.)
class HazedSky : public SurfaceFlight, public ::testing::WithParamInterface<const char*> {};

TEST_P(HazedSky, UnderTheCloudsTheHazeGlowsDownIntoTheGround)
{
    ASSERT_TRUE(reopen_screen(320, 240));
    constexpr int five_bit_step = 9;  // 255 / 31 and the rounding of either end
    ASSERT_NO_FATAL_FAILURE(start_over(GetParam()));
    ASSERT_TRUE(location_has_sky);
    ASSERT_NO_FATAL_FAILURE(hold_viewer(sky_lower_height - 200 * METRE));
    const std::vector<Row> rows = screen_rows();
    ASSERT_FALSE(rows.empty());
    // From the bottom: the rows under the view, the ground's rows, then the band's rows up to the
    // clouds.
    size_t band_last = rows.size();
    while (band_last > 0 && rows[band_last - 1].mean == std::array<int, 3>{})
        --band_last;
    while (band_last > 0 && !rows[band_last - 1].horizon)
        --band_last;
    ASSERT_GT(band_last, 0u) << "no band rows over the ground";
    size_t band_first = band_last - 1;
    while (band_first > 0 && rows[band_first - 1].horizon)
        --band_first;
    ASSERT_GT(band_first, 0u) << "no cloud rows over the band";
    std::vector<std::array<int, 3>> colours;
    for (size_t y = band_first; y < band_last; ++y) {
        if (colours.empty() || colours.back() != rows[y].mean)
            colours.push_back(rows[y].mean);
        if (y > band_first) {
            EXPECT_LE(largest_channel_step(rows[y - 1].mean, rows[y].mean), five_bit_step) << "row " << y;
        }
    }
    EXPECT_GE(colours.size(), 3u) << "the haze is a flat band";
    const auto sum = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; };
    EXPECT_GT(sum(colours.front()), sum(colours.back())) << "the haze brightens from the ground up";
}
INSTANTIATE_TEST_SUITE_P(IoAndTriton, HazedSky, ::testing::Values("Io", "Triton"));

// Over a bare moon the outside view from under the ship looks up into the sky, steeper than 50
// degrees: the background is one fill, which the view's clear repeats before its backdrop. The stars
// are drawn after that clear, so the sky shows them (it was plain black).
TEST_F(SurfaceFlight, LookingUpOverABareMoonTheSkyShowsTheStars)
{
    ASSERT_TRUE(reopen_screen(320, 240));
    ASSERT_NO_FATAL_FAILURE(start_over("Mimas"));
    ASSERT_FALSE(location_has_sky);
    const int32_t seventy_degrees_up[3] = {12740, 0, 0};
    ASSERT_NO_FATAL_FAILURE(hold_viewer(ground_height_at(0, 0) + 300 * METRE, seventy_degrees_up));
    ASSERT_NE(gfx_screen.clear_flag, 0) << "the one-colour fill left the view's clear on";
    size_t lit = 0;
    LockDescriptor lock{};
    lock.flags = LOCK_READ | LOCK_WHOLE_SURFACE;
    ASSERT_TRUE(lock_surface(render_target, &lock));
    const uint32_t sky = render_target->format.pack(render_target, horizon_sky_colour) & 0xFFFF;
    for (int32_t y = 0; y < lock.height; ++y)
        for (int32_t x = 0; x < lock.width; ++x)
            lit += reinterpret_cast<const uint16_t*>(lock.base + y * lock.pitch)[x] != sky;
    unlock_surface(&lock);
    EXPECT_GE(lit, 20u) << "stars in the sky";
}
}  // namespace

namespace {
// The colours of the bottom third of the render target (the ground in a level view), by how many
// pixels show each.
std::map<uint16_t, int> bottom_third_colours()
{
    std::map<uint16_t, int> counts;
    LockDescriptor lock{};
    lock.flags = LOCK_READ | LOCK_WHOLE_SURFACE;
    if (!lock_surface(render_target, &lock))
        return counts;
    for (int32_t y = lock.height * 2 / 3; y < lock.height; ++y)
        for (int32_t x = 0; x < lock.width; ++x)
            ++counts[reinterpret_cast<const uint16_t*>(lock.base + y * lock.pitch)[x]];
    unlock_surface(&lock);
    return counts;
}

// The forward port quarter view (keypad 7: the cockpit turned 45 degrees to port) flying level 150 m over
// the hazy moons shows the textured ground in the screen's bottom third, as the forward view does and as
// it does over the bare moons: many colours, none of them taking half the pixels, and few pixels of the
// fog colour (the view once showed there one flat shape of the fog colour).
// The quarter views' flight over a hazy moon (the parameter), on a small screen, and the fog colour
// as the screen holds it.
class QuarterView : public SurfaceFlight, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        SurfaceFlight::SetUp();
        ASSERT_TRUE(reopen_screen(320, 240));
        ASSERT_NO_FATAL_FAILURE(start_over(GetParam()));
        ASSERT_TRUE(location_has_sky);
        fog = static_cast<uint16_t>(render_target->format.pack(render_target, location_fog_colour));
    }
    uint16_t fog = 0;
};

TEST_P(QuarterView, TheBottomThirdIsTexturedGround)
{
    for (const int32_t yaw : {0, 8192, -8192}) {
        const int32_t turned[3] = {0, yaw, 0};
        ASSERT_NO_FATAL_FAILURE(hold_viewer(ground_height_at(0, 0) + 150 * METRE, turned));
        const std::map<uint16_t, int> counts = bottom_third_colours();
        int total = 0, most = 0;
        for (const auto& [colour, n] : counts) {
            total += n;
            most = std::max(most, n);
        }
        ASSERT_GT(total, 0);
        EXPECT_GE(counts.size(), 8u) << GetParam() << " yaw " << yaw;
        EXPECT_LT(2 * most, total) << GetParam() << " yaw " << yaw << ": one colour takes half the ground";
        const auto fogged = counts.find(fog);
        EXPECT_LT(4 * (fogged == counts.end() ? 0 : fogged->second), total)
            << GetParam() << " yaw " << yaw << ": the fog colour takes a quarter of the ground";
    }
}
INSTANTIATE_TEST_SUITE_P(HazyMoons, QuarterView, ::testing::Values("Io", "Triton", "Titan"));
}  // namespace

namespace {
// A player's start over a moon's clouds (the attacks on its mine): 200 m over the upper cloud layer,
// heading a quarter turn less four units (16380). The forward port and starboard quarter views (keypad
// 7 and 9) turn that by 45 degrees, and the cloud layer's square under the ship then has a side corner
// exactly on the near plane: the bottom third shows the clouds' texture, not the fog colour of the
// background (the square under the ship was once left out, one flat, peaked shape of the fog colour).
class QuarterViewOverTheClouds : public QuarterView {};

TEST_P(QuarterViewOverTheClouds, TheBottomThirdIsTheCloudsTexture)
{
    constexpr int32_t start_heading = 16380, quarter_view = 8192;
    for (const int32_t yaw : {start_heading - quarter_view, start_heading + quarter_view}) {
        const int32_t turned[3] = {0, yaw, 0};
        ASSERT_NO_FATAL_FAILURE(hold_viewer(sky_upper_height + 200 * METRE, turned));
        const std::map<uint16_t, int> counts = bottom_third_colours();
        int total = 0;
        for (const auto& [colour, n] : counts)
            total += n;
        ASSERT_GT(total, 0);
        EXPECT_GE(counts.size(), 3u) << GetParam() << " yaw " << yaw;
        const auto fogged = counts.find(fog);
        EXPECT_LT(50 * (fogged == counts.end() ? 0 : fogged->second), total)
            << GetParam() << " yaw " << yaw << ": the fog colour shows under the ship";
    }
}
INSTANTIATE_TEST_SUITE_P(HazyMoons, QuarterViewOverTheClouds, ::testing::Values("Io", "Triton", "Titan"));
}  // namespace
