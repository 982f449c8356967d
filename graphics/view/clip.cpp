// Polygon clipping: edge clippers of the view volume's planes, the pools their new corners come from,
// the clipper of 3D lines and the screen-space clippers of polygons with corner colours.
#include "graphics/view/clip.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "math/fixmath.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"

namespace {

// Bits of ViewPoint::clip. Several can be set at once, so a test for one plane masks its own bit
// and leaves the others alone.
constexpr uint8_t code_near = 1;
constexpr uint8_t code_x = 2;
constexpr uint8_t code_y = 4;
// The bisection ends by itself within about 33 halvings; the cap only guards against a caller that
// breaks its precondition (an outside corner that is in fact inside).
constexpr int bisection_cap = 64;

// Storage for the corners, texture coordinate pairs and colours that the clippers create. Callers
// receive pointers into these arrays, so an entry keeps its contents until its counter is rewound
// and the slot is handed out again. Each counter stops at clip_pool_size.
struct ClipState {
    ViewPoint points[clip_pool_size];
    int32_t pairs[clip_pool_size][2];
    uint8_t colours[clip_pool_size][4];
    int next_point = 0;
    int next_pair = 0;
    int next_colour = 0;
};
ClipState state;

// A full pool hands out its last entry again rather than writing past its end.
ViewPoint* new_point()
{
    ViewPoint* const point = &state.points[std::min(state.next_point, clip_pool_size - 1)];
    state.next_point = std::min(state.next_point + 1, clip_pool_size);
    return point;
}

int32_t* new_pair()
{
    int32_t* const pair = state.pairs[std::min(state.next_pair, clip_pool_size - 1)];
    state.next_pair = std::min(state.next_pair + 1, clip_pool_size);
    return pair;
}

uint8_t* new_colour()
{
    uint8_t* const colour = state.colours[std::min(state.next_colour, clip_pool_size - 1)];
    state.next_colour = std::min(state.next_colour + 1, clip_pool_size);
    return colour;
}

// Saturates instead of wrapping, so a corner projected far off screen keeps its sign and still
// compares as outside on the correct side.
int32_t to_int32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The window bounds are inclusive: x equal to left or right counts as inside and gives 0.
uint8_t window_code_x(int32_t x) { return (x < view_window.left || x > view_window.right) ? code_x : 0; }

uint8_t window_code_y(int32_t y) { return (y < view_window.top || y > view_window.bottom) ? code_y : 0; }

// ---- window edge decision (shared by the x and y clippers of every form) ----

// One screen axis: its coordinate of a corner and its inclusive range.
struct Axis {
    // A pointer to member lets one decision routine read either screen_x or screen_y.
    int32_t ViewPoint::*coordinate;
    int32_t low, high;
};

// Built from view_window on every call, so a changed window takes effect with the next edge.
Axis x_axis() { return {&ViewPoint::screen_x, view_window.left, view_window.right}; }

Axis y_axis() { return {&ViewPoint::screen_y, view_window.top, view_window.bottom}; }

// make(outside, inside, boundary_is_low) replaces a corner; it is handed the corner references to
// replace (the start or the end) with their partner.
template <typename Make>
int window_edge(ViewPoint*& start, ViewPoint*& end, const Axis& axis, Make make)
{
    // Returns 0 when the edge contributes nothing, 1 when the end pointer is left as passed (the
    // start may have been replaced), and 2 when the end was replaced by a crossing. Both
    // coordinates are read before make changes a corner, so the later tests still judge the
    // original edge.
    const int32_t s = start->*axis.coordinate;
    const int32_t e = end->*axis.coordinate;
    // An edge can cross both boundaries. With a range of 0 to 639, s = -10 and e = 700 first
    // replace the start at 0, then the end at 639. The second cut must follow the original start,
    // otherwise it would inherit the rounding of the first crossing.
    ViewPoint* const original_start = start;
    if (e >= s) {
        if (s < axis.low) {
            // The end only touches the boundary from outside, so the edge has no length inside the
            // range.
            if (e <= axis.low)
                return 0;
            make(/*replace start*/ true, start, end, true);
        }
        if (e <= axis.high)
            return 1;
        if (s > axis.high)
            return 0;
        // The start lies on the boundary and the rest of the edge runs outward. The start alone
        // counts, and the end is left uncut.
        if (s == axis.high)
            return 1;
        make(false, end, original_start, false);
        return 2;
    }
    // From here the coordinate falls from start to end, so the same tests run mirrored: the start
    // can be beyond high and the end below low.
    if (s > axis.high) {
        if (e >= axis.high)
            return 0;
        make(true, start, end, false);
    }
    // Also reached after the start was cut at high, in which case the new start and the old end
    // form the visible part.
    if (e >= axis.low)
        return 1;
    if (s < axis.low)
        return 0;
    if (s == axis.low)
        return 1;
    make(false, end, original_start, true);
    return 2;
}

// ---- side planes in view space (textured forms) ----

enum class Side { left, right, top, bottom };

int32_t channel_between(int32_t o, int32_t i, int32_t t)
{
    // t is a 12-bit fraction, with 4096 standing for the whole way from o to i. For o = 100, i =
    // 200 and t = 1024 the result is 100 + (100 * 1024 >> 12) = 125.
    return static_cast<int32_t>(o + ((static_cast<int64_t>(i - o) * t) >> 12));
}

ViewPoint* side_plane_point(Side side, const ViewPoint* outside, const ViewPoint* inside, const int32_t* outside_uv,
                            const int32_t* inside_uv, int32_t** uv)
{
    // The cut is made in view space because texture coordinates vary linearly along the edge
    // there, but not along its projection on the screen. The fraction t found for the position
    // therefore also serves for colour and texture.
    const ViewSidePlanes& planes = view_side_planes;
    const Vector3 normal = side == Side::left    ? planes.left_normal
                           : side == Side::right ? planes.right_normal
                           : side == Side::top   ? planes.top_normal
                                                 : planes.bottom_normal;
    const int64_t o[3] = {outside->view.x, outside->view.y, outside->view.z};
    const int64_t in[3] = {inside->view.x, inside->view.y, inside->view.z};
    int64_t s[3], d[3];
    for (int a = 0; a < 3; ++a) {
        // The plane routine works on integer parts. A component below 4096, such as 3000, becomes
        // 0 here, and the fallback further down has to detect that loss.
        s[a] = o[a] >> 12;
        d[a] = (in[a] - o[a]) >> 12;
    }
    const Vector3 start = {to_int32(s[0]), to_int32(s[1]), to_int32(s[2])};
    const Vector3 direction = {to_int32(d[0]), to_int32(d[1]), to_int32(d[2])};
    Vector3 crossing;
    const int32_t t = segment_plane_clip(&normal, &start, &direction, &crossing);

    // The copy of the outside corner supplies every field that is not recomputed below.
    ViewPoint* const point = new_point();
    *point = *outside;
    // Taken on every call, with or without texture coordinates, so this form uses one pair for
    // each point it creates.
    int32_t* const pair = new_pair();
    if (t > 0) {
        point->view = crossing;
        // Equal colours are already right from the copy. When they differ, the first three bytes
        // are blended and the fourth stays that of the outside corner.
        if (std::memcmp(outside->colour, inside->colour, 4) != 0) {
            for (int c = 0; c < 3; ++c)
                point->colour[c] = static_cast<uint8_t>(channel_between(outside->colour[c], inside->colour[c], t));
            point->colour[3] = outside->colour[3];
        }
        if (outside_uv && inside_uv) {
            pair[0] = channel_between(outside_uv[0], inside_uv[0], t);
            pair[1] = channel_between(outside_uv[1], inside_uv[1], t);
        }
    } else {
        // Parallel, or meeting the plane at the outside corner: when the integer parts lost a value
        // that was there, the inside corner stands for the crossing.
        bool lost = false;
        // A loss is a component that was nonzero before the shift and zero after it, for instance
        // a difference of 3000 between the corners that became 0.
        for (int a = 0; a < 3; ++a)
            lost = lost || (s[a] == 0 && o[a] != 0) || (d[a] == 0 && in[a] != o[a]);
        const ViewPoint* const source = lost ? inside : outside;
        point->view = source->view;
        std::memcpy(point->colour, source->colour, 4);
        const int32_t* const source_uv = lost ? inside_uv : outside_uv;
        if (source_uv) {
            pair[0] = source_uv[0];
            pair[1] = source_uv[1];
        }
    }
    // Keeps the crossing from falling in front of the near plane before it is projected, since the
    // projection divides by a value derived from z.
    if (point->view.z < view_near_scaled)
        point->view.z = view_near_scaled;
    point->depth = point->view.z >> 12;
    int32_t sx = 0, sy = 0;
    clip_project(point->view.x, point->view.y, point->view.z, &sx, &sy);
    // The cut coordinate is set to the boundary itself rather than to the projected value, which
    // rounding could put a pixel to either side. The other coordinate comes from the projection
    // and may lie outside the window, so a cut in x can add the y bit.
    if (side == Side::left || side == Side::right) {
        point->screen_x = side == Side::left ? view_window.left : view_window.right;
        point->screen_y = sy;
        point->clip = static_cast<uint8_t>((outside->clip & ~code_x) | window_code_y(sy));
    } else {
        point->screen_y = side == Side::top ? view_window.top : view_window.bottom;
        // Clamping keeps a cut in y from pushing the corner back out in x. This relies on the x
        // cuts being made first, so that the clamp has only rounding to remove.
        point->screen_x = std::clamp(sx, view_window.left, view_window.right);
        point->clip = static_cast<uint8_t>(outside->clip & ~code_y);
    }
    point->normal = outside->normal;
    point->in_use = outside->in_use;
    point->stamp = gfx_frame_counter;
    if (uv)
        *uv = pair;
    return point;
}

// ---- window clippers in screen space (untextured and 2D forms) ----

// The other screen coordinate and the depth of the crossing, interpolated in floating point.
ViewPoint* screen_crossing_float(const ViewPoint* outside, const ViewPoint* inside, bool x_form, int32_t boundary)
{
    // The screen position, depth and stamp are new, but view remains that of the outside corner. A
    // corner made here therefore can't be given to the clippers that work in view space.
    ViewPoint* const point = new_point();
    *point = *outside;
    const double oc = x_form ? outside->screen_x : outside->screen_y;
    const double ic = x_form ? inside->screen_x : inside->screen_y;
    const double span = ic - oc;
    const double step = boundary - oc;
    // Follows the line from the outside corner to the boundary. With the outside at (-10, 20), the
    // inside at (30, 100) and the boundary x = 0, span is 40, step is 10 and the slope is 2, so y
    // = 20 + 20 = 40. A zero span keeps the outside value.
    const auto follow = [&](int32_t o, int32_t i) {
        const double slope = span != 0 ? (static_cast<double>(i) - o) / span : 0.0;
        return to_int32(static_cast<int64_t>(o + slope * step));
    };
    if (x_form) {
        point->screen_x = boundary;
        point->screen_y = follow(outside->screen_y, inside->screen_y);
        // The y bit is recomputed because sliding along the edge to the x boundary also changes y.
        point->clip = static_cast<uint8_t>((outside->clip & ~code_y) | window_code_y(point->screen_y));
    } else {
        point->screen_y = boundary;
        point->screen_x = follow(outside->screen_x, inside->screen_x);
    }
    point->depth = follow(outside->depth, inside->depth);
    point->stamp = gfx_frame_counter;
    return point;
}

// The same in integer arithmetic (product first), with the corner colour interpolated alike.
ViewPoint* screen_crossing_int(const ViewPoint* outside, const ViewPoint* inside, const uint8_t* outside_colour,
                               const uint8_t* inside_colour, uint8_t** colour, bool x_form, int32_t boundary)
{
    ViewPoint* const point = new_point();
    *point = *outside;
    const int64_t oc = x_form ? outside->screen_x : outside->screen_y;
    const int64_t ic = x_form ? inside->screen_x : inside->screen_y;
    const int64_t span = ic - oc;
    const int64_t step = boundary - oc;
    // Multiplying before dividing keeps the precision: a difference of 2 with step 3 and span 4
    // gives 6 / 4 = 1, whereas dividing first would give 0. As window_edge cuts only where the
    // boundary lies between the corners, the result stays between o and i, and a colour still fits
    // its byte.
    const auto follow = [&](int64_t o, int64_t i) { return span != 0 ? o + (i - o) * step / span : o; };
    if (x_form) {
        point->screen_x = boundary;
        point->screen_y = to_int32(follow(outside->screen_y, inside->screen_y));
        point->clip = static_cast<uint8_t>(outside->clip | window_code_y(point->screen_y));
    } else {
        point->screen_y = boundary;
        point->screen_x = to_int32(follow(outside->screen_x, inside->screen_x));
    }
    point->depth = to_int32(follow(outside->depth, inside->depth));
    point->stamp = gfx_frame_counter;
    // Corner colours live outside the ViewPoint in these forms and come from a separate pool. The
    // fourth byte is copied from the outside corner instead of being blended.
    uint8_t* const c = new_colour();
    for (int k = 0; k < 3; ++k)
        c[k] = static_cast<uint8_t>(follow(outside_colour[k], inside_colour[k]));
    c[3] = outside_colour[3];
    *colour = c;
    return point;
}

// ---- near and far planes by halving ----

enum class Depth { near_plane, far_plane };

// The far limit is held in units of z >> 8, the near limit in units of z itself. A depth may only
// be compared with the limit of the same plane.
int32_t depth_value(const ViewPoint* p, Depth plane) { return plane == Depth::near_plane ? p->view.z : p->view.z >> 8; }

int32_t depth_limit(Depth plane) { return plane == Depth::near_plane ? view_near_scaled : view_far_scaled; }

// Halves the segment until the outside end lies on the plane; the pairs follow the same choices.
ViewPoint* bisect_depth(Depth plane, const ViewPoint* outside, const ViewPoint* inside, const int32_t* outside_uv,
                        const int32_t* inside_uv, int32_t** uv)
{
    // For the far plane the whole segment is brought to the scale of its limit. The shift is
    // undone when the new corner is stored.
    const int shift = plane == Depth::far_plane ? 8 : 0;
    const int64_t limit = depth_limit(plane);
    int64_t o[3] = {outside->view.x >> shift, outside->view.y >> shift, outside->view.z >> shift};
    int64_t in[3] = {inside->view.x >> shift, inside->view.y >> shift, inside->view.z >> shift};
    int64_t ouv[2] = {0, 0}, iuv[2] = {0, 0};
    if (outside_uv && inside_uv) {
        ouv[0] = outside_uv[0];
        ouv[1] = outside_uv[1];
        iuv[0] = inside_uv[0];
        iuv[1] = inside_uv[1];
    }
    // The inside end stays strictly on the visible side, and a midpoint exactly on the plane goes
    // to the outside end, which ends the loop. For the near plane with limit 100, o = 40 and in =
    // 200 give midpoints 120 (moves in), 80 (moves o) and 100 (moves o, done).
    for (int step = 0; o[2] != limit && step < bisection_cap; ++step) {
        int64_t m[3];
        for (int a = 0; a < 3; ++a)
            m[a] = (o[a] + in[a]) / 2;
        const int64_t muv[2] = {(ouv[0] + iuv[0]) >> 1, (ouv[1] + iuv[1]) >> 1};
        const bool to_inside = plane == Depth::near_plane ? m[2] > limit : m[2] < limit;
        std::copy(m, m + 3, to_inside ? in : o);
        std::copy(muv, muv + 2, to_inside ? iuv : ouv);
    }
    ViewPoint* const point = new_point();
    *point = *outside;
    point->view.x = to_int32(o[0] << shift);
    point->view.y = to_int32(o[1] << shift);
    // z comes from the limit, not from the bisected value, so the new corner tests as lying
    // exactly on the plane.
    point->view.z = to_int32(limit << shift);
    point->depth = point->view.z >> 12;
    clip_project(point->view.x, point->view.y, point->view.z, &point->screen_x, &point->screen_y);
    // The code is rebuilt from the window tests alone, which drops the near and far bits. The new
    // corner may be outside the window, so the x and y cuts have to come after the depth cuts.
    point->clip = static_cast<uint8_t>(window_code_x(point->screen_x) | window_code_y(point->screen_y));
    point->stamp = gfx_frame_counter;
    // Unlike the side planes, this takes a pair only when texture coordinates were passed.
    // Otherwise the caller's pointer is left untouched.
    if (uv && outside_uv && inside_uv) {
        int32_t* const pair = new_pair();
        pair[0] = to_int32(ouv[0]);
        pair[1] = to_int32(ouv[1]);
        *uv = pair;
    }
    return point;
}

int depth_edge(Depth plane, ViewPoint*& start, ViewPoint*& end, int32_t** start_uv, int32_t** end_uv)
{
    // Uses the same return values as window_edge. A single plane can cut an edge once at most, so
    // at most one corner is replaced.
    const int32_t s = depth_value(start, plane);
    const int32_t e = depth_value(end, plane);
    const int32_t limit = depth_limit(plane);
    // inside(z): on the visible side or on the plane.
    const bool near_plane = plane == Depth::near_plane;
    // The direction of the edge tells which corner can be outside: the start when it heads for the
    // visible side, otherwise the end.
    const bool towards_inside = near_plane ? e >= s : e <= s;
    const auto visible = [&](int32_t z) { return near_plane ? z >= limit : z <= limit; };
    // The plane itself counts both as visible and as wholly out. Once both tests have failed, one
    // corner is strictly outside and the other strictly inside, which is what bisect_depth needs
    // to finish.
    const auto wholly_out = [&](int32_t z) { return near_plane ? z <= limit : z >= limit; };
    const int32_t* const suv = start_uv ? *start_uv : nullptr;
    const int32_t* const euv = end_uv ? *end_uv : nullptr;
    if (towards_inside) {
        if (visible(s))
            return 1;
        if (wholly_out(e))
            return 0;
        start = bisect_depth(plane, start, end, suv, euv, start_uv);
        return 1;
    }
    if (visible(e))
        return 1;
    if (wholly_out(s))
        return 0;
    // The end is the outside corner here, so corners and pairs are passed in reverse order.
    end = bisect_depth(plane, end, start, euv, suv, end_uv);
    return 2;
}

// ---- 3D lines ----

int64_t round_half_away(int64_t numerator, int64_t denominator)
{
    if (denominator == 0)
        return 0;
    // Works on twice the quotient so that the half survives integer division: 7 / 2 gives twice =
    // 7, then (7 + 1) / 2 = 4, and -7 / 2 gives -4. A quotient of 1.25 gives twice = 2, then 3 / 2
    // = 1.
    const int64_t twice = 2 * numerator / denominator;
    const int64_t sign = twice > 0 ? 1 : (twice < 0 ? -1 : 0);
    return (twice + sign) / 2;
}

// Moves a line corner onto a screen boundary, following the line from the other corner.
void move_onto_boundary(ViewPoint* own, const ViewPoint* other, bool x_form, int32_t boundary)
{
    int32_t ViewPoint::*const along = x_form ? &ViewPoint::screen_x : &ViewPoint::screen_y;
    int32_t ViewPoint::*const across = x_form ? &ViewPoint::screen_y : &ViewPoint::screen_x;
    // Measures back from the other corner. With own at (-10, 0), other at (30, 80) and the
    // boundary x = 0, the denominator is 40 and reach is 30, so 80 * 30 / 40 = 60 is taken off 80
    // and y becomes 20. Both quotients are computed before own is changed, and view is not
    // updated.
    const int64_t denominator = static_cast<int64_t>(other->*along) - own->*along;
    const int64_t reach = static_cast<int64_t>(other->*along) - boundary;
    const int64_t q_across =
        round_half_away((static_cast<int64_t>(other->*across) - own->*across) * reach, denominator);
    const int64_t q_depth = round_half_away((static_cast<int64_t>(other->depth) - own->depth) * reach, denominator);
    own->*across = to_int32(other->*across - q_across);
    own->depth = to_int32(other->depth - q_depth);
    own->*along = boundary;
}

// Moves a line corner onto the near or far plane by halving and projects it again.
void move_onto_depth_plane(Depth plane, ViewPoint* own, const ViewPoint* other)
{
    // The result is copied into the line's own corner, so the pool entry it was built in can be
    // given back at once.
    const ViewPoint moved = *bisect_depth(plane, own, other, nullptr, nullptr, nullptr);
    --state.next_point;
    *own = moved;
}

// Names the test that reduced a line to one point, and so which window tests that point still has
// to pass.
enum class LineStage { none, depth, x, y };

}  // namespace

// Rewinds the counters without clearing the entries. Corners and pairs handed out earlier are
// overwritten by later cuts, so none may still be in use. Colours have their own reset.
void clip_reset_pools()
{
    state.next_point = 0;
    state.next_pair = 0;
}

void clip_reset_colours() { state.next_colour = 0; }

// The count stops at clip_pool_size, so that value means the pool is full and further requests
// share its last entry.
int clip_points_used() { return state.next_point; }

int clip_pairs_used() { return state.next_pair; }

int clip_colours_used() { return state.next_colour; }

void clip_project(int64_t x, int64_t y, int64_t z, int32_t* screen_x, int32_t* screen_y)
{
    // The zoom is applied by dividing z rather than multiplying x and y. With view_zoom_1024 =
    // 1024, z = 1024000 and x = 50000, w is 1000 and the corner lands 50 to the right of the
    // centre. Both divisors are kept at 1 or more, so neither division can fail. y is subtracted
    // because screen rows count downwards.
    const int64_t divisor = view_zoom_1024 > 0 ? view_zoom_1024 : 1;
    int64_t w = z / divisor;
    if (w < 1)
        w = 1;
    *screen_x = to_int32(view_centre_q.x + x / w);
    *screen_y = to_int32(view_centre_q.y - y / w);
}

// In all four side forms the outside corner comes first: the new corner inherits its remaining
// fields, and the fraction along the edge is measured from it.
ViewPoint* clip_point_left(const ViewPoint* outside, const ViewPoint* inside, const int32_t* outside_uv,
                           const int32_t* inside_uv, int32_t** uv)
{
    return side_plane_point(Side::left, outside, inside, outside_uv, inside_uv, uv);
}

ViewPoint* clip_point_right(const ViewPoint* outside, const ViewPoint* inside, const int32_t* outside_uv,
                            const int32_t* inside_uv, int32_t** uv)
{
    return side_plane_point(Side::right, outside, inside, outside_uv, inside_uv, uv);
}

ViewPoint* clip_point_top(const ViewPoint* outside, const ViewPoint* inside, const int32_t* outside_uv,
                          const int32_t* inside_uv, int32_t** uv)
{
    return side_plane_point(Side::top, outside, inside, outside_uv, inside_uv, uv);
}

ViewPoint* clip_point_bottom(const ViewPoint* outside, const ViewPoint* inside, const int32_t* outside_uv,
                             const int32_t* inside_uv, int32_t** uv)
{
    return side_plane_point(Side::bottom, outside, inside, outside_uv, inside_uv, uv);
}

int clip_edge_near_tex(ViewPoint*& start, ViewPoint*& end, int32_t*& start_uv, int32_t*& end_uv)
{
    return depth_edge(Depth::near_plane, start, end, &start_uv, &end_uv);
}

int clip_edge_far_tex(ViewPoint*& start, ViewPoint*& end, int32_t*& start_uv, int32_t*& end_uv)
{
    return depth_edge(Depth::far_plane, start, end, &start_uv, &end_uv);
}

int clip_edge_near(ViewPoint*& start, ViewPoint*& end)
{
    return depth_edge(Depth::near_plane, start, end, nullptr, nullptr);
}

int clip_edge_far(ViewPoint*& start, ViewPoint*& end)
{
    return depth_edge(Depth::far_plane, start, end, nullptr, nullptr);
}

int clip_edge_x_tex(ViewPoint*& start, ViewPoint*& end, int32_t*& start_uv, int32_t*& end_uv)
{
    // Kept because cutting the start overwrites start_uv. If the end is cut as well, window_edge
    // passes the original start corner as partner, and its texture coordinates must belong to that
    // same corner.
    int32_t* const original_start_uv = start_uv;
    int32_t* const original_end_uv = end_uv;
    return window_edge(start, end, x_axis(), [&](bool replace_start, ViewPoint*& corner, ViewPoint* partner, bool low) {
        int32_t*& corner_uv = replace_start ? start_uv : end_uv;
        const int32_t* const outside_uv = replace_start ? original_start_uv : original_end_uv;
        const int32_t* const inside_uv = replace_start ? original_end_uv : original_start_uv;
        corner = (low ? clip_point_left : clip_point_right)(corner, partner, outside_uv, inside_uv, &corner_uv);
    });
}

int clip_edge_y_tex(ViewPoint*& start, ViewPoint*& end, int32_t*& start_uv, int32_t*& end_uv)
{
    int32_t* const original_start_uv = start_uv;
    int32_t* const original_end_uv = end_uv;
    return window_edge(start, end, y_axis(), [&](bool replace_start, ViewPoint*& corner, ViewPoint* partner, bool low) {
        int32_t*& corner_uv = replace_start ? start_uv : end_uv;
        const int32_t* const outside_uv = replace_start ? original_start_uv : original_end_uv;
        const int32_t* const inside_uv = replace_start ? original_end_uv : original_start_uv;
        corner = (low ? clip_point_top : clip_point_bottom)(corner, partner, outside_uv, inside_uv, &corner_uv);
    });
}

int clip_edge_x(ViewPoint*& start, ViewPoint*& end)
{
    return window_edge(start, end, x_axis(), [](bool, ViewPoint*& corner, ViewPoint* partner, bool low) {
        corner = screen_crossing_float(corner, partner, true, low ? view_window.left : view_window.right);
    });
}

int clip_edge_y(ViewPoint*& start, ViewPoint*& end)
{
    return window_edge(start, end, y_axis(), [](bool, ViewPoint*& corner, ViewPoint* partner, bool low) {
        corner = screen_crossing_float(corner, partner, false, low ? view_window.top : view_window.bottom);
    });
}

int clip_polygon_x(ViewPoint*& start, ViewPoint*& end, uint8_t*& start_colour, uint8_t*& end_colour)
{
    // The original colours are kept for the same reason as the texture pairs: a second cut must
    // blend with the colour of the original start, not with that of the first crossing.
    uint8_t* const original_start = start_colour;
    uint8_t* const original_end = end_colour;
    return window_edge(start, end, x_axis(), [&](bool replace_start, ViewPoint*& corner, ViewPoint* partner, bool low) {
        uint8_t*& colour = replace_start ? start_colour : end_colour;
        const uint8_t* const own = replace_start ? original_start : original_end;
        const uint8_t* const other = replace_start ? original_end : original_start;
        corner =
            screen_crossing_int(corner, partner, own, other, &colour, true, low ? view_window.left : view_window.right);
    });
}

int clip_polygon_y(ViewPoint*& start, ViewPoint*& end, uint8_t*& start_colour, uint8_t*& end_colour)
{
    uint8_t* const original_start = start_colour;
    uint8_t* const original_end = end_colour;
    return window_edge(start, end, y_axis(), [&](bool replace_start, ViewPoint*& corner, ViewPoint* partner, bool low) {
        uint8_t*& colour = replace_start ? start_colour : end_colour;
        const uint8_t* const own = replace_start ? original_start : original_end;
        const uint8_t* const other = replace_start ? original_end : original_start;
        corner = screen_crossing_int(corner, partner, own, other, &colour, false,
                                     low ? view_window.top : view_window.bottom);
    });
}

// Returns 0 when nothing is visible, 1 when a single point remains (in a and first, with second
// not written) and 2 for a line. It may swap a and b and it writes cut positions into the corners
// themselves, so a caller that still needs the unclipped corners must pass copies.
int clip_line_3d(ViewPoint*& a, ViewPoint*& b, int32_t first[3], int32_t second[3])
{
    // A single point skips the remaining stages, so their tests are made here: after a depth stage
    // both x and y, after the x stage only y, after the y stage none.
    const auto single = [&](ViewPoint* point, LineStage stage) {
        const bool x_inside = !window_code_x(point->screen_x);
        const bool y_inside = !window_code_y(point->screen_y);
        if ((stage == LineStage::depth && !(x_inside && y_inside)) || (stage == LineStage::x && !y_inside))
            return 0;
        a = point;
        first[0] = point->screen_x;
        first[1] = point->screen_y;
        first[2] = point->depth;
        return 1;
    };
    // Reads the codes afresh each time, because an earlier cut can clear bits or set new ones.
    const auto has = [&](uint8_t bit) { return ((a->clip | b->clip) & bit) != 0; };
    // Puts the corner with the smaller key in a, so each stage handles one direction only.
    const auto order_by = [&](auto key) {
        if (key(b) < key(a))
            std::swap(a, b);
    };

    if (has(8)) {
        order_by([](const ViewPoint* p) { return p->view.z; });
        const int32_t nearer = a->view.z >> 8;
        // a is the nearer corner, so if it lies beyond the far plane the whole line does.
        if (nearer > view_far_scaled)
            return 0;
        if (nearer == view_far_scaled)
            return single(a, LineStage::depth);
        // a is strictly inside by now, as the halving requires of its partner.
        if ((b->view.z >> 8) > view_far_scaled)
            move_onto_depth_plane(Depth::far_plane, b, a);
    }
    if (has(code_near)) {
        order_by([](const ViewPoint* p) { return p->view.z; });
        // b is the farther corner, so if it falls short of the near plane the whole line does.
        if (b->view.z < view_near_scaled)
            return 0;
        if (b->view.z == view_near_scaled)
            return single(b, LineStage::depth);
        if (a->view.z < view_near_scaled)
            move_onto_depth_plane(Depth::near_plane, a, b);
    }
    // x has to come before y: moving a corner to the left or right boundary changes its y, and the
    // codes rebuilt at the end of the pass decide whether the y pass runs.
    for (const bool x_form : {true, false}) {
        if (!has(x_form ? code_x : code_y))
            continue;
        const Axis axis = x_form ? x_axis() : y_axis();
        order_by([&](const ViewPoint* p) { return p->*axis.coordinate; });
        const int32_t smaller = a->*axis.coordinate;
        const int32_t larger = b->*axis.coordinate;
        if (larger < axis.low || smaller > axis.high)
            return 0;
        const LineStage stage = x_form ? LineStage::x : LineStage::y;
        if (larger == axis.low)
            return single(b, stage);
        if (smaller == axis.high)
            return single(a, stage);
        // A line can leave through both boundaries. The copies make each cut follow the uncut
        // opposite corner, so the second doesn't build on the rounded result of the first.
        const ViewPoint original_a = *a;
        const ViewPoint original_b = *b;
        if (smaller < axis.low)
            move_onto_boundary(a, &original_b, x_form, axis.low);
        if (larger > axis.high)
            move_onto_boundary(b, &original_a, x_form, axis.high);
        // Both window bits are recomputed from the new position, while the other bits are kept.
        a->clip = static_cast<uint8_t>((a->clip & ~(code_x | code_y)) | window_code_x(a->screen_x) |
                                       window_code_y(a->screen_y));
        b->clip = static_cast<uint8_t>((b->clip & ~(code_x | code_y)) | window_code_x(b->screen_x) |
                                       window_code_y(b->screen_y));
    }
    // The results follow the order after any swaps, so first belongs to a and second to b as the
    // caller now sees them, not necessarily as they were passed.
    first[0] = a->screen_x;
    first[1] = a->screen_y;
    first[2] = a->depth;
    second[0] = b->screen_x;
    second[1] = b->screen_y;
    second[2] = b->depth;
    return 2;
}
