// Graphics interface: the frame counter, capability and render-flag words, depth limits and render mode.
#include "graphics/gfx.h"

#include "graphics/driver.h"

// Holds the renderer-wide state words and switches the render mode through the driver table,
// remembering the current mode so that a repeated request makes no driver call.
uint32_t driver_caps = 0;
uint32_t render_flags_requested = 0;
uint32_t render_flags_active = 0;
uint32_t gfx_frame_counter = 0;
int32_t gfx_near_limit = 500;
int32_t gfx_min_near_limit = 500;
int32_t gfx_far_limit = 1024000;

namespace {

struct GfxState {
    int32_t render_mode = 3;
};
GfxState state;

}  // namespace

int32_t gfx_render_mode() { return state.render_mode; }

int32_t gfx_set_render_mode(int32_t mode)
{
    const int32_t previous = state.render_mode;
    if (mode == previous)
        return previous;
    // Two active modes never follow each other directly: 1 to 2 sends 3, then 2.
    if (previous != 3)
        driver_slots.drv_render_mode(1, 3);
    if (mode != 3)
        driver_slots.drv_render_mode(1, mode);
    state.render_mode = mode;
    return previous;
}
