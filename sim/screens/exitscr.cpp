// The exit overlay: leave the game or go back to the flight.
#include "sim/screens/exitscr.h"

#include "engine/app/framework.h"
#include "engine/base/frameclock.h"
#include "engine/input/iomap.h"
#include "engine/input/mouse.h"
#include "engine/input/vbutton.h"
#include "engine/sound/sstage.h"
#include "game/utils/gameutil.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "sim/input/simacts.h"
#include "sim/screens/overlay.h"

// Runs a small page with two buttons and a mouse cursor of its own. Each frame adds the mouse
// movement to overlay_cursor and paints the background, then the cursor, into the work surface
// before presenting it. A click compares the cursor with the two zones and either sets app_quit or
// toggles the overlay away. Entering and leaving are a pair: clock, input map, pictures and work
// surface taken by the one are given back by the other.
OverlayCursor overlay_cursor = {0, 0};

namespace {
constexpr const char* exit_map = "exit.iom";
constexpr const char* sim_map = "sim.iom";
constexpr const char* background_name = "exit_sim.sur";
constexpr const char* cursor_name = "cursorb.sur";
constexpr int32_t cursor_width = 27, cursor_height = 16;
// The cursor picture's hot spot.
constexpr int32_t hot_x = 13, hot_y = 7;
constexpr uint32_t see_through = 1;

// The two buttons of the page, open intervals.
struct Zone {
    int32_t left, right, top, bottom;
    // The edges themselves do not count: the quit button reacts from x = 19 to 75 and from y = 212
    // to 268.
    bool holds(int32_t x, int32_t y) const { return left < x && x < right && top < y && y < bottom; }
};
constexpr Zone quit_zone = {18, 76, 211, 269};
constexpr Zone return_zone = {561, 619, 211, 269};

struct ExitState {
    sSurface* background = nullptr;
    sSurface* cursor = nullptr;
};
ExitState state;

int32_t clamped(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

void click_action(intptr_t, int) { exit_screen_click(); }
void exit_game_action(intptr_t, int) { sim_exit_game(); }
void cancel_action(intptr_t, int) { sim_toggle_exit_screen(); }
}  // namespace

void exit_screen_enter()
{
    // Relative mode matches exit_screen_frame, which reads movements and not positions.
    mouse_set_relative(1);
    pause_frame_clock(1);
    overlay_silence_flight();
    sstage_kill_all();
    state.background = overlay_load_picture(background_name, OVERLAY_WIDTH, OVERLAY_HEIGHT);
    state.cursor = overlay_load_picture(cursor_name, cursor_width, cursor_height);
    overlay_create_work_surface();
    iomap_swap(sim_map, exit_map);
    map_button(VBUTTON_PRESS, "mouse_click", click_action, 0);
    map_button(VBUTTON_PRESS, "exit_game", exit_game_action, 0);
    map_button(VBUTTON_PRESS, "cancel", cancel_action, 0);
    simacts_bind_grab();
    // The cursor lives on the 640 by 480 page that is stretched over the screen: the page's centre is the
    // screen's centre at every screen size.
    overlay_cursor = {OVERLAY_WIDTH / 2, OVERLAY_HEIGHT / 2};
}

void exit_screen_frame()
{
    int32_t dx = 0;
    int32_t dy = 0;
    mouse_get_delta(&dx, &dy);
    exit_screen_move_cursor(dx, dy);
    if (!overlay_work_surface)
        return;
    // The whole page is repainted on each frame, which also wipes out the cursor's previous
    // picture.
    if (state.background)
        copy_surface(state.background, overlay_work_surface, 0, 0, 0);
    if (state.cursor)
        copy_surface(state.cursor, overlay_work_surface, overlay_cursor.x - hot_x, overlay_cursor.y - hot_y,
                     see_through);
    overlay_present();
}

void exit_screen_move_cursor(int32_t dx, int32_t dy)
{
    // Movement past an edge is dropped, not saved up: 630 + 50 stops at 639, and the next move to
    // the left shows at once.
    overlay_cursor.x = clamped(overlay_cursor.x + dx, 0, OVERLAY_WIDTH - 1);
    overlay_cursor.y = clamped(overlay_cursor.y + dy, 0, OVERLAY_HEIGHT - 1);
}

void exit_screen_click()
{
    const int32_t x = overlay_cursor.x;
    const int32_t y = overlay_cursor.y;
    if (quit_zone.holds(x, y))
        app_quit = 1;
    else if (return_zone.holds(x, y))
        sim_toggle_exit_screen();
}

void exit_screen_leave()
{
    overlay_free_work_surface();
    overlay_free_picture(state.background);
    overlay_free_picture(state.cursor);
    // The flight's map must be back before simacts_register binds its actions again.
    iomap_swap(exit_map, sim_map);
    simacts_register();
    pause_frame_clock(0);
}

void exit_screen_reset()
{
    overlay_free_picture(state.background);
    overlay_free_picture(state.cursor);
    overlay_cursor = {0, 0};
}
