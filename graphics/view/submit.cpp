// Element and polygon submission: the view's draw functions, the polygon submitters and the drawing
// state of one element.
#include "graphics/view/submit.h"

#include <algorithm>
#include <cstring>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "graphics/view/clip.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "math/mstack.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/shapebounds.h"
#include "raster/screenvertex.h"
#include "graphics/view/subdivide.h"
#include "graphics/surface/surface.h"
#include "graphics/view/view.h"

uint32_t element_flags = 0;
uint32_t vertex_flag = 0;
VertexShadeFunction active_vertex_shade = nullptr;
PairShadeFunction active_pair_shade = nullptr;
int32_t reshade = 0;
int32_t untextured = 0;
int32_t backface_cull = 1;

namespace {

// The draw-polygon entry takes at most 8 vertices; a clipped outline can reach 9.
constexpr int max_driver_vertices = 8;
// Room for any outline of up to four corners after the three passes (each adds at most two corners).
constexpr int max_outline = 16;

// The octant matrices' angles {a, b}, by octant number.
constexpr int32_t octant_angles[8][2] = {
    {-8190, 8190},  {8190, 24570},  {8190, 8190},  {-8190, 24570},
    {-8190, -8190}, {8190, -24570}, {8190, -8190}, {-8190, -24570},
};

struct SubmitState {
    // The texture the view last handed to the driver; unknown until the first one of a pass.
    sSurface* texture = nullptr;
    int32_t level = 0;
    bool texture_known = false;
};
SubmitState state;

enum class FirstPass { none, far_plane, near_plane };

int32_t to_int32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

bool textured(const GPolygon* polygon) { return polygon->texture != nullptr; }

void project_if_stale(ViewPoint* point)
{
    if (point->stamp != gfx_frame_counter)
        view_project(point);
}

void set_texture(sSurface* surface, int32_t level)
{
    if (state.texture_known && state.texture == surface && state.level == level)
        return;
    driver_slots.drv_set_texture(surface, level);
    state.texture = surface;
    state.level = level;
    state.texture_known = true;
}

void texture_off()
{
    if (!state.texture_known || state.texture)
        set_texture(nullptr, 0);
}

// Mip level for a corner: its depth in world units against the surface's base distance, doubled per level.
int32_t mip_level(const sSurface* surface, const ViewPoint* corner)
{
    const int64_t depth = static_cast<int64_t>(corner->depth) << std::min<int>(corner->in_use, 31);
    int64_t distance = surface->mip_data;
    int32_t level = 0;
    while (distance < depth && level < surface->mip_count) {
        ++level;
        distance *= 2;
    }
    return level;
}

// Alpha code of a polygon: 0..3 for the special colour indices 252..255, else -1. Only a colour built
// from a special index counts; an ordinary colour whose red byte is 252 or more stays opaque.
void update_alpha_code(const GPolygon* polygon)
{
    const int32_t c = polygon->colour[2];
    const int32_t code = (c >= 252 && polygon->special_index == c) ? c - 252 : -1;
    if (code != poly_alpha_code) {
        poly_alpha_code = code;
        driver_slots.drv_span_mode();
    }
}

// The view-space normal of the polygon, and whether it faces away (its plane through corner 0 does not
// have the viewer in front).
Vector3 view_normal(const GPolygon* polygon)
{
    // Zero where no matrix is set (the transform then writes nothing).
    Vector3 normal{};
    matrix_transform_vector(&polygon->normal, &normal, mstack_top());
    return normal;
}

bool faces_away(const ViewPoint* corner, const Vector3& normal)
{
    if (!backface_cull)
        return false;
    const int64_t d = static_cast<int64_t>(corner->view.x >> 12) * normal.x +
                      static_cast<int64_t>(corner->view.y >> 12) * normal.y +
                      static_cast<int64_t>(corner->view.z >> 12) * normal.z;
    return d >= 0;
}

// Texture coordinate from a corner normal's component, the corner's screen coordinate and the centre.
int32_t normal_coordinate(int32_t normal_component, int32_t screen, int32_t centre, const sSurface* surface)
{
    const int64_t n = normal_component;
    if (element_flags & EF_POINT_NORMALS)
        return to_int32(std::clamp<int64_t>(n * 8 + 32768, 0, 65535));
    const int64_t c = centre != 0 ? centre : 1;
    if (surface && (surface->flags & SURFACE_SCROLLED))
        return to_int32((static_cast<int64_t>(screen) << 15) / c + n * 4 + 32768);
    return to_int32(std::clamp<int64_t>((static_cast<int64_t>(screen) << 14) / c + n * 4 + 16384, 0, 65535));
}

// Fills one vertex from a projected corner and shades it.
void make_vertex(const GPolygon* polygon, ViewPoint* corner, const int32_t* uv, Vector3* normal, ScreenVertex* vertex)
{
    *vertex = {};
    vertex->x = corner->screen_x;
    vertex->y = corner->screen_y;
    vertex->depth = corner->depth;
    if (textured(polygon) && uv) {
        vertex->u = uv[0];
        vertex->v = uv[1];
    }
    std::memcpy(vertex->colour, polygon->colour, 4);
    vertex->flags = vertex_flag;
    if (element_flags & EF_POINT_NORMALS) {
        mstack_transform_vector(&corner->normal, normal);
        reshade = 1;
    }
    if (textured(polygon)) {
        if (element_flags & EF_NORMAL_U)
            vertex->u = normal_coordinate(normal->x, corner->screen_x, view_centre_q.x, polygon->texture);
        if (element_flags & EF_NORMAL_V)
            vertex->v = normal_coordinate(normal->y, corner->screen_y, view_centre_q.y, polygon->texture);
    }
    if (active_vertex_shade)
        active_vertex_shade(corner, normal, vertex);
}

using EdgeTex = int (*)(ViewPoint*&, ViewPoint*&, int32_t*&, int32_t*&);
using Edge = int (*)(ViewPoint*&, ViewPoint*&);

struct Outline {
    ViewPoint* points[max_outline];
    int32_t* uv[max_outline];
    int count = 0;
};

// Runs one clipping pass over the outline when any of its corners has the pass's clip bit.
void clip_pass(Outline& outline, uint8_t bit, bool with_uv, EdgeTex edge_tex, Edge edge)
{
    bool needed = false;
    for (int i = 0; i < outline.count; ++i)
        needed = needed || (outline.points[i]->clip & bit);
    if (!needed)
        return;
    Outline out;
    const auto emit = [&](ViewPoint* point, int32_t* uv) {
        if (out.count < max_outline) {
            out.points[out.count] = point;
            out.uv[out.count] = uv;
            ++out.count;
        }
    };
    for (int i = 0; i < outline.count; ++i) {
        const int j = (i + 1) % outline.count;
        ViewPoint* start = outline.points[i];
        ViewPoint* end = outline.points[j];
        if (!((start->clip | end->clip) & bit)) {
            emit(start, outline.uv[i]);
            continue;
        }
        int32_t* start_uv = outline.uv[i];
        int32_t* end_uv = outline.uv[j];
        const int result = with_uv ? edge_tex(start, end, start_uv, end_uv) : edge(start, end);
        // A start corner lying exactly on the near or far plane is inside, yet the depth clippers give
        // nothing for its edge outwards: it is kept here, or the outline loses it (a large quad with
        // two corners behind the viewer then falls to two corners and shows as a sliver or nothing).
        if (result >= 1 || !(outline.points[i]->clip & bit))
            emit(start, start_uv);
        if (result == 2)
            emit(end, end_uv);
    }
    outline = out;
}

int submit_clipped(GPolygon* polygon, FirstPass first_pass)
{
    if (polygon->corner_count == 2)
        return submit_line(polygon->corners[0], polygon->corners[1], &polygon->normal, polygon->colour);
    const int count = std::clamp(polygon->corner_count, 0, 4);
    if (count < 3)
        return 1;
    clip_reset_pools();
    Vector3 normal = view_normal(polygon);
    project_if_stale(polygon->corners[0]);
    if (faces_away(polygon->corners[0], normal))
        return 0;
    const bool with_uv = textured(polygon);
    Outline outline;
    uint8_t codes = 0;
    for (int i = 0; i < count; ++i) {
        project_if_stale(polygon->corners[i]);
        outline.points[i] = polygon->corners[i];
        outline.uv[i] = polygon->uv[i];
        codes |= polygon->corners[i]->clip;
    }
    outline.count = count;
    // A corner nearer than the near plane has no screen position: whatever the element's flags said,
    // such a polygon goes through the near plane first.
    if (codes & 1)
        first_pass = FirstPass::near_plane;
    if (first_pass == FirstPass::near_plane)
        clip_pass(outline, 1, with_uv, clip_edge_near_tex, clip_edge_near);
    else if (first_pass == FirstPass::far_plane)
        clip_pass(outline, 8, with_uv, clip_edge_far_tex, clip_edge_far);
    clip_pass(outline, 2, with_uv, clip_edge_x_tex, clip_edge_x);
    clip_pass(outline, 4, with_uv, clip_edge_y_tex, clip_edge_y);
    if (outline.count < 3)
        return 1;

    untextured = with_uv ? 0 : 1;
    ScreenVertex vertices[max_outline];
    for (int i = 0; i < outline.count; ++i)
        make_vertex(polygon, outline.points[i], outline.uv[i], &normal, &vertices[i]);
    if (with_uv)
        set_texture(polygon->texture,
                    first_pass == FirstPass::near_plane ? 0 : mip_level(polygon->texture, polygon->corners[0]));
    else
        texture_off();
    update_alpha_code(polygon);
    submit_draw_outline(outline.count, vertices);
    return 1;
}

// Submits one polygon of an element judged wholly inside: false when a corner turned out to need
// clipping (the rest of the element's polygons are then left out for this frame).
bool submit_unclipped(GPolygon* polygon)
{
    reshade = 1;
    if (polygon->corner_count == 2) {
        submit_line(polygon->corners[0], polygon->corners[1], &polygon->normal, polygon->colour);
        return true;
    }
    const int count = std::clamp(polygon->corner_count, 0, 4);
    if (count < 3)
        return true;
    Vector3 normal = view_normal(polygon);
    project_if_stale(polygon->corners[0]);
    if (faces_away(polygon->corners[0], normal))
        return true;
    if (textured(polygon)) {
        untextured = 0;
        set_texture(polygon->texture, mip_level(polygon->texture, polygon->corners[0]));
    } else {
        untextured = 1;
        texture_off();
    }
    ScreenVertex vertices[4];
    for (int i = 0; i < count; ++i) {
        ViewPoint* const corner = polygon->corners[i];
        project_if_stale(corner);
        if (corner->clip != 0)
            return false;
        make_vertex(polygon, corner, polygon->uv[i], &normal, &vertices[i]);
    }
    update_alpha_code(polygon);
    driver_slots.drv_draw_polygon(count, vertices);
    return true;
}

void element_setup(const ViewElement* element)
{
    element_flags = element->flags;
    vertex_flag = element->flags & 1;
    active_vertex_shade = element->vertex_shade ? element->vertex_shade : vertex_shade_hook;
    active_pair_shade = element->pair_shade ? element->pair_shade : pair_shade_hook;
    const uint32_t bits = element->flags & features_effective & 0x300;
    render_flags_requested = (render_flags_requested & ~0x300u) | bits;
    if ((render_flags_active & 0x300) != bits) {
        driver_slots.drv_render_flags_changed(0x100, (bits & 0x100) ? 1 : 0);
        driver_slots.drv_render_flags_changed(0x200, (bits & 0x200) ? 1 : 0);
    }
}

// The least and greatest rotated z over a polygon's corners.
void rotated_depth_range(const GPolygon* polygon, int32_t* low, int32_t* high)
{
    *low = INT32_MAX;
    *high = INT32_MIN;
    for (int i = 0; i < std::clamp(polygon->corner_count, 0, 4); ++i) {
        *low = std::min(*low, polygon->corners[i]->view.z);
        *high = std::max(*high, polygon->corners[i]->view.z);
    }
}

// The drawing order of a shape seen from one octant: its polygons sorted far to near along the octant's
// diagonal, held in an array (the walks read it ahead of the polygon they draw) padded with nulls.
GPolygon** make_order(ViewShape* shape, int octant)
{
    ListNode* const order = list_create();
    int32_t count = 0;
    for (GPolygon* polygon = shape->polygons; polygon; polygon = polygon->next, ++count)
        list_push_back(polygon, order);
    const int32_t angles[3] = {octant_angles[octant][0], octant_angles[octant][1], 0};
    Matrix rotation;
    matrix_from_angles(&rotation, angles);
    for (GPolygon* polygon = shape->polygons; polygon; polygon = polygon->next)
        for (int i = 0; i < std::clamp(polygon->corner_count, 0, 4); ++i)
            matrix_transform_vector(&polygon->corners[i]->object, &polygon->corners[i]->view, &rotation);
    list_sort(order, polygon_depth_compare);
    auto* const polygons = static_cast<GPolygon**>(block_alloc_sized((count + view_order_padding) * sizeof(GPolygon*)));
    if (!polygons)
        stop("No memory for drawing orders");
    GPolygon** slot = polygons;
    for (const ListNode* node = order->next; node != order; node = node->next)
        *slot++ = static_cast<GPolygon*>(node->item);
    std::fill(slot, polygons + count + view_order_padding, nullptr);
    list_destroy(order);
    return polygons;
}

// Links the shape's chain in the order's sequence. The hit tests' kept bounds follow the chain's order:
// they are forgotten when the order differs from the chain's. A chain already linked in this order (the
// element seen from the same octant as when last drawn, most frames) is left as it is: the walk of the
// order cost more than the drawing's own walk.
void relink_chain(ViewShape* shape, GPolygon* const* order)
{
    if (shape->linked == order)
        return;
    shape->linked = order;
    bool reordered = false;
    GPolygon** link = &shape->polygons;
    for (GPolygon* const* at = order; *at; ++at) {
        GPolygon* const polygon = *at;
        reordered = reordered || *link != polygon;
        *link = polygon;
        link = &polygon->next;
    }
    reordered = reordered || *link;
    *link = nullptr;
    if (reordered)
        shape_bounds_forget(shape);
}

// Asks for what the walk of an order reaches a few polygons on: the records of the polygon eight ahead,
// and the corners of the one four ahead (its record asked for four polygons earlier). The walk waits on
// these loads otherwise, one record after another; the pad of nulls keeps the reads inside the array.
[[gnu::always_inline]] inline void prefetch_ahead(GPolygon* const* at)
{
    const auto* const far = reinterpret_cast<const char*>(at[8]);
    if (far) {
        __builtin_prefetch(far);
        __builtin_prefetch(far + sizeof(GPolygon) / 2);
        __builtin_prefetch(far + sizeof(GPolygon) - 1);
    }
    if (const GPolygon* const near = at[4]) {
        const int count = std::clamp(near->corner_count, 0, 4);
        for (int i = 0; i < count; ++i) {
            const auto* const corner = reinterpret_cast<const char*>(near->corners[i]);
            __builtin_prefetch(corner);
            __builtin_prefetch(corner + sizeof(ViewPoint) - 1);
        }
    }
}

int element_octant(const ViewElement* element)
{
    const int shift = std::min(element->shift & 0xFF, 31);
    Vector3 v = {to_int32((static_cast<int64_t>(view_viewer_position.x) - element->position.x) >> shift),
                 to_int32((static_cast<int64_t>(view_viewer_position.y) - element->position.y) >> shift),
                 to_int32((static_cast<int64_t>(view_viewer_position.z) - element->position.z) >> shift)};
    if (element->matrix)
        matrix_untransform_vector(&v, &v, element->matrix);
    return (v.x >= 0 ? 4 : 0) + (v.y >= 0 ? 2 : 0) + (v.z >= 0 ? 1 : 0);
}

bool subdivision_off() { return (render_flags_active & RENDER_NO_SUBDIVISION) != 0; }

}  // namespace

void submit_forget_texture() { state.texture_known = false; }

void submit_draw_outline(int count, const ScreenVertex* vertices)
{
    if (count <= max_driver_vertices) {
        driver_slots.drv_draw_polygon(count, vertices);
        return;
    }
    driver_slots.drv_draw_polygon(max_driver_vertices, vertices);
    ScreenVertex piece[max_driver_vertices];
    int done = max_driver_vertices - 1;  // the last vertex drawn
    while (done < count - 1) {
        const int take = std::min(count - done, max_driver_vertices - 1);
        piece[0] = vertices[0];
        std::copy(vertices + done, vertices + done + take, piece + 1);
        driver_slots.drv_draw_polygon(take + 1, piece);
        done += take - 1;
    }
}

void submit_texture_switched_off()
{
    state.texture = nullptr;
    state.level = 0;
    state.texture_known = true;
}

int polygon_depth_compare(const void* p, const void* q)
{
    int32_t pmin, pmax, qmin, qmax;
    rotated_depth_range(static_cast<const GPolygon*>(p), &pmin, &pmax);
    rotated_depth_range(static_cast<const GPolygon*>(q), &qmin, &qmax);
    if (pmin >= qmax && pmax > qmax)
        return 1;
    if (pmax <= qmin && pmin < qmin)
        return 0;
    return pmax > qmax ? 1 : 0;
}

int view_draw_element(ViewElement* element, int32_t z, int32_t r)
{
    element_setup(element);
    auto* const shape = static_cast<ViewShape*>(element->body);
    const int octant = element_octant(element);
    GPolygon**& order = shape->orders[7 - octant];
    if (!order)
        order = make_order(shape, octant);
    relink_chain(shape, order);

    // The chain is linked in the order's sequence: the walks go through the order's array.
    const uint32_t clip = element->flags & EF_CLIP_ALL;
    if (!clip) {
        for (GPolygon* const* at = order; *at; ++at) {
            prefetch_ahead(at);
            if (!submit_unclipped(*at))
                break;
        }
        return 1;
    }
    const bool may_subdivide = !subdivision_off() && static_cast<int64_t>(r) * 4 > z;
    for (GPolygon* const* at = order; *at; ++at) {
        prefetch_ahead(at);
        GPolygon* const polygon = *at;
        reshade = 1;
        if (clip & EF_CLIP_NEAR)
            submit_polygon_clip_near(polygon);
        else if (clip & EF_CLIP_FAR)
            submit_polygon_clip_far(polygon);
        else if (may_subdivide && textured(polygon))
            subdivide_polygon(polygon);
        else
            submit_polygon_clip_sides(polygon);
    }
    return 1;
}

int view_draw_polygon_element(ViewElement* element, int32_t z, int32_t r)
{
    element_setup(element);
    reshade = 1;
    auto* const polygon = static_cast<GPolygon*>(element->body);
    const uint32_t clip = element->flags & EF_CLIP_ALL;
    const bool plain = subdivision_off() || !textured(polygon);
    if (!clip)
        submit_polygons(polygon);
    else if (clip & EF_CLIP_NEAR)
        plain ? submit_polygon_clip_near(polygon) : subdivide_polygon(polygon);
    else if (clip & EF_CLIP_FAR)
        submit_polygon_clip_far(polygon);
    else if (!plain && static_cast<int64_t>(r) * 4 > z)
        subdivide_polygon(polygon);
    else
        submit_polygon_clip_sides(polygon);
    return 1;
}

int submit_polygons(GPolygon* first)
{
    for (GPolygon* polygon = first; polygon; polygon = polygon->next)
        if (!submit_unclipped(polygon))
            return 0;
    return 1;
}

int submit_polygon_clip_sides(GPolygon* polygon) { return submit_clipped(polygon, FirstPass::none); }

int submit_polygon_clip_far(GPolygon* polygon) { return submit_clipped(polygon, FirstPass::far_plane); }

int submit_polygon_clip_near(GPolygon* polygon) { return submit_clipped(polygon, FirstPass::near_plane); }

int submit_line(ViewPoint* a, ViewPoint* b, const Vector3* normal, const uint8_t* colour)
{
    project_if_stale(a);
    project_if_stale(b);
    ViewPoint copy_a = *a;
    ViewPoint copy_b = *b;
    ViewPoint* first_point = &copy_a;
    ViewPoint* second_point = &copy_b;
    int32_t first[3] = {0, 0, 0};
    int32_t second[3] = {0, 0, 0};
    const int result = clip_line_3d(first_point, second_point, first, second);
    if (result <= 0)
        return 0;
    texture_off();
    ScreenVertex vertices[2] = {};
    const int32_t* const ends[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        vertices[i].x = ends[i][0];
        vertices[i].y = ends[i][1];
        vertices[i].depth = ends[i][2];
        vertices[i].flags = vertex_flag;
        std::memcpy(vertices[i].colour, colour, 4);
    }
    Vector3 view_normal_vector;
    mstack_transform_vector(normal, &view_normal_vector);
    if (active_pair_shade)
        active_pair_shade(first_point, result == 1 ? first_point : second_point, &view_normal_vector, &vertices[0],
                          &vertices[1]);
    if (result == 1)
        driver_slots.drv_points(1, &vertices[0]);
    else
        driver_slots.drv_screen_line(&vertices[0], &vertices[1]);
    return 1;
}
