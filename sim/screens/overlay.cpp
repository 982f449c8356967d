// The shared machinery of the flight's overlay screens: the 640 by 480 work surface they draw into, and
// its presentation on the screen.
#include "sim/screens/overlay.h"

#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "graphics/view/project.h"
#include "sim/hud/draw2d.h"

sSurface* overlay_work_surface = nullptr;

namespace {
void no_sound_change() {}
constexpr int32_t status_in_progress = 2;
int32_t status_unknown(int32_t) { return status_in_progress; }
constexpr OverlayLink default_link = {no_sound_change, no_sound_change, status_unknown};

// The view window is kept in quarter pixels, its right and bottom at the last quarter of the pixel.
constexpr int32_t quarter = 4;
constexpr int32_t quarter_last = 3;
}  // namespace

OverlayLink overlay_link = default_link;

void overlay_windows_over(int32_t width, int32_t height)
{
    clip_window = {0, width - 1, 0, height - 1};
    driver_slots.drv_set_clip(0, width - 1, 0, height - 1);
    view_window = {0, quarter * (width - 1) + quarter_last, 0, quarter * (height - 1) + quarter_last};
}

void overlay_link_reset() { overlay_link = default_link; }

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
