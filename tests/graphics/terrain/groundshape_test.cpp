// Tests of the ground shapes' turn and shear onto their tile and of the corner key.
#include <gtest/gtest.h>

#include "graphics/terrain/groundshape.h"
#include "graphics/shape/shape.h"
#include "graphics/terrain/terrain.h"

namespace {
// A one-level shape of the four corners of a tile around its centre, with one triangle.
struct CornerShape {
    Vector3 points[4];
    int32_t corners[3] = {0, 1, 2};
    shape_polygon polygon{};
    shape_polygon* polygons[1] = {&polygon};
    shape_geometry geometry{};
    shape level{};

    explicit CornerShape(int32_t half) : points{{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}}
    {
        polygon.corner_count = 3;
        polygon.corners = corners;
        polygon.normal = {0, 4096, 0};
        geometry.point_count = 4;
        geometry.points = points;
        geometry.polygon_count = 1;
        geometry.polygons = polygons;
        level.geometry = &geometry;
    }
};

TEST(GroundShapes, TheShearPutsTheTileCornersOnTheirSamples)
{
    tile_size = 102400;
    const int32_t half = tile_size / 2;
    CornerShape s(half);
    // Corners a (x, z), b (x + 1, z), c (x + 1, z + 1), d (x, z + 1) in metres; the shape stands at the
    // height of the tile's centre, which lies on the diagonal from a to c.
    const int32_t corners[4] = {0, 10, 20, 4};
    ground_shape_bend(&s.level, 0, 1, corners);
    const int32_t centre = (corners[0] + corners[2]) / 2 * 1024;
    EXPECT_NEAR(s.points[0].y + centre, corners[0] * 1024, 2);
    EXPECT_NEAR(s.points[1].y + centre, corners[1] * 1024, 2);
    EXPECT_NEAR(s.points[2].y + centre, corners[2] * 1024, 2);
    EXPECT_NEAR(s.points[3].y + centre, corners[3] * 1024, 2);
    // The factors are single-precision slopes, so the sheared corners may miss by a unit or two.
    // The triangle's normal was made again from its sheared points.
    EXPECT_NE(s.polygon.normal.x, 0);
    EXPECT_NEAR(octagonal_length(s.polygon.normal.x, s.polygon.normal.y, s.polygon.normal.z), 4096, 1200);
}

TEST(GroundShapes, QuarterTurnsMapPointsExactly)
{
    const int32_t flat[4] = {0, 0, 0, 0};
    struct Case {
        uint16_t word;
        Vector3 expected;
    } const cases[] = {{0, {3, 0, 7}}, {1 << 14, {7, 0, -3}}, {2 << 14, {-3, 0, -7}}, {3 << 14, {-7, 0, 3}}};
    for (const Case& c : cases) {
        CornerShape s(1);
        s.points[0] = {3, 0, 7};
        ground_shape_bend(&s.level, c.word, 0, flat);
        EXPECT_EQ(s.points[0].x, c.expected.x) << (c.word >> 14);
        EXPECT_EQ(s.points[0].z, c.expected.z) << (c.word >> 14);
        EXPECT_EQ(s.points[0].y, 0);
    }
}
}  // namespace
