// Lens flares and sun glare: a chain of lens pictures from the sun through the centre of the view,
// and a glare that washes the screen as the sun nears the centre.
#include "sim/backdrop/lensflare.h"

#include <cstdio>
#include <cstdlib>

#include "game/shell/flightlink.h"
#include "game/utils/gameimage.h"
#include "game/utils/setpaths.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/draw2d.h"
#include "graphics/view/light.h"
#include "graphics/view/pick.h"
#include "graphics/view/project.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "sim/backdrop/planets.h"
#include "sim/frame/flash.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/draw2d.h"

int16_t lens_flare_mode = 3;
FlareSet lensflare_elements = {};
sSurface* lensflare_textures[LENSFLARE_MAX_TEXTURES] = {};
int32_t lensflare_texture_count = 0;
LensflareHitSearch lensflare_hit_search = view_hit_nearest;

namespace {
constexpr int16_t initial_mode = 3;
constexpr int32_t mode_outline = 1, mode_textured = 2, mode_glare = 3;
// Surface flags of the lens pictures: textures.
constexpr uint32_t lens_load_flags = 4;
// The renderer's feature bit of additive translucency, and the blend codes the flare sets and leaves.
constexpr uint32_t feature_additive = 0x8000;
constexpr int32_t blend_additive = 3;
constexpr int32_t blend_opaque = 0;
constexpr int32_t blend_view_own = 0xFC;
// The fixed sun flare: ten square elements, element i using lens i + 1, 2 x s pixels wide.
constexpr int sun_flare_elements = 10;
constexpr int sun_flare_points = 2;
constexpr int32_t sun_flare_sizes[sun_flare_elements] = {35, 15, 12, 4, 5, 25, 10, 20, 50, 100};
constexpr int32_t sixteenth_shift = 4;
constexpr int32_t sixteenths = 16;
// The untextured forms have no colour of their own; they draw in white.
constexpr uint8_t flare_colour[4] = {255, 255, 255, 255};
// The glare: full (127) with the sun at the centre, none on the ellipse at 15 % of the screen.
constexpr int64_t glare_scale = 200;
constexpr int64_t glare_reach = 900;
constexpr int64_t glare_full = 127;

void set_sun_flare()
{
    lensflare_elements.count = sun_flare_elements;
    lensflare_elements.points = sun_flare_points;
    for (int i = 0; i < sun_flare_elements; ++i) {
        FlareElement& element = lensflare_elements.elements[i];
        const int32_t half = sixteenths * sun_flare_sizes[i];
        element = {};
        element.texture = i;
        element.offsets[0] = -half;
        element.offsets[1] = -half;
        element.offsets[2] = half;
        element.offsets[3] = half;
    }
}

void set_blend(int32_t code)
{
    poly_alpha_code = code;
    driver_slots.drv_span_mode();
}

// Something other than the player's own ship stands between the viewer and the sun.
bool sun_hidden()
{
    Vector3 point{}, normal{};
    const ViewElement* const hit =
        lensflare_hit_search(&view_viewer_position, &sun_light.direction, LENSFLARE_OCCLUSION_RANGE, &point, &normal);
    return hit && hit->owner[0] != player_ship_id;
}

// An outline needs three points; fewer draw nothing.
void outline_polygon(int32_t count, const int32_t* points)
{
    constexpr int32_t fewest_points = 3;
    if (count < fewest_points)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t from = i == 0 ? count - 1 : i - 1;
        draw_line(points[2 * from], points[2 * from + 1], points[2 * i], points[2 * i + 1], flare_colour);
    }
}

void draw_element(const FlareElement& element, int32_t x, int32_t y)
{
    const int32_t count = lensflare_elements.points;
    int32_t points[2 * LENSFLARE_MAX_POINTS];
    for (int32_t k = 0; k < count; ++k) {
        points[2 * k] = (x + element.offsets[2 * k]) >> sixteenth_shift;
        points[2 * k + 1] = (y + element.offsets[2 * k + 1]) >> sixteenth_shift;
    }
    if (lens_flare_mode == mode_outline) {
        outline_polygon(count, points);
    } else if (lensflare_texture_count > 0) {
        sSurface* const texture = element.texture >= 0 && element.texture < lensflare_texture_count
                                      ? lensflare_textures[element.texture]
                                      : nullptr;
        draw2d_sprite(points[0], points[1], points[2] - points[0], points[3] - points[1], texture);
    } else {
        draw2d_polygon(count, points, flare_colour);
    }
}

void draw_chain()
{
    if (lens_flare_mode != mode_outline)
        driver_slots.drv_set_texture(nullptr, 0);
    const int32_t n = lensflare_elements.count;
    for (int32_t i = 0; i < n; ++i) {
        int32_t x = 0, y = 0;
        lensflare_element_position(n, i, view_centre.x, view_centre.y, sun_screen_x, sun_screen_y, &x, &y);
        draw_element(lensflare_elements.elements[i], x, y);
    }
}
}  // namespace

void lensflare_element_position(int32_t n, int32_t i, int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t* x,
                                int32_t* y)
{
    // A chain of one element would divide by 0: its one step then reaches the mirror image.
    const int64_t steps = n > 1 ? n - 1 : 1;
    const int64_t rounding = n & ~1;
    const int64_t step_x = ((static_cast<int64_t>(cx) - sx) * 2 * sixteenths + rounding) / steps;
    const int64_t step_y = ((static_cast<int64_t>(cy) - sy) * 2 * sixteenths + rounding) / steps;
    *x = static_cast<int32_t>(static_cast<int64_t>(sx) * sixteenths + (i + 1) * step_x);
    *y = static_cast<int32_t>(static_cast<int64_t>(sy) * sixteenths + (i + 1) * step_y);
}

void lensflare_load_textures()
{
    if (lensflare_texture_count > 0)
        return;
    graphics_folder_open();
    for (int i = 0; i < LENSFLARE_MAX_TEXTURES; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "lens%d.sur", i + 1);
        sSurface* const texture = game_image_calls.load_sur_surface(graphics_path, name, lens_load_flags);
        if (!texture)
            break;
        lensflare_textures[lensflare_texture_count++] = texture;
    }
}

void lensflare_set_mode(int32_t mode)
{
    if (mode < mode_outline || mode > mode_glare)
        return;
    lens_flare_mode = static_cast<int16_t>(mode);
    if (mode != mode_outline)
        lensflare_load_textures();
}

void lensflare_setup(int32_t mode, int32_t count, int32_t, int32_t)
{
    lensflare_set_mode(mode);
    if (count == LENSFLARE_SUN_FLARE && (mode == mode_textured || mode == mode_glare))
        set_sun_flare();
}

void lensflare_draw()
{
    if (!(detail_flags & DETAIL_LENS_FLARES) || !sun_on_screen || lensflare_elements.count <= 0)
        return;
    if ((renderer_features & feature_additive) && poly_alpha_code != blend_additive)
        set_blend(blend_additive);
    // The blend is put back whether the chain is drawn or hidden.
    if (!sun_hidden())
        draw_chain();
    if (poly_alpha_code != blend_view_own)
        set_blend(blend_opaque);
}

int32_t sun_glare_level(int32_t x, int32_t y)
{
    const int64_t width = gfx_screen.width, height = gfx_screen.height;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const int64_t nx = std::llabs(static_cast<int64_t>(view_centre.x) - x) * glare_scale / width;
    const int64_t ny = std::llabs(static_cast<int64_t>(view_centre.y) - y) * glare_scale / height;
    const int64_t g = glare_reach - nx * nx - ny * ny;
    return g > 0 ? static_cast<int32_t>(g * glare_full / glare_reach) : 0;
}

void sun_glare_flash()
{
    const int32_t level = sun_glare_level(sun_screen_x, sun_screen_y);
    if (level > 0)
        screen_flash_add(level);
}

void lensflare_reset()
{
    for (int i = 0; i < lensflare_texture_count; ++i)
        game_image_calls.free_sur_surface(lensflare_textures[i]);
    for (sSurface*& texture : lensflare_textures)
        texture = nullptr;
    lensflare_texture_count = 0;
    lensflare_elements = {};
    lens_flare_mode = initial_mode;
    lensflare_hit_search = view_hit_nearest;
}
