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
    if (overlay_work_surface)
        free_surface(overlay_work_surface);
    overlay_work_surface = nullptr;
}

sSurface* overlay_draw_begin()
{
    if (!overlay_work_surface)
        return render_target;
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
    if (gfx_screen.width == OVERLAY_WIDTH && gfx_screen.height == OVERLAY_HEIGHT)
        copy_surface(overlay_work_surface, render_target, 0, 0, 0);
    else
        draw2d_blit(overlay_work_surface, 0, 0, OVERLAY_WIDTH, OVERLAY_HEIGHT, render_target, 0, 0,
                    static_cast<int32_t>(gfx_screen.width), static_cast<int32_t>(gfx_screen.height));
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

OverlayText overlay_centred_text(const std::string& text, int32_t x, int32_t y, int32_t kind, const uint8_t* colour)
{
    int16_t width = 0;
    int16_t height = 0;
    simfont_text_size(kind, text.c_str(), &width, &height);
    return {text, x - width / 2, y - height / 2, kind, colour};
}

void overlay_draw_texts(const std::vector<OverlayText>& texts)
{
    for (const OverlayText& t : texts)
        simfont_draw_text(t.text.c_str(), t.x, t.y, t.kind, t.colour);
}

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
