// Surface missions: the surface flag and the location file's folders, the terrain detail rings the
// ground engine accepts, ground contact, snapping, line of sight and steering above the ground.
#include "sim/ground/owground.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ai/ai_fixture.h"
#include "engine/files/fileio.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "game/shell/flightlink.h"
#include "game/shell/gameopts.h"
#include "game/shell/gfxconfig.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "graphics/core/gfx.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/terrain/groundtex.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/backdrop/planets.h"
#include "sim/backdrop/sky.h"
#include "sim/frame/simglobals.h"
#include "test_support.h"
#include "kit/metre.h"

namespace {
namespace fs = std::filesystem;

constexpr int32_t FLAT_METRES = 50;
// Global sample (5, 5) of the first terrain file is a 3000 m spike; tiles are 100 m.
constexpr int32_t SPIKE = 5 * 100 * METRE;
constexpr int32_t GROUND_ALTITUDE = 4000 * METRE;  // value 11 of the kit's "mode_upd.dat"

class Ground : public AiTest {
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        mode_upd_load();
        fs::create_directories(temp / "data" / "moons" / "data");
        ground_root = fileio_define_root(GameFolders::windows(temp / "data" / "moons").c_str(), nullptr);
        saved_width = gfx_screen.width;
        saved_caps = driver_caps;
        saved_speed = cpu_speed;
        saved_renderer = renderer_id;
    }
    void TearDown() override
    {
        ground_release();
        owground_reset_for_tests();
        ground_set_rings(12, 12, 12, 12, 0);
        fileio_free_root(ground_root);
        ground_root = nullptr;
        gfx_screen.width = saved_width;
        driver_caps = saved_caps;
        cpu_speed = saved_speed;
        renderer_id = saved_renderer;
        ground_quarter_seams = ground_half_seams = ground_edge_seams = 0;
        view_poly_bias_shift = 1;
        AiTest::TearDown();
    }
    void write(const fs::path& relative, const std::string& text)
    {
        const fs::path file = temp / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Mine `mine` lies on moon `moon`, which has the name.
    static void mine_on(int mine, int moon, const char* name)
    {
        campaign_state[mine_offset(mine) + MI_MOON] = static_cast<uint8_t>(moon);
        campaign_state[mine_offset(mine) + MI_MOON + 1] = 0;
        for (size_t i = 0; i < MN_NAME_SIZE; ++i)
            campaign_state[moon_offset(moon) + MN_NAME + i] = 0;
        for (size_t i = 0; name[i]; ++i)
            campaign_state[moon_offset(moon) + MN_NAME + i] = static_cast<uint8_t>(name[i]);
    }
    // Height folder 7: a flat 50 m file at (0, 0) with a spike, flat ground at 0 in file (-1, 0).
    void make_terrain()
    {
        const std::string tool = "/usr/bin/python3 '" + source_path("tools/make_terrain.py") + "' tiles {out} ";
        const fs::path folder = temp / "data" / "moons" / "Heights" / "Height07";
        copy_folder(generate_once(tool + "--file 0,0 --flat 50 --peak 5,5,3000"), folder.string());
        copy_folder(generate_once(tool + "--file=-1,0 --flat 0"), folder.string());
        fs::create_directories(temp / "data" / "moons" / "Textures" / "Text03");
    }
    // A surface mission on mine 0 with the test terrain, the window loaded around the origin.
    void start_on_terrain()
    {
        make_terrain();
        mine_on(0, 5, "Ganymede");
        write("data/moons/data/ganymede.dat", "GANYMEDE 7 3\n");
        owground_start(0);
        owground_load_terrain();
        ground_viewer = {0, 0, 0};
        ground_stream_window();
    }
    // The numbered folders exist: the file layer defines no path to a missing folder.
    void make_folders(const char* heights, const char* textures)
    {
        fs::create_directories(temp / "data" / "moons" / "Heights" / heights);
        fs::create_directories(temp / "data" / "moons" / "Textures" / textures);
    }
    static std::string folder_name(const fileio_path* path) { return path ? path->name : "(none)"; }
    int32_t ship_at(int32_t y)
    {
        player_ship_id = make("aibody", 0, y, 0);
        return player_ship_id;
    }

    uint32_t saved_width = 0;
    uint32_t saved_caps = 0;
    uint32_t saved_speed = 0;
    int32_t saved_renderer = 0;
};

TEST_F(Ground, OnlyMineLocationsAreSurfaceMissions)
{
    mine_on(0, 5, "Io");
    mine_on(57, 5, "Io");
    write("data/moons/data/io.dat", "IO 1 2\n");
    make_folders("Height01", "Text02");
    const struct {
        int16_t location;
        int32_t surface;
    } cases[] = {{-1, 0}, {-32768, 0}, {0, 1}, {57, 1}, {58, 0}, {98, 0}, {99, 0}, {100, 0}, {157, 0}};
    for (const auto& c : cases) {
        owground_start(c.location);
        EXPECT_EQ(surface_mission, c.surface) << c.location;
        EXPECT_EQ(owground_height_folder() != nullptr, c.surface == 1) << c.location;
        EXPECT_EQ(owground_texture_folder() != nullptr, c.surface == 1) << c.location;
    }
}

TEST_F(Ground, TheLocationFileIsNamedByEightLettersOfTheMoon)
{
    write("data/moons/data/io.dat", "IO 1 2\n");
    write("data/moons/data/ganymede.dat", "# a comment first\nGANYMEDE 12 3\n");
    write("data/moons/data/callisto.dat", "C 0 107\n");
    make_folders("Height01", "Text02");
    make_folders("Height12", "Text03");
    make_folders("Height00", "Text107");
    const struct {
        const char* moon;
        const char* heights;
        const char* textures;
    } cases[] = {
        {"Io", "Height01\\", "Text02\\"},         // shorter: used whole
        {"Ganymede", "Height12\\", "Text03\\"},   // exactly eight
        {"Ganymedes", "Height12\\", "Text03\\"},  // longer: cut to eight
        {"Callisto", "Height00\\", "Text107\\"},  // at least two digits
    };
    for (const auto& c : cases) {
        mine_on(3, 9, c.moon);
        owground_start(3);
        EXPECT_EQ(folder_name(owground_height_folder()), c.heights) << c.moon;
        EXPECT_EQ(folder_name(owground_texture_folder()), c.textures) << c.moon;
    }
    // Each new start makes the folders again; a start in space drops them.
    owground_start(100);
    EXPECT_EQ(owground_height_folder(), nullptr);
    EXPECT_EQ(owground_texture_folder(), nullptr);
}

TEST_F(Ground, BadLocationFilesStopClearly)
{
    mine_on(0, 5, "Ganymede");
    const std::string missing = expect_exit([] { owground_start(0); });
    EXPECT_EQ(missing.rfind("Can't open file Ganymede.dat in owground at ", 0), 0u) << missing;
    make_folders("Height04", "Text05");

    // The unused first word is read with its bound: 149 characters pass, 150 stop.
    write("data/moons/data/ganymede.dat", std::string(149, 'W') + " 4 5\n");
    owground_start(0);
    EXPECT_EQ(folder_name(owground_height_folder()), "Height04\\");
    write("data/moons/data/ganymede.dat", std::string(150, 'W') + " 4 5\n");
    EXPECT_EQ(
        expect_exit([] { owground_start(0); }),
        "Ganymede.dat 1\nGanymede.dat: the location's word: the word \"WWWWWWWWWWWWWWWWWWWWWWWW...\" is longer than "
        "its 149 letters");
    write("data/moons/data/ganymede.dat", "GANYMEDE 4\n");
    EXPECT_EQ(
        expect_exit([] { owground_start(0); }),
        "Ganymede.dat 2\nGanymede.dat: the height and texture folder numbers: cut short: a number was expected, and "
        "the file ends there");
}

TEST_F(Ground, LoadingSetsTheRenderSwitchesInSpaceToo)
{
    const struct {
        int32_t renderer;
        int32_t edge_seams;
    } cases[] = {{0, 1}, {4, 0}, {3, 1}};
    for (const auto& c : cases) {
        ground_quarter_seams = ground_half_seams = ground_edge_seams = 0;
        view_poly_bias_shift = 1;
        sky_upper_radius_factor = 3.0f;
        renderer_id = c.renderer;
        owground_start(100);
        owground_load_terrain();
        EXPECT_EQ(ground_quarter_seams, 1);
        EXPECT_EQ(ground_half_seams, 1);
        EXPECT_EQ(ground_edge_seams, c.edge_seams) << c.renderer;
        EXPECT_EQ(view_poly_bias_shift, 2);
        EXPECT_EQ(sky_upper_radius_factor, 1.0f);
    }
}

TEST_F(Ground, DetailBaseFromProcessorDriverAndScreen)
{
    const struct {
        uint32_t mhz;
        uint32_t caps;
        uint32_t width;
        int32_t base;
    } cases[] = {
        {300, 4, 640, 4}, {300, 4, 800, 5}, {133, 0, 400, -1}, {139, 0, 500, 0},
        {140, 0, 700, 1}, {169, 5, 701, 4}, {170, 0, 499, 1},  {170, 3, 640, 2},
    };
    for (const auto& c : cases) {
        cpu_speed = c.mhz;
        driver_caps = c.caps;
        gfx_screen.width = c.width;
        owground_detail_base();
        EXPECT_EQ(terrain_detail_base, c.base) << c.mhz << " " << c.caps << " " << c.width;
    }
}

struct RingRow {
    int32_t base;
    int32_t metres;
    int32_t rings[GROUND_RING_COUNT];
    bool taken;  // by the ground engine
};

TEST_F(Ground, RingsFollowTheAltitude)
{
    // The finest ring grows by one for each 100 m below 500 m; the next two shrink from the base as far as
    // a valid set allows. Every set is sent; the engine takes those that pass its own test and keeps
    // its earlier rings (12 each here) for the others.
    const RingRow rows[] = {
        {4, 400, {13, 11, 10, 12}, true},   {4, 500, {12, 12, 12, 12}, true}, {4, 600, {11, 10, 9, 12}, true},
        {4, 1000, {7, 8, 8, 12}, true},     {4, 1100, {6, 7, 8, 12}, true},   {4, 2000, {0, 4, 6, 12}, true},
        {5, 500, {13, 13, 13, 13}, true},   {4, 0, {17, 12, 12, 12}, false},  // (2 x 12 - 2 - 17) / 2 is 2
        {4, 1600, {1, 12, 12, 12}, false},                                    // a finest ring of one cell
        {4, 300, {14, 11, 10, 12}, true},                                     // a finest ring past 13 cells
        {0, 0, {13, 1, 5, 8}, false},        // valid by the flight's test, but (2 x 1 - 2 - 13) / 2 is negative
        {-1, 500, {7, 7, 7, 7}, false},      // (2 x 7 - 2 - 7) / 2 is 2
        {5, 0, {18, 13, 13, 13}, true},      // (2 x 13 - 2 - 18) / 2 is 3
        {4, -200, {19, 12, 12, 12}, false},  // (2 x 12 - 2 - 19) / 2 is 1
    };
    for (const RingRow& row : rows) {
        owground_reset_for_tests();  // forget the last set sent, so that each row is sent
        terrain_detail_base = row.base;
        ship_at(row.metres * METRE);
        ground_set_rings(12, 12, 12, 12, 0);
        owground_select_lod();
        int32_t sent[GROUND_RING_COUNT];
        owground_last_rings(sent);
        for (int i = 0; i < GROUND_RING_COUNT; ++i) {
            EXPECT_EQ(sent[i], row.rings[i]) << row.base << " at " << row.metres << " m, ring " << i;
            EXPECT_EQ(ground_rings[i], row.taken ? row.rings[i] : 12) << row.base << " at " << row.metres << " m";
        }
    }
}

TEST_F(Ground, AnUnchangedSetIsNotSentAgain)
{
    terrain_detail_base = 4;
    ship_at(600 * METRE);
    owground_select_lod();
    ASSERT_EQ(ground_rings[0], 11);
    ground_set_rings(12, 12, 12, 12, 0);
    owground_select_lod();
    EXPECT_EQ(ground_rings[0], 12);  // the same set as last time: the engine keeps what it has
    world_position_edit(base_of(player_ship_id))->y = 1000 * METRE;
    owground_select_lod();
    EXPECT_EQ(ground_rings[0], 7);
}

TEST_F(Ground, TheDetailBaseIsWorkedOutOnce)
{
    cpu_speed = 300;
    driver_caps = 4;
    gfx_screen.width = 640;
    ship_at(500 * METRE);
    owground_select_lod();
    EXPECT_EQ(terrain_detail_base, 4);
    cpu_speed = 100;
    owground_select_lod();
    EXPECT_EQ(terrain_detail_base, 4);
}

TEST_F(Ground, HeightUnderAnObjectOnlyWhenItTouches)
{
    start_on_terrain();
    ASSERT_EQ(ground_height_at(2000 * METRE, 2000 * METRE), FLAT_METRES * METRE);
    const int32_t flat = FLAT_METRES * METRE;
    const struct {
        const char* what;
        int32_t x, y, z;
        int32_t radius;
        int32_t height;
    } cases[] = {
        {"touching", 2000 * METRE, flat + 100, 2000 * METRE, 200, flat},
        {"just touching", 2000 * METRE, flat + 200, 2000 * METRE, 200, flat},
        {"hovering", 2000 * METRE, flat + 300, 2000 * METRE, 200, 0},
        {"below the ground", 2000 * METRE, flat - 5000, 2000 * METRE, 0, flat},
        {"above the ground altitude", 2000 * METRE, GROUND_ALTITUDE + 1, 2000 * METRE, GROUND_ALTITUDE * 2, 0},
        {"on ground at 0", -2000 * METRE, 0, 2000 * METRE, 200, 0},
        {"outside the tile window", 100000 * METRE, 0, 100000 * METRE, 200, 0},
    };
    for (const auto& c : cases) {
        world_instance object{};
        world_set_position(&object, {c.x, c.y, c.z});
        world_set_radius(&object, c.radius);
        EXPECT_EQ(owground_height_under(&object), c.height) << c.what;
    }
}

TEST_F(Ground, SnappingPutsObjectsOnTheLoadedGround)
{
    start_on_terrain();
    const int32_t on = make("aibody", 2000 * METRE, 900000, 2000 * METRE);
    owground_snap(on);
    EXPECT_EQ(base_of(on)->position.y, FLAT_METRES * METRE);
    const int32_t outside = make("aibody", 100000 * METRE, 900000, 0);
    owground_snap(outside);
    EXPECT_EQ(base_of(outside)->position.y, 900000);
    owground_snap(0);
}

TEST_F(Ground, LineOfSightOverTheSpike)
{
    start_on_terrain();
    const Vector3 west{SPIKE - 1000 * METRE, 200 * METRE, SPIKE};
    const Vector3 east{SPIKE + 1000 * METRE, 200 * METRE, SPIKE};
    const Vector3 north{SPIKE, 200 * METRE, SPIKE + 1000 * METRE};
    EXPECT_EQ(owground_line_of_sight(&west, &east), 0);
    EXPECT_EQ(owground_line_of_sight(&west, &north), 1);
    // Above the ground altitude both ends are clear of everything, the spike included.
    const Vector3 high_west{west.x, GROUND_ALTITUDE + 1, west.z};
    const Vector3 high_east{east.x, GROUND_ALTITUDE + 1, east.z};
    EXPECT_EQ(owground_line_of_sight(&high_west, &high_east), 1);
    EXPECT_EQ(owground_line_of_sight(&high_west, &east), 0);
}

// What steer_to_point makes of a point, for comparing the ground steering's look-ahead with.
Vector3 rates_towards(int32_t id, const int32_t point[3])
{
    auto* const u = static_cast<active_instance*>(mobile_of(id));
    const Vector3 kept = u->rotation_rates;
    steer_to_point(id, point);
    const Vector3 rates = u->rotation_rates;
    u->rotation_rates = kept;
    return rates;
}

void expect_same(const Vector3& a, const Vector3& b, const char* what)
{
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}

TEST_F(Ground, SteeringKeepsTheLookAheadAboveTheFloor)
{
    start_on_terrain();
    const int32_t x = 2000 * METRE, z = 2000 * METRE;
    const struct {
        const char* what;
        int32_t y;
        int32_t agility;
        int32_t speed;
        int32_t target_y;
        int32_t ahead_y;  // the look-ahead's height
        int32_t ahead_z;
    } cases[] = {
        // k = 100 / 20 = 5 units per 4096: 20480 ahead; floor 50 m + 100 m.
        {"raised to the floor", 100 * METRE, 10, 100, 100 * METRE, 150 * METRE, 20480},
        {"above the floor", 300 * METRE, 10, 100, 300 * METRE, 300 * METRE, 20480},
        // No agility: taken as 1, so the floor is 1000 m above the ground.
        {"no agility", 100 * METRE, 0, 100, 100 * METRE, 1050 * METRE, 50 * 4096},
    };
    for (const auto& c : cases) {
        const int32_t id = make("aiunit", x, c.y, z);
        active_instance* const u = unit(id);
        u->agility = c.agility;
        u->speed = c.speed;
        const int32_t target[3] = {x, c.target_y, z + 1000 * METRE};
        const int32_t ahead[3] = {x, c.ahead_y, z + c.ahead_z};
        const Vector3 expected = rates_towards(id, ahead);
        ground_steer_to_point(id, target);
        expect_same(u->rotation_rates, expected, c.what);
    }
    // An id without an instance steers nothing, whatever the point.
    const int32_t id = make("aiunit", x, 100 * METRE, z);
    unit(id)->rotation_rates = {1, 2, 3};
    const int32_t target[3] = {x, 100 * METRE, z + 1000 * METRE};
    for (const int32_t none : {0, id + 1000})
        ground_steer_to_point(none, target);
    expect_same(unit(id)->rotation_rates, {1, 2, 3}, "no instance");
}

TEST_F(Ground, SteeringByAnglesAimsFiveHundredMetresAhead)
{
    start_on_terrain();
    const int32_t x = 2000 * METRE, y = 100 * METRE, z = 2000 * METRE;
    const int32_t id = make("aiunit", x, y, z);
    active_instance* const u = unit(id);
    u->agility = 10;
    u->speed = 100;
    // Heading a quarter turn: the point 500 m along the turned z axis, level, so below the floor.
    const int32_t angles[3] = {0, 16384, 0};
    Matrix turn{};
    matrix_from_angles(&turn, angles);
    const Vector3 reach{0, 0, 512000};
    Vector3 d{};
    matrix_transform_vector(&reach, &d, &turn);
    const int32_t point[3] = {x + d.x, y + d.y, z + d.z};
    ground_steer_to_point(id, point);
    const Vector3 by_point = u->rotation_rates;
    u->rotation_rates = {};
    ground_steer_rates(id, angles);
    expect_same(u->rotation_rates, by_point, "angles");
    EXPECT_NE(u->rotation_rates.x, 0);  // pitched up towards the floor
}

// A slow, stiff unit (a transport) low over the ground with its point far behind it: the look-ahead
// lies a few metres off, inside a turning circle, but the unit comes round to the point all the same.
TEST_F(Ground, AUnitComesRoundToAPointBehindIt)
{
    start_on_terrain();
    kit_set_clock(20, 2, 0);
    const int32_t x = 2000 * METRE, z = 2000 * METRE;
    const int32_t id = make("aiunit", x, 800 * METRE, z);
    active_instance* const u = unit(id);
    u->agility = 4;
    u->max_speed = 40;
    u->speed = 24;
    const int32_t point[3] = {x + 300 * METRE, 800 * METRE, z - 3000 * METRE};
    for (int frame = 0; frame < 1500; ++frame) {
        ground_steer_to_point(id, point);
        const int32_t rates[3] = {u->rotation_rates.x, u->rotation_rates.y, u->rotation_rates.z};
        matrix_rotate_angles(u->matrix, rates);
        matrix_normalise(u->matrix);
    }
    int32_t heading[3] = {};
    matrix_to_angles(u->matrix, heading);
    int32_t wanted[3] = {};
    const int32_t from[3] = {u->position.x, u->position.y, u->position.z};
    heading_pitch_to(from, point, wanted);
    const auto off = static_cast<int16_t>(static_cast<uint16_t>(wanted[1] - heading[1]));
    EXPECT_LT(std::abs(int32_t{off}), 10 * 182) << "heading " << heading[1] << ", towards the point " << wanted[1];
}

TEST_F(Ground, TheFirstSurfaceMissionStartsTheGroundEngine)
{
    start_on_terrain();
    EXPECT_TRUE(ground_initialised());
    EXPECT_TRUE(ground_surface_flag_on());
    EXPECT_EQ(ground_set_terrain_path(owground_height_folder()), owground_height_folder());
    // The next start frees the folders and the engine is left holding none of them.
    owground_start(100);
    EXPECT_EQ(ground_set_terrain_path(nullptr), nullptr);
    EXPECT_EQ(ground_set_texture_path(nullptr), nullptr);
}

TEST_F(Ground, UpdateStreamsAroundTheViewer)
{
    start_on_terrain();
    ground_enable(1);
    viewer_id = make("aibody", 3000 * METRE, 200 * METRE, 1000 * METRE);
    owground_update();
    EXPECT_EQ(ground_viewer.x, 3000 * METRE);
    viewer_id = 0;
    owground_update();  // a viewer without an instance gives the engine nothing
    EXPECT_EQ(ground_viewer.x, 3000 * METRE);
}
}  // namespace
