// The flight as the game shell reaches it: a small table of the flight's entry points (its frame
// hook, the exit overlay's toggle, its fonts and the end of a flight), which the program fills from
// the flight's library, and the globals that the game and the flight both read.
#pragma once

#include <cstdint>

// The flight's overlay state while its exit overlay is up.
constexpr int32_t SIM_STATE_EXIT_SCREEN = 11;
// The flight's state once the mission is over (until the debrief takes over).
constexpr int32_t SIM_STATE_MISSION_OVER_SCREEN = 7;

// Cleared by the game's init hook.
extern int32_t quit_after_mission;
// The player's ship during a flight; 0 outside one.
extern int32_t player_ship_id;
// The screen a flight frame runs (0 the flight, an overlay's state, 7 mission over).
extern int32_t sim_screen_state;

struct FlightOps {
    // One frame of the flight.
    void (*frame)();
    // Opens the flight's exit overlay, or closes it when it is up.
    void (*toggle_exit_screen)();
    // Loads the flight's fonts at start-up; frees them at shut-down.
    void (*fonts_init)();
    void (*fonts_free)();
    // Ends the flight: the mission controller fills sim_result, the flight's objects and lists go.
    void (*end)(int32_t full);
};
// Without a flight (the game's tests) the table holds a flight that only keeps the sound going and
// presents, toggles the exit state and does nothing else.
extern FlightOps flight_ops;
void flight_ops_reset();

// The game's frame hook while a flight runs (it runs the flight's frame).
void flight_frame_hook();
