// The flight frame: the frame hook of a flown mission, its overlay dispatch and transitions, and the
// fixed order of one frame of flight.
#include "sim/frame/simframe.h"

#include "engine/app/framework.h"
#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "engine/world/world.h"
#include "game/shell/controller.h"
#include "game/shell/flightlink.h"
#include "game/shell/gamehooks.h"
#include "game/shell/gfxconfig.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/draw2d.h"
#include "graphics/view/render.h"
#include "gui/manager/guiinit.h"
#include "math/fixmath.h"
#include "sim/ai/colldetc.h"
#include "sim/backdrop/lensflare.h"
#include "sim/backdrop/planets.h"
#include "sim/backdrop/sky.h"
#include "sim/backdrop/starmap.h"
#include "sim/control/forcefb.h"
#include "sim/frame/flash.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/rendercb.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/frame/stageprof.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudlayout.h"
#include "sim/input/simacts.h"
#include "sim/input/takes.h"
#include "sim/screens/briefing.h"
#include "sim/screens/damagescr.h"
#include "sim/screens/debrief.h"
#include "sim/screens/exitscr.h"
#include "sim/screens/helpscr.h"
#include "sim/screens/mapscr.h"
#include "sim/screens/wingscr.h"

// Runs one frame of the flight program, whichever screen is showing. sim_frame first starts a
// pending mission, then runs the queued transition, then hands over to sim_flight_frame, which
// draws an overlay, the debriefing or the flight itself. sim_toggle_overlay only changes the state
// and queues a code, so a screen's enter or leave work normally happens at the next sim_frame. In
// flight the world is drawn before it is updated, so the picture shows the state left by the
// previous update.
int32_t sim_previous_state = 0;
int32_t sim_transition_code = 0;

namespace {
constexpr int32_t screen_config_space = 1;
constexpr int32_t screen_config_moon = 2;
constexpr uint32_t caps_renderer_starfield = 0x4;
constexpr uint32_t edge_lines_width = 800;
constexpr uint32_t edge_lines_height = 600;
constexpr uint8_t opaque_black[4] = {0, 0, 0, 255};
// The sound stage's priority of the flight's one-shot effects.
constexpr int32_t effect_priority = 8;

// The states listed here must match those in leave_code_of and run_overlay_frame; a state missing
// here would be flown as a normal flight frame.
bool overlay_state(int32_t state)
{
    switch (state) {
    case SIM_STATE_DAMAGE:
    case SIM_STATE_MAP:
    case SIM_STATE_HELP:
    case SIM_STATE_WINGMAN:
    case SIM_STATE_BRIEFING:
    case SIM_STATE_EXIT: return true;
    default: return false;
    }
}

// The leave code of the overlay of a state (0 for a state without one).
int32_t leave_code_of(int32_t state)
{
    switch (state) {
    case SIM_STATE_DAMAGE: return TRANSITION_DAMAGE_LEAVE;
    case SIM_STATE_MAP: return TRANSITION_MAP_LEAVE;
    case SIM_STATE_HELP: return TRANSITION_HELP_LEAVE;
    case SIM_STATE_WINGMAN: return TRANSITION_WINGMAN_LEAVE;
    case SIM_STATE_BRIEFING: return TRANSITION_BRIEFING_LEAVE;
    case SIM_STATE_EXIT: return TRANSITION_EXIT_LEAVE;
    default: return 0;
    }
}

void run_overlay_frame(int32_t state)
{
    switch (state) {
    case SIM_STATE_DAMAGE: damage_screen_frame(); break;
    case SIM_STATE_MAP: map_screen_frame(); break;
    case SIM_STATE_HELP: help_screen_frame(); break;
    case SIM_STATE_WINGMAN: wingman_screen_frame(); break;
    case SIM_STATE_BRIEFING: briefing_screen_frame(current_mission); break;
    // The caller has already checked overlay_state, so only the exit screen reaches the default.
    default: exit_screen_frame(); break;
    }
}

void start_pending_mission()
{
    sim_start_flag = 0;
    iomap_swap("strategy.iom", nullptr);
    gui_page_off();
    const int16_t slot = campaign_read_i16(CS_SELECTED_MISSION_SLOT);
    const uint8_t* const record = mission_record_of_slot(slot);
    // The screen mode is set before the mission is built. Location 98 gives the space
    // configuration 1, while location 120, a mine intercept, gives the moon configuration 2.
    config_set_screen_mode(location_takes_space_settings(mission_field(record, MR_LOCATION)) ? screen_config_space
                                                                                             : screen_config_moon);
    sim_start_mission(slot);
    actions_reload_pending = 1;
}

void update_sound()
{
    const uint64_t start = stage_start();
    sstage_update_replay();
    stage_add(STAGE_SOUND, start);
}

void clear_screen()
{
    // Surface missions skip the clear; draw_scene paints their sky background instead.
    if (surface_mission)
        return;
    driver_slots.drv_clear_rows(0, static_cast<int32_t>(gfx_screen.height) - 1, backdrop_clear_colour);
    if (gfx_screen.width == edge_lines_width && gfx_screen.height == edge_lines_height) {
        // At 800 by 600 the last column, 799, and the last row, 599, are painted black over the
        // clear colour.
        draw_line(799, 0, 799, 599, opaque_black);
        draw_line(0, 599, 799, 599, opaque_black);
    }
}

void send_relative_updates()
{
    Symbol* const relative_update = sim_selector(SEL_RELATIVE_UPDATE);
    if (!world_list)
        return;
    for (ListNode* node = world_list->next; node != world_list;) {
        // The next node is read before the message goes out, so an object that takes itself off
        // the list does not break the walk.
        ListNode* const next = node->next;
        send_message0(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)), relative_update);
        node = next;
    }
}

// The arrival of the first flight frame: the gate sound, the gate, the long flash and a black screen.
void gate_in()
{
    const world_instance* const ship = world_of(player_ship_id);
    const int32_t handle = sim_class_link.named_effect("gatein");
    if (handle && ship) {
        const int32_t position[3] = {ship->position.x, ship->position.y, ship->position.z};
        sstage_make_inst(handle, 0, player_ship_id, effects_volume, position, effect_priority, 0);
    }
    // The gate is sized from the ship: a radius of 300 gives 600 for both start and end. Without a
    // ship it is 0.
    const int32_t radius = ship ? 2 * ship->radius : 0;
    // The negated id marks the subject as arriving; a positive one would make a leaving gate.
    sim_class_link.new_gate(-player_ship_id, radius, radius);
    screen_flash_queue(FLASH_LONG);
    driver_slots.drv_clear_rows(0, static_cast<int32_t>(gfx_screen.height) - 1, opaque_black);
    // Clearing the flag limits the arrival to one frame; the next one renders the view as usual.
    gate_in_pending = 0;
}

bool starfield_in_software(const world_instance* ship)
{
    // A place without a sky always counts as above the clouds. Under a sky, a ship is needed and
    // must be higher than the cloud top, so no ship means no stars there.
    const bool above_clouds = !location_has_sky || (ship && ship->position.y > location_cloud_top);
    return above_clouds && (detail_flags & DETAIL_STARFIELD) && !(driver_caps & caps_renderer_starfield);
}

// The scene's one piece of state between the background fill and the view's backdrop.
struct SceneState {
    bool stars_after_clear = false;
};
// It sits at file level because draw_backdrop is handed to the view as a callback without
// arguments.
SceneState scene;

// The view's backdrop: the stars first when they could not be drawn before the view.
void draw_backdrop()
{
    if (scene.stars_after_clear)
        starmap_draw_software();
    planets_draw_backdrop();
}

void draw_scene(const world_instance* ship)
{
    const uint64_t start = stage_start();
    if (gate_in_pending) {
        gate_in();
    } else {
        if (surface_mission)
            sky_draw_background();
        // A background of one colour (a view steeper than 50 degrees, or sky, horizon and ground alike)
        // leaves the view's clear on, and the view clears the screen before its backdrop: stars drawn
        // now would be wiped (a bare moon's sky looked at from below the ship was plain black), so they
        // are drawn after the clear, ahead of the sun and the bodies.
        const bool stars = starfield_in_software(ship);
        scene.stars_after_clear = stars && gfx_screen.clear_flag;
        if (stars && !scene.stars_after_clear)
            starmap_draw_software();
        view_render(draw_backdrop, sim_after_view_draw);
        // The flag holds for one view only, and the next scene works it out afresh.
        scene.stars_after_clear = false;
        hud_flush_deferred_2d();
    }
    stage_add(STAGE_DRAW_SCENE, start);
}

void purge_colliders()
{
    // While a take is recorded the collision lists are left as they are.
    if (take_recording)
        return;
    colldetc_purge_all();
    for (ListNode* const list : team_list)
        colldetc_purge(list);
    // The team and primary lists are purged as well as the collision code's own, and all before
    // update_world runs.
    colldetc_purge(primary_list);
}

void record_take()
{
    if (replay_record_objects() && !take_recording)
        close_replay();
}
}  // namespace

void sim_run_transition(int32_t code)
{
    // The help, wingman and map screens are told which state they were opened from, so
    // sim_previous_state must be set before this is called.
    const int32_t previous = sim_previous_state;
    switch (code) {
    case TRANSITION_BRIEFING_ENTER: briefing_screen_enter(); break;
    case TRANSITION_BRIEFING_LEAVE: briefing_screen_leave(); break;
    case TRANSITION_DAMAGE_ENTER: damage_screen_enter(); break;
    case TRANSITION_DAMAGE_LEAVE: damage_screen_leave(); break;
    case TRANSITION_HELP_ENTER: help_screen_enter(previous); break;
    case TRANSITION_HELP_LEAVE: help_screen_leave(); break;
    case TRANSITION_WINGMAN_ENTER: wingman_screen_enter(previous); break;
    case TRANSITION_WINGMAN_LEAVE: wingman_screen_leave(); break;
    case TRANSITION_MAP_ENTER: map_screen_enter(previous); break;
    case TRANSITION_MAP_LEAVE: map_screen_leave(); break;
    case TRANSITION_EXIT_ENTER: exit_screen_enter(); break;
    case TRANSITION_EXIT_LEAVE: exit_screen_leave(); break;
    default: break;
    }
}

// Opens an overlay, or closes it when it is already showing. Returns 1 when the state changed and
// 0 when the request was refused, as it is after the mission is over.
int32_t sim_toggle_overlay(int32_t state, int32_t enter_code, int32_t leave_code)
{
    const int32_t current = sim_screen_state;
    if (current == SIM_STATE_MISSION_OVER)
        return 0;
    if (current == state) {
        sim_previous_state = current;
        sim_transition_code = leave_code;
        sim_screen_state = SIM_STATE_FLIGHT;
        return 1;
    }
    const bool from_flight = !overlay_state(current);
    // Only the exit screen may open over another overlay; asking for the map while help is open is
    // refused.
    if (!from_flight && state != SIM_STATE_EXIT)
        return 0;
    if (!from_flight) {
        // The open overlay is left at once, so that the exit overlay opens over the flight.
        sim_previous_state = current;
        sim_transition_code = 0;
        sim_run_transition(leave_code_of(current));
        sim_screen_state = SIM_STATE_FLIGHT;
    }
    // With the map open and exit requested, the map's leave has already run and the state is
    // flight, so the previous state is recorded as flight, not map. Only the exit's enter code
    // stays queued, as there is room for just one.
    sim_previous_state = sim_screen_state;
    sim_transition_code = enter_code;
    sim_screen_state = state;
    return 1;
}

void sim_place_viewer()
{
    world_instance* const viewer = world_of(viewer_id);
    if (!viewer)
        return;
    const int32_t last_cockpit_camera = named_camera_ids[CAMERA_FORWARD_STARBOARD_QUARTER - 1];
    // Camera ids are compared by order: a camera numbered above the last cockpit one is outside
    // the ship and gets no shake.
    if (send_message0(viewer_id, getsym("is_camera")) && viewer_id > last_cockpit_camera) {
        move_viewer(&viewer->position, viewer->matrix);
        return;
    }
    const int32_t shake = player_ship_id ? sim_class_link.ship_shake(player_ship_id) : 0;
    if (shake > 0) {
        // The shake turns a copy, so the camera's own matrix keeps its true heading and the jolts
        // do not add up from frame to frame.
        Matrix shaken = *viewer->matrix;
        // Stronger shakes are held at SIM_SHAKE_LIMIT. The random factor then scales this into
        // pitch and yaw; roll stays 0.
        const int32_t s = shake < SIM_SHAKE_LIMIT ? shake : SIM_SHAKE_LIMIT;
        const int32_t a = random_in_range(-1, 1) * s;
        const int32_t b = random_in_range(-1, 1) * s;
        const int32_t angles[3] = {a, b, 0};
        matrix_rotate_angles(&shaken, angles);
        move_viewer(&viewer->position, &shaken);
        return;
    }
    move_viewer(&viewer->position, viewer->matrix);
}

void sim_frame()
{
    if (app_quit)
        return;
    // The mission comes first, so that a transition and the frame after it find the world already
    // made.
    if (sim_start_flag)
        start_pending_mission();
    if (sim_transition_code != 0) {
        sim_run_transition(sim_transition_code);
        // The code is cleared after the call, so a code queued by the handler itself would be
        // lost.
        sim_transition_code = 0;
    }
    sim_flight_frame();
}

void sim_flight_frame()
{
    const world_instance* const ship = world_of(player_ship_id);
    const uint64_t sim_start = stage_start();
    const int32_t state = sim_screen_state;
    // Overlay and debriefing frames return early, so their sound is updated here; a flight frame
    // does it after the world update. Either way it happens once a frame.
    if (overlay_state(state) || state == SIM_STATE_MISSION_OVER)
        update_sound();
    if (overlay_state(state)) {
        run_overlay_frame(state);
        gfx_flip();
        return;
    }
    if (state == SIM_STATE_MISSION_OVER) {
        if (controller_object && object_instance(controller_object)) {
            send_message0(controller_object, getsym("debrief"));
            // The controller handles the debriefing through its message, and no flip is made here.
            // Without a live controller the screen is drawn and flipped directly below.
            return;
        }
        debrief_draw();
        gfx_flip();
        return;
    }
    // One slow frame must not become one huge step. With a limit of L, a frame longer than L
    // counts as L and the flight runs slower than real time.
    if (frame_ms > SIM_FRAME_MS_LIMIT)
        frame_ms = SIM_FRAME_MS_LIMIT;
    clear_screen();
    // The viewer is placed before the world is drawn, since the drawing depends on where it
    // stands.
    sim_place_viewer();
    sim_class_link.update_lights();
    if (!take_recording)
        send_relative_updates();
    uint64_t start = stage_start();
    draw_world();
    stage_add(STAGE_DRAW_WORLD, start);
    planets_frame_update();
    start = stage_start();
    owground_update();
    stage_add(STAGE_GROUND, start);
    // The ship pointer was taken at the top of the frame and is last used here, before
    // update_world can remove objects.
    draw_scene(ship);
    purge_colliders();
    start = stage_start();
    update_world();
    // The chase camera gets its own update after the world's, so it can follow where the ship has
    // just moved.
    send_message0(chase_camera_id, getsym("update"));
    stage_add(STAGE_UPDATE_WORLD, start);
    forcefb_update();
    update_sound();
    record_take();
    // Mode 1 draws its flares straight onto the finished picture, after the updates and still
    // ahead of the flip.
    if (lens_flare_mode == 1)
        lensflare_draw();
    flush_world_lists();
    // This total runs from the top of the frame and includes the stages timed inside it, so the
    // figures must not be summed. The flip is counted separately.
    stage_add(STAGE_SIM, sim_start);
    start = stage_start();
    gfx_flip();
    stage_add(STAGE_PRESENT, start);
}

void simframe_reset()
{
    sim_previous_state = 0;
    sim_transition_code = 0;
}
