// The HUD: set-up and tidy-up with each mission, the colour scheme ("hud_cols.dat"), the per-frame
// update and draw, and the HUD's input operations. The contacts and the target live in hudtarget.
#include "sim/hud/hudcore.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/base/stop.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/input/iomap.h"
#include "engine/input/vbutton.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/shell/gameopts.h"
#include "game/utils/setpaths.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "sim/frame/simclasslink.h"
#include "sim/hud/flightgauges.h"
#include "sim/hud/gunsight.h"
#include "sim/hud/hudladder.h"
#include "sim/hud/gaugetable.h"
#include "sim/hud/hudlayout.h"
#include "sim/hud/hudpanel.h"
#include "sim/text/simtext.h"

int16_t hud_mode = 2;
int32_t hud_colour_index = 0;
uint8_t hud_colour_table[HUD_COLOUR_PAIRS][2][4] = {};
int32_t frame_time_flag = 0;

namespace {
constexpr const char* source_name = "hudcore.cpp";
constexpr const char* colour_file = "hud_cols.dat";
constexpr int16_t hud_modes = 3;
constexpr int16_t first_hud_mode = 2;
// The renderer's capability of translucent colours: without it the file's alpha numbers are not used.
constexpr uint32_t caps_translucent_colours = 0x8000;
constexpr uint8_t opaque = 255;
// The renderer kinds whose HUD colours the colour key makes opaque.
constexpr int32_t opaque_colour_renderers[] = {2, 3, 5, 6};
// Colour bytes in memory order, and the order of a colour's numbers in the file.
constexpr int blue = 0, green = 1, red = 2, alpha = 3;
constexpr int file_order[4] = {alpha, red, green, blue};
constexpr int dim_shift = 2;
// The ship's systems whose damage loses the target: the sensors (5) and system 7.
constexpr int32_t sensor_system = 5;
constexpr int32_t tracking_system = 7;
// The frame-time message: 2000 ms, blinking, orange.
constexpr const char* frame_time_on = "CHEAT - Frame Time ON";
constexpr const char* frame_time_off = "CHEAT - Frame Time OFF";
constexpr int32_t frame_time_message_ms = 2000;
constexpr int32_t frame_time_blink = 1;
constexpr uint8_t orange[4] = {0, 120, 255, 255};

bool ship_sensors_lost()
{
    if (!player_ship_id)
        return false;
    return sim_class_link.ship_system_status(player_ship_id, sensor_system) < 0 ||
           sim_class_link.ship_system_status(player_ship_id, tracking_system) < 0;
}

void lose_target_without_sensors()
{
    if (!ship_sensors_lost())
        return;
    player_target_id = 0;
    target_contact = nullptr;
}

void frame_rate_action(intptr_t, int) { frame_rate_toggle(); }
}  // namespace

int32_t hud_read_colours(fileio_file* file, int32_t translucent)
{
    int32_t numbers[HUD_COLOUR_NUMBERS];
    for (int32_t i = 0; i < HUD_COLOUR_NUMBERS; ++i)
        if (!sfread_int(file, &numbers[i]))
            return i;
    for (int pair = 0; pair < HUD_COLOUR_PAIRS; ++pair)
        for (int colour = 0; colour < 2; ++colour)
            for (int k = 0; k < 4; ++k) {
                // Each number is kept as one byte.
                const auto value = static_cast<uint8_t>(numbers[pair * 8 + colour * 4 + k]);
                hud_colour_table[pair][colour][file_order[k]] = file_order[k] == alpha && !translucent ? opaque : value;
            }
    return HUD_COLOUR_NUMBERS;
}

void hud_copy_colour_pair()
{
    const int32_t pair = std::clamp(hud_colour_index, 0, HUD_COLOUR_PAIRS - 1);
    std::memcpy(hud_draw_context.primary, hud_colour_table[pair][0], 4);
    std::memcpy(hud_draw_context.secondary, hud_colour_table[pair][1], 4);
}

void hud_load_colours()
{
    fileio_path* const data = fileio_define_path("", data_root);
    fileio_file* const file = data ? sfopen(data, colour_file, "rb") : nullptr;
    fileio_free_path(data);
    if (!file)
        stop("Can't open file %s in %s at %d", colour_file, source_name, __LINE__);
    const int32_t count = hud_read_colours(file, (driver_caps & caps_translucent_colours) != 0);
    sfclose(file);
    // A short file would leave colours unset: it stops with the number it lacks.
    if (count < HUD_COLOUR_NUMBERS)
        stop("%s - bad or missing number %d", colour_file, count);
}

void hud_start()
{
    hud_load_colours();
    hud_copy_colour_pair();
    hud_init_gauges();
    // The flat 2D primitives take their colour from the sheet, whatever gauges the layout holds.
    hud_texture_load(HUD_SHEET_KIND_PANEL);
}

void hud_end()
{
    simtext_free_all();
    hud_release_gauges();
    // What the releases left loaded goes with the mission; the next start loads it again.
    hud_texture_free();
    hud_free_deferred_2d();
}

void hud_frame_update()
{
    hud_take_pending_contacts();
    lose_target_without_sensors();
    hud_lock_update();
    if (hud_gauge_list)
        hud_refresh_contacts();
    simtext_expire();
}

void hud_draw()
{
    driver_slots.drv_set_texture(nullptr, 0);
    if (hud_mode == 0)
        return;
    lose_target_without_sensors();
    hud_select_shown_contacts();
    hud_draw_gauges(player_ship_id ? object_instance(player_ship_id) : nullptr);
    simtext_draw();
    hud_text_panel();
}

void hud_colour()
{
    hud_colour_index = (hud_colour_index + 1) % HUD_COLOUR_PAIRS;
    hud_copy_colour_pair();
    HudDrawContext& c = hud_draw_context;
    for (const int k : {blue, green, red})
        c.dim[k] = static_cast<uint8_t>(c.primary[k] >> dim_shift);
    if (std::find(std::begin(opaque_colour_renderers), std::end(opaque_colour_renderers), renderer_id) !=
        std::end(opaque_colour_renderers))
        c.primary[alpha] = c.secondary[alpha] = c.dim[alpha] = opaque;
}

void hud_toggle() { hud_mode = static_cast<int16_t>((hud_mode + 1) % hud_modes); }

// The second mode key has no behaviour of its own.
void hud_mode_toggle() {}

void frame_rate_toggle()
{
    frame_time_flag = !frame_time_flag;
    simtext_add_message(frame_time_flag ? frame_time_on : frame_time_off, frame_time_message_ms, frame_time_blink,
                        orange);
}

int32_t register_frame_rate_toggle()
{
    map_button(VBUTTON_PRESS, "frame_rate_toggle", frame_rate_action, 0);
    return 1;
}

void hud_reset()
{
    hud_target_reset();
    hud_panel_reset();
    hud_ladder_reset();
    readout_reset();
    gunsight_reset();
    hud_gauges_reset();
    hud_draw_context_reset();
    // The pictures may have gone with the screen: they are forgotten, not freed.
    hud_texture = nullptr;
    hud_stuff_texture = nullptr;
    hud_mode = first_hud_mode;
    hud_colour_index = 0;
    std::memset(hud_colour_table, 0, sizeof hud_colour_table);
    frame_time_flag = 0;
}
