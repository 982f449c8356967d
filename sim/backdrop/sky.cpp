// Cloud layers of a surface mission: two textured grids over the viewer that scroll with the wind
// and fade the view into cloud as the viewer nears them.
#include "sim/backdrop/sky.h"

#include <cstdlib>
#include <vector>

#include "engine/base/stop.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/shape/shape.h"
#include "graphics/surface/surface.h"
#include "graphics/surface/surffile.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/terrain/groundtex.h"
#include "graphics/view/light.h"
#include "graphics/view/submit.h"
#include "graphics/view/view.h"
#include "engine/base/frameclock.h"

// Keeps two flat textured grids centred over the viewer and blends horizon and fog colours as the
// viewer nears or crosses them. sky_create loads the texture, builds both grids and hands them to
// the view; sky_frame then runs step, which advances the wind scroll, recomputes texture
// coordinates, moves the grids and picks the fade for the viewer's height. All of it works on one
// shared state object. Its saved part is refreshed while the viewer is well below the clouds and
// the fades draw on that copy, so a step from below must come before the first fade.
int32_t sky_lower_height = 1024000;
int32_t sky_upper_height = 1228800;
int32_t sky_grid_count = 10;
int32_t sky_tile_size = 1024000;
// Not a constant: dense_distance overwrites it with the sunlit texel under the viewer, and the
// shape polygons point at these same bytes.
uint8_t sky_cloud_colour[4] = {200, 200, 200, 255};
uint8_t sky_deck_colour[4] = {150, 150, 150, 255};
uint8_t sky_above_colour[4] = {200, 150, 0, 255};
int32_t sky_blend_range = 204800;
float sky_upper_radius_factor = 1.0f;
int32_t sky_jitter = 0;

namespace {
constexpr int32_t fraction_one = 65536;
constexpr int32_t fraction_half = 32768;
constexpr int32_t coordinate_bound = 262144;
constexpr int32_t lower_radius_factor = 3;
constexpr int32_t upper_radius_factor = 11;
constexpr int32_t lower_bucket_factor = 4;
constexpr int32_t unit = 4096;
constexpr int32_t max_grid = 64;
constexpr uint32_t texture_load_flags = 0x204;
constexpr uint32_t element_flags = 0x402;
constexpr uint32_t feature_plain = RENDER_FOG;
constexpr uint32_t feature_keyed = 0x40;
constexpr uint16_t texture_alpha_flags = 0x3;
constexpr uint16_t texture_alpha_density = 0x2;
constexpr int32_t fog_type = 3;
constexpr int32_t render_state_fog_colour = 3;
constexpr int32_t see_through_distance = 10;
constexpr int32_t jitter_middle = 136;
constexpr int32_t jitter_scale = 128;
constexpr int32_t wind_shift = 3;
constexpr int32_t horizon_low_bits = 0xF;
constexpr int32_t texel_fraction_bits = 0xFFFF;

// One layer: its engine shape and the view element it is drawn through.
struct Layer {
    shape_geometry geometry{};
    // The vectors own the memory that geometry and the polygons point into, so they must not be
    // resized or copied elsewhere once build_layer has filled them.
    std::vector<Vector3> points;
    std::vector<shape_polygon> polygons;
    std::vector<shape_polygon*> polygon_list;
    std::vector<int32_t> corners;
    // Null until add_to_view has run and again after clear_layer; the functions that use it test
    // for that.
    ViewElement* element = nullptr;
};

// What the clouds change, saved while the viewer is well below them.
struct Saved {
    uint8_t sky[4], mid[4], ground[4];
    uint8_t own_fog_colour[4];
    uint8_t fog_colour[4];
    int32_t fog_near, fog_far, fog_floor;
    int32_t flags;
    int32_t own_fog;
};

// One instance serves the whole module. The shape polygons hold the address of mapping, so it must
// stay in place while the layers exist.
struct SkyState {
    Layer layers[2];
    sSurface* texture = nullptr;
    shape_poly_texture mapping{};
    Matrix orientation{};
    int32_t repeat = 1;
    int32_t wind_x = -200, wind_z = -200;
    int32_t scroll_x = 0, scroll_z = 0;
    int32_t active = 0;
    int32_t texture_loaded = 0;
    // Makes the next sky_frame run an extra step from the origin, which fills saved before any
    // fade needs it.
    int32_t first_step = 0;
    int32_t plain_draw = 0;
    // Stays set from the moment the viewer comes within the blend range of the lower layer until
    // it drops out again, so it is also 1 far above both layers.
    int32_t in_cloud = 0;
    int32_t above_lower = 0;
    int32_t own_fog = 0;
    uint8_t own_fog_colour[4] = {0, 0, 0, 255};
    int32_t own_fog_near = 0, own_fog_far = 0, own_fog_floor = 0;
    int32_t jitter_x = 0;
    Saved saved{};
};
SkyState state;

void copy4(uint8_t to[4], const uint8_t from[4])
{
    for (int i = 0; i < 4; ++i)
        to[i] = from[i];
}

// Finds the smallest right shift that brings the grid's span down to coordinate_bound. With the
// defaults the span is 10 x 1024000 = 10240000; shifted by 5 it is 320000, still too large, and by
// 6 it is 160000, so the answer is 6.
int32_t coordinate_shift(int64_t span)
{
    int32_t shift = 0;
    while ((span >> shift) > coordinate_bound)
        ++shift;
    return shift;
}

void build_layer(Layer* layer, int32_t which)
{
    const int32_t n = sky_grid_count;
    const int64_t t = sky_tile_size;
    const int64_t span = n * t;
    const int32_t shift = coordinate_shift(span);
    // An even grid already has a tile edge at the centre. An odd one needs half a tile taken off:
    // with n = 3 the cells run from -1 to 1 and their edges from -1 to 2 tiles, which becomes -1.5
    // to 1.5.
    const int64_t centring = (n & 1) ? t / 2 : 0;
    const int32_t quads = n * n;
    // All four vectors get their final size before the loop stores pointers into them; growing one
    // later would leave those pointers dangling.
    layer->points.assign(static_cast<size_t>(quads) * 4, Vector3{});
    layer->polygons.assign(static_cast<size_t>(quads), shape_polygon{});
    layer->polygon_list.assign(static_cast<size_t>(quads), nullptr);
    layer->corners.assign(static_cast<size_t>(quads) * 4, 0);
    const int32_t low = -(n / 2);
    int32_t q = 0;
    for (int32_t i = low; i < n + low; ++i)
        for (int32_t k = low; k < n + low; ++k, ++q) {
            const int64_t xs[4] = {k * t, k * t, (k + 1) * t, (k + 1) * t};
            const int64_t zs[4] = {i * t, (i + 1) * t, (i + 1) * t, i * t};
            for (int c = 0; c < 4; ++c)
                layer->points[static_cast<size_t>(4 * q + c)] =
                    Vector3{static_cast<int32_t>((xs[c] - centring) >> shift), 0,
                            static_cast<int32_t>((zs[c] - centring) >> shift)};
            // The two orders wind in opposite directions, matching the opposite normals set below.
            // They also fix which texture corner belongs to which point, so they must agree with
            // lower_uv and upper_uv in update_mapping.
            static constexpr int32_t lower_order[4] = {0, 3, 2, 1};
            static constexpr int32_t upper_order[4] = {3, 0, 1, 2};
            const int32_t* const order = which == SKY_LOWER ? lower_order : upper_order;
            int32_t* const corners = &layer->corners[static_cast<size_t>(4 * q)];
            for (int c = 0; c < 4; ++c)
                corners[c] = 4 * q + order[c];
            shape_polygon& polygon = layer->polygons[static_cast<size_t>(q)];
            polygon.colour = sky_cloud_colour;
            polygon.corner_count = 4;
            polygon.corners = corners;
            polygon.normal = Vector3{0, which == SKY_LOWER ? -unit : unit, 0};
            polygon.texture = &state.mapping;
            layer->polygon_list[static_cast<size_t>(q)] = &polygon;
        }
    const int32_t reach = static_cast<int32_t>(span >> shift);
    shape_geometry& g = layer->geometry;
    g.point_count = quads * 4;
    g.points = layer->points.data();
    g.polygon_count = quads;
    g.polygons = layer->polygon_list.data();
    // The box reaches a whole span to each side although the grid itself covers half a span, and
    // it is in shifted units like the points.
    g.box[0] = -reach;
    g.box[1] = 0;
    g.box[2] = -reach;
    g.box[3] = reach;
    g.box[4] = 0;
    g.box[5] = reach;
    g.shift = shift;
    // The product is formed in 64 bits and then shifted. As the shifted span is at most
    // coordinate_bound, even 11 times it fits in 32 bits.
    g.radius = static_cast<int32_t>(((which == SKY_LOWER ? lower_radius_factor : upper_radius_factor) * span) >> shift);
}

// Frees the layer's arrays and forgets the element without taking it out of the view; sky_free
// does that beforehand when asked.
void clear_layer(Layer* layer) { *layer = Layer{}; }

fileio_path* terrain_texture_path()
{
    // The setter doubles as a getter here: null goes in, the path that comes back is kept, and the
    // next line puts it in place again so that the ground does not lose it.
    fileio_path* const path = ground_set_texture_path(nullptr);
    ground_set_texture_path(path);
    return path;
}

void load_texture(const char* name)
{
    state.texture = load_sur_surface(terrain_texture_path(), name, texture_load_flags);
    if (!state.texture)
        stop("Could not load / create %s sky texture file", name);
    view_account_texture(state.texture);
    state.texture_loaded = 1;
}

void make_mapping()
{
    // Texture coordinates are 16.16 fixed point, so a repeat of 1 gives 65536 across a tile. A
    // repeat of 32768 or more would not fit in 32 bits.
    const int32_t r = state.repeat * fraction_one;
    state.mapping.surface = state.texture;
    const int32_t uv[4][2] = {{0, 0}, {r, 0}, {r, r}, {0, r}};
    for (int c = 0; c < 4; ++c) {
        state.mapping.uv[c][0] = uv[c][0];
        state.mapping.uv[c][1] = uv[c][1];
    }
}

// Copies the mapping into every polygon of a layer's view element.
void apply_mapping(const Layer& layer)
{
    if (!layer.element || !layer.element->body)
        return;
    // The element's polygons carry their own coordinates, so a change to state.mapping does not
    // show until it is written into them here.
    for (GPolygon* polygon = static_cast<ViewShape*>(layer.element->body)->polygons; polygon; polygon = polygon->next)
        for (int c = 0; c < 4; ++c) {
            polygon->uv[c][0] = state.mapping.uv[c][0];
            polygon->uv[c][1] = state.mapping.uv[c][1];
        }
}

// The draw callback add_to_view installs on both layers. It swaps just the fog colour; the own fog
// distances are applied per vertex in sky_shade_element.
int sky_draw_element(ViewElement* element, int32_t z, int32_t r)
{
    // Own fog: the fog colour render state is the layers' own while the layer is drawn.
    const FogState kept = fog_state;
    if (state.own_fog)
        driver_slots.drv_render_mode(render_state_fog_colour, reinterpret_cast<intptr_t>(state.own_fog_colour));
    const int result = view_draw_element(element, z, r);
    if (state.own_fog)
        driver_slots.drv_render_mode(render_state_fog_colour, reinterpret_cast<intptr_t>(kept.colour));
    return result;
}

void add_to_view(Layer* layer, int32_t height, int32_t bucket_factor_times_4)
{
    const Vector3 at{0, height, 0};
    view_next_flags = element_flags;
    layer->element = view_add_object(&layer->geometry, &at, &state.orientation,
                                     static_cast<int32_t>(static_cast<int64_t>(sky_grid_count) * sky_tile_size), 0);
    if (!layer->element)
        stop("No memory for sky_shape");
    // The factor arrives in quarters so that fractions survive integer arithmetic: 16 gives four
    // times the element's radius, and 4, from an upper factor of 1.0, gives the radius itself.
    layer->element->bias =
        static_cast<int32_t>(static_cast<int64_t>(layer->element->radius) * bucket_factor_times_4 / 4);
    view_element_changed(layer->element);
    layer->element->draw = sky_draw_element;
}

// The lower layer is seen from below, yet its clouds are lit from above: it is shaded as if it faced
// the other way.
void add_shading(Layer* layer)
{
    if (layer->element)
        layer->element->vertex_shade = sky_shade_element;
}

// Runs on frames when the viewer is well below the clouds and no fade is in force, so changes made
// elsewhere to the fog or horizon are picked up. Calling it during a fade would store blended
// colours as the originals.
void save_state()
{
    Saved& s = state.saved;
    copy4(s.sky, horizon_sky_colour);
    copy4(s.mid, horizon_mid_colour);
    copy4(s.ground, horizon_ground_colour);
    copy4(s.own_fog_colour, state.own_fog_colour);
    copy4(s.fog_colour, fog_state.colour);
    s.fog_near = fog_state.start;
    s.fog_far = fog_state.end;
    s.fog_floor = fog_state.alpha_floor;
    s.flags = horizon_flags;
    s.own_fog = state.own_fog;
}

void leave_cloud_zone()
{
    const Saved& s = state.saved;
    copy4(horizon_sky_colour, s.sky);
    copy4(horizon_mid_colour, s.mid);
    copy4(horizon_ground_colour, s.ground);
    horizon_flags = s.flags;
    state.own_fog = s.own_fog;
    state.above_lower = 0;
    state.in_cloud = 0;
    // Takes no arguments, so the restored colours and flags must already be in the horizon's
    // globals when it is called.
    horizon_build_colours();
    gfx_set_fog(fog_type, s.fog_colour, s.fog_near, s.fog_far, s.fog_floor);
    ground_enable(1);
}

// old + (cloud - old) x t / B, at most 255, per colour channel.
void blend(uint8_t out[4], const uint8_t old[4], const uint8_t cloud[4], int64_t t)
{
    // A zero or negative range would divide by zero or turn the blend round, so 1 stands in for
    // it.
    const int64_t b = sky_blend_range > 0 ? sky_blend_range : 1;
    for (int i = 0; i < 3; ++i) {
        // With old 100, cloud 200, t 51200 and a range of 204800 the result is 100 + 100 x 51200 /
        // 204800 = 125. The cast to a signed type lets a cloud darker than the old colour pull the
        // value down.
        const int64_t value = old[i] + (static_cast<int64_t>(cloud[i]) - old[i]) * t / b;
        out[i] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
    // Alpha is not blended; the old one is kept.
    out[3] = old[3];
}

// The cloud distance after the texture's density under the viewer; the cloud colour is lit by the sun.
int64_t dense_distance(int32_t layer, int64_t d)
{
    uint8_t texel[4] = {};
    // Without a readable texel the plain distance is used and the cloud colour stays as it was.
    if (!sky_sample_texel(texel, layer))
        return d;
    // Copying the fresh texel first keeps the sun's shading from piling up frame after frame.
    copy4(sky_cloud_colour, texel);
    shade_by_sun(sky_cloud_colour);
    const int64_t density = (state.texture->flags & texture_alpha_density) ? texel[3] : texel[2];
    const int64_t b = sky_blend_range;
    // Thin cloud pushes the distance back towards the full range. With a range of 204800, d =
    // 102400 and density 128, the result is 204800 - 102400 x 128 / 256 = 153600, so the fade is a
    // quarter instead of a half. Density 0 gives the whole range, which means no fade.
    const int64_t dense = b - (b - d) * density / 256;
    return dense < 0 ? 0 : dense;
}

void request_blended_fog(const uint8_t colour[4], int64_t d)
{
    const int64_t b = sky_blend_range > 0 ? sky_blend_range : 1;
    const Saved& s = state.saved;
    // Scales the saved distances, not the current ones, so the fog does not shrink further with
    // each frame. At half the range both distances are halved. The alpha floor is passed as 0
    // during a fade.
    gfx_set_fog(fog_type, colour, static_cast<int32_t>(s.fog_near * d / b), static_cast<int32_t>(s.fog_far * d / b), 0);
}

void step_scroll()
{
    // The distance after which the texture looks the same again. The tile size must be at least
    // the repeat, or this becomes 0 and texture_offsets divides by it.
    const int64_t period = sky_tile_size / (state.repeat > 0 ? state.repeat : 1);
    const int64_t half = period / 2;
    for (int32_t* offset : {&state.scroll_x, &state.scroll_z}) {
        // Jumping from one half period to the opposite one moves the pattern by a whole period,
        // which hardly shows, while the offset stays small. The test comes before the wind step,
        // so an offset may pass the limit until the next frame.
        if (*offset >= half)
            *offset = static_cast<int32_t>(-half);
        else if (*offset <= -half)
            *offset = static_cast<int32_t>(half);
    }
    // The wind step is an arithmetic shift: negative wind rounds towards minus infinity.
    state.scroll_x += static_cast<int32_t>((static_cast<int64_t>(frame_ms) * state.wind_x) >> wind_shift);
    // Wind is in eighths of a world unit per millisecond: -200 over a 16 ms frame gives -3200 >> 3
    // = -400 units.
    state.scroll_z += static_cast<int32_t>((static_cast<int64_t>(frame_ms) * state.wind_z) >> wind_shift);
}

// The texture offsets (a, b) of a position along one axis: the position's place in the texture
// period as a 16.16 fraction, and that plus the repeat.
void texture_offsets(int64_t position, int32_t scroll, int32_t* a, int32_t* b)
{
    const int64_t period = sky_tile_size / (state.repeat > 0 ? state.repeat : 1);
    const int64_t step = period / unit > 0 ? period / unit : 1;
    const int64_t d = position - scroll;
    int64_t q = d / period;
    // Division rounds towards zero, so negative positions need one less to round down. That keeps
    // rest between 0 and period - 1, and the pattern runs on unbroken across the world origin.
    if (d < 0 && d % period != 0)
        --q;
    // With the default tile and a repeat of 1, step is 1024000 / 4096 = 250. A rest of 256000 then
    // gives 1024 x 16 = 16384, a quarter of the texture.
    const int64_t rest = d - q * period;
    *a = static_cast<int32_t>(rest / step * 16);
    *b = *a + state.repeat * fraction_one;
}

void update_mapping(const Vector3* p)
{
    int32_t ua = 0, ub = 0, va = 0, vb = 0;
    // The grids travel with the viewer, so the viewer's position has to go into the coordinates;
    // otherwise the clouds would seem to be carried along.
    texture_offsets(p->x, state.scroll_x, &ua, &ub);
    texture_offsets(p->z, state.scroll_z, &va, &vb);
    const bool below_upper = p->y < sky_upper_height;
    // Each table follows the corner order build_layer gave that layer. The upper one has u swapped
    // because its polygons start at the tile's other x side.
    const int32_t lower_uv[4][2] = {{ua, va}, {ub, va}, {ub, vb}, {ua, vb}};
    const int32_t upper_uv[4][2] = {{ub, va}, {ua, va}, {ua, vb}, {ub, vb}};
    const int32_t(*uv)[2] = below_upper ? lower_uv : upper_uv;
    for (int c = 0; c < 4; ++c) {
        state.mapping.uv[c][0] = uv[c][0];
        state.mapping.uv[c][1] = uv[c][1];
    }
    // Just the layer facing the viewer is refreshed: the lower one up to the upper height, which
    // includes the space between the layers, and the upper one from there on.
    apply_mapping(state.layers[below_upper ? SKY_LOWER : SKY_UPPER]);
}

void move_layers(const Vector3* p)
{
    for (int32_t which : {SKY_LOWER, SKY_UPPER}) {
        Layer& layer = state.layers[which];
        if (!layer.element)
            continue;
        const Vector3 at{p->x, which == SKY_LOWER ? sky_lower_height : sky_upper_height, p->z};
        view_move_element(layer.element, &at, &state.orientation);
    }
}

// When true, the ground stays enabled above the lower layer, since it can be seen through the
// clouds.
bool see_through()
{
    return (features_requested & feature_keyed) && state.texture && (state.texture->flags & texture_alpha_flags);
}

void below_upper_layer(const Vector3* p, int64_t d)
{
    // The term runs from 0, when the low byte of z is 136, to 136 x 128 = 17408, when it is 0. It
    // is added to the distance, so it thins the fade, and the cap at the blend range keeps t from
    // going negative.
    if (sky_jitter) {
        // The jitter from z is added; the x term is formed and kept for the next frame.
        const int64_t jz = static_cast<int64_t>(std::abs((p->z & 0xFF) - jitter_middle)) * jitter_scale;
        state.jitter_x = std::abs((p->x & 0xFF) - jitter_middle) * jitter_scale;
        d += jz < sky_blend_range ? jz : sky_blend_range;
        if (d > sky_blend_range)
            d = sky_blend_range;
    }
    d = dense_distance(SKY_LOWER, d);
    // The fade's strength: 0 at the edge of the blend range, rising to the whole range at distance
    // 0.
    const int64_t t = sky_blend_range - d;
    uint8_t fog[4];
    blend(fog, state.saved.fog_colour, sky_cloud_colour, t);
    if (state.own_fog)
        blend(state.own_fog_colour, state.saved.own_fog_colour, sky_cloud_colour, t);
    // Between the layers there is no distinct sky or ground, so all three horizon colours become
    // the fog colour.
    if (state.above_lower) {
        copy4(horizon_sky_colour, fog);
        copy4(horizon_mid_colour, fog);
        copy4(horizon_ground_colour, fog);
    } else {
        blend(horizon_sky_colour, state.saved.sky, sky_cloud_colour, t);
        blend(horizon_mid_colour, state.saved.mid, sky_cloud_colour, t);
        blend(horizon_ground_colour, state.saved.ground, sky_cloud_colour, t);
    }
    horizon_build_colours();
    request_blended_fog(fog, d);
}

void above_upper_layer(int64_t du)
{
    const bool clear = see_through();
    // Takes the flag as saved below the clouds, so a change made to it while up here does not last
    // past the next frame.
    state.own_fog = state.saved.own_fog;
    // Beyond the blend range the colours are fixed. No fog is requested on this path, so the view
    // keeps the fog last set.
    if (du >= sky_blend_range) {
        if (!clear) {
            copy4(horizon_ground_colour, sky_deck_colour);
            copy4(horizon_mid_colour, sky_deck_colour);
        }
        copy4(horizon_sky_colour, sky_above_colour);
        horizon_build_colours();
        copy4(state.own_fog_colour, sky_deck_colour);
        return;
    }
    const int64_t d = dense_distance(SKY_UPPER, du);
    const int64_t t = sky_blend_range - d;
    if (state.own_fog)
        blend(state.own_fog_colour, sky_deck_colour, sky_cloud_colour, t);
    // Starts from the colour the far branch above uses, so the sky does not jump where the two
    // branches meet.
    blend(horizon_sky_colour, sky_above_colour, sky_cloud_colour, t);
    uint8_t fog[4];
    blend(fog, state.saved.fog_colour, sky_cloud_colour, t);
    blend(horizon_ground_colour, clear ? state.saved.ground : sky_deck_colour, sky_cloud_colour, t);
    blend(horizon_mid_colour, clear ? state.saved.mid : sky_deck_colour, sky_cloud_colour, t);
    horizon_build_colours();
    request_blended_fog(fog, d);
}

void step(const Vector3* p)
{
    if (!state.texture_loaded || !state.active)
        return;
    // The order matters: the mapping needs the new scroll, and the fades below read the texel
    // under the viewer from the new mapping.
    step_scroll();
    update_mapping(p);
    move_layers(p);
    const int64_t dl = static_cast<int64_t>(sky_lower_height) - p->y;
    const int64_t du = static_cast<int64_t>(p->y) - sky_upper_height;
    const bool clear = see_through();
    // The first frame back below the zone restores the saved look; saving resumes on the frame
    // after, once in_cloud is 0.
    if (dl >= sky_blend_range) {
        if (state.in_cloud)
            leave_cloud_zone();
        else
            save_state();
        return;
    }
    state.in_cloud = 1;
    int64_t d = dl;
    if (dl < 0) {
        // Once past the lower layer the height no longer counts: a small fixed distance keeps the
        // view almost wholly in cloud until the viewer reaches the upper layer, where du takes
        // over.
        d = see_through_distance;
        // The flags are changed once, on the way up, and come back from saved.flags on the way
        // down.
        if (!state.above_lower) {
            state.above_lower = 1;
            horizon_flags &= ~horizon_low_bits;
            if (!clear)
                horizon_flags &= ~HORIZON_SKY_HAZE_FROM_CLOUDS;
        }
        if (!clear)
            ground_enable(0);
    } else {
        if (state.above_lower) {
            state.above_lower = 0;
            horizon_flags = state.saved.flags;
        }
        if (!clear)
            ground_enable(1);
    }
    if (du < 0)
        below_upper_layer(p, d);
    else
        above_upper_layer(du);
}
}  // namespace

void sky_create(int32_t lower, int32_t upper, int32_t tile, int32_t grid, int32_t repeat, const char* texture,
                int32_t wind_x, int32_t wind_z)
{
    if (lower)
        sky_lower_height = lower;
    if (upper)
        sky_upper_height = upper;
    if (tile > 0)
        sky_tile_size = tile;
    if (grid > 0)
        sky_grid_count = grid;
    if (sky_grid_count > max_grid)
        stop("No memory for sky_shape points");
    state.repeat = repeat > 0 ? repeat : 1;
    state.wind_x = wind_x;
    state.wind_z = wind_z;
    state.orientation = identity_matrix;
    // The sequence is fixed: the mapping takes the loaded surface, the polygons point at the
    // mapping, and apply_mapping does nothing until add_to_view has made the elements.
    load_texture(texture);
    make_mapping();
    build_layer(&state.layers[SKY_LOWER], SKY_LOWER);
    build_layer(&state.layers[SKY_UPPER], SKY_UPPER);
    // Height 0 is a placeholder; the first step moves the layer to sky_lower_height.
    add_to_view(&state.layers[SKY_LOWER], 0, lower_bucket_factor * 4);
    add_to_view(&state.layers[SKY_UPPER], sky_upper_height, static_cast<int32_t>(sky_upper_radius_factor * 4));
    add_shading(&state.layers[SKY_LOWER]);
    apply_mapping(state.layers[SKY_LOWER]);
    apply_mapping(state.layers[SKY_UPPER]);
    state.active = 1;
    state.first_step = 1;
}

void sky_free(int32_t remove_from_view)
{
    const Vector3 origin{0, 0, 0};
    // A step from height 0 counts as well below the clouds and so undoes a fade in force. It must
    // come before active and texture_loaded are cleared, as step returns at once without them.
    sky_frame(&origin);
    for (Layer& layer : state.layers) {
        if (remove_from_view && layer.element)
            view_remove(layer.element);
        clear_layer(&layer);
    }
    if (state.texture)
        free_sur_surface(state.texture);
    state.texture = nullptr;
    state.mapping = shape_poly_texture{};
    state.texture_loaded = 0;
    state.active = 0;
    state.in_cloud = 0;
    state.above_lower = 0;
    state.plain_draw = 0;
}

int32_t sky_show(int32_t on)
{
    const int32_t previous = state.active;
    // The flag also gates step, so hiding the layers freezes the scroll and leaves any fade as it
    // stands.
    state.active = on ? 1 : 0;
    for (Layer& layer : state.layers)
        if (layer.element) {
            if (on)
                layer.element->flags &= ~EF_HIDDEN;
            else
                layer.element->flags |= EF_HIDDEN;
        }
    return previous;
}

int sky_shade_element(ViewPoint* corner, const Vector3* normal, ScreenVertex* vertex)
{
    // The light comes from the other side; the layers' own fog (or none, for plain draw) stands in for
    // the view's while the vertex is shaded and fogged.
    const Vector3 reversed = normal ? Vector3{-normal->x, -normal->y, -normal->z} : Vector3{};
    const FogState kept = fog_state;
    const uint32_t features = features_requested;
    // Own fog takes precedence over plain draw. The hook sees the changed globals, which are put
    // back afterwards so that other elements are shaded with the view's fog.
    if (state.own_fog) {
        fog_state.start = state.own_fog_near;
        fog_state.end = state.own_fog_far;
        fog_state.alpha_floor = state.own_fog_floor;
    } else if (state.plain_draw) {
        gfx_set_feature_mask(features & ~feature_plain);
    }
    const int result = vertex_shade_hook(corner, normal ? &reversed : nullptr, vertex);
    fog_state = kept;
    if (features != features_requested)
        gfx_set_feature_mask(features);
    return result;
}

ViewElement* sky_layer_element(int32_t layer)
{
    return layer == SKY_LOWER || layer == SKY_UPPER ? state.layers[layer].element : nullptr;
}

void sky_set_own_fog(const uint8_t colour[4], int32_t near, int32_t far, int32_t floor, int32_t on)
{
    // Switching off clears just the flag; the colour and distances stay stored. Switching on
    // cancels plain draw, as sky_set_draw_mode cancels own fog in turn.
    state.own_fog = on ? 1 : 0;
    if (!on)
        return;
    copy4(state.own_fog_colour, colour);
    state.own_fog_near = near;
    state.own_fog_far = far;
    state.own_fog_floor = floor;
    state.plain_draw = 0;
}

void sky_set_draw_mode(int32_t on)
{
    if (on) {
        state.own_fog = 0;
        state.plain_draw = 1;
    } else {
        state.plain_draw = 0;
    }
}

void sky_frame(const Vector3* viewer)
{
    if (state.first_step) {
        state.first_step = 0;
        const Vector3 origin{0, 0, 0};
        step(&origin);
    }
    step(viewer);
}

int32_t sky_sample_texel(uint8_t colour[4], int32_t)
{
    if (!state.texture)
        return 0;
    int32_t u = state.mapping.uv[0][0];
    int32_t v = state.mapping.uv[0][1];
    // The viewer stands over a tile corner in an even grid but over a tile's middle in an odd one,
    // hence half the repeat is added.
    if (sky_grid_count & 1) {
        u += state.repeat * fraction_half;
        v += state.repeat * fraction_half;
    }
    // Dropping whole repeats also makes the upper layer's swapped first corner give the same
    // place, as it differs by exactly the repeat.
    u &= texel_fraction_bits;
    v &= texel_fraction_bits;
    // A fraction of at most 65535 keeps the index below the width: 256 texels at 16384 give column
    // 64.
    const int32_t x = static_cast<int32_t>(static_cast<int64_t>(state.texture->width) * u / fraction_one);
    const int32_t y = static_cast<int32_t>(static_cast<int64_t>(state.texture->height) * v / fraction_one);
    LockDescriptor lock{};
    lock.flags = LOCK_READ | LOCK_WHOLE_SURFACE;
    if (!lock_surface(state.texture, &lock))
        return 0;
    uint8_t texel[4] = {};
    if (lock.read_span)
        lock.read_span(&lock, x, y, 1, texel);
    unlock_surface(&lock);
    copy4(colour, texel);
    return 1;
}

void sky_scroll(int32_t* x, int32_t* z)
{
    *x = state.scroll_x;
    *z = state.scroll_z;
}

void sky_mapping(int32_t uv[4][2])
{
    for (int c = 0; c < 4; ++c) {
        uv[c][0] = state.mapping.uv[c][0];
        uv[c][1] = state.mapping.uv[c][1];
    }
}

// Any number other than SKY_UPPER answers the lower layer, whereas sky_layer_element answers null
// for unknown ones.
const shape_geometry* sky_layer(int32_t layer) { return &state.layers[layer == SKY_UPPER].geometry; }
int32_t sky_is_active() { return state.active; }

void sky_reset()
{
    // Overwrites the texture and element pointers without releasing what they refer to, which is
    // why sky_free must come first.
    state = SkyState{};
    // These values repeat the initialisers at the top of the file and must be changed together
    // with them.
    sky_lower_height = 1024000;
    sky_upper_height = 1228800;
    sky_grid_count = 10;
    sky_tile_size = 1024000;
    const uint8_t cloud[4] = {200, 200, 200, 255}, deck[4] = {150, 150, 150, 255}, above[4] = {200, 150, 0, 255};
    copy4(sky_cloud_colour, cloud);
    copy4(sky_deck_colour, deck);
    copy4(sky_above_colour, above);
    sky_blend_range = 204800;
    sky_upper_radius_factor = 1.0f;
    sky_jitter = 0;
}
