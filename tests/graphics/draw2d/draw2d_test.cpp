// 2D primitives: the driver arguments after clipping (recording driver) and pixel-exact pictures on a software screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/draw2d/draw2d_fixture.h"
#include "graphics/draw2d/draw2d.h"

namespace {
// The recorders drop the colour argument, so no expectation in the Draw2D tests checks these
// bytes.
const uint8_t colour[4] = {1, 2, 3, 255};

using Calls = std::vector<PrimitiveCall>;

using Draw2D = RecordingDriver;

// Both window bounds are inclusive: 10 and 29 are drawn, 9 and 30 are not.
TEST_F(Draw2D, PointsInsideTheWindowOnly)
{
    // Each rejected point breaks just one of the four bounds, so a lost comparison shows up as one
    // named case.
    struct {
        int32_t x, y;
        bool drawn;
    } const cases[] = {{10, 10, true},  {29, 29, true}, {9, 15, false},
                       {30, 15, false}, {15, 9, false}, {15, 30, false}};
    for (const auto& c : cases) {
        draw_point(c.x, c.y, colour);
        // A rejected point must cause no driver call at all, hence the empty list. take() also
        // empties the record, so a case never sees the calls of the one before.
        const Calls expected = c.drawn ? Calls{{"point", {c.x, c.y}}} : Calls{};
        EXPECT_EQ(take(), expected) << c.x << "," << c.y;
    }
}

// The two directions reach the driver differently. A horizontal line goes to drv_hline with an
// exclusive right end, so 12..20 arrives as 12, 21; a vertical one goes to drv_line with both ends
// inclusive, so 12..20 stays 12, 20.
TEST_F(Draw2D, HorizontalAndVerticalLinesIncludeBothEnds)
{
    // Ends are ordered and then clamped: -5..50 becomes 10..29, recorded as 10, 30. A span that
    // misses the window, or whose fixed coordinate lies outside it, draws nothing.
    struct {
        const char* what;
        bool vertical;
        int32_t from, to, at;
        Calls expected;
    } const cases[] = {
        {"in order", false, 12, 20, 15, {{"hline", {12, 21, 15}}}},
        {"swapped", false, 20, 12, 15, {{"hline", {12, 21, 15}}}},
        {"one pixel", false, 14, 14, 15, {{"hline", {14, 15, 15}}}},
        {"clipped both sides", false, -5, 50, 10, {{"hline", {10, 30, 10}}}},
        {"touching the right edge", false, 29, 40, 29, {{"hline", {29, 30, 29}}}},
        {"wholly left", false, 0, 9, 15, {}},
        {"wholly right", false, 30, 40, 15, {}},
        {"above", false, 12, 20, 9, {}},
        {"below", false, 12, 20, 30, {}},
        {"vertical in order", true, 12, 20, 15, {{"line", {15, 12, 15, 20}}}},
        {"vertical swapped", true, 20, 12, 15, {{"line", {15, 12, 15, 20}}}},
        {"vertical clipped", true, -3, 99, 29, {{"line", {29, 10, 29, 29}}}},
        {"vertical one pixel", true, 12, 12, 15, {{"line", {15, 12, 15, 12}}}},
        {"vertical left of window", true, 12, 20, 9, {}},
        {"vertical wholly below", true, 30, 35, 15, {}},
    };
    for (const auto& c : cases) {
        // The fixed coordinate `at` is x for a vertical line and y for a horizontal one.
        if (c.vertical)
            draw_vline(c.from, c.to, c.at, colour);
        else
            draw_hline(c.from, c.to, c.at, colour);
        EXPECT_EQ(take(), c.expected) << c.what;
    }
}

// The two driver entries count differently: drv_fill_rect gets exclusive right and bottom ends,
// while drv_clear_rows gets an inclusive last row. Rows 12..20 are therefore 12, 21 for a fill but
// 12, 20 for a clear.
TEST_F(Draw2D, RectanglesClampAndClearWholeRows)
{
    // Rows are cleared only when the clamped rectangle spans the whole 100-pixel width. -10..200
    // clamps to 0..99 and qualifies; 1..99 misses one column and must be filled, or column 0 would
    // be wiped too.
    struct {
        const char* what;
        int32_t x0, y0, x1, y1;
        int32_t window_x0;
        Calls expected;
    } const cases[] = {
        {"inside", 12, 13, 20, 15, 10, {{"fill_rect", {12, 13, 21, 16}}}},
        {"corners swapped", 20, 15, 12, 13, 10, {{"fill_rect", {12, 13, 21, 16}}}},
        {"one pixel", 12, 13, 12, 13, 10, {{"fill_rect", {12, 13, 13, 14}}}},
        {"clamped", 0, 0, 50, 50, 10, {{"fill_rect", {10, 10, 30, 30}}}},
        {"wholly above", 12, 0, 20, 9, 10, {}},
        {"wholly below", 12, 30, 20, 40, 10, {}},
        {"wholly left", 0, 12, 9, 20, 10, {}},
        {"wholly right", 30, 12, 40, 20, 10, {}},
        {"full width clears rows", 0, 12, 99, 20, 0, {{"clear_rows", {12, 20}}}},
        {"full width after clamping", -10, 20, 200, 12, 0, {{"clear_rows", {12, 20}}}},
        {"from x 1 fills", 1, 12, 99, 20, 0, {{"fill_rect", {1, 12, 100, 21}}}},
    };
    for (const auto& c : cases) {
        // A window_x0 of 0 opens the window to the full screen width, 0..99; otherwise it is the
        // fixture's 10..29. TearDown puts the saved window back.
        clip_window = {c.window_x0, c.window_x0 == 0 ? 99 : 29, 10, 29};
        draw_rect(c.x0, c.y0, c.x1, c.y1, colour);
        EXPECT_EQ(take(), c.expected) << c.what;
    }
}

// Window x 10..29, y 10..29. The expected ends follow the clipping rule with truncating divisions.
TEST_F(Draw2D, LinesAreClippedToTheWindow)
{
    // Sloped lines reach the driver with the smaller x first, whichever end was given first;
    // horizontal and one-pixel lines go to drv_hline instead. A cut is measured from the end being
    // moved: for (20, 10) to (40, 20) at x 29, y is 20 + (10 × -11) / 20 = 20 - 5 = 15. Measuring
    // from the other end would give 14. The line passing the bottom-left corner is cut to (10, 38)
    // at the left edge, and only then lies wholly below.
    struct {
        const char* what;
        int32_t x0, y0, x1, y1;
        Calls expected;
    } const cases[] = {
        {"shallow down-right", 12, 12, 20, 15, {{"line", {12, 12, 20, 15}}}},
        {"shallow up-left", 20, 15, 12, 12, {{"line", {12, 12, 20, 15}}}},
        {"steep down-right", 12, 12, 15, 20, {{"line", {12, 12, 15, 20}}}},
        {"steep up-left", 15, 20, 12, 12, {{"line", {12, 12, 15, 20}}}},
        {"shallow up-right", 12, 20, 20, 17, {{"line", {12, 20, 20, 17}}}},
        {"shallow down-left", 20, 17, 12, 20, {{"line", {12, 20, 20, 17}}}},
        {"steep up-right", 12, 20, 14, 11, {{"line", {12, 20, 14, 11}}}},
        {"steep down-left", 14, 11, 12, 20, {{"line", {12, 20, 14, 11}}}},
        {"horizontal", -10, 15, 40, 15, {{"hline", {10, 30, 15}}}},
        {"vertical", 15, 40, 15, 0, {{"line", {15, 10, 15, 29}}}},
        {"one pixel", 15, 15, 15, 15, {{"hline", {15, 16, 15}}}},
        {"cut at the left edge", 0, 10, 20, 20, {{"line", {10, 15, 20, 20}}}},
        {"cut at the right edge, truncating -5.5", 20, 10, 40, 20, {{"line", {20, 10, 29, 15}}}},
        {"cut at the top edge", 12, 0, 22, 20, {{"line", {17, 10, 22, 20}}}},
        {"cut at the bottom edge", 12, 20, 22, 40, {{"line", {12, 20, 17, 29}}}},
        {"rising, cut at the bottom edge", 12, 40, 22, 20, {{"line", {17, 29, 22, 20}}}},
        {"rising, cut at the top edge", 12, 20, 22, 0, {{"line", {12, 20, 17, 10}}}},
        {"through two corners", 0, 0, 40, 40, {{"line", {10, 10, 29, 29}}}},
        {"both ends left", 0, 12, 5, 25, {}},
        {"both ends right", 35, 12, 40, 25, {}},
        {"both ends above", 12, 0, 20, 5, {}},
        {"both ends below", 12, 35, 20, 40, {}},
        {"passing below the bottom-left corner", 0, 25, 15, 45, {}},
        {"far-off ends do not overflow", -2000000000, 15, 2000000000, 20, {{"line", {10, 17, 29, 18}}}},
    };
    for (const auto& c : cases) {
        // The far-off case spans 4,000,000,000 in x, more than an int32_t holds, so differences
        // and products need a wider type.
        draw_line(c.x0, c.y0, c.x1, c.y1, colour);
        EXPECT_EQ(take(), c.expected) << c.what;
    }
}

// Window x 10..29: results and moved ends of the edge clippers.
TEST_F(Draw2D, SegmentClippersMoveEndsOntoTheBoundaries)
{
    // The result counts the points an edge contributes: 0 for none, 1 for its start, 2 for its
    // start and its moved end. An edge that only touches the boundary from outside gives 0,
    // because the touching point is the start of the next edge and would otherwise appear twice.
    // Unlike in draw_line, the leaving end is measured from the start: (20, 0) to (40, 10) at x 29
    // gives y 10 × 9 / 20 = 4.
    struct {
        const char* what;
        bool on_y;
        int32_t start[2], end[2];
        int32_t result;
        int32_t moved_start[2], moved_end[2];
    } const cases[] = {
        {"inside", false, {12, 5}, {20, 8}, 1, {12, 5}, {20, 8}},
        {"entering from the left", false, {0, 0}, {20, 10}, 1, {10, 5}, {20, 10}},
        {"leaving on the right", false, {20, 0}, {40, 10}, 2, {20, 0}, {29, 4}},
        {"crossing the window", false, {0, 0}, {40, 40}, 2, {10, 10}, {29, 29}},
        {"leaving on the left, truncating -3.5", false, {20, 0}, {0, -7}, 2, {20, 0}, {10, -3}},
        {"wholly left", false, {0, 0}, {9, 40}, 0, {0, 0}, {9, 40}},
        {"wholly right", false, {30, 0}, {90, 40}, 0, {30, 0}, {90, 40}},
        {"touching the left boundary from outside", false, {0, 5}, {10, 8}, 0, {0, 5}, {10, 8}},
        {"touching the right boundary from outside", false, {40, 5}, {29, 8}, 0, {40, 5}, {29, 8}},
        {"start on the left boundary, end outside", false, {10, 5}, {0, 8}, 1, {10, 5}, {0, 8}},
        {"start on the right boundary, end outside", false, {29, 5}, {40, 8}, 1, {29, 5}, {40, 8}},
        {"y: entering from above", true, {0, 0}, {10, 20}, 1, {5, 10}, {10, 20}},
        {"y: leaving below", true, {0, 20}, {10, 40}, 2, {0, 20}, {4, 29}},
        {"y: wholly above", true, {0, 0}, {10, 9}, 0, {0, 0}, {10, 9}},
        {"y: touching from below", true, {0, 40}, {10, 29}, 0, {0, 40}, {10, 29}},
    };
    for (const auto& c : cases) {
        // The clippers move the ends in place, so they work on copies of the constant case data.
        int32_t start[2] = {c.start[0], c.start[1]};
        int32_t end[2] = {c.end[0], c.end[1]};
        const int32_t result = c.on_y ? clip_segment_y(start, end) : clip_segment_x(start, end);
        EXPECT_EQ(result, c.result) << c.what;
        // An end is compared only when the result says it is contributed; with result 1 the end
        // may still lie outside the window.
        if (result >= 1) {
            EXPECT_EQ(start[0], c.moved_start[0]) << c.what;
            EXPECT_EQ(start[1], c.moved_start[1]) << c.what;
        }
        if (result == 2) {
            EXPECT_EQ(end[0], c.moved_end[0]) << c.what;
            EXPECT_EQ(end[1], c.moved_end[1]) << c.what;
        }
    }
}

// The x pass runs first and its output feeds the y pass. The expected lists fix the order of the
// points as well as their positions.
TEST_F(Draw2D, PolygonsAreClippedInTwoPasses)
{
    // Fewer than three remaining points draw nothing. In "left with two points" the edge from (0,
    // 15) to (10, 12) contributes none and the other two edges one each.
    struct {
        const char* what;
        std::vector<int32_t> points;
        Calls expected;
    } const cases[] = {
        // Each pass starts with the edge from the last point, so each turns the order by one.
        {"inside", {12, 12, 20, 12, 16, 20}, {{"fill_polygon", {20, 12, 16, 20, 12, 12}}}},
        // The edge (20, 20) to (0, 12) leaves at y 20 + (-8 × -10) / -20 = 16.
        {"cut on the left", {0, 12, 20, 12, 20, 20}, {{"fill_polygon", {20, 12, 20, 20, 10, 16, 10, 12}}}},
        {"cut on x and y", {0, 0, 40, 0, 40, 40, 0, 40}, {{"fill_polygon", {10, 29, 10, 10, 29, 10, 29, 29}}}},
        {"left with two points", {10, 12, 10, 18, 0, 15}, {}},
        {"wholly outside", {0, 0, 5, 0, 5, 5}, {}},
        {"a line", {12, 12, 20, 20}, {}},
    };
    for (const auto& c : cases) {
        // The count is in points, while the array holds an x, y pair for each.
        fill_polygon_2d(static_cast<int32_t>(c.points.size() / 2), c.points.data(), colour);
        EXPECT_EQ(take(), c.expected) << c.what;
    }
}

TEST_F(Draw2D, ConvexOctagonCutOnEverySideFits)
{
    // Every side of the window cuts off one corner of the octagon, adding one point each.
    const std::vector<int32_t> octagon = {20, 7, 27, 12, 32, 20, 27, 27, 20, 32, 12, 27, 7, 20, 12, 12};
    // Eight points plus one for each window side make twelve, the largest polygon that is still
    // drawn.
    fill_polygon_2d(8, octagon.data(), colour);
    const Calls calls = take();
    // This must stop the test on failure, since calls[0] is read next.
    ASSERT_EQ(calls.size(), 1u);
    const std::vector<int32_t>& points = calls[0].args;
    EXPECT_EQ(points.size(), 2u * 12);
    // Both axes have the same bounds here, so x and y values can share one loop.
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_GE(points[i], 10) << i;
        EXPECT_LE(points[i], 29) << i;
    }
}

// A comb crossing the right boundary on every edge needs more than 12 points: nothing is drawn and
// nothing is written past the pass buffers.
TEST_F(Draw2D, PolygonNeedingMoreThanTwelvePointsDrawsNothing)
{
    // The x values alternate between 20 and 40, so all ten edges, the closing one included, cross
    // x 29. Five leaving edges give two points each and five entering edges one each: 15 in the x
    // pass.
    std::vector<int32_t> comb;
    for (int32_t i = 0; i < 10; ++i) {
        comb.push_back(i % 2 ? 40 : 20);
        comb.push_back(10 + i);
    }
    fill_polygon_2d(10, comb.data(), colour);
    EXPECT_EQ(take(), Calls{});
    // Zero and negative counts must return without drawing; one take() covers both calls.
    fill_polygon_2d(0, comb.data(), colour);
    fill_polygon_2d(-3, comb.data(), colour);
    EXPECT_EQ(take(), Calls{});
}

// Pixel-exact drawings through the software driver, window x 2..9, y 2..7.
class Draw2DPixels : public PixelScreen {
protected:
    // The window is smaller than the 32 × 24 screen, which leaves pixels around it where a
    // clipping error would show.
    void SetUp() override
    {
        PixelScreen::SetUp();
        gfx_set_clip(2, 9, 2, 7);
    }
};

// Each picture includes a margin of two pixels on every side of the window.
TEST_F(Draw2DPixels, Pictures)
{
    // The steep line is cut at y 7, where x is 6 + (3 × -13) / 18 = 4, so it runs from (3, 2) to
    // (4, 7) with three pixels in each column.
    struct {
        const char* what;
        void (*draw)(const uint8_t* colour);
        std::vector<std::string> expected;  // x 0..11, y 0..9
    } const cases[] = {
        {"shallow line",
         [](const uint8_t* c) { draw_line(2, 2, 9, 5, c); },
         {"............", "............", "..##........", "....##......", "......##....", "........##..",
          "............", "............", "............", "............"}},
        {"steep line cut at the bottom",
         [](const uint8_t* c) { draw_line(3, 2, 6, 20, c); },
         {"............", "............", "...#........", "...#........", "...#........", "....#.......",
          "....#.......", "....#.......", "............", "............"}},
        {"horizontal line cut on both sides",
         [](const uint8_t* c) { draw_line(-5, 4, 50, 4, c); },
         {"............", "............", "............", "............", "..########..", "............",
          "............", "............", "............", "............"}},
        {"rectangle cut at the window's corner",
         [](const uint8_t* c) { draw_rect(7, 6, 20, 20, c); },
         {"............", "............", "............", "............", "............", "............",
          ".......###..", ".......###..", "............", "............"}},
        {"points at the window's corners and outside",
         [](const uint8_t* c) {
             // Two opposite corners are drawn; the other two points lie one pixel beyond the left
             // and the bottom edge.
             draw_point(2, 2, c);
             draw_point(9, 7, c);
             draw_point(1, 2, c);
             draw_point(9, 8, c);
         },
         {"............", "............", "..#.........", "............", "............", "............",
          "............", ".........#..", "............", "............"}},
    };
    for (const auto& c : cases) {
        // The cases share one screen, so pixels of the previous drawing would otherwise show up in
        // this picture.
        driver_slots.drv_clear_screen(black);
        c.draw(red);
        EXPECT_EQ(picture(0, 0, 12, 10), c.expected) << c.what;
        // The picture covers only 12 × 10 pixels. Counting over the whole screen also catches
        // stray pixels beyond it.
        EXPECT_EQ(drawn_count(), count_set(c.expected)) << c.what;
    }
}
}  // namespace
