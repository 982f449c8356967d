// Lights, fog and the shading callbacks that colour the vertices of the 3D view.
#include "graphics/view/light.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "math/mstack.h"
#include "graphics/view/render.h"
#include "raster/screenvertex.h"
#include "graphics/view/submit.h"
#include "graphics/view/view.h"

// Turns the sun, up to ten local lights and distance fog into vertex colours. Setters fill shared
// tables in advance, and the vertex hooks then sum light per corner: the sun's shade factors come
// first, then the lights chosen by the element's bits, and the sum is written to the vertex before
// fog is applied. lights_init has to run before lights are added, because it fills the falloff
// table and installs the hooks. The sun's direction must be turned into view space before polygons
// are shaded. Callers hold handles that stay valid while the packed light records move.
SunLight sun_light = {{0, 4096, 0}, {0, 0, 0}, {128, 128, 128, 255}, 1.0f, 0, 0, 0, {0, 0, 0}};
LightTable light_table = {};
FogState fog_state = {};
VertexShadeFunction vertex_shade_hook = shade_vertex;
PairShadeFunction pair_shade_hook = shade_vertex_pair;
VertexFogFunction vertex_fog_hook = fog_vertex;

namespace {

constexpr int32_t full_dot = 1 << 24;  // a dot product of two 4.12 unit vectors, 8.24

// One falloff table serves all lights: light_add stores a pointer to it in each record. Until
// lights_init has filled it, its entries are zero and a light adds nothing.
struct LightState {
    int32_t falloff[256] = {};
};
LightState state;

bool coloured_lighting() { return (driver_caps & CAPS_COLOURED_LIGHTING) != 0; }

// The product is truncated and capped at 255, so that it fits the byte fields of a Light. With a
// scale of 1.5, a channel of 100 gives 150 and one of 200 gives 255 instead of 300.
int32_t scaled_intensity(uint8_t channel) { return std::min(255, static_cast<int32_t>(channel * sun_light.scale)); }

int64_t dot64(const Vector3* a, int64_t x, int64_t y, int64_t z) { return a->x * x + a->y * y + a->z * z; }

// The normal must be a 4.12 unit vector in the same space as view_direction. Rounding can push the
// product slightly past one, and the clamp keeps the factors derived from it within 64..256.
int64_t clamped_sun_dot(const Vector3* normal)
{
    const Vector3& sun = sun_light.view_direction;
    return std::clamp<int64_t>(dot64(normal, sun.x, sun.y, sun.z), -full_dot, full_dot);
}

// Sun shade factors from k (64..256) into sun_light.shade.
void set_shade_factors(int32_t k)
{
    // With coloured lighting a factor is k times the channel's intensity, so k 256 and red 255
    // give 65280, which the darkening code takes as full. Monochrome lighting ignores the sun's
    // intensities: k 160 gives 40960 for all three.
    if (coloured_lighting()) {
        sun_light.shade[0] = k * sun_light.red;
        sun_light.shade[1] = k * sun_light.green;
        sun_light.shade[2] = k * sun_light.blue;
    } else {
        sun_light.shade[0] = sun_light.shade[1] = sun_light.shade[2] = k << 8;
    }
}

// The factor k of the sun for a polygon normal: 256 facing it, 160 edge-on, 64 facing away.
int32_t polygon_sun_factor(const Vector3* normal)
{
    // t runs from 0 to 8192 and the result is (1.5 t + 4096) / 64. For a dot product of 0, t is
    // 4096 and the factor (4096 + 2048 + 4096) >> 6 = 160. The brightest value needs normal and
    // view_direction to agree, so the stored direction points towards the sun.
    const int64_t t = (clamped_sun_dot(normal) + full_dot) >> 12;
    return static_cast<int32_t>((t + t / 2 + 4096) >> 6);
}

void set_intensities(Light* light, const uint8_t colour[4])
{
    // The input order is blue, green, red, alpha. The current sun_light.scale is baked in here, so
    // a later change of scale does not reach lights that already exist. In monochrome mode red is
    // zeroed because add_light adds it regardless of the mode.
    light->alpha = colour[3];
    if (coloured_lighting()) {
        light->blue = static_cast<uint8_t>(scaled_intensity(colour[0]));
        light->green = static_cast<uint8_t>(scaled_intensity(colour[1]));
        light->red = static_cast<uint8_t>(scaled_intensity(colour[2]));
    } else {
        light->blue = static_cast<uint8_t>(scaled_intensity(std::max({colour[0], colour[1], colour[2]})));
        light->green = light->red = 0;
    }
}

Light* light_of_handle(int32_t handle)
{
    // Handles are indirect: handles[] holds a record number counted from 1, so 0 can mean free and
    // the array index is one less. Null is returned for a handle out of range or not in use.
    if (handle < 1 || handle > max_lights || light_table.handles[handle] == 0)
        return nullptr;
    return &light_table.lights[light_table.handles[handle] - 1];
}

// Falloff index of a position for a light (256 or more: out of reach), and the offset from the light.
int64_t falloff_index(const Light* light, const Vector3* position, int64_t d[3])
{
    // The distance is in coarse units, so it is shifted up to world units before the light's range
    // shift. With view_coarse_shift 2 and range_shift 4, a distance of 1000 gives 4000 >> 4 = 250,
    // still lit, while 1024 gives 256 and is out of reach. The offset left in d points from the
    // light to the position.
    d[0] = static_cast<int64_t>(position->x) - light->view_position.x;
    d[1] = static_cast<int64_t>(position->y) - light->view_position.y;
    d[2] = static_cast<int64_t>(position->z) - light->view_position.z;
    const int64_t distance = octagonal_length(d[0], d[1], d[2]);
    return (distance << std::clamp(view_coarse_shift, 0, 31)) >> std::clamp(light->range_shift, 0, 62);
}

void add_light(const Light* light, int64_t index, int32_t sums[3])
{
    // The index must already be known to be below 256, as the table is read without a check. One
    // light at full intensity and distance 0 adds 255 * 256 = 65280, the value that counts as
    // full.
    const int32_t f = light->falloff[index];
    sums[0] += light->red * f;
    if (coloured_lighting())
        sums[1] += light->green * f;
    sums[2] += light->blue * f;
}

// Within 60 degrees of the cone's axis: the axis and the normalised offset give more than 0.5 in 8.24.
bool inside_cone(const Light* light, const int64_t d[3])
{
    // The light's direction is used as stored, so it has to be a 4.12 unit vector along the same
    // axes as the offset d. A copy is normalised and the caller's offset is left alone.
    Vector3 unit = {static_cast<int32_t>(d[0]), static_cast<int32_t>(d[1]), static_cast<int32_t>(d[2])};
    vector_normalise(&unit);
    return dot64(&light->direction, unit.x, unit.y, unit.z) > 0x800000;
}

// Writes the vertex colour from the sums (red, green, blue).
void write_colour(ScreenVertex* vertex, const int32_t sums[3])
{
    if (!untextured) {
        // Several lights can push a sum past 65535, so the cap also keeps the byte from wrapping.
        // A sum of 32768 gives 128, 64000 gives 250, and anything from 64001 upwards goes straight
        // to 255.
        const auto channel = [](int32_t sum) { return static_cast<uint8_t>(sum >= 64001 ? 255 : sum >> 8); };
        if (coloured_lighting()) {
            vertex->colour[vertex_red] = channel(sums[0]);
            vertex->colour[vertex_green] = channel(sums[1]);
        }
        vertex->colour[vertex_blue] = channel(sums[2]);
        vertex->flags |= vertex_flag_shaded;
        return;
    }
    // An untextured vertex already carries its own colour, which light can only reduce. A channel
    // of 200 with a sum of 32768 becomes 100, and from 65280 upwards the channel is left as it is.
    const auto darken = [](uint8_t& channel, int32_t sum) {
        if (sum < 65280)
            channel = static_cast<uint8_t>((static_cast<int64_t>(channel) * sum) >> 16);
    };
    darken(vertex->colour[vertex_red], sums[0]);
    darken(vertex->colour[vertex_green], sums[1]);
    darken(vertex->colour[vertex_blue], sums[2]);
}

void add_reaching_lights(const Vector3* position, const Vector3* normal, int32_t sums[3])
{
    if (light_table.count == 0 || element_light_bits == 0)
        return;
    // Bit i stands for record i of the packed table, not for a handle. light_remove moves records
    // down, so bits worked out before a removal no longer name the same lights. A null normal
    // selects the forms that skip the facing test.
    for (int32_t i = 0; i < light_table.count; ++i) {
        if (!(element_light_bits & (1u << i)))
            continue;
        const Light* const light = &light_table.lights[i];
        if (normal)
            light->shade(light, position, normal, sums);
        else
            light->shade_any(light, position, sums);
    }
}

int32_t shifted(int64_t value, int shift)
{
    // A negative shift means a left shift, so callers can pass a difference of two shifts without
    // testing its sign: 5 shifted by -2 gives 20.
    return static_cast<int32_t>(shift >= 0 ? value >> std::min(shift, 63) : value << std::min(-shift, 31));
}

void finish_vertex(ScreenVertex* vertex)
{
    // The top byte 0xff means no fog. It has to be set before the hook runs, because fog_vertex
    // returns without writing for near vertices and otherwise replaces just that byte.
    vertex->second_colour = 0xff000000u;
    if (!(element_flags & EF_NO_FOG) && (render_flags_active & RENDER_FOG) && fog_state.per_vertex)
        vertex_fog_hook(vertex);
}

// A line end's position at the lights' scale: view coordinates to element units, to world, to coarse.
Vector3 line_end_position(const ViewPoint* point)
{
    // in_use is read here as the element's shift. With in_use 2 and view_coarse_shift 3, a view x
    // of 40960 becomes 10 element units, then 40 world units, then 5 coarse units.
    const int shift = std::min<int>(point->in_use, 31);
    const auto scale = [&](int32_t value) {
        return shifted(static_cast<int64_t>(value >> 12) << shift, std::clamp(view_coarse_shift, 0, 31));
    };
    return {scale(point->view.x), scale(point->view.y), scale(point->view.z)};
}

}  // namespace

void set_sun_direction(int32_t a, int32_t b)
{
    // Turns the 4.12 unit vector along z by the two angles; the third angle stays 0. Just the
    // world direction changes, and shading follows it once sun_to_view has run again.
    Matrix matrix = identity_matrix;
    const int32_t angles[3] = {a, b, 0};
    matrix_from_angles(&matrix, angles);
    const Vector3 forward = {0, 0, 4096};
    matrix_transform_vector(&forward, &sun_light.direction, &matrix);
}

void set_sun_colour(const uint8_t colour[4])
{
    // The raw colour is kept next to the scaled intensities, so lights_init can repeat the
    // conversion for the current driver capabilities and scale.
    std::memmove(sun_light.colour, colour, 4);
    if (coloured_lighting()) {
        sun_light.blue = scaled_intensity(colour[0]);
        sun_light.green = scaled_intensity(colour[1]);
        sun_light.red = scaled_intensity(colour[2]);
    } else {
        sun_light.blue = sun_light.green = sun_light.red =
            scaled_intensity(std::max({colour[0], colour[1], colour[2]}));
    }
}

// Uses whatever matrix is on top of the stack, so the view's matrix has to be there when this is
// called.
void sun_to_view() { mstack_transform_vector(&sun_light.direction, &sun_light.view_direction); }

void shade_by_sun(uint8_t colour[4])
{
    // The second column of the top matrix serves as the normal of a level surface. The call
    // overwrites sun_light.shade, which the vertex hooks share. The colour bytes run blue, green,
    // red while the factors run red, green, blue, hence the crossed indices below.
    const auto& m = mstack_top()->m;
    const Vector3 up = {m[0][1], m[1][1], m[2][1]};
    set_shade_factors(polygon_sun_factor(&up));
    const auto darken = [](uint8_t& channel, int32_t factor) {
        if (factor < 65280)
            channel = static_cast<uint8_t>((static_cast<int64_t>(channel) * factor) >> 16);
    };
    darken(colour[2], sun_light.shade[0]);
    darken(colour[1], sun_light.shade[1]);
    darken(colour[0], sun_light.shade[2]);
}

int32_t light_add(const Vector3* position, const uint8_t colour[4], int32_t range_shift, const Vector3* direction)
{
    // A full table gives 0, which is not a valid handle, so the other light functions ignore it.
    if (light_table.count >= max_lights)
        return 0;
    Light* const light = &light_table.lights[light_table.count];
    *light = {};
    light->position = *position;
    const int coarse = std::clamp(view_coarse_shift, 0, 31);
    // This is an offset from the viewer scaled to coarse units, with no rotation. It is worked out
    // from the viewer's position and coarse shift at the time of the call.
    light->view_position = {shifted(static_cast<int64_t>(position->x) - view_viewer_position.x, coarse),
                            shifted(static_cast<int64_t>(position->y) - view_viewer_position.y, coarse),
                            shifted(static_cast<int64_t>(position->z) - view_viewer_position.z, coarse)};
    if (direction) {
        light->direction = *direction;
        light->shade = light_shade_spot;
        light->shade_any = light_shade_spot_any;
    } else {
        light->shade = light_shade_point;
        light->shade_any = light_shade_point_any;
    }
    set_intensities(light, colour);
    light->range_shift = range_shift;
    // The distance in coarse units at which the falloff index gets to 256. With range_shift 4 and
    // a coarse shift of 2 it is 4096 >> 2 = 1024, in step with falloff_index.
    const int64_t reach = (int64_t{256} << std::clamp(range_shift, 0, 31)) >> coarse;
    light->reach = static_cast<int32_t>(std::min<int64_t>(reach, INT32_MAX));
    light->falloff = state.falloff;
    int32_t handle = 1;
    // The search needs no bound: each record belongs to one handle, so a count below max_lights
    // leaves a free handle among 1..max_lights.
    while (light_table.handles[handle] != 0)
        ++handle;
    light_table.handles[handle] = ++light_table.count;
    return handle;
}

int light_remove(int32_t handle)
{
    if (!light_of_handle(handle))
        return 0;
    const int32_t record = light_table.handles[handle];
    light_table.handles[handle] = 0;
    // Closes the gap so that records stay packed. When record 2 of 3 is removed, lights[2] moves
    // to lights[1] and the handle that held 3 is lowered to 2, so the other callers' handles still
    // find their lights. The result is 0 whether or not the handle was in use.
    for (int32_t i = record; i < light_table.count; ++i)
        light_table.lights[i - 1] = light_table.lights[i];
    for (int32_t h = 1; h <= max_lights; ++h)
        if (light_table.handles[h] > record)
            --light_table.handles[h];
    --light_table.count;
    return 0;
}

void light_move(int32_t handle, const Vector3* position)
{
    // Changes the world position alone; the shading functions measure from view_position. An
    // unused handle is ignored.
    if (Light* const light = light_of_handle(handle))
        light->position = *position;
}

void light_set_colour(int32_t handle, const uint8_t colour[4])
{
    if (Light* const light = light_of_handle(handle))
        set_intensities(light, colour);
}

void lights_clear()
{
    // Old records stay in memory but can't be reached, and light_add zeroes a record before using
    // it. Handles given out earlier become invalid, and their numbers will be handed out again.
    light_table.count = 0;
    std::fill(std::begin(light_table.handles), std::end(light_table.handles), 0);
}

void lights_init()
{
    // Falloff is linear: 256 at the light, 128 halfway and 1 at the last index, so a light fades
    // out at its reach without a visible step.
    for (int32_t d = 0; d < 256; ++d)
        state.falloff[d] = 256 - d;
    vertex_shade_hook = shade_vertex;
    pair_shade_hook = shade_vertex_pair;
    vertex_fog_hook = fog_vertex;
    const uint8_t colour[4] = {sun_light.colour[0], sun_light.colour[1], sun_light.colour[2], sun_light.colour[3]};
    set_sun_colour(colour);
    lights_clear();
}

int light_shade_point(const Light* light, const Vector3* position, const Vector3* normal, int32_t sums[3])
{
    int64_t d[3];
    const int64_t index = falloff_index(light, position, d);
    // d points from the light to the surface, so a product of zero or more means the surface is
    // edge-on or faces away. The angle decides just whether the surface is lit; the strength
    // depends on distance alone.
    if (index >= 256 || dot64(normal, d[0], d[1], d[2]) >= 0)
        return 0;
    add_light(light, index, sums);
    return 1;
}

int light_shade_spot(const Light* light, const Vector3* position, const Vector3* normal, int32_t sums[3])
{
    int64_t d[3];
    const int64_t index = falloff_index(light, position, d);
    // The cone test comes last, so its normalisation is skipped for positions that the range or
    // facing test has already rejected.
    if (index >= 256 || dot64(normal, d[0], d[1], d[2]) >= 0 || !inside_cone(light, d))
        return 0;
    add_light(light, index, sums);
    return 1;
}

int light_shade_point_any(const Light* light, const Vector3* position, int32_t sums[3])
{
    int64_t d[3];
    const int64_t index = falloff_index(light, position, d);
    if (index >= 256)
        return 0;
    add_light(light, index, sums);
    return 1;
}

int light_shade_spot_any(const Light* light, const Vector3* position, int32_t sums[3])
{
    int64_t d[3];
    const int64_t index = falloff_index(light, position, d);
    if (index >= 256 || !inside_cone(light, d))
        return 0;
    add_light(light, index, sums);
    return 1;
}

int shade_vertex(ViewPoint* corner, const Vector3* normal, ScreenVertex* vertex)
{
    if (element_flags & EF_UNLIT) {
        if (!untextured)
            std::memset(vertex->colour, 0xff, sizeof vertex->colour);
    } else {
        // reshade marks that the sun factors belong to an earlier normal. They are worked out for
        // the first lit corner and reused until the flag is raised again, so the flag must be set
        // whenever the normal changes.
        if (reshade) {
            set_shade_factors(polygon_sun_factor(normal));
            reshade = 0;
        }
        int32_t sums[3] = {sun_light.shade[0], sun_light.shade[1], sun_light.shade[2]};
        if (light_table.count > 0 && element_light_bits != 0) {
            // View coordinates are 4096 times element units; the lights work in coarse world units.
            const int shift = view_coarse_shift - corner->in_use + 12;
            // One combined shift does what line_end_position does in steps: a view x of 40960 with
            // in_use 2 and view_coarse_shift 3 is shifted by 13 and gives 5.
            const Vector3 position = {shifted(corner->view.x, shift), shifted(corner->view.y, shift),
                                      shifted(corner->view.z, shift)};
            add_reaching_lights(&position, normal, sums);
        }
        write_colour(vertex, sums);
    }
    finish_vertex(vertex);
    return 1;
}

int shade_vertex_pair(ViewPoint* a, ViewPoint* b, const Vector3* normal, ScreenVertex* vertex_a, ScreenVertex* vertex_b)
{
    // An unlit line keeps its colour, as an unlit untextured polygon does: the shade factors would be
    // whatever the polygon drawn before it left, so a tracer's brightness would follow the scene.
    if (element_flags & EF_UNLIT) {
        finish_vertex(vertex_a);
        finish_vertex(vertex_b);
        return 1;
    }
    {
        // A line is brightest when the given vector is at right angles to the sun: s is 0, t is
        // 4096 and the factor (12288 + 4096) >> 6 = 256. Along the sun's direction, either way
        // round, t is 0 and the factor 64.
        const int64_t s = clamped_sun_dot(normal);
        const int64_t t = (full_dot - (s < 0 ? -s : s)) >> 12;
        set_shade_factors(static_cast<int32_t>((3 * t + 4096) >> 6));
    }
    ViewPoint* const points[2] = {a, b};
    ScreenVertex* const vertices[2] = {vertex_a, vertex_b};
    for (int i = 0; i < 2; ++i) {
        int32_t sums[3] = {sun_light.shade[0], sun_light.shade[1], sun_light.shade[2]};
        const Vector3 position = line_end_position(points[i]);
        add_reaching_lights(&position, nullptr, sums);
        write_colour(vertices[i], sums);
    }
    finish_vertex(vertex_a);
    finish_vertex(vertex_b);
    return 1;
}

void fog_vertex(ScreenVertex* vertex)
{
    const int64_t z = static_cast<int64_t>(vertex->depth) << std::clamp(view_depth_shift, 0, 31);
    const int64_t start = fog_state.start, end = fog_state.end, floor = fog_state.alpha_floor;
    // Up to the start distance the vertex keeps the alpha it has. Beyond it, alpha falls linearly
    // from 255 to the floor: with start 1000, end 2000 and floor 55, z 1500 gives 55 + 500 * 200 /
    // 1000 = 155. The division is reached just when start < z < end, so its divisor is positive.
    if (z <= start)
        return;
    const int64_t fog = z >= end ? floor : floor + (end - z) * (255 - floor) / (end - start);
    vertex->second_colour = (vertex->second_colour & 0x00ffffffu) | (static_cast<uint32_t>(fog & 0xff) << 24);
}

void gfx_set_fog(int32_t kind, const uint8_t colour[4], int32_t start, int32_t end, int32_t alpha_floor)
{
    if (kind == 0) {
        render_flags_requested &= ~RENDER_FOG;
        return;
    }
    int32_t mode = 0;
    // Mode 1 is fog computed here per vertex, mode 2 is left to the driver, and 0 means that the
    // driver can't do the requested kind. A driver with both capabilities gets mode 2 for kind 2
    // and mode 1 otherwise.
    switch (driver_caps & CAPS_FOG_KINDS) {
    case 0x40000: mode = kind == 1 ? 0 : 2; break;
    case 0x80000: mode = kind == 2 ? 0 : 1; break;
    case 0xc0000: mode = kind == 2 ? 2 : 1; break;
    default: break;
    }
    std::memmove(fog_state.colour, colour, 4);
    fog_state.start = start;
    fog_state.end = end;
    fog_state.alpha_floor = alpha_floor;
    fog_state.kind = kind;
    fog_state.per_vertex = mode == 1;
    const int32_t previous = gfx_set_render_mode(2);
    // The driver gets the address of the stored copy, not of the caller's array, so the pointer
    // stays valid after this function returns.
    driver_slots.drv_render_mode(3, reinterpret_cast<intptr_t>(fog_state.colour));
    driver_slots.drv_render_mode(4, start);
    driver_slots.drv_render_mode(5, end);
    driver_slots.drv_render_mode(6, alpha_floor);
    if (mode != 0) {
        render_flags_requested |= RENDER_FOG;
        driver_slots.drv_render_mode(7, mode);
    }
    gfx_set_render_mode(previous);
}
