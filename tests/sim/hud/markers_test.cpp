/*
 * Checks the marks drawn around contacts (boxes, lock pips, lead cross, direction arrows) by
 * reading the draw calls back as text from status_log, where a colour stands as red, green, blue,
 * alpha. A test places contacts with seen(), may make one the target, then calls the drawing
 * function and compares coordinates worked out by hand around the screen centre 320, 240. The
 * functions that draw for a whole set of contacts need show_all() first, while those that take a
 * contact can be called directly. The log grows across calls, so it is cleared between the parts
 * of a test.
 */
#include "sim/hud/markers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/frameclock.h"
#include "game/utils/readdata.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "hud/status_gauge_fixture.h"
#include "sim/hud/hudcore.h"
#include "kit/metre.h"

namespace {
// Gives the tests a weapon with a known range and puts back the weapon, clock and view globals
// they overwrite, since these would otherwise leak into later tests.
class Markers : public StatusGaugeTest {
protected:
    void SetUp() override
    {
        // The base sets up first, so the values saved below are the ones TearDown must leave
        // behind for the base's own TearDown.
        StatusGaugeTest::SetUp();
        saved_weapon = weapon_table[0];
        saved_ticks = game_ticks;
        saved_centre = view_centre;
        saved_zoom = view_zoom_1024;
        saved_zoom_256 = view_zoom_256;
        saved_position = view_viewer_position;
        saved_matrix = view_viewer_matrix;
        weapon_table[0].value[7] = 100;   // projectile speed, units per millisecond
        // 100 units per ms for 2048 ms is 204800 units, and at 1024 units to the metre that is the
        // 200 m. Contacts at 100 m and 300 m therefore lie on either side of it.
        weapon_table[0].value[8] = 2048;  // lifetime: a range of 200 m
        game_ticks = 0;
    }
    void TearDown() override
    {
        weapon_table[0] = saved_weapon;
        game_ticks = saved_ticks;
        view_centre = saved_centre;
        view_zoom_1024 = saved_zoom;
        view_zoom_256 = saved_zoom_256;
        view_viewer_position = saved_position;
        view_viewer_matrix = saved_matrix;
        StatusGaugeTest::TearDown();
    }
    // A contact at a screen position and distance, on screen in front unless told.
    hud_contact* seen(int32_t team, int32_t x, int32_t y, int32_t distance_m, int32_t z = 1000, int32_t flags = 7)
    {
        // The world position and the screen position are set independently: nothing is projected
        // here, so a contact can be behind the viewer (z below 0) and still have screen
        // coordinates inside the screen.
        hud_contact* const c = unit_contact(team, {0, 0, z}, distance_m, flags);
        c->screen_x = x;
        c->screen_y = y;
        c->on_screen = z > 0 ? 1 : 0;
        return c;
    }
    void show_all() { hud_select_shown_contacts(); }
    // The id and the pointer are set together so that they name the same contact.
    void target(hud_contact* c)
    {
        player_target_id = c->id;
        target_contact = c;
    }

    weapon_record saved_weapon{};
    uint32_t saved_ticks = 0;
    ScreenPosition saved_centre{};
    int32_t saved_zoom = 0;
    int32_t saved_zoom_256 = 0;
    Vector3 saved_position{};
    Matrix saved_matrix{};
};

TEST_F(Markers, BoxSizesByDistanceAndForTheTargetBySizeWithinLimits)
{
    // Rows sit on both sides of the steps at 1000 and 2000 m: 999 m still gives 11, and 1000 m
    // gives 10.
    const struct {
        int32_t distance, e;
    } by_distance[] = {{0, 11},   {999, 11}, {1000, 10}, {1999, 10}, {2000, 8},
                       {3000, 5}, {3999, 5}, {4000, 4},  {90000, 4}};
    for (const auto& row : by_distance) {
        hud_contact* const c = seen(4, 320, 240, row.distance);
        EXPECT_EQ(hud_box_half_size(c, 0), row.e) << row.distance;
    }
    // For the target the size comes from the unit's radius and distance. The e of 1000 and 500 are
    // values before the upper limit, which min() below cuts to 53; radius 0 shows the lower limit,
    // 8.
    const struct {
        int32_t radius, distance, e;
    } by_size[] = {{0, 100, 8}, {2, 102400, 10}, {4, 2048, 1000}, {1, 1023, 500}, {1000, 100, 53}};
    for (const auto& row : by_size) {
        hud_contact* const c = seen(4, 320, 240, row.distance);
        world_set_radius(hud_unit(c->id), row.radius);
        EXPECT_EQ(hud_box_half_size(c, 1), std::min(row.e, 53)) << row.radius << " at " << row.distance;
    }
}

TEST_F(Markers, BoxStylesAsSegments)
{
    hud_contact* const c = seen(4, 320, 240, 500);  // e = 11, yellow at full strength
    const std::string yellow = " 255,255,0,255";
    hud_contact_box(ship, c, 0);
    EXPECT_EQ(status_log, (std::vector<std::string>{"line 309 229 331 229" + yellow, "line 331 229 331 251" + yellow,
                                                    "line 331 251 309 251" + yellow, "line 309 251 309 229" + yellow}));
    status_log.clear();
    hud_contact_box(ship, c, 1);
    // Four corners of two strokes each. A stroke ends one pixel past the half size: 309 + 5 + 1 =
    // 315, and likewise 251 - 5 - 1 = 245.
    ASSERT_EQ(status_log.size(), 8u);
    EXPECT_EQ(status_log[0], "line 309 229 315 229" + yellow) << "brackets of half the size (11 >> 1 = 5)";
    EXPECT_EQ(status_log[7], "line 331 245 331 251" + yellow);
    status_log.clear();
    hud_contact_box(ship, c, 2);
    // Offsets from the centre give the numbers: 320 - 7 = 313 and 320 - 4 = 316 for the first
    // stroke, and the cut corner joins (-11, -7) to (-7, -11).
    ASSERT_EQ(status_log.size(), 12u);
    EXPECT_EQ(status_log[0], "line 313 229 316 229" + yellow) << "g = 7, h = 4";
    EXPECT_EQ(status_log[8], "line 309 233 313 229" + yellow) << "a cut corner";
    status_log.clear();
    hud_contact_box(ship, c, 3);
    EXPECT_TRUE(status_log.empty());
    // Dimmed by distance: 85 % from 1000 m.
    status_log.clear();
    // Past 1000 m the half size also drops to 10, hence 310 to 330, and 255 x 85 % is cut to 216.
    c->distance_m = 1500;
    hud_contact_box(ship, c, 0);
    EXPECT_EQ(status_log[0], "line 310 230 330 230 216,216,0,255");
}

TEST_F(Markers, LockPipsCloseInFromTwiceTheSizeAndSitAtTheCornersOnceLocked)
{
    hud_contact* const c = seen(7, 320, 240, 5000);
    target(c);  // radius 0: e = 320 / 40 = 8
    lock_time_ms = 1000;
    // Elapsed equal to the lock time means fully locked, so the distance left to close, t, is 0.
    lock_elapsed_ms = 1000;
    hud_contact_box(ship, c, 0);
    // Four box lines, then four pips of three lines each. With e = 8 the first pip has its corners
    // at (-12, -4), (-12, 4) and (-4, 0) from the centre; entries 4 to 6 are its sides.
    ASSERT_EQ(status_log.size(), 4u + 12u);
    EXPECT_EQ(status_log[4], "line 308 236 308 244 255,0,0,255") << "t = 0: the first pip left of the box";
    EXPECT_EQ(status_log[6], "line 316 240 308 236 255,0,0,255");

    status_log.clear();
    lock_elapsed_ms = 0;
    hud_contact_box(ship, c, 0);
    // t = 2e = 16, turned by 16 x 364 units: the pip lies 16 further out along the diagonal, turned.
    int32_t base[2] = {-16 - 12, -16 - 4}, turned[2];
    // A full turn is 65536 units, so 364 is about 2 degrees and 16 x 364 about 32 degrees.
    vector_rotate_2d(base, turned, 16 * 364);
    // rfind() from position 0 is a prefix test: only the starting point of the pip's first line is
    // compared.
    EXPECT_EQ(status_log[4].rfind("line " + std::to_string(320 + turned[0]) + " " + std::to_string(240 + turned[1]), 0),
              0u)
        << status_log[4];
    status_log.clear();
    // Half the lock time leaves half the way: 16 x 500 / 1000 = 8, which shrinks both the offset
    // and the turn.
    lock_elapsed_ms = 500;
    hud_contact_box(ship, c, 0);
    base[0] = -8 - 12;
    base[1] = -8 - 4;
    vector_rotate_2d(base, turned, 8 * 364);
    EXPECT_EQ(status_log[4].rfind("line " + std::to_string(320 + turned[0]) + " " + std::to_string(240 + turned[1]), 0),
              0u)
        << "halfway: t = e";
}

TEST_F(Markers, LockFlashPullsTowardsWhiteWithAPeriodOfAHundredTicks)
{
    // The bytes run blue, green, red, alpha, the reverse of the log's colour order. Yellow lacks
    // only blue, so the flash shows in out[0] alone.
    const uint8_t yellow[4] = {0, 255, 255, 255};
    uint8_t out[4];
    const struct {
        uint32_t ticks;
        int blue;
    } table[] = {{0, 0}, {25, 127}, {50, 255}, {75, 127}, {100, 0}, {125, 127}};
    // The strength rises for 50 ticks and falls for 50: at 25 it is 255 x 25 / 50, cut to 127, and
    // 125 repeats 25.
    for (const auto& row : table) {
        game_ticks = row.ticks;
        hud_lock_flash(yellow, out);
        EXPECT_EQ(out[0], row.blue) << row.ticks;
        EXPECT_EQ(out[2], 255);
    }
    // The locked target in range flashes: 100 m is within the weapon's 200 m.
    hud_contact* const c = seen(4, 320, 240, 100);
    target(c);
    ship->current_weapon = 0;
    target_locked = 1;
    // Tick 50 is the peak of the flash, where yellow becomes full white.
    game_ticks = 50;
    hud_contact_box(ship, c, 0);
    // Entry 4 is the first line after the box outline; the text after the last space is its
    // colour.
    EXPECT_EQ(status_log[4].substr(status_log[4].rfind(' ') + 1), "255,255,255,255");
    status_log.clear();
    c->distance_m = 300;
    hud_contact_box(ship, c, 0);
    EXPECT_EQ(status_log[4].substr(status_log[4].rfind(' ') + 1), "255,255,0,255") << "out of range: no flash";
}

TEST_F(Markers, ContactBoxesGaugeBoxesUnitsAndMissilesAndClearsTheAimPoint)
{
    seen(4, 320, 240, 500);
    seen(5, 100, 100, 500, 1000, 1);  // a missile gets a box
    seen(6, 200, 100, 500, 1000, 2);  // no box flag
    show_all();
    aim_point = AimPoint{5, 5};
    contact_boxes_draw(ship, anchor, 0);
    // Two boxes of four lines: flags 7 and 1 share the lowest bit, which flags 2 lacks.
    EXPECT_EQ(logged("line").size(), 8u);
    EXPECT_EQ(aim_point.x, -1);
    // Damaged sensors: nothing, and the aim point stays.
    status_log.clear();
    aim_point = AimPoint{5, 5};
    // With this system out, drawing stops before the aim point is cleared, so 5 survives;
    // contact_boxes_init() then clears it although the system is still out.
    ship->system_state[5] = -1;
    contact_boxes_draw(ship, anchor, 0);
    EXPECT_TRUE(status_log.empty());
    EXPECT_EQ(aim_point.x, 5);
    contact_boxes_init(0);
    EXPECT_EQ(aim_point.x, -1);
}

TEST_F(Markers, LeadIndicatorPredictsFromTheWeaponSpeedAndMarksOnlyInFront)
{
    view_centre = ScreenPosition{320, 240};
    // These are the two scaled forms of zoom 2.0, as 2.0 x 1024.8 and 2.0 x 256.2 cut to whole
    // numbers.
    view_zoom_1024 = 2049;
    view_zoom_256 = 512;
    view_viewer_position = Vector3{0, 0, 0};
    view_viewer_matrix = identity_matrix;
    ship->current_weapon = 0;
    hud_contact* const c = seen(4, 300, 200, 1000);
    c->distance = 1000 * METRE;
    // The mark follows from this position and the velocity; the 300, 200 given to seen() plays no
    // part in the result.
    world_set_position(hud_unit(c->id), Vector3{0, 0, 1000 * METRE});
    hud_unit(c->id)->velocity = Vector3{10, 0, 0};
    hud_lead_indicator(ship, c);
    // n = 1024000 / 100 = 10240 ms: 102400 units right; shifted by 6: (1600, 0, 16000); u = 31.
    EXPECT_EQ(aim_point.x, 320 + (1600 + 15) / 31);
    EXPECT_EQ(aim_point.y, 240);
    EXPECT_EQ(status_log,
              (std::vector<std::string>{"line 367 245 377 235 216,216,0,255", "line 367 235 377 245 216,216,0,255"}));
    status_log.clear();
    world_set_position(hud_unit(c->id), Vector3{0, 0, -1000 * METRE});
    hud_unit(c->id)->velocity = Vector3{0, 0, 0};
    hud_lead_indicator(ship, c);
    EXPECT_EQ(aim_point.x, 320) << "set even behind the viewer";
    EXPECT_TRUE(status_log.empty());
    ship->current_weapon = -1;
    // The call before left 320 here, so the point is reset to let the check show that no lead was
    // set.
    aim_point = AimPoint{-1, -1};
    hud_lead_indicator(ship, c);
    EXPECT_EQ(aim_point.x, -1) << "no weapon: no lead";
}

// A still target's predicted point is the target itself, so it lands on the pixel the view draws it at:
// the offset from the centre is the view offset times the focal length in pixels over the depth.
TEST_F(Markers, LeadIndicatorOfAStillTargetLandsOnItsProjectedPixel)
{
    struct Row {
        float zoom;
        int32_t x_m, y_m, z_m;
    };
    // The rows cover both sides of the centre, a second zoom, a near target where rounding weighs
    // most, and one dead ahead that must hit the centre.
    const Row rows[] = {{2.0f, 100, 50, 1000}, {2.0f, -60, -30, 400}, {1.5f, 20, 10, 150}, {2.0f, 0, 0, 800}};
    view_centre = ScreenPosition{320, 240};
    view_viewer_position = Vector3{0, 0, 0};
    view_viewer_matrix = identity_matrix;
    ship->current_weapon = 0;
    for (const Row& row : rows) {
        view_zoom_256 = static_cast<int32_t>(row.zoom * 256.2f);
        view_zoom_1024 = static_cast<int32_t>(row.zoom * 1024.8f);
        hud_contact* const c = seen(4, 300, 200, row.z_m);
        c->distance = row.z_m * METRE;
        world_set_position(hud_unit(c->id), Vector3{row.x_m * METRE, row.y_m * METRE, row.z_m * METRE});
        hud_unit(c->id)->velocity = Vector3{0, 0, 0};
        hud_lead_indicator(ship, c);
        // The depth is divided down to a whole number first, which costs up to 4 % at the nearest row.
        const double focal = row.zoom * 256.0;
        const double x = row.x_m * focal / row.z_m, y = row.y_m * focal / row.z_m;
        // The margin grows with the offset because the cut depth scales it: 51.2 pixels allow 1.5
        // + 2.56, about 4.
        EXPECT_NEAR(aim_point.x, 320 + x, 1.5 + std::abs(x) / 20) << row.x_m << " " << row.z_m;
        // World y points up and screen y down, hence the minus.
        EXPECT_NEAR(aim_point.y, 240 - y, 1.5 + std::abs(y) / 20) << row.y_m << " " << row.z_m;
    }
}

TEST_F(Markers, ArrowsPointTowardsContactsOffScreenOrBehindButNeverMissiles)
{
    direction_arrows_init(0);
    seen(4, 320, 240, 100);            // on screen in front: no arrow
    seen(5, 320, 400, 100, -1000);     // behind, its screen position on the screen: an arrow
    seen(6, 320, 400, 100, -1000, 1);  // a missile behind: none
    show_all();
    direction_arrows_draw(ship, anchor, 0);
    // Straight down from the centre, out of range (no weapon): the triangle (-123, +-3), (-128, 0)
    // turned by 0xC000.
    EXPECT_EQ(status_log,
              (std::vector<std::string>{"line 317 363 323 363 0,255,0,127", "line 323 363 320 368 0,255,0,127",
                                        "line 320 368 317 363 0,255,0,127"}));
    // In range of the selected weapon: the larger triangle (-123, +-4), (-133, 0).
    ship->current_weapon = 0;
    status_log.clear();
    direction_arrows_draw(ship, anchor, 0);
    EXPECT_EQ(status_log,
              (std::vector<std::string>{"line 316 363 324 363 0,255,0,127", "line 324 363 320 373 0,255,0,127",
                                        "line 320 373 316 363 0,255,0,127"}));
}

TEST_F(Markers, TheTargetsArrowFlashesWhileInRangeLockedOrNot)
{
    direction_arrows_init(0);
    hud_contact* const t = seen(7, 320, 400, 100, -1000);
    target(t);
    show_all();
    ship->current_weapon = 0;  // a range of 200 m
    // No lock and no lock time elapsed, so being in range is the only thing that can start the
    // flash.
    target_locked = 0;
    lock_elapsed_ms = 0;
    lock_time_ms = 1000;
    game_ticks = 50;
    direction_arrows_draw(ship, anchor, 0);
    const std::vector<std::string> polys = logged("poly");
    // The target's arrow is logged as one filled polygon, not as three lines.
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].substr(polys[0].rfind(' ') + 1), "255,255,255,127") << "not locked, in range: flashing";
    status_log.clear();
    // 300 m is beyond the 200 m range. The clock still stands at the flash's peak, so plain red
    // proves that the flash is off.
    t->distance_m = 300;
    direction_arrows_draw(ship, anchor, 0);
    const std::vector<std::string> out = logged("poly");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].substr(out[0].rfind(' ') + 1), "255,0,0,127") << "out of range: its own colour, undimmed";
}

TEST_F(Markers, TheTargetsArrowIsFilledAndTheLineFormForOthers)
{
    direction_arrows_init(1);
    hud_contact* const t = seen(7, 320, 400, 3000, -1000);
    // Behind the viewer but placed level with the centre at the right edge, so its arrow points
    // right: 320 + 123 = 443 to 320 + 128 = 448. Its green is 255 x 55 %, cut to 140, while the
    // target at the same distance keeps full red.
    seen(5, 640, 240, 3000, -1000);
    target(t);
    show_all();
    direction_arrows_draw(ship, anchor, 1);
    // The target below the centre: (-139, +-6), (-152, 0) turned to point down, alpha 127.
    EXPECT_TRUE(has("poly 3 314 379 326 379 320 392 255,0,0,127"));
    // The other to the right (dx 320, dy 0): the out-of-range line (-123, 0)-(-128, 0) turned by 0x8000.
    EXPECT_TRUE(has("line 443 240 448 240 0,140,0,255")) << "dimmed to 55 % at 3000 m";
}
}  // namespace
