// The flight as the game shell reaches it: the table of the flight's entry points and the shared
// globals.
#include "game/shell/flightlink.h"

#include "engine/sound/sstage.h"
#include "graphics/core/gfx.h"

int32_t quit_after_mission = 0;
int32_t player_ship_id = 0;
int32_t sim_screen_state = 0;

namespace {
// Without a flight there is nothing to simulate: the frame only keeps the sound going and presents.
void frame_without_flight()
{
    sstage_update_replay();
    gfx_flip();
}

// Without a flight only the exit state is kept, so that a second close request ends the program.
void toggle_exit_without_flight()
{
    sim_screen_state = sim_screen_state == SIM_STATE_EXIT_SCREEN ? 0 : SIM_STATE_EXIT_SCREEN;
}

// Without a flight there are no fonts to load or free.
void fonts_without_flight() {}

// Without a flight sim_result keeps what it holds.
void end_without_flight(int32_t) { sim_screen_state = 0; }

constexpr FlightOps no_flight = {frame_without_flight, toggle_exit_without_flight, fonts_without_flight,
                                 fonts_without_flight, end_without_flight};
}  // namespace

FlightOps flight_ops = no_flight;

void flight_ops_reset() { flight_ops = no_flight; }

void flight_frame_hook() { flight_ops.frame(); }
