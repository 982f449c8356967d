// The hit tests' kept bounds of view shapes' polygons.
#include "graphics/view/shapebounds.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/stop.h"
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

const ShapeBounds& shape_bounds_of(const ViewShape* shape)
{
    const auto [at, made] = bounds_state.kept.try_emplace(shape);
    if (made)
        make_bounds(shape, &at->second);
#ifndef NDEBUG
    // Builds with checks make the bounds again at every ask: a change made without a word here shows.
    ShapeBounds fresh;
    make_bounds(shape, &fresh);
    if (!same_bounds(fresh, at->second))
        stop("shapebounds: the points or the chain of a shape changed without a word to its kept bounds");
#endif
    return at->second;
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
