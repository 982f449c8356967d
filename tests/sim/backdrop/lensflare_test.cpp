/*
 * Tests the lens flare and the sun glare with their surroundings replaced by recorders. The
 * fixture swaps in a fake picture loader, driver slots that write down textures and polygons, and
 * an occlusion search whose answer the test picks. A test sets the flare up, which loads the
 * lenses and fills the element list, then draws and compares the recorded lines. Sun position,
 * detail flags and blend code are globals, so the fixture sets them before each test and resets
 * most of them afterwards.
 */
#include "sim/backdrop/lensflare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/shell/flightlink.h"
#include "game/utils/gameimage.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "graphics/view/project.h"
#include "graphics/view/view.h"
#include "kit/simkit.h"
#include "raster/screenvertex.h"
#include "sim/backdrop/planets.h"
#include "sim/frame/flash.h"
#include "sim/frame/missionstart.h"

namespace {
// Rows with this bit in renderer_features expect the switch to additive blending; without it the
// flare leaves additive blending alone.
constexpr uint32_t feature_additive = 0x8000;

// The lens pictures the fake loader has: "lens1.sur" ... up to the first missing one.
sSurface lens_surfaces[LENSFLARE_MAX_TEXTURES];
// How many lenses fake_load can find. Set to 2, it finds lens1.sur and lens2.sur, and lens3.sur is
// the first one missing.
int lens_files = 0;
std::vector<std::string> loads;
int frees = 0;

// Logs the name and flags before searching, so a failed request is counted too: two lenses present
// means three entries in loads.
sSurface* fake_load(const fileio_path*, const char* name, uint32_t flags)
{
    loads.push_back(std::string(name) + " " + std::to_string(flags));
    for (int i = 0; i < lens_files; ++i)
        if (std::string(name) == "lens" + std::to_string(i + 1) + ".sur")
            return &lens_surfaces[i];
    return nullptr;
}
void fake_free(sSurface*) { ++frees; }

// What the flare drew: "texture lens<k>" / "texture none" and "polygon x,y x,y ..." in pixels.
std::vector<std::string> drawn;
// Recognises a lens by its address in lens_surfaces, which works because fake_load hands out those
// same addresses.
int32_t flare_record_texture(sSurface* s, int32_t)
{
    for (int i = 0; i < LENSFLARE_MAX_TEXTURES; ++i)
        if (s == &lens_surfaces[i]) {
            drawn.push_back("texture lens" + std::to_string(i + 1));
            return 1;
        }
    drawn.push_back(s ? "texture other" : "texture none");
    return 1;
}
// Vertex coordinates are in quarter pixels, so an x of 104 is logged as 26; the division drops any
// fraction.
void flare_record_polygon(int32_t count, const ScreenVertex* v)
{
    std::string text = "polygon";
    for (int32_t i = 0; i < count; ++i)
        text += " " + std::to_string(v[i].x / 4) + "," + std::to_string(v[i].y / 4);
    drawn.push_back(text);
}

// The search's answer: none, or an element owned by an object.
ViewElement hit_element;
bool something_hit = false;
// Checks the reach on each call and leaves the two output vectors unwritten, so only the returned
// element tells the flare that something is in the way.
ViewElement* fake_search(const Vector3*, const Vector3*, int32_t reach, Vector3*, Vector3*)
{
    EXPECT_EQ(reach, 10752000);
    return something_hit ? &hit_element : nullptr;
}

// The sun stands 20 pixels left of and 20 above the view centre, so the chain of elements runs
// down a diagonal with equal steps in x and y.
class LensFlare : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        game_image_calls.load_sur_surface = fake_load;
        game_image_calls.free_sur_surface = fake_free;
        for (sSurface& s : lens_surfaces) {
            s = sSurface{};
            s.width = s.height = 64;
        }
        lens_files = LENSFLARE_MAX_TEXTURES;
        loads.clear();
        drawn.clear();
        frees = 0;
        driver_slots.drv_set_texture = flare_record_texture;
        driver_slots.drv_draw_polygon = flare_record_polygon;
        lensflare_hit_search = fake_search;
        something_hit = false;
        hit_element = ViewElement{};
        saved_features = renderer_features;
        renderer_features = 0;
        detail_flags |= DETAIL_LENS_FLARES;
        view_set_centre(32, 24);
        sun_on_screen = 1;
        sun_screen_x = 12;
        sun_screen_y = 4;
        poly_alpha_code = 0;
    }
    // The flare is reset while the fake loader is still installed, so lenses that came from
    // fake_load go back through fake_free and not to the real one.
    void TearDown() override
    {
        lensflare_reset();
        game_image_calls_reset();
        renderer_features = saved_features;
        sun_on_screen = 0;
        sun_screen_x = sun_screen_y = -1;
        poly_alpha_code = 0;
        SimTest::TearDown();
    }
    uint32_t saved_features = 0;
};

// Results are in sixteenths of a pixel. With 10 elements, centre x 320 and sun x 100 the step is
// (220 x 32 + 10) / 9 = 783; the first element lies at 1600 + 783 = 2383 and the last at 1600 + 10
// x 783 = 9430. One element has no step to divide by: it lands at 2 x 320 - 100 = 540 pixels,
// which is 8640.
TEST_F(LensFlare, ElementStepsMatchTheReference)
{
    // Computed by a Python reference of the step rule, truncating towards zero.
    const struct {
        int32_t n, cx, cy, sx, sy;
        int32_t first_x, first_y, last_x, last_y;
    } cases[] = {
        {10, 320, 240, 100, 50, 2383, 1476, 9430, 7560},
        {10, 320, 240, 500, 400, 7362, 5833, 1620, 730},
        {10, 32, 24, 32, 24, 513, 385, 522, 394},
        {7, 400, 300, -30, 610, 1814, 8108, 15578, -1804},
        {2, 320, 240, 0, 0, 10242, 7682, 20484, 15364},
        {1, 320, 240, 100, 50, 8640, 6880, 8640, 6880},  // one element: at the sun's mirror image
    };
    for (const auto& c : cases) {
        int32_t x = 0, y = 0;
        lensflare_element_position(c.n, 0, c.cx, c.cy, c.sx, c.sy, &x, &y);
        EXPECT_EQ(x, c.first_x) << c.n << " " << c.sx;
        EXPECT_EQ(y, c.first_y) << c.n << " " << c.sx;
        lensflare_element_position(c.n, c.n - 1, c.cx, c.cy, c.sx, c.sy, &x, &y);
        EXPECT_EQ(x, c.last_x) << c.n << " " << c.sx;
        EXPECT_EQ(y, c.last_y) << c.n << " " << c.sx;
    }
}

TEST_F(LensFlare, SetUpMakesTheFixedSunFlareAndLoadsTheLensesOnce)
{
    // The 99 does not reach the sun flare, which has its own ten elements; other tests pass 0 here
    // and get the same ten.
    lensflare_setup(1, LENSFLARE_SUN_FLARE, 99, 2);
    EXPECT_EQ(lens_flare_mode, 1);
    EXPECT_EQ(lensflare_elements.count, 0) << "the outline mode sets no sun flare up";
    EXPECT_TRUE(loads.empty());
    lensflare_setup(2, LENSFLARE_SUN_FLARE, 99, 2);
    EXPECT_EQ(lens_flare_mode, 2);
    ASSERT_EQ(lensflare_elements.count, 10);
    EXPECT_EQ(lensflare_elements.points, 2);
    EXPECT_EQ(lensflare_elements.elements[9].texture, 9);
    // Offsets are sixteenths from the element's middle, two corners as x, y pairs. 1600 is 100
    // pixels each way, and the 64 of element 3 is 4 pixels each way, a square 8 wide.
    EXPECT_EQ(lensflare_elements.elements[9].offsets[0], -1600);
    EXPECT_EQ(lensflare_elements.elements[9].offsets[3], 1600);
    EXPECT_EQ(lensflare_elements.elements[3].offsets[2], 64);
    EXPECT_EQ(lensflare_texture_count, 10);
    EXPECT_EQ(loads.front(), "lens1.sur 4");
    EXPECT_EQ(loads.back(), "lens10.sur 4");
    lensflare_set_mode(3);
    lensflare_set_mode(4);
    lensflare_set_mode(0);
    EXPECT_EQ(lens_flare_mode, 3) << "only 1 to 3 are stored";
    EXPECT_EQ(loads.size(), 10u) << "the lenses are loaded once";
}

TEST_F(LensFlare, AMissingThirdLensLeavesTwoAndTheRestDrawWithoutTexture)
{
    // Has to be set before the set-up, which is where the lenses are loaded.
    lens_files = 2;
    lensflare_setup(3, LENSFLARE_SUN_FLARE, 0, 2);
    EXPECT_EQ(lensflare_texture_count, 2);
    EXPECT_EQ(loads.size(), 3u) << "loading stops at the first missing lens";
    lensflare_draw();
    // Sun at (12, 4), centre (32, 24): steps of ((20 x 32) + 10) / 9 = 72 sixteenths each way.
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], "texture none");
    EXPECT_EQ(drawn[1], "texture lens1");
    EXPECT_EQ(drawn[4], "texture lens2");
    int untextured = 0;
    // Counts a cleared texture only when a polygon follows at once. The "texture none" at index 0
    // is followed by lens1, so it does not count.
    for (size_t i = 0; i + 1 < drawn.size(); ++i)
        if (drawn[i] == "texture none" && drawn[i + 1].rfind("polygon", 0) == 0)
            ++untextured;
    EXPECT_EQ(untextured, 8) << "elements 2 to 9 go to the driver with no texture";
}

TEST_F(LensFlare, ElementsAreSquaresAlongTheChain)
{
    lensflare_setup(2, LENSFLARE_SUN_FLARE, 0, 2);
    gfx_set_clip(0, 63, 0, 47);
    drawn.clear();
    lensflare_draw();
    // Element 3 (s = 4) sits 4 steps of 72 from (192, 64): (480, 352) sixteenths, (30, 22) pixels, 8 wide.
    bool found = false;
    // Half of 8 is 4, so the square round (30, 22) starts at 26 and 18 and ends on pixels 33 and
    // 25. Any line may match, since the other elements draw too.
    for (const std::string& line : drawn)
        found = found || line == "polygon 26,18 33,18 33,25 26,25";
    EXPECT_TRUE(found) << testing::PrintToString(drawn);
}

// A hit blocks the flare unless the element's owner is the player's ship, 77 here. An element with
// owner 0 blocks it as well.
TEST_F(LensFlare, TheSunBehindAnythingButThePlayersShipDrawsNoFlare)
{
    lensflare_setup(2, LENSFLARE_SUN_FLARE, 0, 2);
    player_ship_id = 77;
    const struct {
        bool hit;
        intptr_t owner;
        bool flares;
    } cases[] = {{false, 0, true}, {true, 77, true}, {true, 78, false}, {true, 0, false}};
    for (const auto& c : cases) {
        drawn.clear();
        something_hit = c.hit;
        hit_element.owner[0] = c.owner;
        lensflare_draw();
        EXPECT_EQ(!drawn.empty(), c.flares) << c.hit << " " << c.owner;
    }
    player_ship_id = 0;
}

TEST_F(LensFlare, NothingIsDrawnWithoutTheDetailTheSunOrElements)
{
    lensflare_draw();
    EXPECT_TRUE(drawn.empty()) << "no elements before the set-up";
    lensflare_setup(2, LENSFLARE_SUN_FLARE, 0, 2);
    sun_on_screen = 0;
    lensflare_draw();
    sun_on_screen = 1;
    detail_flags &= ~DETAIL_LENS_FLARES;
    lensflare_draw();
    detail_flags |= DETAIL_LENS_FLARES;
    EXPECT_TRUE(drawn.empty());
    // With the sun or the detail off, the draw returns without touching the blend mode either.
    EXPECT_TRUE(draw_lines("span").empty());
}

// The switch to 3 is skipped when that code is already set, but the way back goes to 0, not to the
// earlier code: the second row starts at 3 and ends at 0. A hidden sun still causes both switches.
// Without the feature, a code of 0xFC stays and no span call is made.
TEST_F(LensFlare, BlendIsAdditiveWhileDrawingAndPutBackAfterwards)
{
    lensflare_setup(2, LENSFLARE_SUN_FLARE, 0, 2);
    const struct {
        uint32_t features;
        int32_t code_before;
        bool hidden;
        std::vector<std::string> spans;
        int32_t code_after;
    } cases[] = {
        {feature_additive, 0, false, {"span 3", "span 0"}, 0},
        {feature_additive, 3, false, {"span 0"}, 0},
        {feature_additive, 0, true, {"span 3", "span 0"}, 0},
        {0, 0, false, {"span 0"}, 0},
        {0, 0xFC, false, {}, 0xFC},
    };
    for (const auto& c : cases) {
        draw_log().clear();
        renderer_features = c.features;
        poly_alpha_code = c.code_before;
        something_hit = c.hidden;
        hit_element.owner[0] = 5;
        lensflare_draw();
        EXPECT_EQ(draw_lines("span"), c.spans) << c.features << " " << c.code_before << " " << c.hidden;
        EXPECT_EQ(poly_alpha_code, c.code_after);
    }
}

TEST_F(LensFlare, OutlineFlaresOfTwoPointsDrawNothing)
{
    // Set up in mode 2 first, because a set-up in mode 1 makes no elements; the empty result then
    // comes from the two-point elements and not from an empty list.
    lensflare_setup(2, LENSFLARE_SUN_FLARE, 0, 2);
    lensflare_set_mode(1);
    drawn.clear();
    draw_log().clear();
    lensflare_draw();
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(draw_lines("line").empty());
}

// The level falls off fast: 127 at the centre, 16 at 9 pixels to the side and 0 at 10. Positions
// off the screen, such as x = -1 or 64, give 0 as well.
TEST_F(LensFlare, GlareGrowsTowardsTheCentreAndIgnoresOcclusion)
{
    // The kit's screen is 64 by 48; a Python reference of the rule gives these levels.
    const struct {
        int32_t x, y, level;
    } cases[] = {{32, 24, 127}, {41, 24, 16}, {42, 24, 0}, {32, 31, 8}, {32, 32, 0}, {20, 30, 0},
                 {0, 0, 0},     {63, 47, 0},  {-1, 24, 0}, {64, 24, 0}, {32, 48, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(sun_glare_level(c.x, c.y), c.level) << c.x << "," << c.y;
    screen_flash_free_all();
    sun_screen_x = 32;
    sun_screen_y = 24;
    // Sun flagged as off screen and something in front of it: the glare still comes at full
    // strength, as it goes by the screen position alone.
    sun_on_screen = 0;
    something_hit = true;
    sun_glare_flash();
    EXPECT_EQ(flash_level, 127);
    EXPECT_EQ(flash_pending, 1);
    screen_flash_free_all();
    flash_pending = 0;
    sun_screen_x = 42;
    sun_glare_flash();
    EXPECT_EQ(flash_level, 0);
    EXPECT_EQ(flash_pending, 0) << "no glare adds nothing";
}

TEST_F(LensFlare, ResetFreesTheLenses)
{
    lens_files = 3;
    // Called directly, without a set-up, so the three frees counted below belong to these three
    // lenses.
    lensflare_load_textures();
    ASSERT_EQ(lensflare_texture_count, 3);
    lensflare_reset();
    EXPECT_EQ(frees, 3);
    EXPECT_EQ(lensflare_texture_count, 0);
    EXPECT_EQ(lens_flare_mode, 3);
}
}  // namespace
