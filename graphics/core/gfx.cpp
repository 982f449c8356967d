// Graphics interface: renderer list, screen set-up and tidy-up, render modes, words, clip window and presenting.
#include "graphics/core/gfx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/list.h"
#include "engine/app/screenconfig.h"
#include "engine/base/stop.h"
#include "graphics/draw2d/digits.h"
#include "graphics/core/driver.h"
#include "math/fixmath.h"
#include "graphics/view/light.h"
#include "math/mstack.h"
#include "graphics/core/nulldriver.h"
#include "graphics/surface/palette.h"
#include "graphics/view/project.h"
#include "graphics/surface/surface.h"
#include "graphics/draw2d/vfont.h"
#include "graphics/view/view.h"

// Holds the state of the one screen in use and reaches its renderer through driver_slots.
// gfx_setup_screen picks a renderer by screen type, lets it fill the table, then derives the clip
// window, view and digit glyphs from the new size and enters 2D mode; gfx_tidy_screen puts the
// null driver back. Render flags and mode words exist in a requested and an active copy: callers
// change the requested one, and the code compares the two to decide whether the driver must be
// told. Renderers have to be added before the first set-up.
ScreenState gfx_screen;
uint32_t driver_caps = 0;
uint32_t renderer_features = 0;
uint32_t features_requested = 0;
uint32_t features_effective = 0;
uint32_t render_flags_requested = 0;
uint32_t render_flags_active = 0;
uint32_t mode_words_requested[2] = {0, 0};
uint32_t mode_words_active[2] = {0, 0};
ClipWindow clip_window = {0, 0, 0, 0};
uint32_t gfx_frame_counter = 0;
int32_t gfx_near_limit = 500;
int32_t gfx_min_near_limit = 500;
int32_t gfx_far_limit = 1024000;
int32_t screen_up = 0;
int32_t config_took = 0;
int32_t texture_min_width = 1;
ListNode* renderer_list = nullptr;

namespace {
// Contains the bits for texturing, keyed textures, translucency, vertex tint and additive drawing
// but not RENDER_FOG (0x2000), so fog stays unrequested on a new screen until gfx_enable asks for
// it.
constexpr uint32_t render_flags_after_setup = 0xccff;

// The renderer pointers are borrowed, so each RendererDriver must outlive its use here. The vector
// survives gfx_tidy_screen, which lets a later set-up register the same renderers again.
struct GfxState {
    int32_t render_mode = 3;
    std::vector<const RendererDriver*> renderers;  // added by gfx_add_renderer
};
GfxState gfx_state;

// A null result makes the callers ask screen_type_not_built: a type that is known but not built is
// tolerated, an unknown one stops the program.
const RendererDriver* renderer_for_type(uint32_t type)
{
    for (const RendererDriver* const renderer : gfx_state.renderers)
        if (renderer->screen_type == type)
            return renderer;
    return nullptr;
}

// Needs a size of at least 1, because std::clamp requires its lower bound not to exceed the upper
// one. With a width of 640, 700 becomes 639 and -5 becomes 0.
int32_t clamp_coordinate(int32_t value, uint32_t size) { return std::clamp(value, 0, static_cast<int32_t>(size) - 1); }

// The view that follows a new screen: centre in the middle, zoom 1 below 400 pixels wide, else 2.
void set_view_for_screen()
{
    view_set_centre(static_cast<int32_t>(gfx_screen.width / 2), static_cast<int32_t>(gfx_screen.height / 2));
    view_set_zoom(gfx_screen.width < 400 ? 1.0f : 2.0f);
}

// Screen set-up step 3: the driver of the configuration's type.
int setup_by_type(ScreenConfig* config)
{
    // Stored before the renderer runs and kept even if it fails. gfx_change_screen depends on its
    // second call, with the kept configuration, to put the old type back.
    gfx_screen.type = config->screen_type;
    if (const RendererDriver* const renderer = renderer_for_type(config->screen_type))
        return renderer->setup(config);
    if (screen_type_not_built(config->screen_type))
        return 0;
    stop("Unknown graphics screen type for setup");
}

void tidy_by_type()
{
    // Type 1 is tidied up as the software renderer is.
    const uint32_t type = gfx_screen.type == SCREEN_TYPE_VS ? SCREEN_TYPE_SOFTWARE : gfx_screen.type;
    if (const RendererDriver* const renderer = renderer_for_type(type))
        renderer->tidy();
    else if (!screen_type_not_built(type))
        stop("Unknown graphics screen type for tidyup");
}

// Sends what was only recorded while the mode was not 3D. The active words are read here, never
// written, so the comparison depends on the driver keeping them current.
void bring_words_up_to_date()
{
    const uint32_t wanted = render_flags_requested & features_effective;
    if (wanted != render_flags_active)
        driver_slots.drv_set_render_flags(wanted);
    if (mode_words_requested[0] != mode_words_active[0] || mode_words_requested[1] != mode_words_active[1])
        driver_slots.drv_texture_mode(mode_words_requested[0], mode_words_requested[1]);
}
}  // namespace

// Returns 1 if any of the bits was active before. With effective features 0xA0 and active flags
// 0x20, enabling 0x80 calls the driver, while enabling 0x2000 is only remembered, since the mask
// removes it.
int gfx_enable(uint32_t bits, int on)
{
    const int was_on = (render_flags_active & bits) != 0;
    if (on)
        render_flags_requested |= bits;
    else
        render_flags_requested &= ~bits;
    if ((render_flags_requested & features_effective) != render_flags_active)
        driver_slots.drv_render_flags_changed(bits, on);
    return was_on;
}

uint32_t gfx_set_feature_mask(uint32_t mask)
{
    const uint32_t previous = features_requested;
    features_requested = mask;
    features_effective = mask & renderer_features;
    // In the other modes the new mask waits for the next switch to mode 2, where
    // bring_words_up_to_date applies it.
    if (gfx_state.render_mode == 2) {
        const uint32_t wanted = render_flags_requested & features_effective;
        if (wanted != render_flags_active)
            driver_slots.drv_set_render_flags(wanted);
    }
    return previous;
}

int gfx_set_mode_words(uint32_t word1, uint32_t word2)
{
    const uint32_t mask = gfx_screen.mode_mask;
    // Word 1's 4 and 16 mean nearest-texel filtering here.
    word1 = word1 == 4 || word1 == 16 ? MODE_FILTER_NEAREST : mode_word1_meaning(word1);
    // A filter the screen does not allow is swapped for the other one. With mask 1, a word of 8
    // first becomes 2 (smooth), which the mask rejects, and ends as 1 (nearest).
    if (!(word1 & mask))
        word1 = word1 == MODE_FILTER_SMOOTH ? MODE_FILTER_NEAREST : MODE_FILTER_SMOOTH;
    // A second word without an allowed bit, zero included, keeps the active mip-mapping word.
    if (!(word2 & mask))
        word2 = mode_words_active[1];
    mode_words_requested[0] = word1;
    mode_words_requested[1] = word2;
    if (gfx_state.render_mode == 2 && (word1 != mode_words_active[0] || word2 != mode_words_active[1]))
        driver_slots.drv_texture_mode(word1, word2);
    return 1;
}

int32_t gfx_render_mode() { return gfx_state.render_mode; }

// A switch between 2D and 3D passes through idle: going from 1 to 2 sends the driver 3, then 2.
// The returned mode lets a caller restore the earlier one.
int32_t gfx_set_render_mode(int32_t mode)
{
    const int32_t previous = gfx_state.render_mode;
    if (mode == previous)
        return previous;
    if (previous != 3)
        driver_slots.drv_render_mode(RENDER_OP_MODE, RENDER_MODE_IDLE);
    if (mode != 3)
        driver_slots.drv_render_mode(RENDER_OP_MODE, mode);
    gfx_state.render_mode = mode;
    if (mode == 2)
        bring_words_up_to_date();
    return previous;
}

void gfx_set_clear_colour(int on, const uint8_t* colour)
{
    gfx_screen.clear_flag = on;
    if (colour)
        std::memcpy(gfx_screen.clear_colour, colour, 4);
}

int gfx_is_true_colour() { return (gfx_screen.flags & SCREENF_PALETTISED) ? 0 : 1; }

int gfx_texture_kind()
{
    if (driver_caps & CAPS_TEXTURE_KIND_0)
        return 0;
    if (driver_caps & CAPS_TEXTURE_KIND_1)
        return 1;
    if (driver_caps & CAPS_TEXTURE_KIND_3)
        return 3;
    return 2;
}

void gfx_get_screen_config(ScreenConfig* config)
{
    config->screen_type = gfx_screen.type;
    config->width = gfx_screen.width;
    config->height = gfx_screen.height;
    config->bits_per_pixel = gfx_screen.bits_per_pixel;
    config->flags = gfx_screen.flags | 1;
    // The requested values are reported, not the active ones, so a kept configuration preserves
    // what callers asked for even where the renderer could not grant it.
    config->feature_mask = features_requested;
    config->mode_word_a = mode_words_requested[0];
    config->mode_word_b = mode_words_requested[1];
    // The copy takes as many bytes as the configuration's field has, so that field must not be
    // larger than the 64 bytes in RendererInfo.
    std::memset(config->driver_name, 0, sizeof config->driver_name);
    if (gfx_screen.renderer)
        std::memcpy(config->driver_name, gfx_screen.renderer->driver_name, sizeof config->driver_name);
}

void gfx_set_clip(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    x0 = clamp_coordinate(x0, gfx_screen.width);
    x1 = clamp_coordinate(x1, gfx_screen.width);
    y0 = clamp_coordinate(y0, gfx_screen.height);
    y1 = clamp_coordinate(y1, gfx_screen.height);
    clip_window = {x0, x1, y0, y1};
    driver_slots.drv_set_clip(x0, x1, y0, y1);
}

void gfx_set_clip_and_view(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    gfx_set_clip(x0, x1, y0, y1);
    // Uses the window just clamped by gfx_set_clip, not the arguments, so view and clip window
    // agree.
    view_set_window(clip_window.x0, clip_window.x1, clip_window.y0, clip_window.y1);
}

void gfx_set_near_limit(int32_t n)
{
    if (n >= gfx_min_near_limit)
        gfx_near_limit = n;
}

void gfx_set_far_limit(int32_t f)
{
    // A far limit at or below the near limit is ignored, which keeps the depth range from being
    // empty.
    if (f == gfx_far_limit || f <= gfx_near_limit)
        return;
    gfx_far_limit = f;
    driver_slots.drv_set_view_window(view_window.left, view_window.top, view_window.right, view_window.bottom,
                                     gfx_min_near_limit, f);
}

// Leaves the screen in 2D mode whatever the mode was before, so 3D drawing must ask for mode 2
// again in each frame.
void gfx_flip()
{
    if (gfx_state.render_mode != 3)
        driver_slots.drv_render_mode(RENDER_OP_MODE, RENDER_MODE_IDLE);
    gfx_screen.last_present = driver_slots.drv_present();
    ++gfx_frame_counter;
    driver_slots.drv_render_mode(RENDER_OP_MODE, RENDER_MODE_2D);
    gfx_state.render_mode = 1;
}

void gfx_register_renderers()
{
    if (renderer_list)
        return;
    renderer_list = list_create();
    // The list has to exist by now, because register_info adds its entry to it.
    for (const RendererDriver* const renderer : gfx_state.renderers)
        renderer->register_info();
}

void gfx_add_renderer(const RendererDriver* renderer)
{
    if (std::find(gfx_state.renderers.begin(), gfx_state.renderers.end(), renderer) == gfx_state.renderers.end())
        gfx_state.renderers.push_back(renderer);
}

int gfx_setup_screen(ScreenConfig* config)
{
    features_effective = features_requested;
    // Set directly, without a driver call, so that gfx_set_render_mode(1) at the end sees a change
    // and really sends the 2D mode to the new renderer.
    gfx_state.render_mode = 3;
    render_flags_requested = render_flags_after_setup;
    build_trig_tables();
    init_palettes();
    create_surface_list();
    null_driver_slots();
    texture_min_width = 1;
    if (!renderer_list)
        gfx_register_renderers();
    if (!setup_by_type(config)) {
        null_driver_slots();
        return 0;
    }
    // renderer_features belongs to the new renderer only after its set-up, so the mask is narrowed
    // here; until then features_effective equals the request.
    features_effective = renderer_features & features_requested;
    gfx_set_clip_and_view(0, static_cast<int32_t>(gfx_screen.width) - 1, 0,
                          static_cast<int32_t>(gfx_screen.height) - 1);
    select_digit_glyphs(gfx_screen.width);
    set_view_for_screen();
    mstack_reset();
    view_setup();
    set_vector_font_size(5, 7, 2);
    lights_init();
    gfx_set_render_mode(1);
    screen_up = 1;
    return 1;
}

// A nonzero result means that some screen is up, not that the new configuration was taken: the old
// one may have been restored. The render mode is left idle, so the caller must choose one before
// drawing.
int gfx_change_screen(ScreenConfig* config)
{
    screen_up = 0;
    gfx_set_render_mode(3);
    int result = 0;
    if (config->screen_type == gfx_screen.type) {
        if (const RendererDriver* const renderer = renderer_for_type(config->screen_type))
            result = renderer->reset(config);
        else if (!screen_type_not_built(config->screen_type))
            stop("Unknown graphics screen type for config");
    } else {
        ScreenConfig kept;
        // Must be read before the tidy-up and the new set-up change gfx_screen, since it is the
        // only way back if the new type fails.
        gfx_get_screen_config(&kept);
        tidy_by_type();
        texture_min_width = 1;
        null_driver_slots();
        config_took = 1;
        result = setup_by_type(config);
        if (!result) {
            texture_min_width = 1;
            null_driver_slots();
            config_took = 0;
            result = setup_by_type(&kept);
        }
    }
    // After a fallback config_took is 0, and clip window, view and glyphs stay as they were for
    // the old screen.
    if (result && config_took) {
        gfx_set_clip(0, static_cast<int32_t>(gfx_screen.width) - 1, 0, static_cast<int32_t>(gfx_screen.height) - 1);
        view_set_window(clip_window.x0, clip_window.x1, clip_window.y0, clip_window.y1);
        set_view_for_screen();
        select_digit_glyphs(gfx_screen.width);
    }
    if (!result)
        null_driver_slots();
    screen_up = result;
    return result;
}

void gfx_tidy_screen()
{
    screen_up = 0;
    // Surfaces go first, before their renderer is tidied up and its table entries are replaced.
    free_all_surfaces();
    tidy_by_type();
    // Each renderer takes its entry off the list, so this must come before list_destroy. The null
    // pointer set afterwards makes the next set-up build a new list.
    for (const RendererDriver* const renderer : gfx_state.renderers)
        renderer->unregister();
    null_driver_slots();
    if (renderer_list)
        list_destroy(renderer_list);
    renderer_list = nullptr;
    free_inverse_table();
    gfx_state.render_mode = 3;
}
