// The flight's input actions: the handlers that the sim input map's action names are bound to.
#pragma once

#include <cstdint>

// The flight's sound-effect and radio levels, 0 to 1.
extern float effects_volume;
extern float wso_volume;
// The four analog inputs (±32767), kept up to date by the input layer once bound.
extern int32_t axis_yaw;
extern int32_t axis_pitch;
extern int32_t axis_throttle;
extern int32_t axis_roll;
// 1 while the aliens' shapes are animated; 0 draws them still.
extern int32_t animation_enabled;

// The overlay toggles (the flight frame's toggle rule with each overlay's state and codes).
void sim_toggle_exit_screen();
void sim_toggle_map_screen();
void sim_toggle_help_screen();
void sim_toggle_wingman_screen();
void sim_toggle_damage_screen();
void sim_toggle_briefing_screen();
// The wingman order actions' handler: while a wingman flies, gives him the order (100 to 106; 105 with
// the player's target).
void sim_wingman_order(intptr_t order, int state);
// Sets app_quit and writes "profile.dat".
void sim_exit_game();
// Binds the flight's actions of the loaded sim input map (those of the automatic systems of the
// option set left out), the four axes, the take keys and the HUD's frame-time action. 1 when the take
// keys and the frame-time action were bound, else 0. Camera actions carry the camera ids of the time
// of the call, so it runs after the mission start has made the cameras.
int32_t simacts_register();

// Binds the screen grab of the loaded input map: the overlays bind it beside their own actions, so
// that F12 grabs on every flight screen.
void simacts_bind_grab();

// Tests: the levels, axes and animation switch back as at program start.
void simacts_reset();
