// Projection and the view window: screen positions of view points, zoom and the view volume's sides.
#include "graphics/view/project.h"

#include <algorithm>
#include <cmath>

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "math/mstack.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"

ViewWindow view_window = {0, 2556, 0, 1916};
ScreenPosition view_centre = {0, 0};
ScreenPosition view_centre_q = {2, 2};
int32_t view_zoom_256 = 256;
int32_t view_zoom_1024 = 1024;
int32_t view_zoom_level = 0;
int32_t view_proj_shift = 10;
ProjectFunction view_project = project_point_pow2;
ViewSidePlanes view_side_planes = {};

namespace {

constexpr int32_t slope_limit = 33554432;  // slopes are 2^-24 fractions of z
constexpr int bisection_steps = 32;

// Screen offset of a slope: slope / d quarter pixels with d = 16777216 / view_zoom_1024.
int32_t slope_divisor()
{
    const int32_t zoom = view_zoom_1024 > 0 ? view_zoom_1024 : 1;
    const int32_t d = 16777216 / zoom;
    return d > 0 ? d : 1;
}

SidePlane plane_of_slope(int32_t lo)
{
    const int32_t s = lo >> 12;
    const float length = std::sqrt(static_cast<float>(static_cast<double>(s) * s + 16777216.0));
    if (length > 0)
        return {static_cast<int32_t>(s * 4096.0 / length), static_cast<int32_t>(16777216.0 / length)};
    return {s, 4096};
}

// Bisects the slope of one window edge. sign_x: +1 right, -1 left (x = centre + mid / d); for the y
// edges y = centre - mid / d. toward_edge tells whether the edge still lies beyond the point reached.
template <typename Beyond, typename Reached>
SidePlane find_edge(int32_t hi, int32_t centre, int32_t screen_sign, Beyond edge_beyond, Reached edge_reached)
{
    const int32_t d = slope_divisor();
    int32_t lo = 0, at = centre;
    for (int step = 0; edge_beyond(at) && step < bisection_steps; ++step) {
        const int32_t mid = static_cast<int32_t>((static_cast<int64_t>(lo) + hi) / 2);
        const int32_t position = centre + screen_sign * (mid / d);
        if (edge_reached(position)) {
            lo = mid;
            at = position;
        } else {
            hi = mid;
        }
    }
    return plane_of_slope(lo);
}

void recompute_side_planes()
{
    const ViewWindow& w = view_window;
    ViewSidePlanes& p = view_side_planes;
    p.right = find_edge(
        slope_limit, view_centre_q.x, 1, [&](int32_t at) { return w.right > at; },
        [&](int32_t x) { return w.right >= x; });
    p.left = find_edge(
        -slope_limit, view_centre_q.x, 1, [&](int32_t at) { return w.left < at; },
        [&](int32_t x) { return w.left <= x; });
    p.top = find_edge(
        slope_limit, view_centre_q.y, -1, [&](int32_t at) { return w.top < at; },
        [&](int32_t y) { return w.top <= y; });
    p.bottom = find_edge(
        -slope_limit, view_centre_q.y, -1, [&](int32_t at) { return w.bottom > at; },
        [&](int32_t y) { return w.bottom >= y; });
    p.left_normal = {p.left.c, 0, -p.left.s};
    p.right_normal = {-p.right.c, 0, p.right.s};
    p.bottom_normal = {0, p.bottom.c, -p.bottom.s};
    p.top_normal = {0, -p.top.c, p.top.s};
}

// Transforms a point, tests the near and far limits and, unless it is nearer than near, projects it with
// the divisor w.
template <typename Divide>
void project_with(ViewPoint* point, Divide divide)
{
    point->clip = 0;
    point->stamp = gfx_frame_counter;
    matrix_transform_point(&point->object, &point->view, mstack_top());
    const int32_t vz = point->view.z;
    if (vz < view_near_scaled) {
        point->clip = 1;
        return;
    }
    if ((vz >> 8) > view_far_scaled)
        point->clip = 8;
    int32_t w = divide(vz);
    // Only a point just beyond the near limit with a large scale shift or zoom can give w below 1.
    if (w < 1)
        w = 1;
    point->screen_x = static_cast<int32_t>(static_cast<int64_t>(view_centre_q.x) + point->view.x / w);
    point->screen_y = static_cast<int32_t>(static_cast<int64_t>(view_centre_q.y) - point->view.y / w);
    point->depth = vz >> 12;
    if (point->screen_x < view_window.left || point->screen_x > view_window.right)
        point->clip |= 2;
    if (point->screen_y < view_window.top || point->screen_y > view_window.bottom)
        point->clip |= 4;
}

}  // namespace

void view_set_centre(int32_t x, int32_t y)
{
    view_centre = {x, y};
    view_centre_q = {4 * x + 2, 4 * y + 2};
    recompute_side_planes();
}

void view_set_zoom(float zoom)
{
    const double limited = std::isfinite(zoom) ? std::fmin(std::fmax(zoom, 0.0), 1048576.0) : 1.0;
    const int32_t n = static_cast<int32_t>(limited);
    int32_t k = 0;
    for (int64_t p = 2; n >= p; p *= 2)
        ++k;
    if (std::fabs(limited - std::ldexp(1.0, k)) < 0.01) {
        view_project = project_point_pow2;
        view_zoom_level = k;
        view_proj_shift = k + 10;
    } else {
        view_project = project_point;
        const int32_t m = static_cast<int32_t>(limited + 0.5);
        view_zoom_level = m < 2 ? 0 : m < 3 ? 1 : m < 6 ? 2 : m < 12 ? 3 : m < 24 ? 4 : 5;
    }
    view_zoom_256 = static_cast<int32_t>(limited * 256.2);
    view_zoom_1024 = static_cast<int32_t>(limited * 1024.8);
    recompute_side_planes();
}

float view_zoom() { return static_cast<float>(view_zoom_256) / 256; }

void view_set_window(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    view_window = {4 * left, 4 * right + 3, 4 * top, 4 * bottom + 3};
    recompute_side_planes();
    driver_slots.drv_set_view_window(view_window.left, view_window.top, view_window.right, view_window.bottom,
                                     gfx_min_near_limit, gfx_far_limit);
}

void project_point(ViewPoint* point)
{
    project_with(point, [](int32_t vz) { return vz / (view_zoom_1024 > 0 ? view_zoom_1024 : 1); });
}

void project_point_pow2(ViewPoint* point)
{
    project_with(point, [](int32_t vz) { return vz >> std::min(std::max(view_proj_shift, 0), 31); });
}
