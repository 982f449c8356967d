/*
 * Checks how star maps are read and how starmap_draw_software turns them into batches of coloured
 * points. A test writes a map file to the temporary data folder, loads it and draws, while
 * record_batch stands in for the driver's point call and turns each batch into a line of text to
 * compare. The viewer object's orientation decides which octants are drawn, and the view matrix,
 * centre and zoom decide where the stars land. The last test runs the same drawing inside real
 * flight frames.
 */
#include "sim/backdrop/starmap.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "graphics/core/driver.h"
#include "graphics/surface/surface.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"

namespace {
namespace fs = std::filesystem;

// Each batch the driver got: the pixels and, per star, "c<k>" for colour k or "d<k>" for its dimmed form.
std::vector<std::string> batches;

std::string starmap_colour_name(const uint8_t* colour)
{
    // Matches by address, not by colour value, so it works only while the drawing code passes
    // pointers into these two tables. Anything else comes out as "?".
    for (int k = 0; k < STARMAP_COLOURS; ++k) {
        if (colour == starmap_colours[k])
            return "c" + std::to_string(k);
        if (colour == starmap_dimmed[k])
            return "d" + std::to_string(k);
    }
    return "?";
}

void record_batch(int32_t count, const int32_t* points, const uint8_t* const* colours)
{
    // The points are x, y pairs, so star i sits at 2i and 2i + 1. One star at the centre reads "1:
    // 32,24 c0".
    std::string text = std::to_string(count) + ":";
    for (int32_t i = 0; i < count; ++i)
        text += " " + std::to_string(points[2 * i]) + "," + std::to_string(points[2 * i + 1]) + " " +
                starmap_colour_name(colours[i]);
    batches.push_back(text);
}

// A star map of the given groups, each a list of directions.
using Group = std::vector<std::array<int, 3>>;
std::string map_text(const std::vector<Group>& groups, const std::string& head = "STARMAP 2")
{
    // Each star line ends in a fourth number, 99, which the loader reads but does not keep among
    // the star's values.
    std::string text = head + "\n";
    for (const Group& group : groups) {
        text += std::to_string(group.size()) + "\n";
        for (const auto& d : group)
            text += std::to_string(d[0]) + " " + std::to_string(d[1]) + " " + std::to_string(d[2]) + " 99\n";
    }
    return text;
}

// Octant index of the file's order from the signs of x, y and z.
int octant_of(int x, int y, int z) { return (x > 0 ? 4 : 0) + (y > 0 ? 2 : 0) + (z > 0 ? 1 : 0); }

// A star 100 aside at 10,000 ahead lands about 20 quarter pixels from the centre: 130 + 20 = 150
// is pixel 37 and 130 - 20 = 110 is pixel 27. Vertically the same step gives rows 19 and 29.
constexpr int ahead = 10000;
constexpr int aside = 100;

int next_script = 0;
std::vector<int> twinkle_script;
// Hands out the script's values in turn and starts again at the end, ignoring the range asked for.
// The script must not be empty, or the remainder divides by zero.
int starmap_scripted(int, int) { return twinkle_script[static_cast<size_t>(next_script++) % twinkle_script.size()]; }

class Starfield : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        batches.clear();
        real_points_coloured = driver_slots.drv_points_coloured;
        driver_slots.drv_points_coloured = record_batch;
        viewer_id = new_object(world_class);
        ASSERT_NE(viewer_id, 0);
        world_instance* const viewer = world_of(viewer_id);
        viewer->orientation = identity_matrix;
        // The matrix pointer refers to the viewer's own orientation, so what face writes there is
        // seen through both.
        viewer->matrix = &viewer->orientation;
        view_viewer_matrix = identity_matrix;
        // Four quarters a pixel plus two for its middle: 32 x 4 + 2 = 130 and 24 x 4 + 2 = 98.
        view_set_centre(32, 24);  // the quarter-pixel centre is (130, 98)
        view_set_zoom(2.0f);      // the quarter-pixel divisor is 2049
        view_set_window(0, 63, 0, 47);
        // Level 1 draws every star, and a twinkle of 0 dims none, so tests that don't care about
        // either get plain colours.
        star_level = 1;
        starfield_twinkle = 0;
    }
    void TearDown() override
    {
        // The random source is global; without this a scripted one would carry over into later
        // tests.
        random_set_range_source(nullptr);
        delete_object(viewer_id);
        viewer_id = 0;
        SimTest::TearDown();
    }
    void load(const std::string& text)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before starmap_load opens it.
        std::ofstream(temp / "data" / "starmap.fsm") << text;
        ASSERT_EQ(starmap_load(nullptr, "starmap.fsm"), 1);
    }
    // The viewer object faces along a row (its third row is the forward direction).
    void (*real_points_coloured)(int32_t, const int32_t*, const uint8_t* const*) = nullptr;

    static void face(int x, int y, int z)
    {
        // Only the forward row changes, and view_viewer_matrix stays as it was. Turning the viewer
        // therefore changes which octants are drawn but not where their stars land.
        Matrix& m = world_of(viewer_id)->orientation;
        m.m[2][0] = x * 4096;
        m.m[2][1] = y * 4096;
        m.m[2][2] = z * 4096;
    }
};

TEST_F(Starfield, LoadsEightGroupsAndItsColourTables)
{
    std::vector<Group> groups(8);
    groups[3] = {{-1, 2, 3}, {-4, 5, 6}};
    groups[7] = {{7, 8, 9}};
    load(map_text(groups));
    EXPECT_EQ(starmap_loaded, 1);
    EXPECT_EQ(starmap_groups[3].count, 2);
    // Stars are packed three values apiece, so index 3 is the x of the second star.
    EXPECT_EQ(starmap_groups[3].stars[3], -4);
    EXPECT_EQ(starmap_groups[7].stars[2], 9);
    EXPECT_EQ(starmap_groups[0].count, 0);
    EXPECT_EQ(std::vector<int>(starmap_colours[9], starmap_colours[9] + 4), (std::vector<int>{0x32, 0x9B, 0xFF, 0xFF}));
    // Dimming halves each colour byte, rounding down, and sets alpha to 0: 0x9B is 155, which
    // becomes 77 or 0x4D.
    EXPECT_EQ(std::vector<int>(starmap_dimmed[9], starmap_dimmed[9] + 4), (std::vector<int>{0x19, 0x4D, 0x7F, 0}));
    EXPECT_EQ(std::vector<int>(starmap_dimmed[4], starmap_dimmed[4] + 4), (std::vector<int>{0x5A, 0x4B, 0x4B, 0}));
}

TEST_F(Starfield, BadFilesStopTheProgram)
{
    // Seven empty groups, which with the group written in a case make the eight a map needs.
    const std::string good_groups = "0\n0\n0\n0\n0\n0\n0\n";
    const std::string header = "starmap.cpp 80\nstarmap.fsm: it does not begin with STARMAP 2";
    const std::string count =
        "starmap.cpp 95\nstarmap.fsm: a group's count is not a number from 0 to the stars the "
        "rest of the file holds (cut short, or a word among the numbers)";
    const std::string value = "starmap.cpp 95\nstarmap.fsm: a star's value is not a number from -32768 to 32767";
    // Numbers are read without regard to line ends, which decides the message. In "a short line"
    // the star takes the next group's 0 as its fourth value, so the eighth count is missing. In
    // "more stars than lines" three stars need 12 values and only 11 remain, so a star value is
    // missing instead.
    const struct {
        const char* name;
        std::string text;
        std::string message;  // the check's own line, and under it the file with what is wrong
    } cases[] = {
        {"another word", "STARMAX 2\n1\n1 2 3 4\n" + good_groups, header},
        {"another version", "STARMAP 3\n1\n1 2 3 4\n" + good_groups, header},
        {"empty", "", header},
        {"a negative count", "STARMAP 2\n-1\n" + good_groups, count},
        {"more stars than lines", "STARMAP 2\n3\n1 2 3 4\n" + good_groups, value},
        {"a short line", "STARMAP 2\n1\n1 2 3\n" + good_groups, count},
        {"a number beyond 16 bits", "STARMAP 2\n1\n1 40000 3 4\n" + good_groups, value},
        {"a word for a number", "STARMAP 2\n1\n1 2 x 4\n" + good_groups, value},
        {"a comment", "STARMAP 2\n# stars\n1\n1 2 3 4\n" + good_groups, count},
        {"seven groups", "STARMAP 2\n1\n1 2 3 4\n0\n0\n0\n0\n0\n0\n", count},
    };
    for (const auto& c : cases) {
        std::ofstream(temp / "data" / "starmap.fsm") << c.text;
        EXPECT_EQ(expect_game_stop([] { starmap_load(nullptr, "starmap.fsm"); }), c.message) << c.name;
    }
    // The last case left its file behind; it has to go so that the open itself fails.
    fs::remove(temp / "data" / "starmap.fsm");
    EXPECT_EQ(expect_game_stop([] { starmap_load(nullptr, "starmap.fsm"); }),
              "Can't open file starmap.fsm in starmap.cpp at 74");
}

TEST_F(Starfield, OnlyOctantsFacingTheViewerAreDrawn)
{
    // One star just off the view's axis in each of the four octants ahead of the view.
    std::vector<Group> groups(8);
    // With z positive these fill groups 1, 3, 5 and 7, and the expected batches come in that
    // order.
    for (const int x : {-aside, aside})
        for (const int y : {-aside, aside})
            groups[static_cast<size_t>(octant_of(x, y, 1))].push_back({x, y, ahead});
    load(map_text(groups));
    // Facing sideways keeps only the octants on that side, and facing back keeps none. On a
    // surface the octants with negative y drop out as well, so looking straight down shows
    // nothing.
    const struct {
        int x, y, z;
        int surface;
        std::vector<std::string> drawn;
    } cases[] = {
        {0, 0, 1, 0, {"1: 27,29 c0", "1: 27,19 c0", "1: 37,29 c0", "1: 37,19 c0"}},
        {0, 0, -1, 0, {}},
        {1, 0, 0, 0, {"1: 37,29 c0", "1: 37,19 c0"}},
        {-1, 0, 0, 0, {"1: 27,29 c0", "1: 27,19 c0"}},
        {0, 1, 0, 0, {"1: 27,19 c0", "1: 37,19 c0"}},
        {0, -1, 0, 0, {"1: 27,29 c0", "1: 37,29 c0"}},
        {0, 0, 1, 1, {"1: 27,19 c0", "1: 37,19 c0"}},
        {0, -1, 0, 1, {}},
    };
    for (const auto& c : cases) {
        batches.clear();
        face(c.x, c.y, c.z);
        starfield_on_surface = c.surface;
        starmap_draw_software();
        EXPECT_EQ(batches, c.drawn) << c.x << "," << c.y << "," << c.z << " surface " << c.surface;
    }
}

TEST_F(Starfield, StarLevelStepsThroughEachGroup)
{
    std::vector<Group> groups(8);
    // The small offsets move the stars less than two quarter pixels, so all seven land on pixel
    // 32,24 in group 1 and only the colour tells them apart.
    for (int m = 0; m < 7; ++m)
        groups[1].push_back({-m, -1, ahead});
    load(map_text(groups));
    // Level 3 takes stars 0, 3 and 6. The colour follows a star's index in its group, not its
    // place in the batch. Level 0 draws nothing.
    const struct {
        int32_t level;
        std::vector<std::string> drawn;
    } cases[] = {
        {3, {"3: 32,24 c0 32,24 c3 32,24 c6"}},
        {1, {"7: 32,24 c0 32,24 c1 32,24 c2 32,24 c3 32,24 c4 32,24 c5 32,24 c6"}},
        {0, {}},
    };
    for (const auto& c : cases) {
        batches.clear();
        star_level = c.level;
        starmap_draw_software();
        EXPECT_EQ(batches, c.drawn) << c.level;
    }
}

TEST_F(Starfield, TheWindowsLeftAndTopEdgesAreInsideAndTheLastFourQuartersOutside)
{
    std::vector<Group> groups(8);
    groups[octant_of(0, 0, 1)].push_back({0, 0, ahead});  // lands on quarter pixel (130, 98)
    load(map_text(groups));
    // A star is drawn when its position is at least left and less than right - 4, and likewise for
    // top and bottom. Position 130 passes with right at 135 (130 < 131) and fails at 134 (130 <
    // 130 is false).
    const struct {
        ViewWindow window;
        bool drawn;
    } cases[] = {
        {{130, 255, 98, 191}, true}, {{131, 255, 0, 191}, false}, {{0, 255, 99, 191}, false}, {{0, 135, 0, 191}, true},
        {{0, 134, 0, 191}, false},   {{0, 255, 0, 103}, true},    {{0, 255, 0, 102}, false},
    };
    for (const auto& c : cases) {
        batches.clear();
        // Set directly in quarter pixels, because view_set_window takes whole pixels and could not
        // place an edge between them.
        view_window = c.window;
        starmap_draw_software();
        EXPECT_EQ(batches.size(), c.drawn ? 1u : 0u)
            << c.window.left << " " << c.window.right << " " << c.window.top << " " << c.window.bottom;
    }
    view_set_window(0, 63, 0, 47);
}

TEST_F(Starfield, TwinklingStarsTakeTheirDimmedColour)
{
    std::vector<Group> groups(8);
    for (int m = 0; m < 3; ++m)
        groups[1].push_back({-m, -1, ahead});
    load(map_text(groups));
    starfield_twinkle = 163;
    // One value is drawn per star, and a star dims when its value is below the twinkle setting:
    // 162 and 0 dim, 163 itself does not.
    twinkle_script = {162, 163, 0};
    next_script = 0;
    random_set_range_source(starmap_scripted);
    starmap_draw_software();
    EXPECT_EQ(batches, std::vector<std::string>{"3: 32,24 d0 32,24 c1 32,24 d2"});
}

TEST_F(Starfield, BatchesHoldSixtyFiveStarsAndEndWithEachOctant)
{
    std::vector<Group> groups(8);
    // One star more than a batch holds, so this octant gives batches of 65 and 1. The star in the
    // last octant starts its own batch rather than joining the one with room left.
    for (int m = 0; m < 66; ++m)
        groups[octant_of(-1, -1, 1)].push_back({-1, -1, ahead});
    groups[octant_of(1, 1, 1)].push_back({1, 1, ahead});
    load(map_text(groups));
    starmap_draw_software();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].substr(0, 3), "65:");
    EXPECT_EQ(batches[1].substr(0, 2), "1:");
    EXPECT_EQ(batches[2].substr(0, 2), "1:");
}

TEST_F(Starfield, NothingIsDrawnWithoutAViewer)
{
    std::vector<Group> groups(8);
    groups[1].push_back({0, 0, ahead});
    load(map_text(groups));
    // Kept and put back so that TearDown can still delete the object.
    const int32_t viewer = viewer_id;
    viewer_id = 0;
    starmap_draw_software();
    viewer_id = viewer;
    EXPECT_TRUE(batches.empty());
}

TEST_F(Starfield, DimmedStarsDrawHalfAsBrightOnTheScreen)
{
    std::vector<Group> groups(8);
    groups[1].push_back({0, -1, ahead});
    load(map_text(groups));
    // The driver's own call goes back in, because this test reads pixels rather than recorded
    // batches.
    driver_slots.drv_points_coloured = real_points_coloured;
    starfield_twinkle = 32768;
    starmap_draw_software();
    const uint16_t pixel = target_pixel(32, 24);
    EXPECT_NE(pixel, 0) << "alpha 0 does not make the star vanish";
    EXPECT_EQ(pixel, static_cast<uint16_t>(render_target->format.pack(render_target, starmap_dimmed[0])));
    starfield_twinkle = 0;
    // Drawn over the dimmed star without clearing, so the full colour has to replace what is
    // there.
    starmap_draw_software();
    EXPECT_EQ(target_pixel(32, 24),
              static_cast<uint16_t>(render_target->format.pack(render_target, starmap_colours[0])));
}

TEST_F(Starfield, TheFirstDrawReadsTheMapFromTheDataFolderWhenTheFlightDidNot)
{
    std::ofstream(temp / "data" / "starmap.fsm") << map_text({{}, {{0, 0, ahead}}, {}, {}, {}, {}, {}, {}});
    // Nothing has called starmap_load here; the draw has to read the file itself before it can
    // produce the star.
    starmap_draw_software();
    EXPECT_EQ(starmap_loaded, 1);
    EXPECT_EQ(batches, std::vector<std::string>{"1: 32,24 c0"});
}
}  // namespace

namespace {
// Uses the plain kit fixture, since start_flight sets up the viewer and the map that Starfield
// makes by hand.
class StarfieldInFlight : public SimTest {};

TEST_F(StarfieldInFlight, SpaceFlightFramesDrawTheSampleStarsAfterTheGateIn)
{
    constexpr int16_t space = 99;
    constexpr int16_t convoy = 3;
    set_mission(2, convoy, space);
    start_flight(2);
    EXPECT_EQ(starmap_loaded, 1) << "the mission start reads the star map";
    EXPECT_GT(starmap_groups[0].count + starmap_groups[7].count, 0);
    // The list is shared with the tests above and may still hold their batches. The recorder goes
    // in after start_flight, so only the two frames below are counted.
    batches.clear();
    driver_slots.drv_points_coloured = record_batch;
    sim_frame();  // the gate-in
    sim_frame();
    EXPECT_FALSE(batches.empty()) << "stars are drawn in space";
    // Each text begins with the batch's star count, and stoi stops at the colon after it.
    for (const std::string& batch : batches)
        EXPECT_LE(std::stoi(batch), STARMAP_BATCH);
}
}  // namespace
