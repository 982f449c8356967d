// Polygon clipping: the window edge decision of every plane pair, corners on the planes, wholly outside
// and wholly inside edges, the near and far halving, the side-plane corners with (u, v) and colour, the
// line clipper's single points and rounding, and the pool bound of whole polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "graphics/view/clip.h"
#include "math/fixmath.h"
#include "graphics/core/gfx.h"
#include "math/mstack.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"

namespace {

// Runs the clippers on corners built by hand and checks which corners come out and where new ones
// lie. Corners come from at, which projects a view position and sets the clip bits, or from
// screen, which sets the screen position directly. An edge clipper takes start and end by
// reference and returns how many corners the edge contributes: 0, 1 for start, or 2 for start and
// end; a crossing makes a new corner and points start or end at it. An end that is not a crossing
// is left to the next edge. Window, planes and pools are global and set up before each test.
constexpr int32_t near_z = 10 * 4096;  // view z units
constexpr int32_t far_z = 100000;      // view z >> 8 units

class Clipping : public testing::Test {
protected:
    void SetUp() override
    {
        build_trig_tables();
        mstack_reset();
        view_set_window(0, 639, 0, 479);  // quarter pixels 0..2559, 0..1919
        view_set_centre(320, 240);
        view_set_zoom(1.0f);
        // The two planes use different units: near is compared with view z itself, far with view z
        // >> 8. Near is 10 element units, and far is 100000 * 256 / 4096 = 6250.
        view_near_scaled = near_z;
        view_far_scaled = far_z;
        clip_reset_pools();
    }

    // A corner given by its view position in element units (times 4096 inside), projected as the
    // clippers project.
    ViewPoint at(double x, double y, double z)
    {
        ViewPoint p{};
        p.stamp = gfx_frame_counter;
        p.view = {static_cast<int32_t>(x * 4096), static_cast<int32_t>(y * 4096), static_cast<int32_t>(z * 4096)};
        p.colour[3] = 255;
        // A corner nearer than the near plane gets bit 1 alone and no screen position, since its z
        // may be zero or negative and can't be divided by. The near pass therefore has to run
        // before the side bits mean anything.
        if (p.view.z < view_near_scaled) {
            p.clip = 1;
            return p;
        }
        clip_project(p.view.x, p.view.y, p.view.z, &p.screen_x, &p.screen_y);
        p.depth = p.view.z >> 12;
        if ((p.view.z >> 8) > view_far_scaled)
            p.clip |= 8;
        if (p.screen_x < view_window.left || p.screen_x > view_window.right)
            p.clip |= 2;
        if (p.screen_y < view_window.top || p.screen_y > view_window.bottom)
            p.clip |= 4;
        return p;
    }

    // A corner given directly by its screen position.
    static ViewPoint screen(int32_t x, int32_t y, int32_t depth = 100)
    {
        // The clip bits stay 0 wherever the corner lies, so a test that needs them sets them by
        // hand.
        ViewPoint p{};
        p.screen_x = x;
        p.screen_y = y;
        p.depth = depth;
        p.view = {0, 0, depth * 4096};
        return p;
    }
};

// ---- the window edge decision, both plane pairs, untextured screen-space form ----

struct WindowCase {
    const char* name;
    int32_t start, end;  // coordinate on the clipped axis
    int result;
    int32_t start_after, end_after;  // -1: the corner is unchanged
};

// An edge contributes its start if that is inside or on the boundary, and a crossing where it
// enters or leaves. An end on the boundary reached from outside gives 0, because the next edge
// emits it as its start. From -100 to 2700 both corners are replaced, by 0 and 2559.
const WindowCase window_cases[] = {
    {"both inside", 100, 2000, 1, -1, -1},
    {"both inside leftwards", 2000, 100, 1, -1, -1},
    {"both below the minimum", -50, -10, 0, -1, -1},
    {"both above the maximum", 2600, 3000, 0, -1, -1},
    {"along the minimum from outside", -40, 0, 0, -1, -1},
    {"leaving onto the maximum from outside", 2600, 2559, 0, -1, -1},
    {"entering over the minimum", -100, 100, 1, 0, -1},
    {"leaving over the maximum", 2000, 3000, 2, -1, 2559},
    {"entering over the maximum leftwards", 3000, 2000, 1, 2559, -1},
    {"leaving over the minimum leftwards", 100, -100, 2, -1, 0},
    {"start on the maximum, end outside", 2559, 2700, 1, -1, -1},
    {"start on the minimum, end outside", 0, -30, 1, -1, -1},
    {"crossing the whole window", -100, 2700, 2, 0, 2559},
    {"crossing the whole window leftwards", 2700, -100, 2, 2559, 0},
    {"start on the minimum, end inside", 0, 50, 1, -1, -1},
};

TEST_F(Clipping, WindowEdgeDecisionOnBothAxes)
{
    for (const bool x_form : {true, false}) {
        // A square window, so that one table serves both axes.
        view_set_window(0, 639, 0, 639);
        for (const WindowCase& c : window_cases) {
            const auto map = [](int32_t v) { return v; };
            SCOPED_TRACE(std::string(c.name) + (x_form ? " (x)" : " (y)"));
            // The other coordinate runs from 500 to 900, inside the window, so that one axis alone
            // decides.
            ViewPoint s = x_form ? screen(map(c.start), 500) : screen(500, map(c.start));
            ViewPoint e = x_form ? screen(map(c.end), 900) : screen(900, map(c.end));
            ViewPoint* start = &s;
            ViewPoint* end = &e;
            const int result = x_form ? clip_edge_x(start, end) : clip_edge_y(start, end);
            EXPECT_EQ(result, c.result);
            if (result == 0)
                continue;
            const auto along = [&](const ViewPoint* p) { return x_form ? p->screen_x : p->screen_y; };
            if (c.start_after < 0)
                EXPECT_EQ(start, &s);
            else
                EXPECT_EQ(along(start), map(c.start_after));
            if (result == 2) {
                ASSERT_NE(end, &e);
                EXPECT_EQ(along(end), map(c.end_after));
            }
        }
    }
}

// The window's right and bottom edges are inclusive: a corner exactly on them is inside, and so is a
// corner the line clipper moves onto them.
TEST_F(Clipping, CornersOnTheInclusiveRightEdgeAreInside)
{
    ASSERT_EQ(view_window.right, 2559);
    const ViewPoint on_edge = at(0, 0, 100);
    // Find the view x that projects exactly onto the right edge.
    double low = 0, high = 1000;
    ViewPoint p = on_edge;
    // Halves the range of x until the projection gives 2559. The limit of 200 steps ends the
    // search if it misses that value, and the assertion after it reports this.
    for (int i = 0; i < 200 && p.screen_x != view_window.right; ++i) {
        const double mid = (low + high) / 2;
        p = at(mid, 0, 100);
        (p.screen_x < view_window.right ? low : high) = mid;
    }
    ASSERT_EQ(p.screen_x, view_window.right);
    EXPECT_EQ(p.clip & 2, 0);

    ViewPoint a = screen(2559, 500);
    ViewPoint b = screen(3000, 900);
    b.clip = 2;
    ViewPoint* first_corner = &a;
    ViewPoint* second_corner = &b;
    int32_t first[3], second[3];
    ASSERT_EQ(clip_line_3d(first_corner, second_corner, first, second), 1);
    EXPECT_EQ(first[0], 2559);
    EXPECT_EQ(first[1], 500);

    ViewPoint c = screen(1000, 500);
    ViewPoint d = screen(3000, 900);
    d.clip = 2;
    first_corner = &c;
    second_corner = &d;
    // This line starts inside, so its other end moves to the edge and loses bit 2.
    ASSERT_EQ(clip_line_3d(first_corner, second_corner, first, second), 2);
    EXPECT_EQ(second[0], 2559);
    EXPECT_EQ(second_corner->clip & 2, 0);
}

TEST_F(Clipping, UntexturedXCornerInterpolatesYAndDepthInFloatingPoint)
{
    ViewPoint s = screen(-100, 100, 10);
    ViewPoint e = screen(300, 501, 50);
    ViewPoint* start = &s;
    ViewPoint* end = &e;
    ASSERT_EQ(clip_edge_x(start, end), 1);
    EXPECT_EQ(start->screen_x, 0);
    // The crossing lies 100 / 400 = 1/4 along: y is 100 + 100.25, cut to 200, and depth is 10 + 40
    // / 4 = 20.
    EXPECT_EQ(start->screen_y, 100 + static_cast<int32_t>(401.0 / 400.0 * 100));  // 200, truncated
    EXPECT_EQ(start->depth, 20);
    EXPECT_EQ(start->stamp, gfx_frame_counter);
}

TEST_F(Clipping, ScreenPolygonClippersInterpolateColoursInIntegers)
{
    // Empties the colour pool so that the count at the end is that of this one edge.
    clip_reset_colours();
    ViewPoint s = screen(-100, 100, 10);
    ViewPoint e = screen(300, 500, 50);
    uint8_t cs[4] = {0, 100, 200, 7};
    uint8_t ce[4] = {200, 100, 0, 9};
    ViewPoint* start = &s;
    ViewPoint* end = &e;
    uint8_t* start_colour = cs;
    uint8_t* end_colour = ce;
    ASSERT_EQ(clip_polygon_x(start, end, start_colour, end_colour), 1);
    EXPECT_EQ(start->screen_y, 200);
    // A quarter of the way along, 0 to 200 gives 50, and 200 to 0 gives 150.
    EXPECT_EQ(start_colour[0], 50);
    EXPECT_EQ(start_colour[1], 100);
    EXPECT_EQ(start_colour[2], 150);
    EXPECT_EQ(start_colour[3], 7);  // the outside corner's alpha
    EXPECT_EQ(clip_colours_used(), 1);
}

// ---- near and far planes ----

TEST_F(Clipping, CornerOnTheNearPlaneIsInside)
{
    ViewPoint on = at(0, 0, 10);
    ViewPoint front = at(0, 0, 5);
    ASSERT_EQ(on.view.z, near_z);
    for (const bool from_on : {true, false}) {
        // The near plane differs from the window edges here: a start on the plane with its end
        // outside gives 0, where the window decision returns 1.
        ViewPoint* start = from_on ? &on : &front;
        ViewPoint* end = from_on ? &front : &on;
        EXPECT_EQ(clip_edge_near(start, end), 0);
    }
    // Its edge inwards still emits it.
    ViewPoint beyond = at(0, 0, 40);
    ViewPoint* start = &on;
    ViewPoint* end = &beyond;
    EXPECT_EQ(clip_edge_near(start, end), 1);
    EXPECT_EQ(start, &on);
}

TEST_F(Clipping, NearCrossingLandsOnThePlaneWithPairsAlongside)
{
    ViewPoint in = at(40, 8, 50);
    ViewPoint out = at(-40, -8, 2);
    int32_t in_uv[2] = {65536, 0};
    int32_t out_uv[2] = {0, 65536};
    for (const bool inwards : {true, false}) {
        // A fresh pool for each direction, so that one crossing leaves exactly one pair in use.
        clip_reset_pools();
        ViewPoint* start = inwards ? &out : &in;
        ViewPoint* end = inwards ? &in : &out;
        int32_t* start_uv = inwards ? out_uv : in_uv;
        int32_t* end_uv = inwards ? in_uv : out_uv;
        const int result = clip_edge_near_tex(start, end, start_uv, end_uv);
        EXPECT_EQ(result, inwards ? 1 : 2);
        // The made corner replaces the outside one, which is the start when entering and the end
        // when leaving.
        const ViewPoint* made = inwards ? start : end;
        const int32_t* made_uv = inwards ? start_uv : end_uv;
        EXPECT_EQ(made->view.z, near_z);
        EXPECT_EQ(made->depth, 10);
        EXPECT_EQ(made->clip & 1, 0);
        // The crossing lies at (10 - 2) / 48 of the way from the outside corner.
        const double f = 8.0 / 48.0;
        // The fraction is 1/6, so x is about -26.67 and the pair about (10923, 54613), whichever
        // way the edge runs.
        EXPECT_NEAR(made->view.x / 4096.0, -40 + 80 * f, 0.01);
        EXPECT_NEAR(made_uv[0], 65536 * f, 64);
        EXPECT_NEAR(made_uv[1], 65536 * (1 - f), 64);
        EXPECT_EQ(clip_pairs_used(), 1);
    }
}

TEST_F(Clipping, PolygonWhollyBetweenViewerAndNearGivesNoCorners)
{
    ViewPoint a = at(0, 0, 1), b = at(5, 0, 2), c = at(0, 5, 9);
    ViewPoint* corners[3] = {&a, &b, &c};
    int emitted = 0;
    for (int i = 0; i < 3; ++i) {
        ViewPoint* start = corners[i];
        ViewPoint* end = corners[(i + 1) % 3];
        emitted += clip_edge_near(start, end);
    }
    EXPECT_EQ(emitted, 0);
}

TEST_F(Clipping, FarCrossingClearsTheLowBitsOfXAndY)
{
    ViewPoint in = at(3.3, 7.7, 1000);
    ViewPoint out = at(900.1, -450.9, 9000);
    ASSERT_TRUE(out.clip & 8);
    ViewPoint* start = &in;
    ViewPoint* end = &out;
    ASSERT_EQ(clip_edge_far(start, end), 2);
    // The made corner's x and y are multiples of 256, a sixteenth of an element unit; far_z is
    // likewise in units of 256, so z is exactly 25600000.
    EXPECT_EQ(end->view.x & 0xFF, 0);
    EXPECT_EQ(end->view.y & 0xFF, 0);
    EXPECT_EQ(end->view.z, far_z << 8);
    EXPECT_EQ(end->clip & 8, 0);
}

TEST_F(Clipping, HalvingAlwaysEndsOnThePlane)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> coordinate(-2000000, 2000000);
    // The z ranges stop one short of the plane on each side, so each pair crosses it. The largest
    // z keeps the sum of two z values at 1.2e9, within 32 bits.
    std::uniform_int_distribution<int32_t> in_z(near_z + 1, 600000000);
    std::uniform_int_distribution<int32_t> out_z(-100000000, near_z - 1);
    for (int i = 0; i < 2000; ++i) {
        clip_reset_pools();
        ViewPoint in{}, out{};
        in.view = {coordinate(random), coordinate(random), in_z(random)};
        out.view = {coordinate(random), coordinate(random), out_z(random)};
        out.clip = 1;
        ViewPoint* start = &out;
        ViewPoint* end = &in;
        ASSERT_EQ(clip_edge_near(start, end), 1);
        ASSERT_EQ(start->view.z, near_z);
    }
}

// ---- side planes in view space (textured forms) ----

TEST_F(Clipping, TriangleWithOneCornerLeftBecomesAQuad)
{
    ViewPoint left = at(-300, 0, 100);
    ViewPoint top = at(50, 50, 100);
    ViewPoint bottom = at(50, -50, 100);
    left.colour[0] = 0;
    top.colour[0] = bottom.colour[0] = 200;
    ASSERT_TRUE(left.clip & 2);
    int32_t uv[3][2] = {{0, 0}, {65536, 0}, {65536, 65536}};
    ViewPoint* corners[3] = {&left, &top, &bottom};
    std::vector<ViewPoint*> out;
    std::vector<int32_t*> out_uv;
    for (int i = 0; i < 3; ++i) {
        // Local copies of the pointers: the clipper redirects them, and the next edge must still
        // begin at the original corner.
        ViewPoint* start = corners[i];
        ViewPoint* end = corners[(i + 1) % 3];
        int32_t* su = uv[i];
        int32_t* eu = uv[(i + 1) % 3];
        // The edges give 1, 1 and 2 corners: entering at the left, running along the inside, and
        // leaving again.
        const int result = clip_edge_x_tex(start, end, su, eu);
        if (result >= 1) {
            out.push_back(start);
            out_uv.push_back(su);
        }
        if (result == 2) {
            out.push_back(end);
            out_uv.push_back(eu);
        }
    }
    ASSERT_EQ(out.size(), 4u);
    int on_boundary = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i]->screen_x != view_window.left)
            continue;
        ++on_boundary;
        // Interpolated at the 3D crossing: the left edge (1282 quarter pixels left of the centre, with a
        // focal length of 1024) meets the edge at x = -125.2.
        const double f = (300 - 1282.0 / 1024 * 100) / 350.0;
        // f is about 0.499, so u is near 32731 and the first colour near 100 at both crossings, as
        // both edges run between the left corner and one with u 65536 and colour 200.
        EXPECT_NEAR(out_uv[i][0], 65536 * f, 600);
        EXPECT_NEAR(out[i]->colour[0], 200 * f, 3);
        EXPECT_EQ(out[i]->clip & 2, 0);
    }
    EXPECT_EQ(on_boundary, 2);
}

TEST_F(Clipping, YCornersNeverLeaveTheXRange)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> spread(-400, 400);
    for (int i = 0; i < 500; ++i) {
        clip_reset_pools();
        // x reaches 400 either way, while at depth 100 the window's sides lie at about 125. No x
        // pass runs first, so the y clipper has to hold the range by itself.
        ViewPoint a = at(spread(random), 300 + spread(random) / 4, 100);
        ViewPoint b = at(spread(random), spread(random) / 4, 100);
        ViewPoint* start = &a;
        ViewPoint* end = &b;
        int32_t ua[2] = {0, 0}, ub[2] = {0, 0};
        int32_t* su = ua;
        int32_t* eu = ub;
        const int result = clip_edge_y_tex(start, end, su, eu);
        for (const ViewPoint* p : {start, end})
            if (p != &a && p != &b && result > 0) {
                EXPECT_GE(p->screen_x, view_window.left);
                EXPECT_LE(p->screen_x, view_window.right);
            }
    }
}

TEST_F(Clipping, ParallelSegmentCopiesACorner)
{
    // Both corners on a line parallel to the left plane's ... direction: t is 0.
    ViewPoint out = at(-300, 0, 100);
    ViewPoint in = out;
    // The screen position alone differs, so in view space the segment has no length and no
    // crossing can be worked out; the outside corner's view position and pair are taken instead.
    in.screen_x = 5;
    int32_t ou[2] = {1, 2}, iu[2] = {3, 4};
    int32_t* made_uv = nullptr;
    const ViewPoint* made = clip_point_left(&out, &in, ou, iu, &made_uv);
    EXPECT_EQ(made->view.x, out.view.x);
    EXPECT_EQ(made_uv[0], 1);
    EXPECT_EQ(made->screen_x, view_window.left);
}

// ---- 3D lines ----

TEST_F(Clipping, LineEndOnTheMinimumWithTheOtherLeftIsASinglePoint)
{
    ViewPoint on = screen(0, 700);
    on.clip = 0;
    ViewPoint left = screen(-300, 900);
    left.clip = 2;
    ViewPoint* a = &left;
    ViewPoint* b = &on;
    int32_t first[3], second[3];
    // The outside corner is dropped and a is pointed at the inside one, so the caller finds the
    // point through the first corner.
    ASSERT_EQ(clip_line_3d(a, b, first, second), 1);
    EXPECT_EQ(a, &on);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[1], 700);
}

TEST_F(Clipping, LineBehindTheNearPlaneIsNotVisible)
{
    ViewPoint a = at(0, 0, 3), b = at(10, 10, 9);
    ViewPoint* pa = &a;
    ViewPoint* pb = &b;
    int32_t first[3], second[3];
    EXPECT_EQ(clip_line_3d(pa, pb, first, second), 0);
}

TEST_F(Clipping, LineCornerMovedOntoTheBoundaryRoundsHalvesAwayFromZero)
{
    // The moved end's y is the other end's y minus q, q rounded half away from zero: (-1, 0) to (3, 1)
    // gives q = 0.75 -> 1; (-1, 0) to (1, 1) gives 0.5 -> 1; (-1, 0) to (1, -1) gives -0.5 -> -1;
    // (-3, 10) to (1, 11) gives 0.25 -> 0 (y 11, where the exact line is at 10.75).
    struct Case {
        int32_t x0, y0, x1, y1, y_expected;
    } const cases[] = {{-1, 0, 3, 1, 0}, {-1, 0, 1, 1, 0}, {-1, 0, 1, -1, 0}, {-3, 10, 1, 11, 11}, {-1, 10, 2, 13, 11}};
    for (const Case& c : cases) {
        // Adding 500 keeps y inside the window, so the left edge alone clips. In the last case q
        // is 3 * 2 / 3 = 2, giving 13 - 2 = 11.
        ViewPoint a = screen(c.x0, c.y0 + 500);
        ViewPoint b = screen(c.x1, c.y1 + 500);
        a.clip = 2;
        ViewPoint* pa = &a;
        ViewPoint* pb = &b;
        int32_t first[3], second[3];
        ASSERT_EQ(clip_line_3d(pa, pb, first, second), 2);
        EXPECT_EQ(first[0], 0);
        EXPECT_EQ(first[1], c.y_expected + 500) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

// ---- whole polygons through the three passes ----

TEST_F(Clipping, PolygonsThroughAllPassesStayWithinThePools)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> xy(-3000, 3000);
    std::uniform_real_distribution<double> z(1, 3000);
    using EdgeTex = int (*)(ViewPoint*&, ViewPoint*&, int32_t*&, int32_t*&);
    // Near comes first, because corners nearer than that plane have no screen position for the x
    // and y passes to test.
    const EdgeTex passes[3] = {clip_edge_near_tex, clip_edge_x_tex, clip_edge_y_tex};
    const uint8_t bits[3] = {1, 2, 4};
    int most = 0;
    for (int n = 0; n < 3000; ++n) {
        clip_reset_pools();
        const int count = 3 + n % 2;
        ViewPoint corners[4];
        int32_t pairs[4][2] = {{0, 0}, {65536, 0}, {65536, 65536}, {0, 65536}};
        std::vector<ViewPoint*> outline;
        std::vector<int32_t*> uv;
        // A convex outline: a quad or triangle in a plane, scaled and placed at random.
        const double cx = xy(random), cy = xy(random), cz = z(random), size = 1 + z(random);
        const double corner_offsets[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < count; ++i) {
            // z changes with x alone, so the corners stay in one plane, and with a large size some
            // can fall behind the viewer.
            corners[i] = at(cx + size * corner_offsets[i][0], cy + size * corner_offsets[i][1],
                            cz + size * 0.5 * corner_offsets[i][0]);
            outline.push_back(&corners[i]);
            uv.push_back(pairs[i]);
        }
        for (int pass = 0; pass < 3; ++pass) {
            bool needed = false;
            // A pass is skipped unless a corner carries its bit, so corners made by one pass need
            // correct bits for the next.
            for (const ViewPoint* p : outline)
                needed = needed || (p->clip & bits[pass]);
            if (!needed)
                continue;
            std::vector<ViewPoint*> next;
            std::vector<int32_t*> next_uv;
            for (size_t i = 0; i < outline.size(); ++i) {
                const size_t j = (i + 1) % outline.size();
                ViewPoint* start = outline[i];
                ViewPoint* end = outline[j];
                int32_t* su = uv[i];
                int32_t* eu = uv[j];
                if (!((start->clip | end->clip) & bits[pass])) {
                    next.push_back(start);
                    next_uv.push_back(su);
                    continue;
                }
                const int result = passes[pass](start, end, su, eu);
                if (result >= 1) {
                    next.push_back(start);
                    next_uv.push_back(su);
                }
                if (result == 2) {
                    next.push_back(end);
                    next_uv.push_back(eu);
                }
            }
            outline = next;
            uv = next_uv;
        }
        // The pools are not emptied between passes, so this counts the corners made for the whole
        // polygon.
        most = std::max(most, clip_points_used());
        ASSERT_LE(clip_points_used(), clip_pool_size);
        // A plane adds at most one corner to a convex outline: 4 corners, plus one for near, plus
        // four for the window edges, make 9.
        ASSERT_LE(outline.size(), 9u);
        // Fewer than three corners enclose nothing to draw, so they are not checked.
        if (outline.size() >= 3)
            for (const ViewPoint* p : outline) {
                EXPECT_GE(p->screen_x, view_window.left);
                EXPECT_LE(p->screen_x, view_window.right);
                EXPECT_GE(p->screen_y, view_window.top);
                EXPECT_LE(p->screen_y, view_window.bottom);
            }
    }
    // Shows that the random outlines really were clipped: at least one polygon needed more than 4
    // made corners.
    EXPECT_GT(most, 4);
}

}  // namespace
