// The hit tests' kept bounds of view shapes' polygons.
#include "graphics/view/shapebounds.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/stop.h"
#include "graphics/view/view.h"

namespace {
// The records are kept here and lent to the shapes, which hold them (ViewShape::hit_bounds) until
// they are forgotten: a shape finds its bounds without a look-up.
struct ShapeBoundsState {
    std::vector<std::unique_ptr<ShapeBounds>> records;  // every record made
    std::vector<ShapeBounds*> spare;                    // those no shape holds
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

#ifndef NDEBUG
bool same_bounds(const ShapeBounds& a, const ShapeBounds& b)
{
    const auto same = [](const PolygonBounds& p, const PolygonBounds& q) {
        return p.radius == q.radius && p.centre.x == q.centre.x && p.centre.y == q.centre.y && p.centre.z == q.centre.z;
    };
    return std::equal(a.polygons.begin(), a.polygons.end(), b.polygons.begin(), b.polygons.end(), same) &&
           std::equal(a.centre_box, a.centre_box + 6, b.centre_box) &&
           std::equal(a.reach_box, a.reach_box + 6, b.reach_box);
}
#endif
}  // namespace

const ShapeBounds& shape_bounds_of(ViewShape* shape)
{
    if (!shape->hit_bounds) {
        if (bounds_state.spare.empty()) {
            bounds_state.records.push_back(std::make_unique<ShapeBounds>());
            bounds_state.spare.push_back(bounds_state.records.back().get());
        }
        shape->hit_bounds = bounds_state.spare.back();
        bounds_state.spare.pop_back();
        make_bounds(shape, shape->hit_bounds);
    }
#ifndef NDEBUG
    // Builds with checks make the bounds again at every ask: a change made without a word here shows.
    ShapeBounds fresh;
    make_bounds(shape, &fresh);
    if (!same_bounds(fresh, *shape->hit_bounds))
        stop("shapebounds: the points or the chain of a shape changed without a word to its kept bounds");
#endif
    return *shape->hit_bounds;
}

void shape_bounds_points_moved(const ViewElement* element)
{
    if (element && (element->kind == E_SHAPE || element->kind == E_GROUP))
        shape_bounds_forget(static_cast<ViewShape*>(element->body));
}

void shape_bounds_forget(ViewShape* shape)
{
    if (!shape || !shape->hit_bounds)
        return;
    bounds_state.spare.push_back(shape->hit_bounds);
    shape->hit_bounds = nullptr;
}
