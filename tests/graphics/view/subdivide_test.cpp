// Subdivision of large polygons: the size threshold, full-depth splitting in front of the near plane,
// which submitter each piece goes to, and the corner counts that are not subdivided.
#include "graphics/view/clip.h"
#include "graphics/view/subdivide.h"
#include "graphics/view/view_fixture.h"

namespace {

class Subdivision : public ViewDrawing {
protected:
    void SetUp() override
    {
        ViewDrawing::SetUp();
        mstack_push(nullptr);
        mstack_translate(0, 0, 0);
        view_near_scaled = 500 << 12;
        view_far_scaled = (1024000 >> 8) << 12;
    }
    void TearDown() override
    {
        mstack_pop();
        ViewDrawing::TearDown();
    }

    // A corner at a screen position (quarter pixels) and depth, projected this frame.
    ViewPoint corner(int32_t sx, int32_t sy, int32_t z = 1000)
    {
        ViewPoint p{};
        p.view = {static_cast<int32_t>((sx - 1282) * 4096LL * z / 1024),
                  static_cast<int32_t>((962 - sy) * 4096LL * z / 1024), z * 4096};
        project_midpoint(&p, 0);
        p.screen_x = sx;
        p.screen_y = sy;
        return p;
    }

    GPolygon quad(ViewPoint* c)
    {
        GPolygon p{};
        p.corner_count = 4;
        p.texture = &texture_;
        p.normal = {0, 0, -4096};
        for (int i = 0; i < 4; ++i)
            p.corners[i] = &c[i];
        p.uv[1][0] = p.uv[2][0] = p.uv[2][1] = p.uv[3][1] = 65536;
        return p;
    }
};

TEST_F(Subdivision, SplitsOnlyAboveTheThreshold)
{
    // Diagonals (400 + 400) + (400 + 400) = 1600: one piece; one quarter pixel more: four.
    for (const int extra : {0, 1}) {
        driver_log().clear();
        ViewPoint c[4] = {corner(800, 600), corner(1200, 600), corner(1200 + extra, 1000), corner(800, 1000)};
        GPolygon p = quad(c);
        EXPECT_EQ(subdivide_polygon(&p), 1);
        EXPECT_EQ(calls_of(DriverCall::polygon).size(), extra ? 4u : 1u);
    }
}

TEST_F(Subdivision, PiecesFollowTheOrderAndCarryMidpointPairs)
{
    ViewPoint c[4] = {corner(400, 400), corner(1000, 400), corner(1000, 1000), corner(400, 1000)};
    GPolygon p = quad(c);
    subdivide_polygon(&p);
    const auto pieces = calls_of(DriverCall::polygon);
    ASSERT_EQ(pieces.size(), 4u);
    // (c0, m01, centre, m30) first, then (m01, c1, m12, centre), ...
    EXPECT_EQ(pieces[0].vertices[0].x, 400);
    EXPECT_EQ(pieces[0].vertices[2].u, 32768);
    EXPECT_EQ(pieces[0].vertices[2].v, 32768);
    EXPECT_EQ(pieces[1].vertices[1].x, 1000);
    EXPECT_EQ(pieces[1].vertices[1].y, 400);
    EXPECT_EQ(pieces[3].vertices[3].x, 400);
    EXPECT_EQ(pieces[3].vertices[3].y, 1000);
}

TEST_F(Subdivision, CornerInFrontOfNearSplitsToFullDepth)
{
    ViewPoint c[4] = {corner(1000, 1000, 2000), corner(1500, 1000, 2000), corner(1500, 1500, 2000),
                      corner(1000, 1500, 2000)};
    // Corner 0 pulled in front of the near plane.
    c[0].view.z = 100 * 4096;
    c[0].view.x = -1000 * 4096;
    c[0].view.y = 200 * 4096;
    c[0].clip = 1;
    GPolygon p = quad(c);
    p.normal = {0, 0, -4096};
    subdivide_polygon(&p);
    const auto pieces = calls_of(DriverCall::polygon);
    // The quarter holding the near corner splits on to depth 3 (3 + 3 + 4 pieces and more, less those
    // wholly in front of the plane); the others stop as soon as they are small.
    EXPECT_GE(pieces.size(), 10u);
    EXPECT_LE(pieces.size(), 64u);
    expect_polygons_inside_window();
}

TEST_F(Subdivision, AllNearPiecesAreDropped)
{
    ViewPoint c[4] = {corner(1000, 1000), corner(1500, 1000), corner(1500, 1500), corner(1000, 1500)};
    for (ViewPoint& p : c) {
        p.view.z = 10 * 4096;
        p.clip = 1;
    }
    GPolygon p = quad(c);
    EXPECT_EQ(subdivide_polygon(&p), 1);
    EXPECT_TRUE(calls_of(DriverCall::polygon).empty());
}

TEST_F(Subdivision, OtherCornerCountsAreNotSubdivided)
{
    ViewPoint c[4] = {corner(800, 600), corner(1200, 600), corner(1200, 1000), corner(800, 1000)};
    GPolygon p = quad(c);
    p.corner_count = 5;
    EXPECT_EQ(subdivide_polygon(&p), 0);
    EXPECT_TRUE(driver_log().empty());
    p.corner_count = 2;
    EXPECT_EQ(subdivide_polygon(&p), 1);
    EXPECT_TRUE(calls_of(DriverCall::polygon).empty());
    EXPECT_EQ(calls_of(DriverCall::line).size(), 1u);
}

TEST_F(Subdivision, LargeTriangleSplitsIntoFour)
{
    ViewPoint c[3] = {corner(400, 400), corner(1400, 400), corner(400, 1400)};
    GPolygon p{};
    p.corner_count = 3;
    p.texture = &texture_;
    p.normal = {0, 0, -4096};
    for (int i = 0; i < 3; ++i)
        p.corners[i] = &c[i];
    subdivide_polygon(&p);
    EXPECT_EQ(calls_of(DriverCall::polygon).size(), 4u);
}

}  // namespace
