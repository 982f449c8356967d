// The flight's input actions: the handlers that the sim input map's action names are bound to.
#include "sim/input/simacts.h"

#include <cstdio>

#include "engine/app/framework.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/input/iomap.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/shell/gameopts.h"
#include "game/shell/stratactions.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "sim/backdrop/starmap.h"
#include "sim/control/fltcont.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/stageprof.h"
#include "sim/hud/hudcore.h"
#include "sim/input/takes.h"

// Turns the named actions of the input map into effects on the running flight. simacts_register
// walks a table of rows, passes over those an option flag leaves out, works out a data word for
// each remaining row and binds name, handler and word together. When a button fires, its handler
// gets that word back and sends a message to the player's ship, the viewer or the wingman, calls
// the HUD or screen code, or changes one of the globals here. Camera ids are fixed at binding, so
// the cameras must exist by then.
float effects_volume = 0.25f;
float wso_volume = 1.0f;
int32_t axis_yaw = 0;
int32_t axis_pitch = 0;
int32_t axis_throttle = 0;
int32_t axis_roll = 0;
int32_t animation_enabled = 1;

namespace {
constexpr float volume_step = 0.1f;
constexpr float volume_floor = 0.0f;
constexpr float volume_ceiling = 1.0f;
// control_device bit: the throttle is an axis, so the speed keys do nothing.
constexpr int32_t control_throttle_axis = 0x20;
constexpr int32_t star_levels = 6;
constexpr int32_t full_percent = 100;
constexpr int32_t chase_mode_follow = 2;
// Has to stay equal to the number in the "wingman_my_target" row; if the two drift apart, that
// order goes out with target 0.
constexpr int32_t wingman_order_my_target = 105;
// The source line the missing ship's fatal message names.
constexpr int32_t camera_check_line = 172;
// Room for "grab0000.pcx", which is 12 characters and the terminator.
constexpr size_t grab_name_size = 24;
// Grab numbers run 0000 to 9999.
constexpr int32_t grab_number_limit = 10000;

// For handlers with a fixed selector: the name is looked up at each call, whereas sim_ship_command
// gets a symbol already resolved at binding.
int32_t send_to_ship(const char* selector) { return send_message0(player_ship_id, getsym(selector)); }

// Read at each key press and not at binding, so a change of control_device takes effect without
// binding the actions again.
bool throttle_on_axis() { return (control_device & control_throttle_axis) != 0; }

bool wingman_hired() { return campaign_read_i32(CS_WINGMAN_FLAG) != 0; }

// Any nonzero up raises the level by one step, 0 lowers it, and the result is clamped to 0..1.
// From 0.25 two steps down give about 0.05 and the third stops at 0; going up again then runs 0.1,
// 0.2, so the starting 0.25 is not met again.
float stepped_volume(float volume, intptr_t up)
{
    const float next = up ? volume + volume_step : volume - volume_step;
    if (next < volume_floor)
        return volume_floor;
    if (next > volume_ceiling)
        return volume_ceiling;
    return next;
}

// ---- handlers (each gets the binding's data word and the button's state) ----

void sim_exit_game_action(intptr_t, int) { sim_exit_game(); }

// Sends the selector of the data word to the player's ship.
void sim_ship_command(intptr_t selector, int) { send_message0(player_ship_id, reinterpret_cast<Symbol*>(selector)); }
// Forwards to sim_ship_command, which ignores the button state, so the 1 passed here has no
// effect.
void sim_shield_preset(intptr_t selector, int) { sim_ship_command(selector, 1); }

void sim_animation_toggle(intptr_t, int) { animation_enabled = animation_enabled == 0 ? 1 : 0; }

// The step is the row's number, 1 or -1, and the ship applies it to its own speed; nothing is
// clamped here.
void sim_alter_speed(intptr_t step, int)
{
    if (!throttle_on_axis())
        send_message1(player_ship_id, getsym("alter_speed"), step);
}

void sim_turbo(intptr_t, int) { send_to_ship("turbo"); }

void sim_set_speed_percent(intptr_t percent, int)
{
    // The ship is looked up before its top speed is asked for, so a press after the ship is gone
    // does nothing.
    if (throttle_on_axis() || !object_instance(player_ship_id))
        return;
    const int32_t top = sim_class_link.ship_max_speed(player_ship_id);
    // Adding half of 100 before the division rounds to the nearest unit for these non-negative
    // values: with a top speed of 250, 67 percent is (16750 + 50) / 100 = 168, where plain
    // division would give 167. Zero percent still gives 0.
    send_message1(player_ship_id, getsym("set_speed"),
                  (top * static_cast<int32_t>(percent) + full_percent / 2) / full_percent);
}

// The next grab number whose file does not exist yet, so that grabs of earlier runs are kept.
int32_t free_grab_number(const fileio_path* path, char* name, size_t size)
{
    // The search moves the shared counter itself, so numbers found taken are not tried again by
    // the next grab. On success name holds the free file name; once the counter reaches 10000 the
    // result is 0 and no grab is made.
    for (; grab_counter < grab_number_limit; ++grab_counter) {
        std::snprintf(name, size, "grab%04d.pcx", grab_counter);
        if (!file_exists_in(path, name))
            return 1;
    }
    return 0;
}

void sim_grab_frame(intptr_t, int)
{
    const fileio_path* const path = grab_folder_path();
    char name[grab_name_size];
    // The path is tested first because the search hands it on to file_exists_in.
    if (!path || !free_grab_number(path, name, sizeof name))
        return;
    // The counter moves on only after a successful write, so a failed grab leaves its number to be
    // tried again.
    if (grab_writer(path, name))
        ++grab_counter;
}

void sim_fire(intptr_t, int) { send_message1(player_ship_id, getsym("fire"), 0); }

// True while the ship has a world instance, has strength left and has not passed the exit gate.
// The instance is tested first since its strength is read through it.
bool ship_flies(int32_t ship)
{
    const world_instance* const w = world_of(ship);
    return w && w->strength > 0 && !sim_class_link.ship_passed_exit_gate(ship);
}

void sim_select_camera(intptr_t camera, int)
{
    // A missing ship object ends the program here, while a ship that exists but no longer flies
    // just leaves the view as it is.
    if (!object_instance(player_ship_id))
        stop("%s %d", "simacts.cpp", camera_check_line);
    if (!ship_flies(player_ship_id))
        return;
    // The CAMERA_ constants count from 1 and the array from 0, hence the - 1.
    const int32_t boarding = named_camera_ids[CAMERA_BOARDING - 1];
    // An id of 0 means there is no boarding camera; without that test a viewer_id of 0 would match
    // it. Leaving the boarding view hands flight control back to the player and removes that
    // camera before the new view is set.
    if (boarding != 0 && viewer_id == boarding) {
        flight_control_on = 1;
        send_message0(boarding, getsym("kill"));
    }
    send_message1(viewer_object_id, getsym("set_viewer"), camera);
    // The chase camera needs more than being viewed: it is put in follow mode and told which ship
    // to chase, at each selection.
    if (camera == chase_camera_id) {
        send_message1(chase_camera_id, getsym("camera_change_mode"), chase_mode_follow);
        send_message1(chase_camera_id, getsym("chase_this"), player_ship_id);
    }
}

void fast_lock_on_action(intptr_t, int) { fast_lock_on(); }
void hud_pick_target_action(intptr_t kind, int) { hud_pick_target(static_cast<int32_t>(kind)); }
void sim_next_target(intptr_t, int) { hud_cycle_target(4); }
void sim_previous_target(intptr_t, int) { hud_cycle_target(5); }
void hud_colour_action(intptr_t, int) { hud_colour(); }
void hud_toggle_action(intptr_t, int) { hud_toggle(); }
void hud_mode_toggle_action(intptr_t, int) { hud_mode_toggle(); }

// Slots count from 0, so "preset_1" stores in slot 0. The target is the one held at the moment of
// the press.
void sim_store_preset(intptr_t slot, int)
{
    send_message2(player_ship_id, getsym("set_preset"), slot, player_target_id);
}

void sim_retrieve_preset(intptr_t slot, int)
{
    // The ship's answer goes to the HUD as it is, so the meaning of an empty slot is settled
    // between those two.
    hud_retrieve_target(send_message1(player_ship_id, getsym("get_preset"), slot));
}

// The screen toggles take no arguments, so these wrappers give them the signature that map_button
// expects.
void sim_toggle_exit_action(intptr_t, int) { sim_toggle_exit_screen(); }
void sim_toggle_map_action(intptr_t, int) { sim_toggle_map_screen(); }
void sim_toggle_help_action(intptr_t, int) { sim_toggle_help_screen(); }
void sim_toggle_wingman_action(intptr_t, int) { sim_toggle_wingman_screen(); }
void sim_toggle_damage_action(intptr_t, int) { sim_toggle_damage_screen(); }
void sim_toggle_briefing_action(intptr_t, int) { sim_toggle_briefing_screen(); }

}  // namespace

void sim_wingman_order(intptr_t order, int)
{
    // Checked at each order and not at binding: the wingman keys stay bound without a wingman and
    // then do nothing.
    if (!wingman_hired())
        return;
    // Order 105 carries the player's current target; any other, such as 101, carries 0.
    const int32_t target = order == wingman_order_my_target ? player_target_id : 0;
    send_message2(wingman_id, getsym("new_orders"), order, target);
}

namespace {

void sim_fx_volume(intptr_t up, int) { effects_volume = stepped_volume(effects_volume, up); }
void sim_wso_volume(intptr_t up, int) { wso_volume = stepped_volume(wso_volume, up); }
void sim_mem_debug(intptr_t, int) {}
// Runs through 0 to 5 and wraps: (5 + 1) % 6 is 0.
void sim_starmap_cycle(intptr_t, int) { star_level = (star_level + 1) % star_levels; }

// ---- the table ----

// What an action's data word is: a plain number, a selector (named), the id of a named camera (its
// place in the mission start's camera table, counted from 1) or the chase camera's id.
enum class Word { none, number, selector, camera, chase_camera };

struct ActionRow {
    const char* name;
    int type;
    VButtonCallback handler;
    // Decides how data_word reads the row: from number, from selector, from the chase camera's id
    // or as 0.
    Word word;
    // For Word::number the data word itself, for Word::camera a place counted from 1; not read for
    // the other kinds.
    int32_t number;
    // Read only for Word::selector, so it may be null in other rows.
    const char* selector;
    uint32_t left_out_by;  // an option flag that leaves the action unbound, 0 none
};

constexpr int press = VBUTTON_PRESS;
constexpr int held = VBUTTON_HELD;

ActionRow command(const char* name, const char* selector, uint32_t left_out_by = 0)
{
    return {name, press, sim_ship_command, Word::selector, 0, selector, left_out_by};
}
ActionRow plain(const char* name, VButtonCallback handler, int type = press)
{
    return {name, type, handler, Word::none, 0, nullptr, 0};
}
ActionRow numbered(const char* name, VButtonCallback handler, int32_t number, int type = press)
{
    return {name, type, handler, Word::number, number, nullptr, 0};
}
// Takes the camera's place in the table, not its id; data_word looks the id up when the action is
// bound.
ActionRow camera(const char* name, int32_t place)
{
    return {name, press, sim_select_camera, Word::camera, place, nullptr, 0};
}

// The actions in the order they are bound.
const ActionRow action_rows[] = {
    plain("exit_game", sim_exit_game_action),
    command("eject", "eject"),
    plain("animation_toggle", sim_animation_toggle),
    numbered("increase_speed", sim_alter_speed, 1, held),
    numbered("decrease_speed", sim_alter_speed, -1, held),
    command("match_speed", "match_speed"),
    command("gate_out", "gate_out"),
    plain("turbo", sim_turbo, held),
    numbered("max_speed", sim_set_speed_percent, 100),
    numbered("two_thirds_speed", sim_set_speed_percent, 67),
    numbered("one_third_speed", sim_set_speed_percent, 33),
    numbered("zero_speed", sim_set_speed_percent, 0),
    plain("grab_frame", sim_grab_frame),
    plain("fire", sim_fire, held),
    command("weapon_cycle", "next_weapon"),
    command("toggle_linked_fire", "linked_fire"),
    command("release_decoy", "decoy"),
    command("sensor_sweep", "sensor_sweep"),
    command("toggle_cloak", "toggle_cloak"),
    // Laid out like a numeric keypad: rear row, middle row, forward row.
    camera("camera_1", 3),   // Rear Port Quarter
    camera("camera_2", 4),   // Rear View
    camera("camera_3", 5),   // Rear Starboard Quarter
    camera("camera_4", 6),   // Port View
    camera("camera_5", 7),   // Top View
    camera("camera_6", 8),   // Starboard View
    camera("camera_7", 9),   // Forward Port Quarter
    camera("camera_8", 1),   // Forward View
    camera("camera_9", 10),  // Forward Starboard Quarter
    {"chase_camera", press, sim_select_camera, Word::chase_camera, 0, nullptr, 0},
    camera("external_cam_1", 15),  // External Port Quarter
    camera("external_cam_2", 16),  // External Starboard Quarter
    camera("external_cam_3", 17),  // External Top Quarter
    camera("external_cam_4", 18),  // External Bottom Quarter
    camera("external_cam_5", 19),  // External Front Quarter
    camera("external_cam_6", 20),  // External Rear Quarter
    camera("tracking_cam", 11),    // the second Tracking Camera
    plain("fast_lock_on", fast_lock_on_action),
    numbered("target_enemy", hud_pick_target_action, 1),
    numbered("target_nearest", hud_pick_target_action, 0),
    numbered("target_attacker", hud_pick_target_action, 3),
    plain("select_next_target", sim_next_target),
    plain("select_previous_target", sim_previous_target),
    plain("hud_colour", hud_colour_action),
    plain("hud_toggle", hud_toggle_action),
    numbered("preset_1", sim_store_preset, 0),
    numbered("preset_2", sim_store_preset, 1),
    numbered("preset_3", sim_store_preset, 2),
    numbered("retrieve_preset_1", sim_retrieve_preset, 0),
    numbered("retrieve_preset_2", sim_retrieve_preset, 1),
    numbered("retrieve_preset_3", sim_retrieve_preset, 2),
    plain("exit_screen", sim_toggle_exit_action),
    plain("map_screen", sim_toggle_map_action),
    plain("help_screen", sim_toggle_help_action),
    plain("wingman_screen", sim_toggle_wingman_action),
    {"damage_screen", press, sim_toggle_damage_action, Word::none, 0, nullptr, AUTO_DAMAGE_CONTROL},
    plain("briefing_screen", sim_toggle_briefing_action),
    {"average_shields", press, sim_shield_preset, Word::selector, 0, "average_shields", AUTO_SHIELDS},
    {"fore_shield", press, sim_shield_preset, Word::selector, 0, "fore_shield", AUTO_SHIELDS},
    {"aft_shield", press, sim_shield_preset, Word::selector, 0, "aft_shield", AUTO_SHIELDS},
    command("reset_power", "unlock_power", AUTO_POWER),
    command("select_power", "select_power", AUTO_POWER),
    command("increase_power", "increase_power", AUTO_POWER),
    command("reduce_power", "reduce_power", AUTO_POWER),
    command("lock_power", "lock_power", AUTO_POWER),
    command("unlock_power", "unlock_power", AUTO_POWER),
    command("maximum_power", "maximum_power", AUTO_POWER),
    numbered("wingman_break", sim_wingman_order, 100),
    numbered("wingman_cover", sim_wingman_order, 101),
    numbered("wingman_status", sim_wingman_order, 102),
    numbered("wingman_help", sim_wingman_order, 103),
    numbered("wingman_gate_out", sim_wingman_order, 104),
    numbered("wingman_my_target", sim_wingman_order, 105),
    numbered("wingman_continue", sim_wingman_order, 106),
    numbered("fx_volume_up", sim_fx_volume, 1),
    numbered("fx_volume_down", sim_fx_volume, 0),
    numbered("wso_volume_up", sim_wso_volume, 1),
    numbered("wso_volume_down", sim_wso_volume, 0),
    plain("hud_mode_toggle", hud_mode_toggle_action),
    plain("mem_debug", sim_mem_debug),
    plain("starmap_cycle", sim_starmap_cycle),
};

struct AxisRow {
    const char* name;
    // The input layer is given this address to write to, so it must point at a variable that
    // outlives the binding, as the globals do.
    int32_t* axis;
};
const AxisRow axis_rows[] = {
    {"Yaw", &axis_yaw},
    {"Pitch", &axis_pitch},
    {"Throttle", &axis_throttle},
    {"Roll", &axis_roll},
};

intptr_t data_word(const ActionRow& row)
{
    switch (row.word) {
    case Word::number: return row.number;
    // The symbol travels as an integer and sim_ship_command casts it back, so a selector row needs
    // a handler that expects a symbol.
    case Word::selector: return reinterpret_cast<intptr_t>(getsym(row.selector));
    // Place 3, "camera_1", reads named_camera_ids[2]. The id is copied into the binding, so a
    // camera made anew needs the actions bound again.
    case Word::camera: return named_camera_ids[row.number - 1];
    case Word::chase_camera: return chase_camera_id;
    default: return 0;
    }
}

// A row with left_out_by 0 shares no bit with the options and is therefore bound under any
// setting. The flags are looked at only during binding.
bool left_out(const ActionRow& row) { return (static_cast<uint32_t>(option_flags) & row.left_out_by) != 0; }
}  // namespace

void simacts_bind_grab() { map_button(press, "grab_frame", sim_grab_frame, 0); }

void sim_toggle_exit_screen() { sim_toggle_overlay(SIM_STATE_EXIT, TRANSITION_EXIT_ENTER, TRANSITION_EXIT_LEAVE); }
void sim_toggle_map_screen() { sim_toggle_overlay(SIM_STATE_MAP, TRANSITION_MAP_ENTER, TRANSITION_MAP_LEAVE); }
void sim_toggle_help_screen() { sim_toggle_overlay(SIM_STATE_HELP, TRANSITION_HELP_ENTER, TRANSITION_HELP_LEAVE); }
void sim_toggle_damage_screen()
{
    sim_toggle_overlay(SIM_STATE_DAMAGE, TRANSITION_DAMAGE_ENTER, TRANSITION_DAMAGE_LEAVE);
}
void sim_toggle_briefing_screen()
{
    sim_toggle_overlay(SIM_STATE_BRIEFING, TRANSITION_BRIEFING_ENTER, TRANSITION_BRIEFING_LEAVE);
}

// Without a wingman the toggle only records the state it was asked in.
void sim_toggle_wingman_screen()
{
    if (!wingman_hired()) {
        sim_previous_state = sim_screen_state;
        return;
    }
    sim_toggle_overlay(SIM_STATE_WINGMAN, TRANSITION_WINGMAN_ENTER, TRANSITION_WINGMAN_LEAVE);
}

void sim_exit_game()
{
    // This only raises a flag, so the function carries on and writes the profile before returning.
    app_quit = 1;
    write_profile();
}

int32_t simacts_register()
{
    for (const ActionRow& row : action_rows)
        if (!left_out(row))
            map_button(row.type, row.name, row.handler, data_word(row));
    for (const AxisRow& row : axis_rows)
        map_analog(row.name, row.axis);
    // Both calls are made before their results are combined; joined directly with &&, a failure of
    // the first would skip the second. Results of the table's own bindings do not count towards
    // the return value.
    const int32_t record_keys = register_record_keys();
    const int32_t frame_rate = register_frame_rate_toggle();
    return record_keys && frame_rate ? 1 : 0;
}

// Restores only the variables defined in this file: star_level, grab_counter and the bindings keep
// their state.
void simacts_reset()
{
    effects_volume = 0.25f;
    wso_volume = 1.0f;
    axis_yaw = axis_pitch = axis_throttle = axis_roll = 0;
    animation_enabled = 1;
}
