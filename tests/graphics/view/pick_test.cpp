// Picking and 3D lines: rays against a polygon group and a shape, edges and parallel rays, back faces,
// not-pickable elements, the large point-in-polygon test, bucket order, and clipped 3D lines.
#include "engine/base/list.h"
#include "graphics/view/pick.h"
#include "graphics/view/view_fixture.h"

namespace {

class Picking : public ViewDrawing {
protected:
    // A square of half side h in the plane z = 0 facing -z, as an E_GROUP with one E_POLY member.
    ViewElement* add_square(int32_t h, Vector3 position)
    {
        // The fixture owns the shape because the element refers to it after this call returns. A
        // second call in the same test would free the first shape, so a test adds one square.
        square_.reset(new FaceShape({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}}, {{0, 1, 2, 3}}, {{0, 0, -4096}},
                                    nullptr, h * 2));
        return view_add_shape(&square_->geometry, &position, nullptr, 0, 0);
    }
    std::unique_ptr<FaceShape> square_;
};

// Start and direction are in the same space as the element's position. The direction need not have
// unit length.
struct RayCase {
    const char* name;
    Vector3 start, direction;
    bool hit;
};

// The edge and the corner count as inside, and one unit further out misses. Rays along the plane,
// leaving it or coming from behind give 0.
TEST_F(Picking, RaysAgainstAPolygonGroup)
{
    ViewElement* const group = add_square(100, {0, 0, 5000});
    const RayCase cases[] = {
        {"centre", {0, 0, 4000}, {0, 0, 2000}, true},
        {"exactly on an edge", {100, 30, 4000}, {0, 0, 2000}, true},
        {"on a corner", {-100, -100, 4000}, {0, 0, 2000}, true},
        {"beside the square", {101, 0, 4000}, {0, 0, 2000}, false},
        {"parallel", {0, 0, 5000}, {2000, 0, 0}, false},
        {"away from the square", {0, 0, 4000}, {0, 0, -2000}, false},
        {"from behind", {0, 0, 6000}, {0, 0, -2000}, false},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 point{}, normal{};
        const int32_t result = element_hit_test(group, &c.start, &c.direction, 100000, &point, &normal, 0);
        EXPECT_EQ(result > 0, c.hit);
        if (c.hit) {
            EXPECT_NEAR(point.z, 5000, 2);
            // The result is a distance in units, not a multiple of the direction: from z = 4000 to
            // the plane at 5000 it is about 1000, though the direction is 2000 long.
            EXPECT_NEAR(result, 1000, 60);
            EXPECT_EQ(normal.z, -4096);
        }
    }
}

// The same ray from behind gives 0 in the front test and a negative distance in the back test, so
// the sign tells the caller which side was struck.
TEST_F(Picking, BackFacesAreSeenOnlyByTheBackTest)
{
    ViewElement* const group = add_square(100, {0, 0, 5000});
    const Vector3 start = {0, 0, 6000};
    const Vector3 direction = {0, 0, -2000};
    Vector3 point{}, normal{};
    EXPECT_EQ(element_hit_test(group, &start, &direction, 100000, &point, &normal, 0), 0);
    const int32_t back = element_hit_test_back(group, &start, &direction, 100000, &point, &normal, 0);
    EXPECT_LT(back, 0);
    EXPECT_NEAR(-back, 1000, 60);
    // A limit below the distance misses.
    EXPECT_EQ(element_hit_test_back(group, &start, &direction, 900, &point, &normal, 0), 0);
}

// The first query proves that the ray does hit, so the later misses can come from the flag alone.
TEST_F(Picking, NotPickableElementsAreNeverHit)
{
    ViewElement* const group = add_square(100, {0, 0, 5000});
    const Vector3 start = {0, 0, 0};
    const Vector3 direction = {0, 0, 8000};
    Vector3 point{}, normal{};
    ASSERT_NE(view_hit_segment(&start, &direction, 100000, &point, &normal), nullptr);
    group->flags |= EF_NOT_PICKABLE;
    EXPECT_EQ(element_hit_test(group, &start, &direction, 100000, &point, &normal, 0), 0);
    // The member hangs on the node after the one members points to. From here on both the group
    // and its polygon carry the flag.
    ListNode* const members = static_cast<ViewShape*>(group->body)->members;
    static_cast<ViewElement*>(members->next->item)->flags |= EF_NOT_PICKABLE;
    EXPECT_EQ(view_hit_segment(&start, &direction, 100000, &point, &normal), nullptr);
    EXPECT_EQ(view_hit_nearest(&start, &direction, 100000, &point, &normal), nullptr);
}

// The choice depends on the element's radius, not its real size, so the test changes that field
// and leaves the square alone. Up to 30000 the plain test runs, from 30001 the shifted one.
TEST_F(Picking, LargePolygonsUseTheShiftedInsideTest)
{
    // Just right of the edge x = 100: outside for the plain test, inside once differences lose 4 bits.
    ViewElement* const group = add_square(100, {0, 0, 5000});
    ViewElement* const member = static_cast<ViewElement*>(static_cast<ViewShape*>(group->body)->members->next->item);
    // The point is 1 unit past the edge. After a shift by 4 that difference is 1 >> 4 = 0, which
    // puts it on the edge, and edges count as inside.
    const Vector3 start = {101, 0, 4000};
    const Vector3 direction = {0, 0, 2000};
    Vector3 point{}, normal{};
    int32_t side = 0;
    member->radius = 30000;
    EXPECT_EQ(element_hit_test(group, &start, &direction, 100000, &point, &normal, 0), 0);
    member->radius = 30001;
    EXPECT_GT(element_hit_test(group, &start, &direction, 100000, &point, &normal, 0), 0);
    (void)side;
}

TEST_F(Picking, ShapesByPolygonsAndByBox)
{
    std::unique_ptr<FaceShape> cube(new_cube(500, nullptr));
    // The box holds the three minima first, then the three maxima, in the cube's own coordinates.
    for (int a = 0; a < 3; ++a) {
        cube->geometry.box[a] = -500;
        cube->geometry.box[a + 3] = 500;
    }
    const Vector3 position = {0, 0, 5000};
    ViewElement* const e = view_add_object(&cube->geometry, &position, nullptr, 0, 0);
    const Vector3 start = {0, 0, 0};
    const Vector3 direction = {0, 0, 8000};
    Vector3 point{}, normal{};
    ASSERT_EQ(view_hit_nearest(&start, &direction, 100000, &point, &normal), e);
    // The near face lies at 5000 - 500 = 4500.
    EXPECT_NEAR(point.z, 4500, 2);
    EXPECT_EQ(normal.z, -4096);
    EXPECT_EQ(view_hit_segment(&start, &direction, 100000, &point, &normal), e);
    EXPECT_NEAR(point.z, 4500, 2);
    // The box test: the near face of the box, its slab normal (+z) negated; the sided plane test counts
    // a ray running along the slab normal as coming from behind, so the distance comes back negative.
    const int32_t box = element_hit_test(e, &start, &direction, 100000, &point, &normal, 1);
    EXPECT_NEAR(box, -4500, 300);
    EXPECT_NEAR(point.z, 4500, 2);
    EXPECT_EQ(normal.z, -4096);
    // At x = 2000 the ray passes well outside the cube, which reaches from -500 to 500.
    const Vector3 beside = {2000, 0, 0};
    EXPECT_EQ(view_hit_nearest(&beside, &direction, 100000, &point, &normal), nullptr);
}

// The far cube is added first, so a walk in the order of adding would return it. Getting the near
// one shows that depth decides.
TEST_F(Picking, NearestWalkReturnsTheFirstHitInBucketOrder)
{
    std::unique_ptr<FaceShape> cube(new_cube(500, nullptr));
    const Vector3 near_position = {0, 0, 3000};
    const Vector3 far_position = {0, 0, 9000};
    ViewElement* const far_one = view_add_object(&cube->geometry, &far_position, nullptr, 0, 0);
    ViewElement* const near_one = view_add_object(&cube->geometry, &near_position, nullptr, 0, 0);
    const Vector3 start = {0, 0, 0};
    const Vector3 direction = {0, 0, 12000};
    Vector3 point{}, normal{};
    EXPECT_EQ(view_hit_nearest(&start, &direction, 100000, &point, &normal), near_one);
    // A flagged element does not stop the walk: the ray goes on to the cube behind it.
    near_one->flags |= EF_NOT_PICKABLE;
    EXPECT_EQ(view_hit_nearest(&start, &direction, 100000, &point, &normal), far_one);
}

// ---- 3D lines ----

class Lines : public ViewDrawing {
protected:
    // The base class must set up the view before the matrix is pushed. TearDown goes the other
    // way, popping before the base class cleans up.
    void SetUp() override
    {
        ViewDrawing::SetUp();
        mstack_push(nullptr);
        mstack_translate(0, 0, 0);
    }
    void TearDown() override
    {
        mstack_pop();
        ViewDrawing::TearDown();
    }
    // Alpha and green are full, red and blue zero, so byte 1 of a drawn vertex is 0xff.
    const uint32_t colour_ = 0xff00ff00;
};

// Both ends are too near, so no part of the line is left to clip and the driver gets no call.
TEST_F(Lines, BehindTheNearPlaneNothingIsDrawn)
{
    const Vector3 a = {-100, 0, 100}, b = {100, 50, 400};
    draw_line_3d(&a, &b, 0, &colour_, &colour_);
    EXPECT_TRUE(calls_of(DriverCall::line).empty());
}

// The far distance does not remove lines: both ends lie millions of units away and one call is
// still expected.
TEST_F(Lines, BeyondTheFarDistanceIsStillDrawn)
{
    const Vector3 a = {-1000, 0, 2000000}, b = {1000, 50, 3000000};
    draw_line_3d(&a, &b, 4, &colour_, &colour_);
    EXPECT_EQ(calls_of(DriverCall::line).size(), 1u);
}

// One end lies far to the left and the other before the near plane, so a single line needs both
// cuts.
TEST_F(Lines, CrossingTheWindowAndTheNearPlaneIsClipped)
{
    const Vector3 a = {-30000, 300, 20000}, b = {500, -200, 100};
    draw_line_3d(&a, &b, 0, &colour_, &colour_);
    const auto lines = calls_of(DriverCall::line);
    ASSERT_EQ(lines.size(), 1u);
    for (const ScreenVertex& v : lines[0].vertices) {
        EXPECT_GE(v.x, view_window.left);
        EXPECT_LE(v.x, view_window.right);
        EXPECT_GE(v.y, view_window.top);
        EXPECT_LE(v.y, view_window.bottom);
        // Both ends have the same colour, so a vertex made by clipping must have it too.
        EXPECT_EQ(v.colour[1], 0xff);
    }
}

}  // namespace
