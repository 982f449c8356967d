// The shared machinery of the flight's overlay screens: the 640 by 480 work surface they draw into, and
// its presentation on the screen.
#include "sim/screens/overlay.h"

#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/sound/sstage.h"
#include "game/shell/flightlink.h"
#include "game/utils/gameimage.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "graphics/view/project.h"
#include "sim/frame/simclasslink.h"
#include "sim/hud/draw2d.h"
#include "sim/input/simacts.h"
#include "sim/screens/briefing.h"
#include "sim/text/simfont.h"

sSurface* overlay_work_surface = nullptr;

namespace {
// The texts waiting to be drawn onto the screen over the presented page.
struct ScreenTexts {
    std::vector<OverlayText> held;
    std::vector<OverlayText> frame;
};
ScreenTexts screen_texts;

constexpr int32_t hum_priority = 8;
constexpr uint32_t copy_keyed = 1;
// The class names of the unit tables fit with room to spare.
constexpr size_t class_name_size = 150;
constexpr int64_t full_percent = 100;
constexpr int32_t loop_forever = -1;

// The view window is kept in quarter pixels, its right and bottom at the last quarter of the pixel.
constexpr int32_t quarter = 4;
constexpr int32_t quarter_last = 3;
}  // namespace

void overlay_windows_over(int32_t width, int32_t height)
{
    clip_window = {0, width - 1, 0, height - 1};
    driver_slots.drv_set_clip(0, width - 1, 0, height - 1);
    view_window = {0, quarter * (width - 1) + quarter_last, 0, quarter * (height - 1) + quarter_last};
}

int32_t overlay_create_work_surface()
{
    if (!overlay_work_surface)
        overlay_work_surface = create_surface(0, OVERLAY_WIDTH, OVERLAY_HEIGHT, 0, 0, 0, nullptr, nullptr);
    return overlay_work_surface ? 1 : 0;
}

void overlay_free_work_surface()
{
    screen_texts = ScreenTexts{};
    if (overlay_work_surface)
        free_surface(overlay_work_surface);
    overlay_work_surface = nullptr;
}

sSurface* overlay_draw_begin()
{
    if (!overlay_work_surface)
        return render_target;
    screen_texts.frame.clear();
    sSurface* const previous = driver_slots.drv_set_render_target(overlay_work_surface);
    overlay_windows_over(OVERLAY_WIDTH, OVERLAY_HEIGHT);
    return previous;
}

void overlay_draw_end(sSurface* previous)
{
    if (overlay_work_surface)
        driver_slots.drv_set_render_target(previous);
    gfx_set_clip_and_view(0, static_cast<int32_t>(gfx_screen.width) - 1, 0,
                          static_cast<int32_t>(gfx_screen.height) - 1);
    overlay_present();
}

void overlay_present()
{
    if (!overlay_work_surface)
        return;
    const int32_t width = static_cast<int32_t>(gfx_screen.width);
    const int32_t height = static_cast<int32_t>(gfx_screen.height);
    if (width == OVERLAY_WIDTH && height == OVERLAY_HEIGHT)
        copy_surface(overlay_work_surface, render_target, 0, 0, 0);
    else
        draw2d_blit(overlay_work_surface, 0, 0, OVERLAY_WIDTH, OVERLAY_HEIGHT, render_target, 0, 0, width, height);
    for (const std::vector<OverlayText>* texts : {&screen_texts.held, &screen_texts.frame})
        for (const OverlayText& t : *texts)
            simfont_draw_text(t.text.c_str(), overlay_screen_place(t.x, width, OVERLAY_WIDTH),
                              overlay_screen_place(t.y, height, OVERLAY_HEIGHT), t.kind, t.colour);
}

sSurface* overlay_load_picture(const char* name, int32_t width, int32_t height)
{
    graphics_folder_open();
    if (!graphics_path || !file_exists_in(graphics_path, name))
        return nullptr;
    return load_image_sized(name, width, height);
}

void overlay_free_picture(sSurface*& picture)
{
    if (picture)
        free_surface(picture);
    picture = nullptr;
}

void overlay_copy_picture(sSurface* picture, int32_t x, int32_t y, uint32_t flags)
{
    // A picture's see-through pixels (the pointers, the selection frames, the ground around a weapon
    // box) leave the page showing: a copy of them would paint the key colour over their neighbours.
    if (picture)
        copy_surface(picture, nullptr, x, y, flags | ((picture->flags & SURFACE_COLOUR_KEY) ? copy_keyed : 0));
}

void overlay_silence_flight()
{
    sim_class_link.stop_engine_sound();
    sim_class_link.silence_attached_sounds();
}

// The hum is heard at the listener: the player's ship is where the listener sits, and the hum then
// stays steady however the view was left.
int32_t overlay_hum_start()
{
    if (!overlay_hum_sample)
        return 0;
    const int32_t instance = sstage_make_inst(overlay_hum_sample, SOUND_NON_POSITIONAL, player_ship_id, effects_volume,
                                              nullptr, hum_priority, loop_forever);
    if (instance)
        sstage_play_inst(instance);
    return instance;
}

void overlay_hum_stop(int32_t& instance)
{
    if (instance)
        sstage_kill_inst(instance);
    instance = 0;
}

int32_t overlay_font_kind(int32_t kind)
{
    const bool shrunk = static_cast<int32_t>(gfx_screen.width) < OVERLAY_WIDTH ||
                        static_cast<int32_t>(gfx_screen.height) < OVERLAY_HEIGHT;
    return shrunk ? SIMFONT_VECTOR_B : kind;
}

bool overlay_text_on_screen(int32_t kind) { return kind >= SIMFONT_SEGMENT && kind <= SIMFONT_VECTOR_B; }

int32_t overlay_screen_place(int32_t page_place, int32_t screen_size, int32_t page_size)
{
    const int64_t scaled = static_cast<int64_t>(page_place) * screen_size;
    const int64_t half = page_size / 2;
    return static_cast<int32_t>(scaled >= 0 ? (scaled + half) / page_size : (scaled - half) / page_size);
}

void overlay_text_size(int32_t kind, const std::string& text, int32_t* width, int32_t* height)
{
    int16_t w = 0;
    int16_t h = 0;
    simfont_text_size(kind, text.c_str(), &w, &h);
    *width = w;
    *height = h;
    if (!overlay_text_on_screen(kind))
        return;
    const int32_t screen_width = static_cast<int32_t>(gfx_screen.width);
    const int32_t screen_height = static_cast<int32_t>(gfx_screen.height);
    if (screen_width > 0)
        *width = (w * OVERLAY_WIDTH + screen_width - 1) / screen_width;
    if (screen_height > 0)
        *height = (h * OVERLAY_HEIGHT + screen_height - 1) / screen_height;
}

OverlayText overlay_centred_text(const std::string& text, int32_t x, int32_t y, int32_t kind, const uint8_t* colour)
{
    int32_t width = 0;
    int32_t height = 0;
    overlay_text_size(kind, text, &width, &height);
    return {text, x - width / 2, y - height / 2, kind, colour};
}

void overlay_draw_text(const OverlayText& text, bool held)
{
    if (overlay_text_on_screen(text.kind))
        (held ? screen_texts.held : screen_texts.frame).push_back(text);
    else
        simfont_draw_text(text.text.c_str(), text.x, text.y, text.kind, text.colour);
}

void overlay_draw_texts(const std::vector<OverlayText>& texts)
{
    for (const OverlayText& t : texts)
        overlay_draw_text(t);
}

void overlay_clear_held_texts() { screen_texts.held.clear(); }

std::string overlay_class_name(int32_t id)
{
    char name[class_name_size] = {};
    send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name));
    name[class_name_size - 1] = '\0';
    return name;
}

// Shield: what the strength holds above half the value, doubled; hull: the strength against half the
// value, at most 100. Both 0 for a unit without a value.
UnitFigures overlay_unit_figures(int32_t value, int32_t strength)
{
    if (value <= 0)
        return {0, 0, false, false};
    const int64_t v = value;
    const int64_t s = strength;
    int64_t shield = (s - v / 2) * 2 * full_percent / v;
    if (shield < 0)
        shield = 0;
    const int64_t hull_raw = s * 2 * full_percent / v;
    const int64_t hull = hull_raw < full_percent ? hull_raw : full_percent;
    return {static_cast<int32_t>(shield), static_cast<int32_t>(hull), shield == full_percent, hull_raw >= full_percent};
}
