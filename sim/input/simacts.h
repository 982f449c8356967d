// The flight's input actions: the handlers that the sim input map's action names are bound to.
#pragma once

#include <cstdint>

// The flight's sound-effect and radio levels, 0 to 1.
extern float effects_volume;
extern float wso_volume;

// The overlay toggles (the flight frame's toggle rule with each overlay's state and codes).
void sim_toggle_exit_screen();
void sim_toggle_map_screen();
void sim_toggle_help_screen();
void sim_toggle_wingman_screen();
void sim_toggle_damage_screen();
void sim_toggle_briefing_screen();
// Sets app_quit and writes "profile.dat".
void sim_exit_game();
// Writes the screen as "grab%04d.pcx" into "save\\screens" below the working folder (the game's grab
// counter counts on).
void sim_grab_frame();
// Binds the flight's actions of the loaded sim input map; 1 on success.
int32_t simacts_register();
