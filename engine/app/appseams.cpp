// The framework's calls into other modules: the engine's own by default, stand-ins that do nothing for the rest.
#include "engine/app/appseams.h"

#include "engine/input/devio.h"
#include "engine/input/keyboard.h"
#include "engine/app/netplay.h"
#include "engine/app/screenconfig.h"
#include "engine/world/world.h"

namespace {
void nothing() {}
void nothing_int(int) {}
void nothing_text(const char*) {}
void nothing_clip(int, int, int, int) {}
int yes() { return 1; }
int no() { return 0; }
int screen_ready(ScreenConfig*) { return 1; }
// Without a graphics screen the window never covers the whole display.
uint32_t windowed_flags() { return screen_config.flags & ~SCREEN_FULL_SCREEN; }
int no_render_target(RenderTargetView*) { return 0; }
int no_lock(uint32_t, RenderTargetLock*) { return 0; }
const char* last_network_error() { return netplay_error_text(dx_result); }
void receive_network_messages() { netplay_receive(); }

const AppSeams stand_ins = {
    devio_init,                // devio_init
    yes,                       // image_buffers_alloc
    devio_setup,               // devio_setup
    netplay_init,              // netplay_init
    last_network_error,        // netplay_error_text
    nothing,                   // gfx_register_renderers
    screen_ready,              // gfx_setup_screen
    nothing,                   // clear_screen_buffers
    nothing_clip,              // gfx_set_clip_and_view
    nothing_text,              // setup_shape
    setup_world,               // setup_world
    receive_network_messages,  // netplay_receive
    devio_update,              // devio_update
    yes,                       // drv_drawable
    no,                        // screen_up
    windowed_flags,            // current_screen_flags
    nothing_int,               // drv_pause
    devio_mouse_message,       // mouse_message
    devio_keyboard_message,    // keyboard_message
    keyboard_sync,             // keyboard_sync
    no_render_target,          // render_target_view
    no_lock,                   // render_target_lock
    nothing,                   // render_target_unlock
    nothing,                   // gfx_tidy_screen
    deselect_connection,       // deselect_connection
    devio_tidyup,              // devio_tidyup
    nothing,                   // image_buffers_free
};
}  // namespace

AppSeams app_seams = stand_ins;

void app_seams_reset() { app_seams = stand_ins; }
