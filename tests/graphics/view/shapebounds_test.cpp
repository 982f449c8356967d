// The hit tests' kept shape bounds: they follow the shape's chain while the render pass relinks it in
// each view octant's drawing order, and its points when they move.
#include <memory>
#include <vector>

#include "test_support.h"
#include "graphics/view/shapebounds.h"
#include "graphics/view/view_fixture.h"

namespace {

using ShapeBoundsKept = ViewDrawing;

// The kept bounds, polygon by polygon in the chain's present order, are those made from its points now.
void expect_bounds_follow_the_chain(ViewShape* shape)
{
    const ShapeBounds& kept = shape_bounds_of(shape);
    size_t index = 0;
    for (const GPolygon* polygon = shape->polygons; polygon; polygon = polygon->next, ++index) {
        SCOPED_TRACE(index);
        ASSERT_LT(index, kept.polygons.size());
        Vector3 centre{};
        const int32_t radius = view_bounds(polygon, &centre, nullptr);
        EXPECT_EQ(kept.polygons[index].radius, radius);
        EXPECT_EQ(kept.polygons[index].centre.x, centre.x);
        EXPECT_EQ(kept.polygons[index].centre.y, centre.y);
        EXPECT_EQ(kept.polygons[index].centre.z, centre.z);
    }
    EXPECT_EQ(index, kept.polygons.size());
}

TEST_F(ShapeBoundsKept, FollowTheChainThroughTheOctantsDrawingOrdersAndMovedPoints)
{
    std::unique_ptr<FaceShape> cube(new_cube(1024, &texture_));
    const Vector3 in_front = {2500, 2500, 6000};
    ViewElement* const e = view_add_object(&cube->geometry, &in_front, nullptr, 0, 1);
    auto* const shape = static_cast<ViewShape*>(e->body);
    expect_bounds_follow_the_chain(shape);
    backface_cull = 0;
    // Octant 0, then octant 4 (the viewer to the right), then octant 0 again: each draw relinks the chain.
    const Vector3 to_the_left = {-2500, 2500, 6000};
    std::vector<std::vector<const GPolygon*>> chains;
    for (const Vector3& at : {in_front, to_the_left, in_front}) {
        view_move_element(e, &at, nullptr);
        frame();
        chains.emplace_back();
        for (const GPolygon* polygon = shape->polygons; polygon; polygon = polygon->next)
            chains.back().push_back(polygon);
        SCOPED_TRACE(chains.size());
        expect_bounds_follow_the_chain(shape);
    }
    EXPECT_NE(chains[0], chains[1]) << "the second octant's order differs";
    EXPECT_EQ(chains[0], chains[2]);
    backface_cull = 1;
    // Points moved with the word to the bounds: the box moves with them.
    const int64_t low_x = shape_bounds_of(shape).reach_box[0];
    for (int32_t i = 0; i < shape->point_count; ++i)
        shape->points[i]->object.x += 700;
    view_refresh_element(e);
    expect_bounds_follow_the_chain(shape);
    EXPECT_EQ(shape_bounds_of(shape).reach_box[0], low_x + 700);
}

}  // namespace
