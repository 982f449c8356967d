/*
 * Checks the two cloud layers and the horizon background against exact numbers, pixels and logged
 * draw calls. The Sky tests build the layers with sky_create, move a viewer through sky_frame and
 * read results back from the layer geometry, the texture mapping and the global fog and horizon
 * state. The Horizon tests set colours, flags and the view matrix by hand and look at what lands
 * on the render target. Much of the state under test is global, so the fixtures reset it around
 * the tests.
 */
#include "sim/backdrop/sky.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/files/fileio.h"
#include "game/game_folders.h"
#include "graphics/core/gfx.h"
#include "graphics/shape/shape.h"
#include "graphics/surface/surface.h"
#include "graphics/surface/surffile.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/terrain/groundtex.h"
#include "graphics/view/light.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/submit.h"
#include "graphics/view/view.h"
#include "raster/screenvertex.h"
#include "kit/simkit.h"
#include "sim/backdrop/horizon.h"
#include "sim/backdrop/planets.h"
#include "sim/ground/owground.h"

namespace {
namespace fs = std::filesystem;

// The layers are 30,720 units apart, less than one blend distance, so a viewer between them is
// within blending reach of both.
constexpr int32_t lower = 1024000;
constexpr int32_t upper = lower + 30720;
constexpr int32_t blend = 102400;

// Gives a test its own cloud texture folder and a freshly reset sky and horizon. The base SetUp
// has to run first because temp is used right after it, and the base TearDown runs last for the
// same reason.
class Sky : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        sky_reset();
        horizon_reset();
        fs::create_directories(temp / "tex");
        // Without copy options copy_file throws if the target exists, so this relies on temp being
        // fresh for every test. The copy is stored in capitals while create asks for clouds.sur,
        // so the lookup has to ignore case.
        fs::copy_file(fs::path(DROV_SOURCE_DIR) / "data/game/data/moons/Textures/clouds.sur",
                      temp / "tex" / "CLOUDS.SUR");
        textures = fileio_define_path(GameFolders::windows(temp / "tex").c_str(), nullptr);
        previous_textures = ground_set_texture_path(textures);
    }
    void TearDown() override
    {
        // Either sign of a live sky is enough to free it. A test that freed its layers itself, or
        // stopped before creating them, skips the call.
        if (sky_is_active() || sky_layer(SKY_LOWER)->point_count)
            sky_free(1);
        // The old path goes back before this one is freed, so the ground code is not left holding
        // a freed path.
        ground_set_texture_path(previous_textures);
        fileio_free_path(textures);
        sky_reset();
        horizon_reset();
        SimTest::TearDown();
    }
    // Tiles are 2,048,000 units wide and repeat the texture twice. The last two numbers are the
    // wind speeds along x and z.
    void create(int32_t grid = 7) { sky_create(lower, upper, 2048000, grid, 2, "clouds.sur", 500, 250); }
    fileio_path* textures = nullptr;
    fileio_path* previous_textures = nullptr;
};

// Every value the clouds may change and must give back.
struct Snapshot {
    uint8_t sky[4], mid[4], ground[4], fog[4];
    int32_t near, far, floor, flags;
    // Comparing raw bytes works because the struct has no padding: 16 colour bytes are followed by
    // four 32-bit integers. A new field that brings padding would break this.
    bool operator==(const Snapshot& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
Snapshot snapshot()
{
    Snapshot s{};
    std::memcpy(s.sky, horizon_sky_colour, 4);
    std::memcpy(s.mid, horizon_mid_colour, 4);
    std::memcpy(s.ground, horizon_ground_colour, 4);
    std::memcpy(s.fog, fog_state.colour, 4);
    s.near = fog_state.start;
    s.far = fog_state.end;
    s.floor = fog_state.alpha_floor;
    s.flags = horizon_flags;
    return s;
}

bool ground_is_on()
{
    // ground_enable hands back the previous setting, so the state is read by switching the ground
    // on and then putting the old value back.
    const int on = ground_enable(1);
    ground_enable(on);
    return on != 0;
}

TEST_F(Sky, LayerShapesForOddAndEvenGrids)
{
    create(7);
    const shape_geometry* const low = sky_layer(SKY_LOWER);
    const shape_geometry* const high = sky_layer(SKY_UPPER);
    // Tiles do not share corners: 49 tiles with four points each give 196.
    ASSERT_EQ(low->point_count, 7 * 7 * 4);
    EXPECT_EQ(low->polygon_count, 49);
    // 7 x 2,048,000 = 14,336,000 needs six halvings to come within 262,144.
    EXPECT_EQ(low->shift, 6);
    // The odd grid is moved by half a tile so that a tile is centred on the origin.
    EXPECT_EQ(low->points[0].x, (-3 * 2048000 - 1024000) >> 6);
    // The shift applies to the finished sum: -7,168,000 >> 6 is -112,000. Within a tile, point 1
    // lies one tile further along z than point 0, and point 2 one tile further along x.
    EXPECT_EQ(low->points[0].z, (-3 * 2048000 - 1024000) >> 6);
    EXPECT_EQ(low->points[1].z, (-2 * 2048000 - 1024000) >> 6);
    EXPECT_EQ(low->points[2].x, (-2 * 2048000 - 1024000) >> 6);
    // The radius is three grid widths for the lower layer and eleven for the upper, in shifted
    // units: 672,000 and 2,464,000.
    EXPECT_EQ(low->radius, static_cast<int32_t>((3LL * 14336000) >> 6));
    EXPECT_EQ(high->radius, static_cast<int32_t>((11LL * 14336000) >> 6));
    // Polygon 5 owns points 20 to 23. The lower layer lists them as 20, 23, 22, 21 and the upper
    // as 23, 20, 21, 22, which is the opposite winding, in step with the normals that point down
    // and up below.
    const int32_t lower_order[4] = {0, 3, 2, 1}, upper_order[4] = {3, 0, 1, 2};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(low->polygons[5]->corners[c], 20 + lower_order[c]);
        EXPECT_EQ(high->polygons[5]->corners[c], 20 + upper_order[c]);
    }
    EXPECT_EQ(low->polygons[0]->normal.y, -4096);
    EXPECT_EQ(high->polygons[0]->normal.y, 4096);
    sky_free(1);

    // An even grid already has a tile edge on the origin, so it starts at exactly -5 tiles with no
    // half-tile move. Its 20,480,000 units are still 320,000 after six halvings, so a seventh is
    // needed.
    create(10);
    EXPECT_EQ(sky_layer(SKY_LOWER)->points[0].x, (-5 * 2048000) >> 7);
    EXPECT_EQ(sky_layer(SKY_LOWER)->shift, 7);
}

TEST_F(Sky, TextureOffsetsFollowTheViewer)
{
    create(10);
    // With no time passing the wind adds nothing, and the offsets depend on the viewer's position
    // alone.
    frame_ms = 0;
    const struct {
        int32_t x;
        int32_t ua;
    } cases[] = {
        // The period is 2,048,000 / 2 = 1,024,000 units, 250 units to a 4096th.
        {0, 0}, {1000, 64}, {-1000, (1023000 / 250) * 16}, {1024000, 0}, {-1024000, 0}, {1536000, 2048 * 16},
    };
    // A position of 1000 gives 1000 / 250 = 4 steps of 16, so 64. One of -1000 wraps round to
    // 1,023,000 rather than going negative, and 1,536,000 leaves 512,000 after one whole period,
    // half the texture.
    for (const auto& c : cases) {
        const Vector3 at{c.x, 0, c.x};
        sky_frame(&at);
        int32_t uv[4][2];
        sky_mapping(uv);
        EXPECT_EQ(uv[0][0], c.ua) << c.x;
        EXPECT_EQ(uv[0][1], c.ua) << c.x;
        // 65536 is one whole texture, so the far corners are two repeats on: corner 1 in u and
        // corner 2 in v.
        EXPECT_EQ(uv[1][0], c.ua + 2 * 65536) << c.x;
        EXPECT_EQ(uv[2][1], c.ua + 2 * 65536) << c.x;
    }
    // Above the upper layer the u pair swaps.
    const Vector3 high{1000, upper + 1, 0};
    sky_frame(&high);
    int32_t uv[4][2];
    sky_mapping(uv);
    EXPECT_EQ(uv[0][0], 64 + 2 * 65536);
    EXPECT_EQ(uv[1][0], 64);
}

TEST_F(Sky, ScrollStaysWithinHalfAPeriod)
{
    create(10);
    frame_ms = 250;
    const Vector3 at{0, 0, 0};
    // At the full step of 15,625 a frame, 200 frames would cover 3,125,000 units, about three
    // periods of 1,024,000, so the offset has to wrap several times to stay in bounds.
    for (int i = 0; i < 200; ++i) {
        sky_frame(&at);
        int32_t x = 0, z = 0;
        sky_scroll(&x, &z);
        // After the wind step (500 x 250 / 8 = 15,625 at most) the offset may be past h, never further.
        EXPECT_LE(x, 512000 + 15625);
        EXPECT_GE(x, -512000);
        EXPECT_LE(z, 512000 + 7813);
    }
}

TEST_F(Sky, FlyingThroughTheCloudsAndBackRestoresEverything)
{
    create(7);
    frame_ms = 0;
    const uint8_t fog[4] = {40, 50, 60, 255};
    gfx_set_fog(3, fog, 100000, 2000000, 0);
    horizon_setup(0x30, 0);
    const Vector3 start{0, 0, 0};
    // One frame at ground level runs before the snapshot, so it holds what a frame below the
    // clouds leaves behind and can be compared with the last frame of the descent.
    sky_frame(&start);
    const Snapshot before = snapshot();
    EXPECT_TRUE(ground_is_on());

    // Inside the blend range below the lower layer: fog distances shrink, ground stays.
    const Vector3 near_below{0, lower - blend / 2, 0};
    sky_frame(&near_below);
    EXPECT_LE(fog_state.end, 2000000);
    EXPECT_TRUE(ground_is_on());
    EXPECT_EQ(horizon_flags, 0x30);

    // Above the lower layer: one colour for the whole horizon, low flag bits cleared, no ground.
    const Vector3 between{0, lower + 10, 0};
    sky_frame(&between);
    EXPECT_EQ(std::memcmp(horizon_sky_colour, horizon_mid_colour, 4), 0);
    EXPECT_EQ(std::memcmp(horizon_ground_colour, horizon_mid_colour, 4), 0);
    // Of the starting flags 0x30 only 0x10 may survive here; the mask 0x2F covers the other one
    // and the four lowest bits.
    EXPECT_EQ(horizon_flags & 0x2F, 0);
    EXPECT_FALSE(ground_is_on());

    // Far above the upper layer: deck below, the above-cloud sky above.
    const Vector3 far_above{0, upper + 2 * blend, 0};
    sky_frame(&far_above);
    EXPECT_EQ(std::memcmp(horizon_ground_colour, sky_deck_colour, 4), 0);
    EXPECT_EQ(std::memcmp(horizon_mid_colour, sky_deck_colour, 4), 0);
    EXPECT_EQ(std::memcmp(horizon_sky_colour, sky_above_colour, 4), 0);

    // Back down, one step at a time.
    for (const int32_t y : {upper + blend / 2, lower + 10, lower - blend / 2, 0}) {
        const Vector3 at{0, y, 0};
        sky_frame(&at);
    }
    EXPECT_TRUE(snapshot() == before);
    EXPECT_TRUE(ground_is_on());
}

// A mission over a cloudless moon after one over a cloudy moon starts its ship under the default
// cloud bottom, as it would in a fresh run, not under the last moon's clouds.
TEST_F(Sky, AMissionsEndPutsTheDefaultCloudHeightsBack)
{
    // Read before sky_create, which replaces both heights with those of the new layers.
    const int32_t default_lower = sky_lower_height, default_upper = sky_upper_height;
    sky_create(lower + 204800, upper + 204800, 2048000, 7, 2, "clouds.sur", 500, 250);
    ASSERT_EQ(sky_lower_height, lower + 204800);
    // The layers were made directly rather than by a mission start, so the flag is raised by hand
    // for owground_end and lowered again for later tests.
    location_has_sky = 1;
    owground_end();
    location_has_sky = 0;
    EXPECT_EQ(sky_lower_height, default_lower);
    EXPECT_EQ(sky_upper_height, default_upper);
    EXPECT_EQ(sky_layer(SKY_LOWER)->point_count, 0);
}

TEST_F(Sky, ShowHidesTheLayers)
{
    create(7);
    // sky_show returns the previous state. Hiding does not need a new sky_create afterwards:
    // showing the layers again is enough to make them active.
    EXPECT_EQ(sky_show(0), 1);
    EXPECT_EQ(sky_is_active(), 0);
    EXPECT_EQ(sky_show(1), 0);
    EXPECT_EQ(sky_is_active(), 1);
}

// The cloud texture is counted in the view's texture bytes as it is loaded: 16 bits a texel.
TEST_F(Sky, TheCloudTextureCountsInTheViewsTextureBytes)
{
    // This load only measures the texture. It is freed before the byte count is read, so the
    // difference below comes from create alone.
    sSurface* const clouds = load_sur_surface(textures, "clouds.sur", 0x204);
    ASSERT_NE(clouds, nullptr);
    const int64_t size = int64_t{clouds->width} * clouds->height * 2;
    free_sur_surface(clouds);
    const int64_t before = view_texture_bytes;
    create();
    EXPECT_EQ(view_texture_bytes - before, size);
}

TEST_F(Sky, MissingCloudTextureStops)
{
    EXPECT_EQ(expect_game_stop([] { sky_create(lower, upper, 2048000, 7, 2, "none.sur", 0, 0); }),
              "Could not load / create none.sur sky texture file");
}

// The horizon on the kit's 16-bit screen.
class Horizon : public SimTest {
protected:
    void TearDown() override
    {
        horizon_reset();
        view_viewer_matrix = identity_matrix;
        // A one-colour fill leaves the view's clear on in its colour.
        const uint8_t black[4] = {0, 0, 0, 255};
        gfx_set_clear_colour(0, black);
        SimTest::TearDown();
    }
    static uint16_t pixel(int32_t x, int32_t y)
    {
        LockDescriptor lock{};
        lock.flags = LOCK_READ | LOCK_WHOLE_SURFACE;
        if (!lock_surface(render_target, &lock))
            return 0;
        // The pitch is added before the cast to 16-bit pixels, so it is not scaled by the pixel
        // size. A failed lock returns 0 above, which looks the same as a black pixel.
        const uint16_t value = reinterpret_cast<const uint16_t*>(lock.base + y * lock.pitch)[x];
        unlock_surface(&lock);
        return value;
    }
    // The tests call this before horizon_setup, so that the setup works from the new colours.
    static void colours(const uint8_t sky[4], const uint8_t mid[4], const uint8_t ground[4])
    {
        std::memcpy(horizon_sky_colour, sky, 4);
        std::memcpy(horizon_mid_colour, mid, 4);
        std::memcpy(horizon_ground_colour, ground, 4);
    }
};

TEST_F(Horizon, UprightBandWritesEveryColumnOfTheWindow)
{
    const uint8_t sky[4] = {255, 0, 0, 255}, mid[4] = {0, 255, 0, 255}, ground[4] = {0, 0, 255, 255};
    colours(sky, mid, ground);
    horizon_setup(0, 0);
    view_viewer_matrix = identity_matrix;
    view_set_zoom(2.0f);
    gfx_set_clip(0, 63, 0, 47);
    sky_draw_background();
    // Identity view: e = 128 (y - 24); the entry is 128 + e / 128 = 104 + y.
    for (const int32_t y : {0, 10, 24, 47})
        for (const int32_t x : {0, 1, 62, 63})
            EXPECT_EQ(pixel(x, y), horizon_colour_table[104 + y] & 0xFFFF) << x << " " << y;
}

TEST_F(Horizon, SteepViewsFillOneColour)
{
    const uint8_t sky[4] = {255, 0, 0, 255}, mid[4] = {0, 255, 0, 255}, ground[4] = {0, 0, 255, 255};
    colours(sky, mid, ground);
    horizon_setup(0, 0);
    gfx_set_clip(0, 63, 0, 47);
    const struct {
        int32_t pitch;
        const char* line;
    } cases[] = {{9200, "clear_rows 0 47 255,0,0,255"}, {-9200, "clear_rows 0 47 0,0,255,255"}};
    for (const auto& c : cases) {
        // The pitch lies just past 9100, the angle the expectation below is switched on.
        const int32_t angles[3] = {c.pitch, 0, 0};
        matrix_set_angles(&view_viewer_matrix, angles);
        int32_t check[3] = {};
        matrix_to_angles(&view_viewer_matrix, check);
        draw_log().clear();
        sky_draw_background();
        // The expected colour follows the angle read back from the matrix, not the one put in,
        // because the round trip may not keep its sign.
        const bool up = check[0] > 9100;
        EXPECT_EQ(draw_lines("clear_rows"), std::vector<std::string>{up ? cases[0].line : cases[1].line})
            << c.pitch << " read back as " << check[0];
    }
    // Bit 3 leaves the sky undrawn.
    horizon_setup(HORIZON_NO_SKY, 0);
    const int32_t angles[3] = {9200, 0, 0};
    matrix_set_angles(&view_viewer_matrix, angles);
    int32_t check[3] = {};
    matrix_to_angles(&view_viewer_matrix, check);
    draw_log().clear();
    sky_draw_background();
    if (check[0] > 9100) {
        EXPECT_TRUE(draw_lines("clear_rows").empty());
    }
}

TEST_F(Horizon, FlagsLeaveTheirBandsUndrawn)
{
    const uint8_t one[4] = {10, 20, 30, 255};
    colours(one, one, one);
    view_viewer_matrix = identity_matrix;
    view_set_zoom(2.0f);
    gfx_set_clip(0, 63, 0, 47);
    // With both haze bands suppressed and e inside the ground haze band over the lower half, those
    // pixels keep what was there.
    horizon_setup(HORIZON_NO_GROUND_HAZE | HORIZON_NO_SKY_HAZE, 0);
    const uint8_t marker[4] = {0, 0, 0, 255};
    LockDescriptor lock{};
    lock.flags = LOCK_WRITE | LOCK_WHOLE_SURFACE;
    ASSERT_TRUE(lock_surface(render_target, &lock));
    // Flipping bits of packed black gives a value that differs from black, so an untouched pixel
    // can be told from one cleared to black.
    const uint16_t mark = static_cast<uint16_t>(render_target->format.pack(render_target, marker) ^ 0x1234);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            reinterpret_cast<uint16_t*>(lock.base + y * lock.pitch)[x] = mark;
    unlock_surface(&lock);
    horizon_fill();
    // Rows 5 and 40 lie on either side of the middle row 24, so one falls in each haze band.
    EXPECT_EQ(pixel(5, 5), mark);
    EXPECT_EQ(pixel(5, 40), mark);
}

// The lower layer's corners shaded through its lighting callback, the sun at a view direction.
uint8_t lower_layer_shade(const Vector3& sun)
{
    // Calls the layer's callback directly, with the globals it reads set first. The normal is the
    // lower layer's own, pointing down, and the blue channel stands for brightness because the
    // test uses a white sun.
    const ViewElement* const low = sky_layer_element(SKY_LOWER);
    sun_light.view_direction = sun;
    element_flags = 0;
    untextured = 0;
    reshade = 1;
    ViewPoint corner{};
    ScreenVertex vertex{};
    const Vector3 down{0, -4096, 0};
    low->vertex_shade(&corner, &down, &vertex);
    return vertex.colour[vertex_blue];
}

TEST_F(Sky, LowerLayerIsLitFromTheSunsSide)
{
    create(7);
    const ViewElement* const low = sky_layer_element(SKY_LOWER);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(low->vertex_shade, nullptr) << "the lower layer has no lighting callback";
    EXPECT_EQ(sky_layer_element(SKY_UPPER)->vertex_shade, nullptr);
    const uint8_t white[4] = {255, 255, 255, 255};
    set_sun_colour(white);
    // The layer faces down; its clouds take the light of a face looking up at the sun.
    struct Row {
        Vector3 sun;
        const char* where;
    };
    // The sun sinks row by row; 2896 is 4096 times the sine of 45 degrees. The strict comparison
    // below means the shade must keep falling even after the sun has passed the horizon.
    const Row rows[] = {{{0, 4096, 0}, "overhead"},
                        {{0, 2896, 2896}, "high"},
                        {{4096, 0, 0}, "on the horizon"},
                        {{0, -2896, 2896}, "low, below"},
                        {{0, -4096, 0}, "underneath"}};
    // One more than a colour byte can hold, so the first row passes the comparison.
    int previous = 256;
    for (const Row& row : rows) {
        const uint8_t shade = lower_layer_shade(row.sun);
        reshade = 1;
        ViewPoint corner{};
        ScreenVertex facing_up{};
        const Vector3 up{0, 4096, 0};
        // The reference is the view's ordinary shading of an upward face under the same sun, using
        // the flags lower_layer_shade has just set.
        vertex_shade_hook(&corner, &up, &facing_up);
        EXPECT_EQ(shade, facing_up.colour[vertex_blue]) << row.where;
        EXPECT_LT(shade, previous) << row.where << ": the layer darkens as the sun sinks";
        previous = shade;
    }
}

// What the view's shading saw of the fog while a corner was shaded.
FogState fog_seen{};
int record_fog(ViewPoint*, const Vector3*, ScreenVertex*)
{
    // The whole state is copied because the layer swaps its own fog back out as soon as shading
    // returns.
    fog_seen = fog_state;
    return 1;
}

TEST_F(Sky, OwnFogStandsInOnlyWhileTheLowerLayerIsShaded)
{
    create(7);
    const uint8_t grey[4] = {90, 90, 90, 255};
    sky_set_own_fog(grey, 1000, 9000, 40, 1);
    // Small, distinct values that match none of the layer's own, so a value that was not swapped
    // in or not given back shows up.
    fog_state.start = 5;
    fog_state.end = 6;
    fog_state.alpha_floor = 7;
    ASSERT_NE(sky_layer_element(SKY_LOWER)->vertex_shade, nullptr);
    const VertexShadeFunction kept = vertex_shade_hook;
    vertex_shade_hook = record_fog;
    ViewPoint corner{};
    ScreenVertex vertex{};
    const Vector3 down{0, -4096, 0};
    sky_layer_element(SKY_LOWER)->vertex_shade(&corner, &down, &vertex);
    // The hook is global, so it goes back straight after the call and before the checks.
    vertex_shade_hook = kept;
    EXPECT_EQ(fog_seen.start, 1000);
    EXPECT_EQ(fog_seen.end, 9000);
    EXPECT_EQ(fog_seen.alpha_floor, 40);
    EXPECT_EQ(fog_state.start, 5);
    EXPECT_EQ(fog_state.end, 6);
    EXPECT_EQ(fog_state.alpha_floor, 7);
}
}  // namespace
