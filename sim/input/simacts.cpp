// The flight's input actions: the handlers that the sim input map's action names are bound to.
#include "sim/input/simacts.h"

#include "engine/app/framework.h"
#include <cstdio>

#include "engine/base/symbol.h"
#include "engine/input/iomap.h"
#include "engine/objects/object.h"
#include "game/shell/stratactions.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "sim/frame/simframe.h"
#include "sim/frame/stageprof.h"

float effects_volume = 0.25f;
float wso_volume = 1.0f;

namespace {
constexpr int32_t bind_on_press = 0;
constexpr size_t grab_name_size = 16;

void exit_game_action(intptr_t, int32_t) { sim_exit_game(); }
void exit_screen_action(intptr_t, int32_t) { sim_toggle_exit_screen(); }
void briefing_screen_action(intptr_t, int32_t) { sim_toggle_briefing_screen(); }
void ship_command_action(intptr_t selector, int32_t)
{
    send_message0(player_ship_id, reinterpret_cast<Symbol*>(selector));
}
void grab_frame_action(intptr_t, int32_t) { sim_grab_frame(); }

// The ship commands of the actions bound so far, in registration order.
constexpr const char* ship_commands[][2] = {{"eject", "eject"}, {"gate_out", "gate_out"}};
}  // namespace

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
    if (!campaign_read_i32(CS_WINGMAN_FLAG)) {
        sim_previous_state = sim_screen_state;
        return;
    }
    sim_toggle_overlay(SIM_STATE_WINGMAN, TRANSITION_WINGMAN_ENTER, TRANSITION_WINGMAN_LEAVE);
}

void sim_exit_game()
{
    app_quit = 1;
    write_profile();
}

void sim_grab_frame()
{
    char name[grab_name_size];
    std::snprintf(name, sizeof name, "grab%04d.pcx", static_cast<int>(grab_counter));
    const fileio_path* const path = grab_path();
    if (!path || !grab_writer(path, name))
        return;
    ++grab_counter;
}

// Only the actions whose handlers exist are bound so far: leaving the game, the ship's eject and
// jump-out, the screen grab, the exit overlay and the briefing.
int32_t simacts_register()
{
    map_button(bind_on_press, "exit_game", exit_game_action, 0);
    for (const auto& command : ship_commands)
        map_button(bind_on_press, command[0], ship_command_action, reinterpret_cast<intptr_t>(getsym(command[1])));
    map_button(bind_on_press, "grab_frame", grab_frame_action, 0);
    map_button(bind_on_press, "exit_screen", exit_screen_action, 0);
    map_button(bind_on_press, "briefing_screen", briefing_screen_action, 0);
    return 1;
}
