// The flight frame: the frame hook of a flown mission, its overlay dispatch and transitions, and the
// fixed order of one frame of flight.
#pragma once

#include <cstdint>

// Screen states (sim_screen_state); any other value runs the flight.
constexpr int32_t SIM_STATE_FLIGHT = 0;
constexpr int32_t SIM_STATE_DAMAGE = 1;
constexpr int32_t SIM_STATE_MAP = 2;
constexpr int32_t SIM_STATE_HELP = 3;
constexpr int32_t SIM_STATE_WINGMAN = 4;
constexpr int32_t SIM_STATE_BRIEFING = 5;
constexpr int32_t SIM_STATE_MISSION_OVER = 7;
constexpr int32_t SIM_STATE_EXIT = 11;

// Transition codes: an overlay's enter and leave.
constexpr int32_t TRANSITION_BRIEFING_ENTER = 1, TRANSITION_BRIEFING_LEAVE = 2;
constexpr int32_t TRANSITION_DAMAGE_ENTER = 5, TRANSITION_DAMAGE_LEAVE = 6;
constexpr int32_t TRANSITION_HELP_ENTER = 7, TRANSITION_HELP_LEAVE = 8;
constexpr int32_t TRANSITION_WINGMAN_ENTER = 9, TRANSITION_WINGMAN_LEAVE = 10;
constexpr int32_t TRANSITION_MAP_ENTER = 13, TRANSITION_MAP_LEAVE = 14;
constexpr int32_t TRANSITION_EXIT_ENTER = 17, TRANSITION_EXIT_LEAVE = 18;

// The longest frame time a flight frame lets objects see.
constexpr uint32_t SIM_FRAME_MS_LIMIT = 250;
// The largest view shake, in 16-bit angle units.
constexpr int32_t SIM_SHAKE_LIMIT = 2000;

// sim_screen_state at the last overlay toggle, and the transition the next frame runs (0 none).
extern int32_t sim_previous_state;
extern int32_t sim_transition_code;

// The frame hook of a flight.
void sim_frame();
// The frame's body: an overlay's frame, the hand-over to the debrief, or one frame of flight.
void sim_flight_frame();
// Runs a transition's enter or leave function with sim_previous_state (unknown codes do nothing).
void sim_run_transition(int32_t code);
// The overlay toggle: opens the overlay of a state (asking for its enter code) or, when it is up,
// closes it (its leave code). Toggles are taken only in the flight or in the overlay's own state;
// the exit overlay may also be opened over another overlay, whose leave then runs first. Nothing is
// taken in the mission-over state. 1 when the toggle was taken.
int32_t sim_toggle_overlay(int32_t state, int32_t enter_code, int32_t leave_code);
// Places the view at the viewer, shaken while the player's ship shakes.
void sim_place_viewer();

// Tests: the frame's state back to its start.
void simframe_reset();
