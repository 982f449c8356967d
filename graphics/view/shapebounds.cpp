// The hit tests' kept bounds of view shapes' polygons.
#include "graphics/view/shapebounds.h"

#include <algorithm>
#include <unordered_map>

#include "graphics/view/view.h"

namespace {
struct ShapeBoundsState {
    std::unordered_map<const ViewShape*, ShapeBounds> kept;
};
ShapeBoundsState bounds_state;

void make_bounds(const ViewShape* shape, ShapeBounds* bounds)
{
    int64_t centres[6] = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN, INT64_MIN};
    int64_t reach[6] = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN, INT64_MIN};
    bounds->polygons.clear();
    for (const GPolygon* polygon = shape->polygons; polygon; polygon = polygon->next) {
        PolygonBounds b{};
        b.radius = view_bounds(polygon, &b.centre, nullptr);
        bounds->polygons.push_back(b);
        const int64_t c[3] = {b.centre.x, b.centre.y, b.centre.z};
        for (int axis = 0; axis < 3; ++axis) {
            centres[axis] = std::min(centres[axis], c[axis]);
            centres[axis + 3] = std::max(centres[axis + 3], c[axis]);
            reach[axis] = std::min(reach[axis], c[axis] - b.radius);
            reach[axis + 3] = std::max(reach[axis + 3], c[axis] + b.radius);
        }
    }
    std::copy(centres, centres + 6, bounds->centre_box);
    std::copy(reach, reach + 6, bounds->reach_box);
}
}  // namespace

const ShapeBounds& shape_bounds_of(const ViewShape* shape)
{
    // Made again at every ask: some paths move a shape's points without a word to shape_bounds_points_moved
    // (a kept answer went stale in the flight tests), and a stale box would refuse a real hit.
    ShapeBounds& bounds = bounds_state.kept[shape];
    make_bounds(shape, &bounds);
    return bounds;
}

void shape_bounds_points_moved(const ViewElement* element)
{
    if (element && (element->kind == E_SHAPE || element->kind == E_GROUP))
        shape_bounds_forget(static_cast<const ViewShape*>(element->body));
}

void shape_bounds_forget(const ViewShape* shape)
{
    if (shape)
        bounds_state.kept.erase(shape);
}
