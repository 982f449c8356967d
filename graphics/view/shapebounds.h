// The hit tests' bounds of a view shape's polygons, made once and kept while the shape's points and the
// order of its chain stay (the render pass relinks the chain in each view octant's drawing order):
// each polygon's centre and radius as view_bounds gives them, and boxes around them all, so that a move
// far from the shape is refused before its polygons.
#pragma once

#include <cstdint>
#include <vector>

#include "math/fixmath.h"

struct ViewElement;
struct ViewShape;

struct PolygonBounds {
    Vector3 centre;  // element units, the shape's own axes
    int32_t radius;
};

struct ShapeBounds {
    std::vector<PolygonBounds> polygons;  // in the order of the shape's chain
    int64_t centre_box[6];                // the box of the centres: minimum x, y, z, then maximum x, y, z
    int64_t reach_box[6];                 // the box of every centre widened by its radius
};

// The shape's bounds, made first when not kept. The answer stays valid until the shape's points move,
// its chain is relinked in another order or the shape is freed. Builds with checks make them again at
// every ask and stop when the kept ones differ (a change made without a word here).
const ShapeBounds& shape_bounds_of(ViewShape* shape);
// Whoever moves the points of a built shape says so here: its bounds are made again when next asked for.
void shape_bounds_points_moved(const ViewElement* element);
// The view forgets the bounds of a shape record it frees, or whose chain it reorders.
void shape_bounds_forget(ViewShape* shape);
