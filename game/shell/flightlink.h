// The flight's entry points that the game shell calls: its frame hook, the player's ship, the exit
// overlay, the flight fonts, the end of a flight and the quit-after-mission flag.
#pragma once

#include <cstdint>

// The flight's overlay state while its exit overlay is up.
constexpr int32_t SIM_STATE_EXIT_SCREEN = 11;

// Cleared by the game's init hook.
extern int32_t quit_after_mission;
// The player's ship during a flight; 0 outside one.
extern int32_t player_ship_id;
// The flight's overlay state.
extern int32_t sim_screen_state;

// The flight's frame hook.
void sim_frame();
// Opens the flight's exit overlay, or closes it when it is up.
void sim_toggle_exit_screen();
// Loads the flight's fonts at start-up; the release step at shut-down.
void simfont_init();
void simfont_free();
// Ends the flight: the mission controller fills sim_result, the flight's lists are freed.
void sim_end(int32_t how);
