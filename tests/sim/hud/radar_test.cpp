/*
 * Checks where, and in which colours, the polar and box radars, the scope and the ground map plot
 * their contacts. Most tests place contacts, draw a gauge and compare the text entries the fixture
 * records in status_log, so they pin the order of the drawing as well as its coordinates. The log
 * grows until it is cleared, so a test that draws twice clears it in between. RadarOnScreen turns
 * the recording off and draws on the software screen, where pixels are compared and wrapped driver
 * entries count the calls. Those tests swap global pointers and must put them back.
 */
#include "sim/hud/radar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "math/fixmath.h"
#include "hud/status_gauge_fixture.h"
#include "kit/colours.h"
#include "sim/hud/draw2d.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "engine/base/list.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudlayout.h"
#include "sim/hud/gaugekit.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"
#include "sim/text/vfont3d.h"
#include "test_support.h"
#include "kit/metre.h"
#include "hud/one_texel_sheet.h"

namespace {
using Radar = StatusGaugeTest;

// The contact is of team 7, red in the table, so a change to white can come only from its id
// matching wingman_id. The contact colours are compared as pointers: hud_contact_colour has to
// hand out the shared colour arrays themselves, not copies with equal bytes.
TEST_F(Radar, TeamColoursAndTheWingmanInWhite)
{
    const struct {
        int32_t team;
        uint8_t red, green, blue;
    } table[] = {{0, 255, 255, 255}, {1, 255, 255, 255}, {2, 127, 0, 255}, {3, 255, 120, 0},
                 {4, 255, 255, 0},   {5, 0, 255, 0},     {6, 0, 127, 255}, {7, 255, 0, 0}};
    for (const auto& row : table) {
        const uint8_t* const c = hud_team_colour(row.team);
        EXPECT_EQ(colour_text(c),
                  std::to_string(row.red) + "," + std::to_string(row.green) + "," + std::to_string(row.blue) + ",255")
            << row.team;
    }
    hud_contact* const c = unit_contact(7, {0, 0, 100}, 10);
    EXPECT_EQ(hud_contact_colour(c), hud_team_colour(7));
    wingman_id = c->id;
    EXPECT_EQ(hud_contact_colour(c), hud_white);
    wingman_id = 0;
}

TEST_F(Radar, PolarPositionsAreTwoDegreesAPercentAndMirroredOnTheRear)
{
    // View positions carry 12 fraction bits, which polar_model shifts away, so this is 100 whole
    // units.
    const int32_t far = 4096 * 100;
    const struct {
        Vector3 view;
        int32_t rear, px, py;
    } table[] = {
        {{0, 0, far}, 0, 50, 50},    // dead ahead: the centre
        {{0, far, far}, 0, 50, 32},  // 45 degrees up: 23 units above the centre
        {{far, 0, 0}, 0, 86, 50},    // 90 degrees right
        {{far, 0, 0}, 1, 15, 50},    // the same on the rear radar, mirrored
        {{0, 0, -far}, 1, 50, 50},   // dead astern
    };
    for (const auto& row : table) {
        int32_t px = 0, py = 0;
        radar_polar_point(row.view.x, row.view.y, row.view.z, row.rear, &px, &py);
        EXPECT_EQ(px, row.px) << row.view.x << "," << row.view.y << "," << row.view.z;
        EXPECT_EQ(py, row.py) << row.view.x << "," << row.view.y << "," << row.view.z;
    }
}

// The polar position as turns of the whole vector: the bearing g turns the position onto the y axis,
// its angle off the nose becomes a radius of one unit per 2 degrees, turned back by -g.
void polar_model(int32_t x, int32_t y, int32_t z, int32_t rear, int32_t* px, int32_t* py)
{
    // The shift rounds down, not towards zero: -1 and -4095 both become -1, while 1 becomes 0. A
    // position just left of the nose therefore differs from its mirror image, and the steps in the
    // test below include such values.
    const int32_t sx = x >> 12, sy = y >> 12, sz = z >> 12;
    // With x as the first argument the bearing is measured from the y axis, which is what lets a
    // turn by g bring the position onto that axis.
    const int32_t g = angle_atan2(sx, sy);
    const int32_t source[2] = {sx, sy};
    int32_t turned[2];
    vector_rotate_2d(source, turned, g);
    // The absolute depth measures the angle from the nose or from the tail alike, so both radars
    // share the formula. Adding 182, half of 364, rounds to the nearest unit: 45 degrees is 8192
    // angle steps, and (8192 + 182) / 364 gives 23.
    const int32_t radial[2] = {0, (angle_atan2(turned[1], std::abs(sz)) + 182) / 364};
    // The turned-back point is scaled by 4/5 about the centre at 50, with y negated because screen
    // rows grow downwards. The division cuts towards zero, so the two sides are not exact mirrors:
    // 90 degrees is 45 units, which gives (180 + 2) / 5 = 36 and x 86, but mirrored (-180 + 2) / 5
    // = -35 and x 15.
    int32_t point[2];
    vector_rotate_2d(radial, point, -g);
    *px = (4 * (rear ? -point[0] : point[0]) + 2) / 5 + 50;
    *py = (4 * -point[1] + 2) / 5 + 50;
}

TEST_F(Radar, PolarPositionsMatchTheTurnsOfTheWholeVector)
{
    // The values crowd around the 12-bit shift (-5000, -4095, -1, 0, 1, 4096) and reach close to
    // the limits of int32_t, where a careless product in the radar's arithmetic would overflow.
    const int32_t steps[] = {-2000000000, -90000000, -4096 * 700, -4096 * 37, -5000,      -4095,     -1,        0,
                             1,           4096,      4096 * 3,    81920,      4096 * 333, 123456789, 2000000000};
    int32_t compared = 0;
    for (const int32_t x : steps)
        for (const int32_t y : steps)
            for (const int32_t z : steps)
                for (const int32_t rear : {0, 1}) {
                    int32_t px = 0, py = 0, mx = 0, my = 0;
                    radar_polar_point(x, y, z, rear, &px, &py);
                    polar_model(x, y, z, rear, &mx, &my);
                    // ASSERT ends the test at the first difference, so one wrong formula does not
                    // print thousands of failures.
                    ASSERT_EQ(px, mx) << x << "," << y << "," << z << " rear " << rear;
                    ASSERT_EQ(py, my) << x << "," << y << "," << z << " rear " << rear;
                    ++compared;
                }
    // 6750 comparisons, so a list that lost a value cannot pass unnoticed.
    EXPECT_EQ(compared, 15 * 15 * 15 * 2);
}

TEST_F(Radar, PolarStyleDrawsTheBackgroundTheBlipsAndTheTargetLast)
{
    radar_init(0);
    EXPECT_EQ(status_pictures, (std::vector<std::string>{"load hud_upn.sur 5"}));
    hud_contact* const ahead = unit_contact(4, {0, 0, 4096 * 100}, 400);
    // The depth of 1 is positive, which keeps the target on the front radar, yet it shifts down to
    // 0, so the angle is exactly 90 degrees.
    hud_contact* const target = unit_contact(7, {4096 * 100, 0, 1}, 400);
    hud_contact* const level = unit_contact(5, {0, 0, 0}, 400);  // in the view plane: the rear radar's
    // The last argument sets this contact apart from the others: it lies dead ahead like the first
    // one, but the expected log has no entry in the orange of team 3.
    hud_contact* const missile = unit_contact(3, {0, 0, 4096 * 100}, 400, 1);
    (void)level;
    (void)missile;
    player_target_id = target->id;
    target_contact = target;
    status_log.clear();
    radar_front_draw(ship, anchor, 0);
    // The whole log is compared, so the order counts: label, background, ordinary blip, then the
    // target's marker on top. The panel is 100 pixels square at (100, 50), so a polar percent is
    // one pixel: the target at (86, 50) is drawn at (186, 100). It has no ordinary blip besides
    // its marker.
    const std::vector<std::string> expected = {
        "text 100 50 '" + std::string(sim_text_line(39)) + "' 4 0,200,0,255",
        "texels 100 50 100 100 0 0 97 63 hud_upn.sur 0,200,0,255",
        "fill 150 100 151 101 255,255,0,255",  // the contact ahead, at the centre
        "fill 186 100 188 101 255,0,0,255",    // the target's marker at 90 degrees right
        "line 183 98 183 103 255,0,0,255",
        "line 189 98 189 103 255,0,0,255",
        "point 184 98 255,0,0,255",
        "point 188 98 255,0,0,255",
        "point 184 103 255,0,0,255",
        "point 188 103 255,0,0,255",
    };
    EXPECT_EQ(status_log, expected);
    EXPECT_EQ(ahead->team, 4);

    status_log.clear();
    radar_rear_draw(ship, anchor, 0);
    // The contact at the origin has no direction, which gives radius 0 and so the centre of the
    // rear radar.
    EXPECT_EQ(logged("fill").size(), 1u) << "only the contact in the view plane is behind";
    EXPECT_TRUE(has("fill 150 100 151 101 0,255,0,255"));

    status_log.clear();
    // On a screen this narrow the blip at the centre becomes a single point, where the first
    // drawing logged a fill of 2 by 2 pixels.
    gfx_screen.width = 400;
    radar_front_draw(ship, anchor, 0);
    EXPECT_TRUE(has("point 150 100 255,255,0,255")) << "narrow screens plot points";
    radar_release(0);
    EXPECT_EQ(status_pictures.back(), "free hud_upn.sur");
}

// Within one drawing pass of the gauges the two radars share their walk of the contacts: each plots
// what it plots drawn alone, and a contact made between passes, or between two radars drawn outside a
// pass, shows on the next one drawn.
TEST_F(Radar, BothRadarsOfAGaugePassPlotAsEachDrawnAlone)
{
    // Two contacts are ahead and one is behind. None lies in the view plane, so a front and a rear
    // drawing together give three fills.
    unit_contact(4, {0, 0, 4096 * 100}, 400);
    unit_contact(5, {4096 * 50, 0, -4096 * 100}, 400);
    unit_contact(6, {0, 4096 * 70, 4096 * 100}, 400);
    const auto drawn_alone = [this] {
        status_log.clear();
        radar_front_draw(ship, anchor, 0);
        radar_rear_draw(ship, anchor, 0);
        return status_log;
    };
    const auto drawn_in_a_pass = [this] {
        status_log.clear();
        hud_draw_gauges(ship);
        return status_log;
    };
    // The pass draws whatever the list holds, so the list has to exist and be empty first; a gauge
    // left on it would add entries that the separate drawings lack.
    if (!hud_gauge_list)
        hud_gauge_list = list_create();
    ASSERT_EQ(list_count(hud_gauge_list), 0);
    // The front radar is added before the rear one to match the order in drawn_alone, since the
    // two logs are compared entry by entry.
    hud_add_gauge(nullptr, radar_front_draw, nullptr, &anchor, 0);
    hud_add_gauge(nullptr, radar_rear_draw, nullptr, &anchor, 0);
    const std::vector<std::string> alone = drawn_alone();
    EXPECT_EQ(logged("fill").size(), 3u);
    EXPECT_EQ(drawn_in_a_pass(), alone);

    // Adding a contact after a finished pass shows that the shared walk ends with its pass. If it
    // were kept, the next pass would still give three fills.
    unit_contact(3, {0, -4096 * 20, -4096 * 100}, 400);
    const std::vector<std::string> more = drawn_in_a_pass();
    EXPECT_EQ(logged("fill").size(), 4u) << "the contact made since the last pass";
    EXPECT_EQ(drawn_alone(), more);

    status_log.clear();
    radar_front_draw(ship, anchor, 0);
    // The new contact is behind the ship and arrives after the front radar has drawn. The front
    // gives two fills and the rear three, the new one among them; a walk reused from the front
    // drawing would give four in all.
    unit_contact(7, {4096 * 10, 0, -4096 * 100}, 400);
    radar_rear_draw(ship, anchor, 0);
    EXPECT_EQ(logged("fill").size(), 5u) << "drawn outside a pass, the rear radar walks the contacts again";
}

TEST_F(Radar, DamagedSensorsLeaveTheFrameAndLabel)
{
    // At 2000 metres the contact is within the box style's range as well, so the missing fills
    // below come from the sensor state and not from the distance.
    unit_contact(4, {0, 0, 2000 * METRE}, 2000);
    // A negative state for system 5 is what makes the radars leave out their contacts here.
    ship->system_state[5] = -1;
    for (const uint16_t variant : {0, 1}) {
        status_log.clear();
        radar_front_draw(ship, anchor, variant);
        EXPECT_TRUE(logged("fill").empty()) << variant;
        EXPECT_FALSE(logged("text").empty()) << variant;
    }
    status_log.clear();
    radar_scope_draw(ship, anchor, 0);
    EXPECT_TRUE(logged("fill").empty());
    EXPECT_EQ(logged("line").size(), 10u) << "the scope's frame only";
}

TEST_F(Radar, BoxStyleFrameIsAFloorAndCeilingInPerspective)
{
    radar_front_draw(ship, anchor, 1);
    // No contact has been made, so all 26 lines belong to the frame. Floor and ceiling mirror each
    // other about y = 110 (70 and 150, 90 and 130). The narrow end is 60 percent as wide as the
    // broad one about x = 150: 110 lies 40 to the left, 40 x 0.6 = 24, and the line ends at 126.
    const std::vector<std::string> lines = logged("line");
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "line 100 70 200 70 0,200,0,255");
    EXPECT_EQ(lines[4], "line 110 70 126 90 0,200,0,255");
    EXPECT_EQ(lines[5], "line 110 150 126 130 0,200,0,255");
    EXPECT_EQ(lines[20], "line 190 70 174 90 0,200,0,255");
    EXPECT_EQ(lines[25], "line 200 150 180 130 0,200,0,255");
}

TEST_F(Radar, BoxStylePlotsWithinFiveKilometresDimmedByDistanceAndNotesTheEnemy)
{
    hud_contact* const enemy = unit_contact(4, {0, 0, 2000 * METRE}, 2000);
    unit_contact(5, {0, 0, 5001 * METRE}, 5001);  // beyond the box style's range
    unit_contact(6, {0, 0, 0}, 10);               // in the view plane: on neither box radar
    // A recognisable position, so that the check of z below proves the drawing wrote a new one.
    ship->enemy_position = Vector3{1, 2, 3};
    radar_front_draw(ship, anchor, 1);
    const std::vector<std::string> lines = logged("line");
    ASSERT_EQ(lines.size(), 27u);
    // At 2000 metres the dimming is 60 percent, and 255 x 0.6 = 153. The stalk runs from ceiling
    // to floor, 32 pixels to either side of y = 110, with the blip in its middle.
    EXPECT_EQ(lines.back(), "line 150 78 150 142 153,153,0,255");
    EXPECT_EQ(logged("fill"), (std::vector<std::string>{"fill 149 109 151 111 153,153,0,255"}));
    EXPECT_EQ(ship->enemy_position.z, enemy->view_z);

    // A contact of the ship's own team is drawn but is no enemy; the rear radar sees neither.
    status_log.clear();
    ship->enemy_position = Vector3{1, 2, 3};
    enemy->team = ship->team;
    radar_front_draw(ship, anchor, 1);
    EXPECT_EQ(ship->enemy_position.z, 3);
    status_log.clear();
    radar_rear_draw(ship, anchor, 1);
    EXPECT_TRUE(logged("fill").empty());
}

TEST_F(Radar, BoxDimmingSteps)
{
    // Each full kilometre takes 20 percent off, so the rows stand on both sides of a step: 1999
    // still gives 80 and 2000 gives 60. The target keeps full brightness, even at 4999, where
    // another contact would be down to 20.
    const struct {
        int32_t distance, target, percent;
    } table[] = {{999, 0, 100}, {1000, 0, 80}, {1999, 0, 80}, {2000, 0, 60},
                 {3999, 0, 40}, {4000, 0, 20}, {4999, 1, 100}};
    for (const auto& row : table)
        EXPECT_EQ(radar_box_dimming(row.distance, row.target), row.percent) << row.distance;
}

TEST_F(Radar, ScopeDrawsStalkAndBlipOfContactsOnBothSides)
{
    hud_contact* const ahead = unit_contact(4, {0, 1000 * METRE, 2000 * METRE}, 2000);
    unit_contact(7, {0, 0, -2000 * METRE}, 2000);
    radar_scope_draw(ship, anchor, 0);
    const std::vector<std::string> lines = logged("line");
    // Ten lines of frame and one stalk for each of the two contacts.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "line 100 120 200 120 0,200,0,255");
    EXPECT_EQ(lines[9], "line 110 100 190 100 0,200,0,255") << "the centre line";
    // The newest contact first: the one behind stands below the centre line.
    EXPECT_EQ(lines[10], "line 150 107 150 107 255,0,0,255");
    // The stalk starts 8 pixels above the centre line for 2000 metres ahead and rises 5 more for
    // 1000 metres of height. The blip is 3 pixels square around its upper end. The other contact
    // has no height, so its stalk is a single pixel.
    EXPECT_EQ(lines[11], "line 150 92 150 87 255,255,0,255");
    EXPECT_EQ(logged("fill"),
              (std::vector<std::string>{"fill 149 106 151 108 255,0,0,255", "fill 149 86 151 88 255,255,0,255"}));
    EXPECT_EQ(ship->enemy_position.z, ahead->view_z) << "the last enemy drawn";

    // The wingman's stalk is white; its blip keeps the team colour.
    status_log.clear();
    wingman_id = ahead->id;
    radar_scope_draw(ship, anchor, 0);
    EXPECT_TRUE(has("line 150 92 150 87 255,255,255,255"));
    EXPECT_TRUE(has("fill 149 86 151 88 255,255,0,255"));
}

TEST_F(Radar, GroundMapPlotsAroundTheShipAndDropsThePanelEdge)
{
    ground_map_init(0);
    EXPECT_EQ(status_pictures, (std::vector<std::string>{"load grid.sur 5"}));
    ship->orientation = identity_matrix;
    ship->matrix = &ship->orientation;
    surface_mission = 1;
    // World units for one pixel of this 100-pixel map, which is also one percent of its width.
    const int32_t percent = 65536;
    // Contacts are made first and their units then moved in the world, so hud_refresh_contacts has
    // to run after the last move and before the drawing.
    const int32_t inside = make_contact(4, {0, 0, 100});
    world_set_position(hud_unit(inside), Vector3{10 * percent, 0, 20 * percent});
    const int32_t edge = make_contact(5, {0, 0, 100});
    world_set_position(hud_unit(edge), Vector3{46 * percent, 0, 0});
    const int32_t over = make_contact(6, {0, 0, 100});
    world_set_position(hud_unit(over), Vector3{47 * percent, 0, 0});
    hud_refresh_contacts();
    player_target_id = inside;
    status_log.clear();
    ground_map_draw(ship, anchor, 0);
    EXPECT_EQ(status_log[0], "texture 100 50 100 100 grid.sur 0,200,0,255");
    // The ship stands at (150, 102) on the map, so 10 to the right and 20 ahead is (160, 82), the
    // middle of this fill. The target's box lies 3 pixels out from it, with its top at 79.
    EXPECT_TRUE(has("fill 159 81 161 83 255,255,0,255"));
    EXPECT_TRUE(has("line 157 79 163 79 0,200,0,255")) << "the target's box";
    // 46 to the right puts the blip's middle at 196, which is still drawn. 47 would put it at 197,
    // and it is dropped.
    EXPECT_TRUE(has("fill 195 101 197 103 0,255,0,255"));
    EXPECT_EQ(logged("fill").size(), 2u) << "within two pixels of the edge is dropped";

    status_log.clear();
    surface_mission = 0;
    ground_map_draw(ship, anchor, 0);
    EXPECT_TRUE(status_log.empty()) << "space missions have no ground map";
    ground_map_release(0);
    EXPECT_EQ(status_pictures.back(), "free grid.sur");
}

TEST_F(Radar, NothingOutsideTheSecondHudMode)
{
    // The contact would show on both gauges, and a frame alone would leave entries too, so an
    // empty log means that each returned before drawing anything.
    unit_contact(4, {0, 0, 2000 * METRE}, 2000);
    hud_mode = 1;
    radar_front_draw(ship, anchor, 1);
    radar_scope_draw(ship, anchor, 0);
    EXPECT_TRUE(status_log.empty());
}
}  // namespace

namespace {
// The polar style's blips on the headless software screen through the flight's own rectangle entry:
// the blips a later one repeats are left out, and the screen shows what drawing every blip shows.
class RadarOnScreen : public StatusGaugeTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the steps after it replace parts of its set-up: the
        // screen is reopened at a real size and drawing goes to it instead of to the log.
        StatusGaugeTest::SetUp();
        ASSERT_TRUE(reopen_screen(640, 480));
        set_draw_recording(false);
        sheet = make_one_texel_sheet();
        ASSERT_NE(sheet, nullptr);
        saved_texture = hud_texture;
        hud_texture = sheet;
        saved_flags = render_flags_active;
        render_flags_active |= RENDER_TEXTURED | RENDER_VERTEX_TINT;
        gfx_set_clip_and_view(0, 639, 0, 479);
        // The driver's own entry is kept so that the counting one can pass each polygon on; the
        // picture stays the same while the calls are counted.
        saved_polygon = driver_slots.drv_draw_polygon;
        driver_slots.drv_draw_polygon = counting_polygon;
    }
    void TearDown() override
    {
        // The driver gets its own entry back and lets go of the texture, and hud_texture its old
        // value, before the sheet is freed, so neither refers to a freed surface. The base fixture
        // is torn down last.
        driver_slots.drv_draw_polygon = saved_polygon;
        driver_slots.drv_set_texture(nullptr, 0);
        render_flags_active = saved_flags;
        hud_texture = saved_texture;
        free_surface(sheet);
        StatusGaugeTest::TearDown();
    }
    static void counting_polygon(int32_t count, const ScreenVertex* vertices)
    {
        ++polygons;
        saved_polygon(count, vertices);
    }
    static void clear_screen()
    {
        LockDescriptor lock;
        lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
        ASSERT_TRUE(driver_slots.drv_lock(render_target, &lock));
        // Rows are stepped by pitch, which counts bytes and may be more than the width, and the
        // cast to 16-bit pixels comes after the step.
        for (int32_t y = 0; y < lock.height; ++y)
            std::fill_n(reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch), lock.width,
                        uint16_t{0});
        driver_slots.drv_unlock(&lock);
    }
    // The screen after the front radar is drawn over black.
    std::vector<uint16_t> radar_pixels()
    {
        // The screen and the polygon count start from zero, so two results differ only by what the
        // radar drew. A caller that needs the count of one drawing must copy it before the next.
        clear_screen();
        polygons = 0;
        radar_front_draw(ship, anchor, 0);
        return target_pixels();
    }
    // Static, like saved_polygon, because the driver's entry is a plain function pointer and
    // carries no object.
    static inline int32_t polygons = 0;
    static inline void (*saved_polygon)(int32_t, const ScreenVertex*) = nullptr;
    sSurface* sheet = nullptr;
    sSurface* saved_texture = nullptr;
    uint32_t saved_flags = 0;
};

TEST_F(RadarOnScreen, RepeatedBlipsAreLeftOutWithTheSamePixels)
{
    // Thirty units at four places ahead, of three teams in turn: places and colours repeat, never
    // one right after another, and blips of other colours lie over earlier ones between repeats.
    const Vector3 places[4] = {
        {0, 0, 4096 * 100}, {4096 * 30, 0, 4096 * 100}, {4096 * 30 + 4096, 0, 4096 * 100}, {0, 4096 * 40, 4096 * 100}};
    // The place repeats every 4 units and the team every 3, so there are 12 different blips and
    // the thirteenth unit repeats the first. Places 1 and 2 come out at 56 and 57 percent across,
    // close enough for their blips to overlap, which makes the order of drawing visible.
    for (int32_t i = 0; i < 30; ++i)
        unit_contact(3 + i % 3, places[i % 4], 400);
    // The wrapper draws the same rectangle but is not draw2d_fill_rect itself. The radar leaves
    // repeats out only with that entry in place, so this drawing gives the full picture to compare
    // with.
    hud_draw_context.fill_rect = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour) {
        draw2d_fill_rect(x0, y0, x1, y1, colour);
    };
    const std::vector<uint16_t> every_blip = radar_pixels();
    const int32_t every_polygon = polygons;
    hud_draw_context.fill_rect = draw2d_fill_rect;
    const std::vector<uint16_t> thinned = radar_pixels();
    EXPECT_EQ(thinned, every_blip);
    EXPECT_EQ(every_polygon, 30);
    EXPECT_LE(polygons, 12) << "at most one blip per place and colour";
    // Two black screens would be equal as well; comparing with a cleared one rules that out.
    clear_screen();
    EXPECT_NE(thinned, target_pixels()) << "the blips show";
}
// The polar style's label lies under its background: it is left out while the background is copied
// from its kept pixels over every pixel of it, and drawn otherwise (the panel too small to cover it),
// the screen the same as when the label is drawn every time.
TEST_F(RadarOnScreen, TheLabelIsLeftOutOnlyWhereTheKeptBackgroundCoversIt)
{
    const auto lines_drawn = [this] {
        // The counter and the pass-through pointer are static so that the lambda put into the
        // driver needs no capture and converts to a plain function pointer.
        static int32_t lines = 0;
        const auto saved = driver_slots.drv_screen_line;
        static void (*through)(const ScreenVertex*, const ScreenVertex*) = nullptr;
        through = saved;
        driver_slots.drv_screen_line = [](const ScreenVertex* a, const ScreenVertex* b) {
            ++lines;
            through(a, b);
        };
        lines = 0;
        radar_pixels();
        driver_slots.drv_screen_line = saved;
        return lines;
    };
    // The flight's vector font from the sample data, and the label's text, drawn as the flight draws them.
    std::filesystem::create_directories(temp / "data");
    std::filesystem::copy_file(source_path("data/game/data/3dfont.dat"), temp / "data" / "3dfont.dat",
                               std::filesystem::copy_options::overwrite_existing);
    vfont3d_init(5, 7, 1);
    char label[] = "FRONT";
    // Text 39 is the front radar's label. The global table points at a local array until the end
    // of the test, so the old pointer has to go back before the array is gone.
    char* const saved_label = sim_text[39];
    sim_text[39] = label;
    const GaugeTextOps saved_text = gauge_text_ops;
    gauge_text_ops_reset();
    const HudDrawContext saved_context = hud_draw_context;
    hud_draw_context.point = draw2d_point;
    hud_draw_context.tinted_texels = draw2d_texture_part;
    hud_draw_context.text_font_kind = SIMFONT_VECTOR;
    // Panels drawn opaque, as the flight's software renderer draws them (translucent ones show the label).
    const uint32_t saved_features = features_effective;
    features_effective &= ~uint32_t{0x8000};
    const struct {
        const char* panel;
        int32_t m_x, m_y;
        bool covered;
    } panels[] = {{"wide", 100, 80, true}, {"narrower than the label", 12, 80, false}};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.panel);
        hud_draw_context.m_x = p.m_x;
        hud_draw_context.m_y = p.m_y;
        // As with the blips, a wrapper around the usual line entry makes the radar draw the label
        // each time, which gives the reference pixels.
        hud_draw_context.line = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour) {
            draw2d_line(x0, y0, x1, y1, colour);
        };
        const std::vector<uint16_t> with_label = radar_pixels();
        EXPECT_GT(lines_drawn(), 0) << "the label is drawn through another line entry";
        hud_draw_context.line = draw2d_line;
        // This drawing's result is dropped: it lets the background's pixels be kept with the real
        // entry in place before the lines are counted.
        radar_pixels();
        EXPECT_EQ(lines_drawn() == 0, p.covered);
        EXPECT_EQ(radar_pixels(), with_label);
    }
    // The checks in the loop are EXPECT, so a failed one does not skip these restores.
    features_effective = saved_features;
    hud_draw_context = saved_context;
    gauge_text_ops = saved_text;
    sim_text[39] = saved_label;
}
}  // namespace
