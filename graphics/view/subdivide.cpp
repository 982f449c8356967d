// Subdivision of large polygons: textured triangles and quads that are large on screen, or that reach in
// front of the near plane, are drawn as up to 64 smaller pieces made by midpoints in view space.
#include "graphics/view/subdivide.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/view/clip.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/submit.h"
#include "graphics/view/view.h"

namespace {

// The size given to a piece with a corner in front of the near plane: always split.
constexpr int32_t near_size = 8000;

// Both templates are shared by every piece of the polygon in hand. subdivide_polygon fills what
// stays constant over it, and submit_piece overwrites corners, texture coordinates and texture for
// each piece. The corner pointers may lead to midpoints on a worker's stack, so they hold only
// during the submit call.
struct SubdivideState {
    // The pieces handed to the clipping submitters, one template per corner count.
    GPolygon triangle = {};
    GPolygon quad = {};
};
SubdivideState state;

// Tests bit 1 alone, the code of a point without a screen position; the side bits 2 and 4 do not
// count here.
bool is_near(const ViewPoint* p) { return (p->clip & 1) != 0; }

// Meaningful only when neither corner is near, as the callers check first. The differences are
// taken in 64 bits so that far-off screen positions cannot overflow.
int64_t manhattan(const ViewPoint* a, const ViewPoint* b)
{
    return std::llabs(static_cast<int64_t>(a->screen_x) - b->screen_x) +
           std::llabs(static_cast<int64_t>(a->screen_y) - b->screen_y);
}

// The sum is widened before the shift, which rounds down: 3 and 4 give 3, -3 and -4 give -4. The
// order of a and b does not matter, so an edge walked in either direction gets the same midpoint.
int32_t half_sum(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) + b) >> 1); }

// A midpoint corner between a and b; colour, normal and the rest come from the piece's first corner.
void make_midpoint(ViewPoint* m, const ViewPoint* a, const ViewPoint* b, const ViewPoint* first)
{
    *m = *first;
    // The copy above also brought the first corner's screen position, clip code and stamp, so the
    // point must be projected anew once its view coordinates are set.
    m->view = {half_sum(a->view.x, b->view.x), half_sum(a->view.y, b->view.y), half_sum(a->view.z, b->view.z)};
    project_midpoint(m, first->in_use);
}

void mid_pair(int32_t out[2], const int32_t a[2], const int32_t b[2])
{
    out[0] = half_sum(a[0], b[0]);
    out[1] = half_sum(a[1], b[1]);
}

// Hands a final piece to the clipping submitter its corners need.
void submit_piece(GPolygon* piece, ViewPoint* const* corners, const SubdivideMapping* mapping, int count)
{
    // One near corner is enough to need the near plane pass; the side clipper serves the rest.
    bool any_near = false;
    for (int i = 0; i < count; ++i) {
        piece->corners[i] = corners[i];
        piece->uv[i][0] = mapping->uv[i][0];
        piece->uv[i][1] = mapping->uv[i][1];
        any_near = any_near || is_near(corners[i]);
    }
    piece->texture = mapping->surface;
    if (any_near)
        submit_polygon_clip_near(piece);
    else
        submit_polygon_clip_sides(piece);
}

}  // namespace

void project_midpoint(ViewPoint* point, uint8_t in_use)
{
    point->in_use = in_use;
    point->clip = 0;
    // Marks the point as projected in this frame. Without it the submitters would pass it to
    // view_project, though its object coordinates are still those copied from the first corner.
    point->stamp = gfx_frame_counter;
    // A near point leaves here with its screen position and depth not updated, so they must not be
    // read while bit 1 is set.
    if (point->view.z < view_near_scaled) {
        point->clip = 1;
        return;
    }
    clip_project(point->view.x, point->view.y, point->view.z, &point->screen_x, &point->screen_y);
    point->depth = point->view.z >> 12;
    if (point->screen_x < view_window.left || point->screen_x > view_window.right)
        point->clip = 2;
    // Added to the side bit, so a point beyond a corner of the window carries 6. Points exactly on
    // the window's edge count as inside.
    if (point->screen_y < view_window.top || point->screen_y > view_window.bottom)
        point->clip |= 4;
}

void subdivide_quad(ViewPoint* c0, ViewPoint* c1, ViewPoint* c2, ViewPoint* c3, const SubdivideMapping* mapping,
                    int depth)
{
    if (is_near(c0) && is_near(c1) && is_near(c2) && is_near(c3))
        return;
    if (depth > 0) {
        const bool any_near = is_near(c0) || is_near(c1) || is_near(c2) || is_near(c3);
        // The size is the sum of both diagonals. An upright rectangle of 600 by 400 quarter pixels
        // gives 1000 + 1000 = 2000 and is split; its quarters, at about 1000 without perspective,
        // are submitted whole.
        const int64_t size = any_near ? near_size : manhattan(c3, c1) + manhattan(c0, c2);
        if (size > subdivide_threshold) {
            ViewPoint m01, m12, m23, m30, centre;
            make_midpoint(&m01, c0, c1, c0);
            make_midpoint(&m12, c1, c2, c0);
            make_midpoint(&m23, c2, c3, c0);
            make_midpoint(&m30, c3, c0, c0);
            // The centre is the middle of two opposite edge midpoints, and pc below is made from
            // the same pair, so texture and position stay matched.
            make_midpoint(&centre, &m30, &m12, c0);
            const auto& uv = mapping->uv;
            int32_t p01[2], p12[2], p23[2], p30[2], pc[2];
            mid_pair(p01, uv[0], uv[1]);
            mid_pair(p12, uv[1], uv[2]);
            mid_pair(p23, uv[2], uv[3]);
            mid_pair(p30, uv[3], uv[0]);
            mid_pair(pc, p30, p12);
            const auto piece = [&](ViewPoint* a, ViewPoint* b, ViewPoint* c, ViewPoint* d, const int32_t* ua,
                                   const int32_t* ub, const int32_t* uc, const int32_t* ud) {
                const SubdivideMapping sub = {mapping->surface,
                                              {{ua[0], ua[1]}, {ub[0], ub[1]}, {uc[0], uc[1]}, {ud[0], ud[1]}}};
                subdivide_quad(a, b, c, d, &sub, depth - 1);
            };
            // Each quarter keeps its original corner in that corner's own slot, which preserves
            // the winding that the back-face test and the clippers' outline rely on.
            piece(c0, &m01, &centre, &m30, uv[0], p01, pc, p30);
            piece(&m01, c1, &m12, &centre, p01, uv[1], p12, pc);
            piece(&centre, &m12, c2, &m23, pc, p12, uv[2], p23);
            piece(&m30, &centre, &m23, c3, p30, pc, p23, uv[3]);
            return;
        }
    }
    ViewPoint* const corners[4] = {c0, c1, c2, c3};
    submit_piece(&state.quad, corners, mapping, 4);
}

void subdivide_triangle(ViewPoint* c0, ViewPoint* c1, ViewPoint* c2, const SubdivideMapping* mapping, int depth)
{
    if (is_near(c0) && is_near(c1) && is_near(c2))
        return;
    if (depth > 0) {
        const bool any_near = is_near(c0) || is_near(c1) || is_near(c2);
        // Two edges are enough: the third can never be longer than their sum.
        const int64_t size = any_near ? near_size : manhattan(c0, c1) + manhattan(c0, c2);
        if (size > subdivide_threshold) {
            ViewPoint m01, m12, m02;
            make_midpoint(&m01, c0, c1, c0);
            make_midpoint(&m12, c1, c2, c0);
            make_midpoint(&m02, c0, c2, c0);
            const auto& uv = mapping->uv;
            int32_t p01[2], p12[2], p02[2];
            mid_pair(p01, uv[0], uv[1]);
            mid_pair(p12, uv[1], uv[2]);
            mid_pair(p02, uv[0], uv[2]);
            const auto piece = [&](ViewPoint* a, ViewPoint* b, ViewPoint* c, const int32_t* ua, const int32_t* ub,
                                   const int32_t* uc) {
                // The fourth pair is filler; submit_piece reads three for a triangle.
                const SubdivideMapping sub = {mapping->surface,
                                              {{ua[0], ua[1]}, {ub[0], ub[1]}, {uc[0], uc[1]}, {0, 0}}};
                subdivide_triangle(a, b, c, &sub, depth - 1);
            };
            piece(c0, &m01, &m02, uv[0], p01, p02);
            piece(&m01, c1, &m12, p01, uv[1], p12);
            // The middle piece, made of midpoints only, runs in the same winding as the three
            // around it.
            piece(&m01, &m12, &m02, p01, p12, p02);
            piece(&m02, &m12, c2, p02, p12, uv[2]);
            return;
        }
    }
    ViewPoint* const corners[3] = {c0, c1, c2};
    submit_piece(&state.triangle, corners, mapping, 3);
}

int subdivide_polygon(GPolygon* polygon)
{
    const int count = polygon->corner_count;
    // A line is never split, and the answer is 0 when clipping leaves nothing of it.
    if (count == 2)
        return submit_line(polygon->corners[0], polygon->corners[1], &polygon->normal, polygon->colour);
    if (count != 3 && count != 4)
        return 0;
    GPolygon& piece = count == 3 ? state.triangle : state.quad;
    piece.next = nullptr;
    piece.corner_count = count;
    piece.normal = polygon->normal;
    std::memcpy(piece.colour, polygon->colour, sizeof piece.colour);
    // update_alpha_code compares this with the colour's third byte, so both must reach the
    // template, or pieces of a polygon with a special colour would be drawn opaque.
    piece.special_index = polygon->special_index;
    // The workers read clip codes and screen positions straight away, so stale corners are
    // projected before the first size test.
    for (int i = 0; i < count; ++i)
        if (polygon->corners[i]->stamp != gfx_frame_counter)
            view_project(polygon->corners[i]);
    SubdivideMapping mapping = {polygon->texture, {}};
    std::memcpy(mapping.uv, polygon->uv, sizeof mapping.uv);
    if (count == 3)
        subdivide_triangle(polygon->corners[0], polygon->corners[1], polygon->corners[2], &mapping, subdivide_depth);
    else
        subdivide_quad(polygon->corners[0], polygon->corners[1], polygon->corners[2], polygon->corners[3], &mapping,
                       subdivide_depth);
    return 1;
}
