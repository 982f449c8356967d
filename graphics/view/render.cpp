// View render pass and viewer: draws the display list far to near between the caller's backdrop and
// overlay, and keeps the viewer and the per-frame and per-element state of the pass.
#include "graphics/view/render.h"

#include <algorithm>

#include "engine/base/stop.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/view/light.h"
#include "math/mstack.h"
#include "graphics/view/project.h"
#include "graphics/view/submit.h"
#include "graphics/view/view.h"

Vector3 view_viewer_position = {0, 0, 0};
Matrix view_viewer_matrix = identity_matrix;
uint32_t view_light_bits = 0;
uint32_t element_light_bits = 0;
int32_t view_depth_shift = 8;
int32_t view_near_scaled = 0;
int32_t view_far_scaled = 0;

namespace {

int32_t to_int32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

int clamp_shift(int64_t shift) { return static_cast<int>(std::clamp<int64_t>(shift, 0, 62)); }

// Signed distances of a view-space point inside the x and y side planes (positive inside).
void side_distances(int64_t x, int64_t y, int64_t z, int64_t* sx, int64_t* sy)
{
    const ViewSidePlanes& p = view_side_planes;
    *sx = x > 0 ? (z * p.right.s - x * p.right.c) >> 12 : (x * p.left.c - z * p.left.s) >> 12;
    *sy = y > 0 ? (z * p.top.s - y * p.top.c) >> 12 : (y * p.bottom.c - z * p.bottom.s) >> 12;
}

// Lights into view space; the bits of those that can touch the view volume.
void place_lights()
{
    view_light_bits = 0;
    const int coarse = std::max(view_coarse_shift, 0);
    const int zoom = clamp_shift(view_zoom_level);
    for (int i = 0; i < light_table.count && i < max_lights; ++i) {
        Light& light = light_table.lights[i];
        const Vector3 rel = {
            to_int32((static_cast<int64_t>(light.position.x) - view_viewer_position.x) >> clamp_shift(coarse)),
            to_int32((static_cast<int64_t>(light.position.y) - view_viewer_position.y) >> clamp_shift(coarse)),
            to_int32((static_cast<int64_t>(light.position.z) - view_viewer_position.z) >> clamp_shift(coarse))};
        mstack_transform_vector(&rel, &light.view_position);
        const int64_t x = light.view_position.x, y = light.view_position.y, z = light.view_position.z;
        const int64_t reach = light.reach;
        const int64_t near_limit = (static_cast<int64_t>(gfx_near_limit) << zoom) >> clamp_shift(coarse);
        const int64_t far_limit = static_cast<int64_t>(gfx_far_limit) >> clamp_shift(coarse);
        if (near_limit >= z + reach || z - reach >= far_limit)
            continue;
        int64_t sx, sy;
        side_distances(x, y, z, &sx, &sy);
        if (sx > -reach && sy > -reach)
            view_light_bits |= 1u << i;
    }
}

// The lights whose reach overlaps an element with this view-space centre (element units).
uint32_t lights_of_element(const ViewElement* element, const int64_t centre[3], int shift)
{
    uint32_t bits = 0;
    const int coarse = clamp_shift(view_coarse_shift);
    for (int i = 0; i < light_table.count && i < max_lights; ++i) {
        if (!(view_light_bits & (1u << i)))
            continue;
        const Light& light = light_table.lights[i];
        const int64_t p[3] = {((centre[0] << shift) >> coarse) - light.view_position.x,
                              ((centre[1] << shift) >> coarse) - light.view_position.y,
                              ((centre[2] << shift) >> coarse) - light.view_position.z};
        if ((static_cast<int64_t>(element->radius) >> coarse) + light.reach > octagonal_length(p[0], p[1], p[2]))
            bits |= 1u << i;
    }
    return bits;
}

// Culls one element, sets its per-element state and clip flags, and calls its draw function.
void draw_element(ViewElement* element)
{
    if (element->flags & EF_HIDDEN)
        return;
    const int shift = std::min(element->shift & 0xFF, 31);
    const int zoom = clamp_shift(view_zoom_level);
    view_near_scaled = to_int32((static_cast<int64_t>(gfx_near_limit) << clamp_shift(zoom + 12)) >> shift);
    view_far_scaled = to_int32((static_cast<int64_t>(gfx_far_limit) >> clamp_shift(shift + 8)) << 12);
    const int32_t d[3] = {to_int32((static_cast<int64_t>(element->position.x) - view_viewer_position.x) >> shift),
                          to_int32((static_cast<int64_t>(element->position.y) - view_viewer_position.y) >> shift),
                          to_int32((static_cast<int64_t>(element->position.z) - view_viewer_position.z) >> shift)};
    const int64_t r = element->radius >> shift;
    mstack_translate(d[0], d[1], d[2]);
    Vector3 c;
    mstack_transform_vector(&element->centre, &c);
    const Matrix* const top = mstack_top();
    const int64_t centre[3] = {(top->tx >> 12) + static_cast<int64_t>(c.x), (top->ty >> 12) + static_cast<int64_t>(c.y),
                               (top->tz >> 12) + static_cast<int64_t>(c.z)};
    const int64_t z = centre[2];
    const int64_t near_z = view_near_scaled >> 12;
    const int64_t far_z = view_far_scaled >> 4;
    int64_t sx, sy;
    side_distances(centre[0], centre[1], z, &sx, &sy);
    if (near_z >= z + r || far_z <= z - r || sx <= -r || sy <= -r)
        return;

    mstack_push(nullptr);
    if (element->matrix)
        mstack_multiply(element->matrix);
    view_depth_shift = element->shift;
    element_light_bits = 0;
    if (!(element->flags & EF_UNLIT) && view_light_bits != 0)
        element_light_bits = lights_of_element(element, centre, shift);
    uint32_t flags = element->flags & ~EF_CLIP_ALL;
    // An element whose nearest extent lies exactly on the near plane is clipped too: its corners can
    // come out a unit nearer than the centre and radius say.
    if (near_z >= z - r)
        flags |= EF_CLIP_NEAR;
    if (far_z < z + r)
        flags |= EF_CLIP_FAR;
    if (sx < r)
        flags |= EF_CLIP_X;
    if (sy < r)
        flags |= EF_CLIP_Y;
    element->flags = flags;
    if (element->draw)
        element->draw(element, to_int32(z), to_int32(r));
    mstack_pop();
}

// Asks for what drawing the next member reads first (its shape or polygon and its orientation), and
// for the record of the member after it: each is a load that the walk would otherwise wait on when it
// gets there, the members and their shapes lying far apart.
[[gnu::always_inline]] inline void prefetch_member(const ViewElement* next)
{
    __builtin_prefetch(next->previous);
    __builtin_prefetch(next->body);
    __builtin_prefetch(next->matrix);
}

// The bucket's ring from its farthest member (the head's predecessor) back to the head; the next
// member is held before the current one is drawn.
void draw_bucket(ViewElement* head)
{
    ViewElement* const start = head->previous;
    ViewElement* element = start;
    do {
        ViewElement* const next = element->previous;
        prefetch_member(next);
        draw_element(element);
        element = next;
    } while (element != start);
}

}  // namespace

int move_viewer(const Vector3* position, Matrix* matrix)
{
    if (!matrix)
        stop("viewer matrix cannot be NULL in move_viewer");
    view_viewer_position = *position;
    matrix_normalise(matrix);
    matrix_orthonormalise(matrix);
    view_viewer_matrix = *matrix;
    return 1;
}

int view_render(ViewCallback backdrop, ViewCallback overlay)
{
    mstack_push(nullptr);
    matrix_transpose(&view_viewer_matrix, mstack_top());
    sun_to_view();
    place_lights();
    view_rebucket();
    gfx_set_render_mode(RENDER_MODE_3D);
    submit_forget_texture();
    if (gfx_screen.clear_flag)
        driver_slots.drv_clear_screen(gfx_screen.clear_colour);
    if (backdrop)
        backdrop();
    for (int32_t bucket = std::min(view_max_bucket, view_bucket_count); bucket >= 1; --bucket)
        if (view_buckets[bucket])
            draw_bucket(view_buckets[bucket]);
    mstack_translate(0, 0, 0);
    if (overlay)
        overlay();
    driver_slots.drv_set_texture(nullptr, 0);
    submit_texture_switched_off();
    gfx_set_render_mode(RENDER_MODE_2D);
    poly_alpha_code = -1;
    driver_slots.drv_span_mode();
    mstack_pop();
    return 1;
}
