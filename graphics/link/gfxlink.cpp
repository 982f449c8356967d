// Connects the framework's graphics steps (start-up, main loop, window procedure, snapshot, shut-down) to the graphics engine and its renderer.
#include "graphics/link/gfxlink.h"

#include "graphics/image/image.h"
#include "graphics/shape/shape.h"

#include <cstring>

#include "engine/app/appseams.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/software/swscreen.h"
#include "graphics/surface/surface.h"

namespace {
// Fills the framework's table of graphics calls with functions that forward to the graphics
// interface, the driver table and the current render target. gfx_link_framework must run before
// the framework uses those entries. The small adapters look up the driver table and render target
// at the time of each call, so a later change of either is followed. Snapshot locking keeps its
// descriptor in the one static state object, so a lock has to be released before the next is
// taken.
struct LinkState {
    LockDescriptor snapshot_lock;
};
LinkState link_state;

// Clears rows 0 to height - 1 of the drawing buffer through the driver and presents.
void clear_screen_buffers()
{
    const uint8_t black[4] = {0, 0, 0, 255};
    // The last row is inclusive, so a height of 480 clears rows 0 to 479.
    driver_slots.drv_clear_rows(0, static_cast<int32_t>(gfx_screen.height) - 1, black);
    driver_slots.drv_present();
}

// Only the order of the arguments changes: the framework passes left, top, right, bottom, while
// the graphics interface takes both horizontal edges first.
void set_clip_and_view(int left, int top, int right, int bottom) { gfx_set_clip_and_view(left, right, top, bottom); }

int drawable() { return driver_slots.drv_drawable(); }

int is_screen_up() { return screen_up; }

uint32_t current_screen_flags() { return gfx_screen.flags; }

void pause(int on) { driver_slots.drv_pause(on); }

void unpack_target_pixel(const uint8_t* pixel, uint8_t bgra[4])
{
    // Joins two bytes, low byte first, so 0x34, 0x12 becomes 0x1234, and unpacks by the format of
    // whatever the render target is at that moment.
    render_target->format.unpack(render_target, static_cast<uint32_t>(pixel[0] | (pixel[1] << 8)), bgra);
}

int render_target_view(RenderTargetView* view)
{
    if (!render_target)
        return 0;
    const SurfacePixelFormat& format = render_target->format;
    view->width = render_target->width;
    view->height = render_target->height;
    view->format_word = format.format_word;
    // Both arrays run alpha, red, green, blue; a reader of the view must index them in that order.
    const uint8_t positions[4] = {format.alpha_position, format.red_position, format.green_position,
                                  format.blue_position};
    const uint8_t widths[4] = {format.alpha_width, format.red_width, format.green_width, format.blue_width};
    std::memcpy(view->format_positions, positions, 4);
    std::memcpy(view->format_widths, widths, 4);
    view->unpack = unpack_target_pixel;
    return 1;
}

int render_target_lock(uint32_t flags, RenderTargetLock* lock)
{
    if (!render_target)
        return 0;
    // Clears what an earlier lock left in the shared descriptor before the driver fills it again.
    link_state.snapshot_lock = LockDescriptor{};
    link_state.snapshot_lock.flags = flags;
    if (!driver_slots.drv_lock(render_target, &link_state.snapshot_lock))
        return 0;
    lock->base = link_state.snapshot_lock.base;
    lock->pitch = link_state.snapshot_lock.pitch;
    return 1;
}

// Hands back the same descriptor that render_target_lock filled, so it belongs after a lock that
// returned 1.
void render_target_unlock() { driver_slots.drv_unlock(&link_state.snapshot_lock); }
}  // namespace

void gfx_link_framework()
{
    gfx_add_renderer(software_renderer_driver());
    app_seams.gfx_register_renderers = gfx_register_renderers;
    app_seams.gfx_setup_screen = gfx_setup_screen;
    app_seams.clear_screen_buffers = clear_screen_buffers;
    app_seams.gfx_set_clip_and_view = set_clip_and_view;
    app_seams.drv_drawable = drawable;
    app_seams.screen_up = is_screen_up;
    app_seams.current_screen_flags = current_screen_flags;
    app_seams.drv_pause = pause;
    app_seams.render_target_view = render_target_view;
    app_seams.render_target_lock = render_target_lock;
    app_seams.render_target_unlock = render_target_unlock;
    app_seams.gfx_tidy_screen = gfx_tidy_screen;
    image_link_framework();
    shape_link_framework();
}
