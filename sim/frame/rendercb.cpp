// The overlay callback of the flight's 3D view: lens flares, sun glare, the screen flash and the HUD.
#include "sim/frame/rendercb.h"

#include "engine/objects/object.h"
#include "graphics/core/gfx.h"
#include "graphics/view/light.h"
#include "sim/backdrop/lensflare.h"
#include "sim/backdrop/planets.h"
#include "sim/frame/flash.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/frame/stageprof.h"
#include "sim/hud/hudcore.h"
#include "sim/input/takes.h"

namespace {
// Adds the layers that go over the finished 3D view: flare, glare, flash, then the HUD. The view
// render in simframe.cpp calls it back, so this runs inside the scene stage's timing. The HUD
// update and the HUD draw are timed separately.
constexpr uint32_t caps_fog = 0xC0000;
constexpr uint32_t feature_translucent_fills = 0x800;
constexpr uint8_t opaque_black[4] = {0, 0, 0, 255};
}  // namespace

void sim_after_view_draw()
{
    if (!(driver_caps & caps_fog))
        gfx_set_fog(0, opaque_black, 0, 0, 0);
    // Mode 2 draws flares here and mode 3 adds the glare; mode 1 is drawn by sim_flight_frame
    // after the world update.
    if (lens_flare_mode >= 2)
        lensflare_draw();
    if (lens_flare_mode == 3)
        sun_glare_flash();
    if (features_effective & feature_translucent_fills)
        screen_flash_draw();
    uint64_t start = stage_start();
    stage_open = STAGE_HUD_UPDATE;
    hud_frame_update();
    stage_add(STAGE_HUD_UPDATE, start);
    if (!take_recording) {
        start = stage_start();
        stage_open = STAGE_HUD_DRAW;
        send_message0(viewer_id, sim_selector(SEL_DRAW_HUD));
        stage_add(STAGE_HUD_DRAW, start);
    }
    stage_open = -1;
    planets_request_fog();
}
