// Projection and view window: zoom choices, window and centre, clip codes at the window's edges and
// depth limits, and the side planes against a double-precision reference.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "math/mstack.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"

namespace {

struct WindowCall {
    int32_t x0, y0, x1, y1, near_limit, far_limit;
};
// Filled through a plain function in the driver table, hence a global.
std::vector<WindowCall> window_calls;

void record_view_window(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t near_limit, int32_t far_limit)
{
    window_calls.push_back({x0, y0, x1, y1, near_limit, far_limit});
}

class Projection : public testing::Test {
protected:
    void SetUp() override
    {
        build_trig_tables();
        mstack_reset();
        window_calls.clear();
        saved_ = driver_slots;
        // The recorder must be in place before view_set_window below, which passes the window on
        // to the driver.
        driver_slots.drv_set_view_window = record_view_window;
        view_set_window(0, 639, 0, 479);
        view_set_centre(320, 240);
        view_set_zoom(1.0f);
        // The two limits use different scales. The near one is compared with the view z itself,
        // the far one with z >> 8, as NearAndFarLimits shows.
        view_near_scaled = 4096;
        view_far_scaled = 1024000 << 4;
        // A projected point is stamped with the frame counter; 7 is easy to tell from a zeroed
        // field.
        gfx_frame_counter = 7;
    }
    void TearDown() override { driver_slots = saved_; }

    // Projects a point whose view coordinates are (x, y, z) by putting them in the stack's translation.
    ViewPoint project(int32_t x, int32_t y, int32_t z)
    {
        ViewPoint point = {};
        // The -99 stays in place when projection stops early, which is how the near test sees that
        // no screen position was written.
        point.screen_x = -99;
        point.screen_y = -99;
        // The point's own coordinates are zero, so the matrix's rotation adds nothing and the
        // translation alone becomes the view position.
        mstack_top()->tx = x;
        mstack_top()->ty = y;
        mstack_top()->tz = z;
        view_project(&point);
        return point;
    }

    DriverSlots saved_{};
};

// Zooms of 1 and above that are close to a power of two use the shifting projection, with shift 10
// + level; 2.005 still counts as 2. Others use the dividing one, and the level is rounded up: 3
// gives 2 and 30 gives 5. Below 1 the level is 0.
TEST_F(Projection, ZoomChoosesProjectionAndLevel)
{
    struct Case {
        float zoom;
        bool pow2;
        int32_t level, shift, zoom_256, zoom_1024;
    };
    // The scaled zooms fit factors of 256.2 and 1024.8, rounded down: 2 gives 512 and 2049, and 30
    // gives 7686 and 30744.
    const Case cases[] = {
        {1.0f, true, 0, 10, 256, 1024},     {2.0f, true, 1, 11, 512, 2049},   {4.0f, true, 2, 12, 1024, 4099},
        {1.5f, false, 1, 12, 384, 1537},    {3.0f, false, 2, 12, 768, 3074},  {0.5f, false, 0, 12, 128, 512},
        {30.0f, false, 5, 12, 7686, 30744}, {2.005f, true, 1, 11, 513, 2054},
    };
    for (const Case& c : cases) {
        view_set_zoom(4.0f);  // so that a non-power-of-two zoom shows that the shift is kept (12)
        view_set_zoom(c.zoom);
        EXPECT_EQ(view_project == project_point_pow2, c.pow2) << c.zoom;
        EXPECT_EQ(view_zoom_level, c.level) << c.zoom;
        EXPECT_EQ(view_proj_shift, c.shift) << c.zoom;
        EXPECT_EQ(view_zoom_256, c.zoom_256) << c.zoom;
        EXPECT_EQ(view_zoom_1024, c.zoom_1024) << c.zoom;
        EXPECT_FLOAT_EQ(view_zoom(), c.zoom_256 / 256.0f);
    }
}

// The right and bottom edges include the last quarter of their pixel, 639 * 4 + 3 = 2559. The
// centre sits in the middle of its pixel, 320 * 4 + 2 = 1282.
TEST_F(Projection, WindowAndCentreInQuarterPixels)
{
    EXPECT_EQ(view_window.left, 0);
    EXPECT_EQ(view_window.right, 2559);
    EXPECT_EQ(view_window.top, 0);
    EXPECT_EQ(view_window.bottom, 1919);
    EXPECT_EQ(view_centre.x, 320);
    EXPECT_EQ(view_centre_q.x, 1282);
    EXPECT_EQ(view_centre_q.y, 962);
    // One call in SetUp shows that setting the centre and the zoom doesn't send the window again.
    ASSERT_EQ(window_calls.size(), 1u);
    const WindowCall& call = window_calls[0];
    EXPECT_EQ(call.x0, 0);
    EXPECT_EQ(call.y0, 0);
    EXPECT_EQ(call.x1, 2559);
    EXPECT_EQ(call.y1, 1919);
    EXPECT_EQ(call.near_limit, gfx_min_near_limit);
    EXPECT_EQ(call.far_limit, gfx_far_limit);
    // The order is left, right, top, bottom, unlike the driver's x0, y0, x1, y1. Four different
    // values would expose a swap.
    view_set_window(10, 20, 30, 40);
    EXPECT_EQ(view_window.left, 40);
    EXPECT_EQ(view_window.right, 83);
    EXPECT_EQ(view_window.top, 120);
    EXPECT_EQ(view_window.bottom, 163);
}

TEST_F(Projection, ProjectsWithTruncatingDivisions)
{
    // At zoom 1 the divisor is 16384 >> 10 = 16, so x is 1282 + 4096 / 16 = 1538. Depth is z >>
    // 12, here 4.
    const ViewPoint p = project(1 * 4096, 0, 4 * 4096);
    EXPECT_EQ(p.screen_x, 1538);
    EXPECT_EQ(p.screen_x >> 2, 384);
    EXPECT_EQ(p.screen_y, 962);
    EXPECT_EQ(p.depth, 4);
    EXPECT_EQ(p.clip, 0);
    EXPECT_EQ(p.stamp, 7u);
    // Negative offsets truncate toward zero: -17 / 16 is -1.
    EXPECT_EQ(project(-17, 17, 16384).screen_x, 1281);
    // Screen y grows downwards, so a positive view y is subtracted: 962 - 17 / 16 = 961.
    EXPECT_EQ(project(-17, 17, 16384).screen_y, 961);
    // The general divisor: zoom 1.5 divides by 1537.
    view_set_zoom(1.5f);
    const ViewPoint q = project(100000, -50000, 1537 * 20);
    EXPECT_EQ(q.screen_x, 1282 + 100000 / 20);
    EXPECT_EQ(q.screen_y, 962 + 50000 / 20);
}

// Code 2 stands for left or right and 4 for top or bottom, without telling the sides apart; they
// combine to 6. The edge itself is inside: 1282 + 1277 = 2559 passes, 2560 does not.
TEST_F(Projection, ClipCodesAtTheWindowEdges)
{
    struct Case {
        int32_t x, y, z;
        uint8_t clip;
    };
    const int32_t z = 16384;  // w = 16
    const Case cases[] = {
        {1277 * 16, 0, z, 0},  {1278 * 16, 0, z, 2}, {-1282 * 16, 0, z, 0},
        {-1283 * 16, 0, z, 2}, {0, 962 * 16, z, 0},  {0, 963 * 16, z, 4},
        {0, -957 * 16, z, 0},  {0, -958 * 16, z, 4}, {1278 * 16, 963 * 16, z, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(project(c.x, c.y, c.z).clip, c.clip) << c.x << ", " << c.y;
}

// A point exactly at the near limit is projected. Nearer ones get code 1 and the frame stamp,
// while far ones get code 8 and a full projection.
TEST_F(Projection, NearAndFarLimits)
{
    const ViewPoint at_near = project(0, 0, view_near_scaled);
    EXPECT_EQ(at_near.clip, 0);
    EXPECT_EQ(at_near.screen_x, 1282);
    // One unit nearer: code 1, and the screen position and depth are not computed.
    const ViewPoint nearer = project(0, 0, view_near_scaled - 1);
    EXPECT_EQ(nearer.clip, 1);
    EXPECT_EQ(nearer.screen_x, -99);
    EXPECT_EQ(nearer.screen_y, -99);
    EXPECT_EQ(nearer.stamp, 7u);
    // Beyond far: code 8 but projected.
    view_far_scaled = 1000;
    // The low 8 bits are dropped before the comparison, so z = 1000 * 256 + 255 still counts as
    // 1000 and is not beyond the limit.
    const ViewPoint at_far = project(0, 0, 1000 << 8 | 255);
    EXPECT_EQ(at_far.clip, 0);
    const ViewPoint far = project(4096 * 10, 0, 1001 << 8);
    EXPECT_EQ(far.clip, 8);
    EXPECT_EQ(far.depth, (1001 << 8) >> 12);
    // The divisor is 256256 >> 10 = 250, so the offset is 40960 / 250 = 163.
    EXPECT_EQ(far.screen_x, 1282 + 4096 * 10 / ((1001 << 8) >> 10));
    // Being projected, a far point can also collect the window codes: here 8 and 2 together.
    EXPECT_EQ(project(1 << 30, 0, 1001 << 8).clip, 8 | 2);
}

TEST_F(Projection, DivisorBelowOneCountsAsOne)
{
    // 4096 >> 20 is 0, which would divide by zero. With the divisor held at 1 the offsets come out
    // unchanged, 100 each way.
    view_proj_shift = 20;
    view_near_scaled = 0;
    const ViewPoint p = project(100, -100, 4096);
    EXPECT_EQ(p.screen_x, 1282 + 100);
    EXPECT_EQ(p.screen_y, 962 + 100);
}

// Each plane is stored as sine and cosine of the edge ray's angle, scaled by 4096. For the first
// case's right edge the slope is 1277.5 / 1024, giving about 3196 and 2562. The half unit puts the
// plane just outside the last quarter pixel.
TEST_F(Projection, SidePlanesAgainstDoubleReference)
{
    struct Case {
        int32_t left, right, top, bottom, cx, cy;
        float zoom;
    };
    const Case cases[] = {
        {0, 639, 0, 479, 320, 240, 1.0f},    {0, 639, 0, 479, 320, 240, 2.0f},  {0, 319, 0, 199, 160, 100, 1.0f},
        {100, 500, 50, 300, 200, 100, 1.5f}, {0, 1023, 0, 767, 700, 600, 3.0f},
    };
    for (const Case& c : cases) {
        view_set_window(c.left, c.right, c.top, c.bottom);
        view_set_centre(c.cx, c.cy);
        view_set_zoom(c.zoom);
        // The edge ray's slope: its quarter-pixel offset from the centre over the projection divisor.
        const auto expect_plane = [&](const SidePlane& plane, double offset, const char* name) {
            const double slope = offset / view_zoom_1024;
            const double length = std::sqrt(1 + slope * slope);
            EXPECT_NEAR(plane.s, 4096 * slope / length, 3) << name << " window " << c.right;
            EXPECT_NEAR(plane.c, 4096 / length, 3) << name << " window " << c.right;
        };
        const ViewSidePlanes& p = view_side_planes;
        expect_plane(p.right, view_window.right - view_centre_q.x + 0.5, "right");
        expect_plane(p.left, view_window.left - view_centre_q.x - 0.5, "left");
        expect_plane(p.top, view_centre_q.y - view_window.top + 0.5, "top");
        expect_plane(p.bottom, view_centre_q.y - view_window.bottom - 0.5, "bottom");
        // Right and top sines are never negative, left and bottom ones never positive. The normals
        // below rely on these signs to point into the view.
        EXPECT_GE(p.right.s, 0);
        EXPECT_LE(p.left.s, 0);
        EXPECT_GE(p.top.s, 0);
        EXPECT_LE(p.bottom.s, 0);
        EXPECT_EQ(p.left_normal.x, p.left.c);
        EXPECT_EQ(p.left_normal.z, -p.left.s);
        EXPECT_EQ(p.right_normal.x, -p.right.c);
        EXPECT_EQ(p.bottom_normal.y, p.bottom.c);
        EXPECT_EQ(p.top_normal.y, -p.top.c);
        EXPECT_EQ(p.top_normal.z, p.top.s);
    }
}

TEST_F(Projection, PointsOnTheWindowEdgeAreInsideThePlanes)
{
    // A point projected just inside the right edge lies inside the right plane (z*sR - x*cR > 0).
    const SidePlane& right = view_side_planes.right;
    const int32_t z = 4096 * 64;
    const ViewPoint edge = project(1277 * (z >> 10), 0, z);
    // The point lands on x = 2559, the last position inside the window.
    ASSERT_EQ(edge.clip, 0);
    // Worked through, this is 64 * 3196 - 79 * 2562, about 2100. The products are taken in 64 bits
    // so that larger depths don't overflow.
    EXPECT_GT(static_cast<int64_t>(z >> 12) * right.s - static_cast<int64_t>(edge.view.x >> 12) * right.c, 0);
}

// The right edge, 403 in quarter pixels, lies left of the centre at 1282. The slope would be
// negative, so it is held at 0 and the plane runs straight ahead. Setting the window alone is
// enough to renew the planes.
TEST_F(Projection, RightEdgeLeftOfTheCentreGivesSlopeZero)
{
    view_set_window(0, 100, 0, 479);
    EXPECT_EQ(view_side_planes.right.s, 0);
    EXPECT_EQ(view_side_planes.right.c, 4096);
    EXPECT_LT(view_side_planes.left.s, 0);
}

}  // namespace
