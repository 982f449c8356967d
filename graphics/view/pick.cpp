// Picking and 3D lines: rays and segments tested against the elements of the 3D view, and single 3D
// lines clipped, projected and drawn.
#include "graphics/view/pick.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/list.h"
#include "graphics/view/clip.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/shapebounds.h"
#include "raster/screenvertex.h"
#include "graphics/view/view.h"

namespace {

// Polygon elements larger than this (in element units) use the shifted point-in-polygon test.
constexpr int32_t large_polygon_radius = 30000;

using ElementTest = int32_t (*)(const ViewElement*, const Vector3*, const Vector3*, Vector3*, Vector3*, int32_t*);

// The strategy of the walk in progress, set by each entry point.
struct PickState {
    // The element tests read their rules from this shared state instead of taking them as
    // parameters. Each entry point must assign it before testing, and a second walk started during
    // the first would change the first one's rules.
    PlaneTest plane = plane_hit_front;
    // poly_test and shape_test are used by element_hit_dispatch. The walks over the view's buckets
    // go through test_element, which calls its two tests directly and takes just the plane test
    // from here.
    ElementTest poly_test = polygon_element_hit;
    ElementTest shape_test = shape_element_hit;
    // When set, the first polygon hit in chain order ends the search, even if a nearer one
    // follows.
    bool first_mode = false;
};
PickState state;

// Saturates instead of wrapping, so a far point stays on its own side of the origin when a 64-bit
// result is stored.
int32_t to_int32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Just the low byte of the field counts as the shift, and 31 is the largest shift applied.
int element_shift(const ViewElement* e) { return std::min(e->shift & 0xFF, 31); }

int64_t dot(const Vector3* a, int64_t x, int64_t y, int64_t z) { return a->x * x + a->y * y + a->z * z; }

// t = -(f / (dot >> 12)) with f = N.S moved 1024 away from zero; the point start x 4096 + t x direction.
int32_t plane_crossing(const Vector3* normal, const Vector3* start, const Vector3* direction, int64_t d,
                       int64_t point[3])
{
    // f is 4096 times the start's height above a plane through the origin. For normal (0, 0,
    // 4096), start z 100 and direction (0, 0, -4096), f is 409600 + 1024 and d >> 12 is -4096, so
    // t is 100 and the point's z is 409600 - 409600 = 0.
    int64_t f = dot(normal, start->x, start->y, start->z);
    if (f > 0)
        f += 1024;
    else if (f < 0)
        f -= 1024;
    // The divisor must not be 0. The callers see to that: they pass a d that is negative, which
    // shifts to -1 or less, or at least 4096. A positive t means that the plane lies ahead of the
    // start.
    const int64_t t = -(f / (d >> 12));
    point[0] = static_cast<int64_t>(start->x) * 4096 + t * direction->x;
    point[1] = static_cast<int64_t>(start->y) * 4096 + t * direction->y;
    point[2] = static_cast<int64_t>(start->z) * 4096 + t * direction->z;
    return to_int32(t);
}

void no_crossing(const Vector3* start, int64_t point[3], int32_t* side)
{
    // The outputs are filled on a miss too: the point is the start itself and side is 0. Callers
    // recognise the miss by the returned 0.
    point[0] = static_cast<int64_t>(start->x) * 4096;
    point[1] = static_cast<int64_t>(start->y) * 4096;
    point[2] = static_cast<int64_t>(start->z) * 4096;
    *side = 0;
}

// Plane tests give points with 12 fraction bits; the shift drops them and rounds towards minus
// infinity.
Vector3 integer_point(const int64_t p[3]) { return {to_int32(p[0] >> 12), to_int32(p[1] >> 12), to_int32(p[2] >> 12)}; }

// A local point back to world coordinates: scaled up by the element's shift and offset by its position.
Vector3 to_world(const ViewElement* e, const Vector3& p)
{
    const int s = element_shift(e);
    return {to_int32((static_cast<int64_t>(p.x) << s) + e->position.x),
            to_int32((static_cast<int64_t>(p.y) << s) + e->position.y),
            to_int32((static_cast<int64_t>(p.z) << s) + e->position.z)};
}

// The start in the element's frame: relative to its position and scaled down by its shift.
Vector3 local_start(const ViewElement* e, const Vector3* start)
{
    // With shift 2 and position 1000, a start of 1400 becomes 100, and to_world turns 100 back
    // into 1400. The low bits are lost on the way: 1403 also becomes 100. The direction needs no
    // such step, since one shift applies to all three axes.
    const int s = element_shift(e);
    return {to_int32((static_cast<int64_t>(start->x) - e->position.x) >> s),
            to_int32((static_cast<int64_t>(start->y) - e->position.y) >> s),
            to_int32((static_cast<int64_t>(start->z) - e->position.z) >> s)};
}

int64_t length_of(const Vector3& v) { return octagonal_length(v.x, v.y, v.z); }

// For points with 12 fraction bits. The result has them too, so it is compared with a radius
// shifted left by 12.
int64_t length_of(const int64_t p[3]) { return octagonal_length(p[0], p[1], p[2]); }

int32_t distance_between(const Vector3* a, const Vector3* b)
{
    Vector3 difference;
    return octagonal_distance(a, b, &difference);
}

// The bounding sphere test of a shape element whose local start lies outside its radius.
bool misses_sphere(const ViewElement* e, const Vector3& local, const Vector3* direction)
{
    // A start inside the sphere can't miss. Otherwise the ray is cut with the plane through the
    // centre that faces the start, and the crossing has to lie within the radius. This is a cheap
    // rejection before any polygon is looked at.
    const int64_t radius = e->radius >> element_shift(e);
    if (length_of(local) <= radius)
        return false;
    Vector3 normal = local;
    vector_normalise(&normal);
    Vector3 crossing;
    if (segment_plane_intersect(&normal, &local, direction, &crossing) == 0)
        return true;
    return length_of(crossing) >= (radius << 12);
}

int inside_test(const Vector3* p, const GPolygon* polygon, const Vector3* normal, int shift)
{
    // The polygon is flattened along the largest component of its normal, the projection in which
    // it can't collapse to a line. The point then has to lie on the inner side of each edge, which
    // requires a convex polygon with corners in a consistent order round the normal.
    const int64_t nx = std::llabs(normal->x), ny = std::llabs(normal->y), nz = std::llabs(normal->z);
    int axis;  // 0 x, 1 y, 2 z
    if (ny < nx)
        axis = nz > nx ? 2 : 0;
    else
        axis = nz > ny ? 2 : 1;
    // At most four corners are used. The modulo below makes the last edge lead back to corner 0.
    const int count = std::clamp(polygon->corner_count, 0, 4);
    for (int i = 0; i < count; ++i) {
        const Vector3& a0 = polygon->corners[i]->object;
        const Vector3& b0 = polygon->corners[(i + 1) % count]->object;
        const int64_t ax = (static_cast<int64_t>(b0.x) - a0.x) >> shift,
                      ay = (static_cast<int64_t>(b0.y) - a0.y) >> shift,
                      az = (static_cast<int64_t>(b0.z) - a0.z) >> shift;
        const int64_t px = (static_cast<int64_t>(p->x) - a0.x) >> shift,
                      py = (static_cast<int64_t>(p->y) - a0.y) >> shift,
                      pz = (static_cast<int64_t>(p->z) - a0.z) >> shift;
        int64_t c;
        int32_t n;
        if (axis == 2) {
            // The cross product's sign tells the side. For a normal with z > 0 and an edge from
            // (0, 0) to (10, 0), the point (5, 3) gives 30 and passes, while (5, -3) gives -30 and
            // fails. A point on the edge gives 0 and counts as inside.
            c = ax * py - ay * px;
            n = normal->z;
        } else if (axis == 0) {
            c = ay * pz - az * py;
            n = normal->x;
        } else {
            c = ax * pz - az * px;
            n = normal->y;
        }
        // Dropping y leaves the pair (x, z), which runs the opposite way round to (x, y) and (y,
        // z), so the signs are reversed for that axis.
        const bool fails =
            axis == 1 ? ((c > 0 && n > 0) || (c < 0 && n <= 0)) : ((c < 0 && n > 0) || (c > 0 && n <= 0));
        if (fails)
            return 0;
    }
    return 1;
}

// The hit point and normal of a shape's hit, turned back through its matrix into world coordinates.
void shape_result(const ViewElement* e, const Vector3& local_point, const Vector3& local_normal, Vector3* point,
                  Vector3* normal)
{
    // Without a matrix the local values stand as they are. The normal is a direction, so it is
    // rotated but neither scaled nor offset.
    Vector3 p = local_point;
    Vector3 n = local_normal;
    if (e->matrix) {
        matrix_transform_vector(&local_point, &p, e->matrix);
        matrix_transform_vector(&local_normal, &n, e->matrix);
    }
    *point = to_world(e, p);
    *normal = n;
}

struct Best {
    ViewElement* element = nullptr;
    // Has no default: a search must first set it to its limit, and hits are then accepted only
    // when strictly nearer.
    int32_t distance;
    Vector3 point{};
    Vector3 normal{};
    int32_t side = 0;
};

// Distance of a hit of either kind of element: an E_SHAPE result is its distance unless it is 1.
int32_t hit_distance(int32_t result, const Vector3* start, const Vector3* point)
{
    // A result of 1 is a plain "hit" flag, so the distance is measured here. Should a test return
    // 1 as a real distance, measuring it again does no harm.
    return result == 1 ? distance_between(start, point) : result;
}

int32_t test_element(ViewElement* e, const Vector3* start, const Vector3* direction, Vector3* point, Vector3* normal,
                     int32_t* side)
{
    if (e->kind == E_POLY)
        return polygon_element_hit(e, start, direction, point, normal, side);
    if (e->kind == E_SHAPE)
        return shape_element_hit(e, start, direction, point, normal, side);
    return 0;
}

int32_t element_hit_dispatch(ViewElement* element, const Vector3* start, const Vector3* direction, int32_t limit,
                             Vector3* point, Vector3* normal)
{
    // Returns the distance times the side, so hits on a back face are negative and 0 means no hit.
    // Groups and shapes are the two kinds examined; any other kind gives 0.
    if (!element || (element->flags & EF_NOT_PICKABLE))
        return 0;
    if (element->kind == E_GROUP) {
        Best best;
        best.distance = limit;
        ListNode* const members = static_cast<ViewShape*>(element->body)->members;
        // The members form a ring whose head carries no member, so the walk starts after the head
        // and ends on returning to it.
        for (ListNode* node = members ? members->next : nullptr; node && node != members; node = node->next) {
            auto* const member = static_cast<ViewElement*>(node->item);
            if (member->kind != E_POLY)
                continue;
            Vector3 p, n;
            int32_t side = 0;
            if (!state.poly_test(member, start, direction, &p, &n, &side))
                continue;
            const int32_t distance = distance_between(start, &p);
            // The limit is the first value to beat, so a hit at exactly that distance is refused.
            // Of two equally near members the earlier one stays.
            if (distance >= best.distance)
                continue;
            best = {member, distance, p, n, side};
            if (state.first_mode)
                break;
        }
        if (!best.element)
            return 0;
        *point = best.point;
        *normal = best.normal;
        return best.distance * best.side;
    }
    if (element->kind == E_SHAPE) {
        int32_t side = 0;
        const int32_t result = state.shape_test(element, start, direction, point, normal, &side);
        if (result == 0)
            return 0;
        const int32_t distance = hit_distance(result, start, point);
        // The test has already written point and normal by now, so the caller must not use them
        // when the result is 0.
        return distance < limit ? distance * side : 0;
    }
    return 0;
}

}  // namespace

int32_t plane_hit_front(const Vector3* normal, const Vector3* start, const Vector3* direction, int64_t point[3],
                        int32_t* side)
{
    const int64_t d = dot(normal, direction->x, direction->y, direction->z);
    // A negative product means that the ray runs against the normal and meets the front face. The
    // side is set before the crossing is known, so the return value decides: zero or less means
    // that the plane is not ahead.
    if (d >= 0) {
        no_crossing(start, point, side);
        return 0;
    }
    *side = 1;
    return plane_crossing(normal, start, direction, d, point);
}

int32_t plane_hit_sided(const Vector3* normal, const Vector3* start, const Vector3* direction, int64_t point[3],
                        int32_t* side)
{
    const int64_t d = dot(normal, direction->x, direction->y, direction->z);
    // Products of 0..4095 would become 0 after the shift in plane_crossing and divide by zero, so
    // they count as parallel. Small negative ones need no such gap, as -1 >> 12 is still -1.
    if (d >= 0 && d < 4096) {
        no_crossing(start, point, side);
        return 0;
    }
    *side = d < 0 ? 1 : -1;
    return plane_crossing(normal, start, direction, d, point);
}

int32_t plane_hit_back(const Vector3* normal, const Vector3* start, const Vector3* direction, int64_t point[3],
                       int32_t* side)
{
    const int64_t d = dot(normal, direction->x, direction->y, direction->z);
    // Accepts just rays that run along the normal, and so meet the polygon from behind. Anything
    // below 4096 is front-facing or too close to parallel to divide by.
    if (d < 4096) {
        no_crossing(start, point, side);
        return 0;
    }
    *side = -1;
    return plane_crossing(normal, start, direction, d, point);
}

int point_in_polygon(const Vector3* p, const GPolygon* polygon, const Vector3* normal)
{
    return inside_test(p, polygon, normal, 0);
}

int point_in_polygon_large(const Vector3* p, const GPolygon* polygon, const Vector3* normal)
{
    // Offsets are divided by 16 before they are multiplied, so an edge of 40000 units counts as
    // 2500. That keeps the products small at the cost of the low four bits.
    return inside_test(p, polygon, normal, 4);
}

int32_t polygon_element_hit(const ViewElement* element, const Vector3* start, const Vector3* direction, Vector3* point,
                            Vector3* normal, int32_t* side)
{
    const GPolygon* const polygon = static_cast<const GPolygon*>(element->body);
    Vector3 local = local_start(element, start);
    // The plane tests assume a plane through the origin, so the start is taken relative to the
    // element's centre. The centre is added back before the corner test, because the corners are
    // stored in the element's own frame.
    local = {local.x - element->centre.x, local.y - element->centre.y, local.z - element->centre.z};
    int64_t hit[3];
    if (state.plane(&polygon->normal, &local, direction, hit, side) <= 0)
        return 0;
    const int64_t radius = element->radius >> element_shift(element);
    // The crossing has 12 fraction bits, hence the shifted radius. This drops most far misses
    // before the edges are examined.
    if (length_of(hit) >= (radius << 12))
        return 0;
    Vector3 p = integer_point(hit);
    p = {p.x + element->centre.x, p.y + element->centre.y, p.z + element->centre.z};
    // The choice depends on the radius in element units, after the shift: a world radius of 80000
    // with shift 2 is 20000 and still uses the exact test.
    const bool inside = radius > large_polygon_radius ? point_in_polygon_large(&p, polygon, &polygon->normal)
                                                      : point_in_polygon(&p, polygon, &polygon->normal);
    if (!inside)
        return 0;
    *point = to_world(element, p);
    *normal = polygon->normal;
    return 1;
}

int32_t shape_element_hit(const ViewElement* element, const Vector3* start, const Vector3* direction, Vector3* point,
                          Vector3* normal, int32_t* side)
{
    const Vector3 local = local_start(element, start);
    if (misses_sphere(element, local, direction))
        return 0;
    // The ray is turned into the shape's frame once, so polygons, normals and bounds can be used
    // as stored. shape_result turns the accepted hit back.
    Vector3 shape_start = local;
    Vector3 shape_direction = *direction;
    if (element->matrix) {
        matrix_untransform_vector(&local, &shape_start, element->matrix);
        matrix_untransform_vector(direction, &shape_direction, element->matrix);
    }
    Best best;
    best.distance = INT32_MAX;
    auto* const shape = static_cast<ViewShape*>(element->body);
    // The polygons' bounds are made once for the shape and kept while its points and chain stay.
    const PolygonBounds* bounds = shape_bounds_of(shape).polygons.data();
    // The bounds array runs parallel to the polygon chain, one entry per polygon in the same
    // order. Both advance in the loop header, so the continue statements below can't put them out
    // of step.
    for (const GPolygon* polygon = shape->polygons; polygon; polygon = polygon->next, ++bounds) {
        const Vector3& centre = bounds->centre;
        const int32_t radius = bounds->radius;
        const Vector3 relative = {shape_start.x - centre.x, shape_start.y - centre.y, shape_start.z - centre.z};
        int64_t hit[3];
        int32_t hit_side = 0;
        if (state.plane(&polygon->normal, &relative, &shape_direction, hit, &hit_side) <= 0)
            continue;
        if (length_of(hit) >= (static_cast<int64_t>(radius) << 12))
            continue;
        Vector3 p = integer_point(hit);
        p = {p.x + centre.x, p.y + centre.y, p.z + centre.z};
        if (!point_in_polygon(&p, polygon, &polygon->normal))
            continue;
        Vector3 world, n;
        shape_result(element, p, polygon->normal, &world, &n);
        // This return of 1 is a flag and not a distance; hit_distance tells the two apart.
        if (state.first_mode) {
            *point = world;
            *normal = n;
            *side = hit_side;
            return 1;
        }
        // Measured in world units from the original start, so results of elements with different
        // shifts can be compared.
        const int32_t distance = distance_between(start, &world);
        if (distance < best.distance) {
            best.distance = distance;
            best.point = world;
            best.normal = n;
            best.side = hit_side;
            // The pointer just marks that something was found; the element is not changed through
            // it.
            best.element = const_cast<ViewElement*>(element);
        }
    }
    if (!best.element)
        return 0;
    *point = best.point;
    *normal = best.normal;
    *side = best.side;
    return best.distance;
}

int32_t shape_box_hit(const ViewElement* element, const Vector3* start, const Vector3* direction, Vector3* point,
                      Vector3* normal, int32_t* side)
{
    const Vector3 local = local_start(element, start);
    if (misses_sphere(element, local, direction))
        return 0;
    Vector3 s = local;
    Vector3 d = *direction;
    if (element->matrix) {
        matrix_untransform_vector(&local, &s, element->matrix);
        matrix_untransform_vector(direction, &d, element->matrix);
    }
    const int32_t* const box = element->box;
    // The box holds the three minima followed by the three maxima. Per axis one face is tried, the
    // one on the start's side of the origin, and the first face whose crossing lies within the
    // other two axes' ranges is the result.
    const int32_t sv[3] = {s.x, s.y, s.z};
    for (int axis = 0; axis < 3; ++axis) {
        const int32_t face = sv[axis] < 0 ? box[axis] : box[axis + 3];
        int32_t shifted[3] = {s.x, s.y, s.z};
        // Moves the face to the origin for the plane test. With a face at 50 and a start of 200
        // the relative start is 150, the crossing comes out at 0, and adding the face again gives
        // 50.
        shifted[axis] = to_int32(static_cast<int64_t>(shifted[axis]) - face);
        const Vector3 relative = {shifted[0], shifted[1], shifted[2]};
        int32_t n[3] = {0, 0, 0};
        n[axis] = 4096;
        const Vector3 slab_normal = {n[0], n[1], n[2]};
        int64_t hit[3];
        int32_t hit_side = 0;
        // Calls the sided test directly, whatever plane test the walk has chosen, because the
        // slab's normal points along the positive axis for both faces.
        if (plane_hit_sided(&slab_normal, &relative, &d, hit, &hit_side) <= 0)
            continue;
        Vector3 p = integer_point(hit);
        int32_t pv[3] = {p.x, p.y, p.z};
        pv[axis] = to_int32(static_cast<int64_t>(pv[axis]) + face);
        bool within = true;
        for (int other = 0; other < 3; ++other)
            if (other != axis)
                within = within && pv[other] >= box[other] && pv[other] <= box[other + 3];
        if (!within)
            continue;
        const Vector3 negated = {-slab_normal.x, -slab_normal.y, -slab_normal.z};
        shape_result(element, {pv[0], pv[1], pv[2]}, negated, point, normal);
        *side = hit_side;
        return 1;
    }
    return 0;
}

int32_t element_hit_test(ViewElement* element, const Vector3* start, const Vector3* direction, int32_t limit,
                         Vector3* point, Vector3* normal, int first)
{
    // Shapes are tested by their box and group members by their polygons. The box test accepts
    // both directions, so a shape's result can be negative here as well.
    state = {plane_hit_front, polygon_element_hit, shape_box_hit, first != 0};
    return element_hit_dispatch(element, start, direction, limit, point, normal);
}

int32_t element_hit_test_back(ViewElement* element, const Vector3* start, const Vector3* direction, int32_t limit,
                              Vector3* point, Vector3* normal, int first)
{
    // Hits come from back faces, whose side is -1, so the returned distance is negative. Callers
    // should compare with 0 and not test for a positive value.
    state = {plane_hit_back, polygon_element_hit, shape_element_hit, first != 0};
    return element_hit_dispatch(element, start, direction, limit, point, normal);
}

ViewElement* view_hit_nearest(const Vector3* start, const Vector3* direction, int32_t reach, Vector3* point,
                              Vector3* normal)
{
    state = {plane_hit_front, polygon_element_hit, shape_element_hit, false};
    Vector3 offset;
    const int64_t d = octagonal_distance(start, &view_viewer_position, &offset);
    const int shift = std::clamp(view_range_shift, 0, 62);
    // The last bucket to search covers the reach plus the start's own distance from the viewer.
    // With reach 1000, view_reach 200, d 0 and a range shift of 8 it is (1200 >> 8) + 2 = 6,
    // unless the view has fewer buckets.
    const int64_t last = std::min<int64_t>(((static_cast<int64_t>(reach) + view_reach + d) >> shift) + 2,
                                           std::min(view_max_bucket, view_bucket_count));
    for (int64_t bucket = 1; bucket <= last; ++bucket) {
        ViewElement* const head = view_buckets[bucket];
        if (!head)
            continue;
        ViewElement* e = head;
        // A bucket is a ring without a separate head node, so the test comes after the step. The
        // first element hit is returned at once: bucket order decides, then ring order, and
        // distances from the start are not compared.
        do {
            if (!(e->flags & EF_NOT_PICKABLE)) {
                int32_t side = 0;
                if (test_element(e, start, direction, point, normal, &side))
                    return e;
            }
            e = e->next;
        } while (e != head);
    }
    return nullptr;
}

ViewElement* view_hit_segment(const Vector3* start, const Vector3* direction, int32_t reach, Vector3* point,
                              Vector3* normal)
{
    state = {plane_hit_front, polygon_element_hit, shape_element_hit, false};
    Vector3 offset;
    const int64_t d = octagonal_distance(start, &view_viewer_position, &offset);
    const int shift = std::clamp(view_range_shift, 0, 62);
    const int64_t max_bucket = std::min(view_max_bucket, view_bucket_count);
    // The bucket in which the start lies: a distance of 1000 with shift 8 gives 3 + 1 = 4. The
    // upper bound is raised to at least 1 because std::clamp needs its bounds in order.
    const int64_t b = std::clamp<int64_t>((d >> shift) + 1, 1, std::max<int64_t>(max_bucket, 1));
    const int64_t spread = (static_cast<int64_t>(reach) >> shift) + view_reach;
    const int64_t from = std::max<int64_t>(b - spread, 1);
    const int64_t to = std::min<int64_t>(b + spread, max_bucket);
    Best best;
    // The reach is the distance to beat, so hits at or beyond it are dropped. Unlike
    // view_hit_nearest, this walk goes through the whole bucket range and keeps the nearest hit to
    // the start.
    best.distance = reach;
    for (int64_t bucket = from; bucket <= to; ++bucket) {
        ViewElement* const head = view_buckets[bucket];
        if (!head)
            continue;
        ViewElement* e = head;
        do {
            if (!(e->flags & EF_NOT_PICKABLE) && (e->kind == E_POLY || e->kind == E_SHAPE)) {
                Vector3 p, n;
                int32_t side = 0;
                const int32_t result = test_element(e, start, direction, &p, &n, &side);
                if (result) {
                    const int32_t distance = hit_distance(result, start, &p);
                    if (distance < best.distance)
                        best = {e, distance, p, n, side};
                }
            }
            e = e->next;
        } while (e != head);
    }
    // Without a hit, point and normal keep the caller's values and null is returned.
    if (best.element) {
        *point = best.point;
        *normal = best.normal;
    }
    return best.element;
}

void draw_line_3d(const Vector3* p0, const Vector3* p1, int32_t shift, const uint32_t* colour0, const uint32_t* colour1)
{
    // The edge clippers take new corners from the pools, which are freed by a reset alone, so each
    // line starts with empty ones.
    clip_reset_pools();
    const int s = std::clamp(shift, 0, 31);
    ViewPoint ends[2] = {};
    const Vector3* const positions[2] = {p0, p1};
    for (int i = 0; i < 2; ++i) {
        ends[i].object = {to_int32((static_cast<int64_t>(positions[i]->x) - view_viewer_position.x) >> s),
                          to_int32((static_cast<int64_t>(positions[i]->y) - view_viewer_position.y) >> s),
                          to_int32((static_cast<int64_t>(positions[i]->z) - view_viewer_position.z) >> s)};
        ends[i].colour[3] = 255;
    }
    const int zoom = std::clamp(view_zoom_level, 0, 31);
    // Both limits are rescaled to this line's units and stay that way after the call, so code that
    // draws with another shift has to set its own. A near limit of 16 with zoom 0 and shift 2
    // gives 65536 >> 2 = 16384, which is 4 units with 12 fraction bits.
    view_near_scaled = to_int32((static_cast<int64_t>(gfx_near_limit) << (zoom + 12)) >> s);
    view_far_scaled = to_int32((static_cast<int64_t>(gfx_far_limit) >> std::min(s + 8, 62)) << 12);
    view_project(&ends[0]);
    view_project(&ends[1]);
    ViewPoint* a = &ends[0];
    ViewPoint* b = &ends[1];
    // The near plane comes first, then x, then y. A clipper may point a or b at a new corner, so
    // the flags are read again through the pointers at each step. A result of 0 means that nothing
    // is left to draw.
    if (((a->clip | b->clip) & 1) && clip_edge_near(a, b) <= 0)
        return;
    if (((a->clip | b->clip) & 2) && clip_edge_x(a, b) <= 0)
        return;
    if (((a->clip | b->clip) & 4) && clip_edge_y(a, b) <= 0)
        return;
    ScreenVertex vertices[2] = {};
    const ViewPoint* const points[2] = {a, b};
    // Each colour stays with its end even when clipping has moved that end; it is not interpolated
    // to the new corner. A null colour leaves the vertex's bytes at zero.
    const uint32_t* const colours[2] = {colour0, colour1};
    for (int i = 0; i < 2; ++i) {
        vertices[i].x = points[i]->screen_x;
        vertices[i].y = points[i]->screen_y;
        vertices[i].depth = points[i]->depth;
        if (colours[i])
            std::memcpy(vertices[i].colour, colours[i], 4);
    }
    driver_slots.drv_screen_line(&vertices[0], &vertices[1]);
}
