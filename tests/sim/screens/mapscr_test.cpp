/*
 * Checks the map overlay: zoom, grid, selection, turning by the controls, camera and the text
 * lines of its side panel. Probe objects take the place of units; a test gives them answers, such
 * as whether they are on the map, and then reads the map's globals or the probes' log. Where the
 * drawing itself matters, a driver slot or the gauge text operations are swapped for recorders
 * during one frame and then put back. The screen is driven as enter, frame, leave, and the viewer
 * or target a test needs is set before entering, because these are globals shared with the map
 * code.
 */
#include "sim/screens/mapscr.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "engine/world/world.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "raster/screenvertex.h"
#include "game/shell/gameopts.h"
#include "kit/simkit.h"
#include "overlayprobe.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/gaugekit.h"
#include "sim/hud/hudcore.h"
#include "sim/input/simacts.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"

namespace {
class MapScreen : public SimTest {
protected:
    // The tests compare against sim_text_line and create probes, so the texts are loaded and the
    // probe class declared here, after the base fixture has set up the simulation.
    void SetUp() override
    {
        SimTest::SetUp();
        simtext_load();
        overlay_probe_declare();
    }
    // The control device and the axes are globals that the look test changes. They go back to the
    // mouse and zero so that the next test does not start with a deflected axis.
    void TearDown() override
    {
        overlay_probe_reset();
        control_device = CONTROL_MOUSE;
        axis_pitch = axis_yaw = 0;
        SimTest::TearDown();
    }
    // Creates a probe whose only answer set here is whether it shows on the map, and returns its
    // object id for use as a viewer, a target or a selection.
    static int32_t probe_on_map(bool on)
    {
        OverlayProbeAnswers a;
        a.on_map = on ? 1 : 0;
        return overlay_probe_new(a);
    }
};

// Compares the elements byte by byte, without a tolerance, so even the smallest turn counts as a
// change.
bool same_matrix(const Matrix& a, const Matrix& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

TEST_F(MapScreen, ZoomStepsStayWithinTheValidDistances)
{
    // Distances are negative, and a step is a twentieth of the current one, truncated: 1038 x 5 /
    // 100 = 51, giving -1089 or -987. A step that would leave the valid distances is refused, not
    // clamped: from -232 the step of 11 lands on -221 and is taken, from -231 it would land on
    // -220 and the distance stays. At the far end -8570 may go to -8998, but -8600 would reach
    // -9030 and stays.
    const struct {
        int32_t from, k, to;
    } cases[] = {{-1038, -1, -1089}, {-1038, 1, -987},   {-232, 1, -221}, {-231, 1, -231},
                 {-8570, -1, -8998}, {-8600, -1, -8600}, {-221, 1, -221}, {-8999, -1, -8999}};
    for (const auto& c : cases) {
        map_distance = c.from;
        map_zoom(c.k);
        EXPECT_EQ(map_distance, c.to) << c.from << " " << c.k;
    }
}

TEST_F(MapScreen, TheFirstVisitResetsTheMapAndLaterVisitsKeepIt)
{
    // Values that differ from the reset ones, so that the -1038 after entering can only come from
    // the first visit's reset.
    map_distance = -4000;
    map_selected_id = 77;
    player_target_id = 0;
    map_screen_enter(0);
    EXPECT_EQ(map_distance, -1038);
    map_zoom(-1);
    map_screen_leave();
    map_screen_enter(0);
    EXPECT_EQ(map_distance, -1089) << "the zoom is kept from the visit before";
    map_screen_leave();
    // An explicit reset discards the kept zoom and also clears the selection, which leaving and
    // entering again do not do to the zoom.
    map_reset();
    EXPECT_EQ(map_distance, -1038);
    EXPECT_EQ(map_selected_id, 0);
}

TEST_F(MapScreen, GridAtTheResetDistance)
{
    map_distance = -1038;
    map_plane = 0;
    int32_t scale = 0;
    const std::vector<MapGridLine> lines = map_grid_lines(&scale);
    EXPECT_EQ(scale, 1280) << "the 320 and 640 lines are too faint at this distance";
    // The grid's half width at this distance, about 2.4 times 1038. No line end may lie further
    // out on x or z.
    const int32_t r = 2491;
    bool border = false;
    for (const MapGridLine& line : lines) {
        EXPECT_GE(line.spacing, 1280);
        for (const Vector3& p : {line.from, line.to}) {
            EXPECT_LE(std::abs(p.x), r);
            EXPECT_LE(std::abs(p.z), r);
            EXPECT_EQ(p.y, 0);
        }
        border = border || line.spacing == 20480;
        if (line.spacing == 1280) {
            // Green and yellow both carry the green channel, so one check covers either colour:
            // 255 x 72 / 100 is 183 in whole numbers.
            EXPECT_EQ((line.colour >> 8) & 0xff, 255u * 72 / 100) << "brightness 72 of green or yellow";
        }
    }
    EXPECT_TRUE(border);
    // Nearer in, the finest lines show.
    map_distance = -300;
    map_grid_lines(&scale);
    EXPECT_EQ(scale, 320);
}

TEST_F(MapScreen, GridColoursAndThePlaneMarkers)
{
    map_distance = -1038;
    map_plane = 0;
    int32_t scale = 0;
    // Yellow is told from green by its red channel alone. Lines crossing z = 0 count for neither
    // half, since they have an end on each side of the viewer.
    bool yellow_ahead = false;
    bool green_behind = false;
    for (const MapGridLine& line : map_grid_lines(&scale)) {
        if (line.spacing != 1280)
            continue;
        const bool red_channel = ((line.colour >> 16) & 0xff) != 0;
        if (line.from.z > 0 && line.to.z > 0)
            yellow_ahead = yellow_ahead || red_channel;
        if (line.from.z < 0 && line.to.z < 0)
            green_behind = green_behind || !red_channel;
    }
    EXPECT_TRUE(yellow_ahead);
    EXPECT_TRUE(green_behind);
    map_plane = 1;
    const std::vector<MapGridLine> lines = map_grid_lines(&scale);
    int markers = 0;
    for (const MapGridLine& line : lines) {
        EXPECT_EQ((line.colour >> 16) & 0xff, 0u) << "no yellow with the plane display";
        // A spacing of 0 marks a line that belongs to a plane marker and not to the grid. Each of
        // the four posts gives three lines, the post and the two strokes of its cross, hence 12.
        if (line.spacing == 0) {
            ++markers;
            EXPECT_EQ(line.colour, 0xff00ffffu) << "cyan";
        }
    }
    EXPECT_EQ(markers, 12) << "four posts, each with its cross";
    // A post's foot and top: (30, 0, 30) and (30, 3, 30), times 1038 x 8 / 100.
    EXPECT_EQ(lines[lines.size() - 3].from.x, 30 * 83);
    // The markers come last in the list and a post precedes its cross, so the third line from the
    // end is the last post. The scale is 1038 x 8 / 100 = 83 in whole numbers, which puts its top
    // at y 249.
    EXPECT_EQ(lines[lines.size() - 3].to.y, 3 * 83);
}

TEST_F(MapScreen, SelectionStepsThroughTheObjectsOnTheMap)
{
    const int32_t a = probe_on_map(false);
    const int32_t b = probe_on_map(true);
    const int32_t c = probe_on_map(false);
    const int32_t d = probe_on_map(true);
    map_selected_id = 0;
    map_select_next();
    EXPECT_EQ(map_selected_id, b) << "the first on the map from the front";
    map_select_next();
    EXPECT_EQ(map_selected_id, d);
    map_select_next();
    EXPECT_EQ(map_selected_id, b) << "wrapping";
    map_select_previous();
    EXPECT_EQ(map_selected_id, d) << "backwards, wrapping";
    // The answers are changed in place on the existing probes, so the search now meets four
    // objects and accepts none. It has to stop after one round instead of looping for ever, and
    // must leave the selection as it was, even when that is 0.
    for (const int32_t id : {a, b, c, d})
        overlay_probe_answers(id).on_map = 0;
    map_selected_id = c;
    map_select_next();
    EXPECT_EQ(map_selected_id, c) << "nothing on the map: once round, back where it started";
    map_select_previous();
    EXPECT_EQ(map_selected_id, c);
    map_selected_id = 0;
    map_select_next();
    EXPECT_EQ(map_selected_id, 0);
}

TEST_F(MapScreen, LookInputByTheControlsTurnsTheMapOrLeavesIt)
{
    viewer_id = probe_on_map(false);
    const struct {
        int32_t device;
        bool turns;
    } cases[] = {{CONTROL_JOYSTICK, true}, {CONTROL_MOUSE, false}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        control_device = c.device;
        map_screen_enter(0);
        // The axes are deflected in every case, so a map that stays still does so because of the
        // control device and not for want of input.
        axis_pitch = 5000;
        axis_yaw = -3000;
        // A copy, because the frame turns map_orientation itself.
        const Matrix before = map_orientation;
        map_screen_frame();
        EXPECT_EQ(!same_matrix(before, map_orientation), c.turns) << c.device;
        map_screen_leave();
    }
}

TEST_F(MapScreen, EnteringInitialisesEveryObjectAndTheFrameDrawsThem)
{
    const int32_t a = probe_on_map(true);
    viewer_id = probe_on_map(false);
    player_target_id = a;
    map_screen_enter(0);
    EXPECT_EQ(map_selected_id, a) << "the player's target is selected";
    // Copied before the log is cleared for the frame. Objects are initialised in the order they
    // were created, the target before the viewer.
    const std::vector<std::string> entered = overlay_probe_log();
    EXPECT_EQ(entered,
              (std::vector<std::string>{std::to_string(a) + " init_map", std::to_string(viewer_id) + " init_map"}));
    overlay_probe_log().clear();
    map_screen_frame();
    // The marker of the selected object comes after every object has been drawn, so it lies on top
    // of them.
    EXPECT_EQ(overlay_probe_log(),
              (std::vector<std::string>{std::to_string(a) + " draw_map", std::to_string(viewer_id) + " draw_map",
                                        std::to_string(a) + " map_marker"}));
    map_screen_leave();
    player_target_id = 0;
}

// The screen lines of the 3D view's driver entry, in quarter pixels.
std::vector<std::array<int32_t, 4>> screen_lines;
// Stands in the driver's slot during the recorded frame. It keeps the end points in a global list,
// which the test clears beforehand.
void map_record_screen_line(const ScreenVertex* a, const ScreenVertex* b)
{
    screen_lines.push_back({a->x, a->y, b->x, b->y});
}

// The distance in pixels from the point to the line through the segment.
double pixels_off(const std::array<int32_t, 4>& line, double x, double y)
{
    // The cross product of the segment and the vector to the point, divided by the length, is the
    // perpendicular distance: for (0, 0) to (10, 0) and the point (5, 3) it is 30 / 10 = 3. The
    // line is taken as endless, so a segment that stops short of the point can still count as
    // passing through it.
    const double ax = line[0] / 4.0, ay = line[1] / 4.0, bx = line[2] / 4.0, by = line[3] / 4.0;
    const double length = std::hypot(bx - ax, by - ay);
    // Too short to have a usable direction, and a length of 0 would divide by zero, so the
    // distance to its start is used.
    if (length < 1)
        return std::hypot(ax - x, ay - y);
    return std::fabs((bx - ax) * (ay - y) - (ax - x) * (by - ay)) / length;
}

TEST_F(MapScreen, TheGridIsSeenThroughTheMapCamera)
{
    // The ship flies along x: the map turns with it, and its camera looks at the map's centre, where
    // the grid's two middle lines cross. They are drawn through the middle of the map's window.
    view_viewer_matrix = identity_matrix;
    matrix_rotate_y(&view_viewer_matrix, 16384);
    viewer_id = probe_on_map(false);
    map_screen_enter(0);
    // The whole slot table is kept and put back. The recorder goes in after entering, so only
    // lines drawn by the frame are collected.
    const DriverSlots kept = driver_slots;
    driver_slots.drv_screen_line = map_record_screen_line;
    screen_lines.clear();
    map_screen_frame();
    driver_slots = kept;
    map_screen_leave();
    ASSERT_FALSE(screen_lines.empty());
    const double cx = view_centre_q.x / 4.0, cy = view_centre_q.y / 4.0;
    int through_centre = 0;
    // A pixel and a half of slack absorbs rounding of the projected end points. Both middle lines
    // must pass, as a single one could cross the centre with the camera turned wrongly.
    for (const auto& line : screen_lines)
        if (pixels_off(line, cx, cy) < 1.5)
            ++through_centre;
    EXPECT_GE(through_centre, 2) << "the grid's middle lines miss the map camera's centre";
}

TEST_F(MapScreen, TheSelectedObjectsFiveLines)
{
    OverlayProbeAnswers answers;
    answers.team = 5;
    answers.name = "Raider";
    const int32_t id = overlay_probe_new(answers);
    viewer_id = overlay_probe_new({});
    // World positions have 1024 units to one unit of the distance shown, so this offset from the
    // viewer reads as 100.
    world_set_position(world_of(id), {100 * 1024, 0, 0});
    // Half of the value is the hull and the rest the shield. With 200 and 150 the hull's 100 is
    // full, and the remaining 50 of the shield's 100 gives 50%.
    world_of(id)->value = 200;
    world_of(id)->strength = 150;
    const std::vector<std::string> texts = map_selection_texts(id);
    const std::vector<std::string> expected = {
        std::string(sim_text_line(72)) + " : " + sim_team_names[5],
        std::string(sim_text_line(76)) + " : Raider",
        std::string(sim_text_line(73)) + " : 100",
        std::string(sim_text_line(75)) + " : 50%",
        std::string(sim_text_line(74)) + " : 100%",
    };
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(map_selection_texts(0).empty());
}

// The texts the map draws, with their place and font kind, in test fonts of the "hud" font's advance and
// measure (7 a letter, a line of 9: letters 7 high and a gap of 2) and of the vector font's at 320 x 200
// (5 a letter, its 5-pixel cell and a row).
struct DrawnText {
    int32_t x, y, kind;
    std::string text;
};
std::vector<DrawnText> drawn_texts;

TEST_F(MapScreen, TheSelectedObjectsLinesStopAtTheSidePanelsEdge)
{
    // The lines start at x 10 and the map's view at x 80 on the 640 by 480 page; the panel's bevel keeps
    // 2 pixels of the page (1 at 320 x 200, 3 at 800 x 600). A line wider than the panel shows its label
    // on its row and its figure half a step under it where the letters fit there with a row to spare
    // (800 x 600: rows 18 apart, letters 7 high), else its label's first letter before its figure where
    // that fits, or its figure alone (640 x 480: rows 15 apart; 320 x 200: 6 apart in the vector font,
    // letters 5 high).
    const auto line = [](int32_t label, const char* figure) {
        return std::string(sim_text_line(label)) + " : " + figure;
    };
    const auto initialled = [](int32_t label, const std::string& figure) {
        return std::string(1, sim_text_line(label)[0]) + " " + figure;
    };
    const struct {
        // The room is the panel's width from the text's start to the bevel: 80 - 10 - 2 = 68 at
        // 640, 100 - 13 - 3 = 84 at 800 and 40 - 5 - 1 = 34 at 320. Divided by the advance it
        // gives the letters that fit, which is where the long name is cut: 9, 12 and 6.
        uint32_t width, height;
        int32_t kind, advance, text_height, letters, room;
        // The rows are those of the 640 by 480 page, 390 and then every 15, scaled and rounded: at
        // 600 high 390 becomes 487.5 and so 488, at 200 high 162.5 and so 163.
        std::vector<std::pair<int32_t, std::string>> lines;  // y and text
    } cases[] = {
        {640,
         480,
         SIMFONT_HUD,
         7,
         9,
         7,
         68,
         {{390, initialled(72, sim_team_names[5])},
          {405, "Astrofort"},
          {420, initialled(73, "0")},
          {435, initialled(75, "50%")},
          {450, initialled(74, "100%")}}},
        {800,
         600,
         SIMFONT_HUD,
         7,
         9,
         7,
         84,
         {{488, line(72, sim_team_names[5])},
          {506, std::string(sim_text_line(76)) + " :"},
          {515, "Astrofortres"},
          {525, line(73, "0")},
          {544, line(75, "50%")},
          {563, line(74, "100%")}}},
        {320,
         200,
         SIMFONT_VECTOR_B,
         5,
         6,
         5,
         34,
         {{163, sim_team_names[5]},
          {169, "Astrof"},
          {175, initialled(73, "0")},
          {181, initialled(75, "50%")},
          {188, initialled(74, "100%")}}},
    };
    // Static because the lambdas below capture nothing and can reach only variables with static
    // storage.
    static int32_t advance = 0, text_height = 0;
    const uint32_t width = gfx_screen.width, height = gfx_screen.height;
    for (const auto& c : cases) {
        // Only the recorded size changes, not the open screen, so the old width and height have to
        // be restored after the loop.
        gfx_screen.width = c.width;
        gfx_screen.height = c.height;
        advance = c.advance;
        text_height = c.text_height;
        OverlayProbeAnswers answers;
        answers.team = 5;
        answers.on_map = 1;
        answers.name = "Astrofortress Mercury";
        const int32_t id = overlay_probe_new(answers);
        viewer_id = overlay_probe_new({});
        world_of(id)->value = 200;
        world_of(id)->strength = 150;
        player_target_id = id;
        map_screen_enter(0);
        gauge_text_ops.draw = [](const char* text, int32_t x, int32_t y, int32_t kind, const uint8_t*) {
            drawn_texts.push_back({x, y, kind, text});
        };
        gauge_text_ops.size = [](int32_t, const char* text, int16_t* w, int16_t* h) {
            *w = static_cast<int16_t>(advance * std::strlen(text));
            *h = static_cast<int16_t>(text_height);
        };
        drawn_texts.clear();
        map_screen_frame();
        gauge_text_ops_reset();
        map_screen_leave();
        player_target_id = 0;
        ASSERT_EQ(drawn_texts.size(), c.lines.size()) << c.width;
        // The page's x of 10 scaled to the screen and rounded to nearest: 10, 13 and 5 for the
        // three widths.
        const int32_t left = (10 * static_cast<int32_t>(c.width) + 320) / 640;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const DrawnText& t = drawn_texts[i];
            EXPECT_EQ(t.text, c.lines[i].second) << c.width << " " << i;
            EXPECT_EQ(t.y, c.lines[i].first) << c.width << " " << i;
            EXPECT_EQ(t.x, left);
            EXPECT_EQ(t.kind, c.kind);
            EXPECT_LE(advance * static_cast<int32_t>(t.text.size()), c.room) << t.text;
            if (i > 0) {
                // Neighbouring rows must not touch: the bitmap font needs a free row between its
                // letters, while the vector font may follow on directly.
                EXPECT_GE(t.y, drawn_texts[i - 1].y + c.letters + (c.kind == SIMFONT_HUD ? 1 : 0))
                    << "rows apart: " << t.text;
            }
        }
        // Drops this case's probes so that the next case starts with its own two objects.
        overlay_probe_reset();
        overlay_probe_declare();
    }
    gfx_screen.width = width;
    gfx_screen.height = height;
}
}  // namespace
