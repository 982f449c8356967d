// The flight's entry points that the game shell calls. The flight itself is not part of the program
// yet: these hold the least the shell needs of it.
#include "game/shell/flightlink.h"

#include "engine/sound/sstage.h"
#include "graphics/core/gfx.h"

int32_t quit_after_mission = 0;
int32_t player_ship_id = 0;
int32_t sim_screen_state = 0;

// Stands for the flight's frame: without a flight to fly it only keeps the sound going and presents.
void sim_frame()
{
    sstage_update_replay();
    gfx_flip();
}

// Stands for the exit overlay: only its state is kept, so that a second close request ends the program.
void sim_toggle_exit_screen()
{
    sim_screen_state = sim_screen_state == SIM_STATE_EXIT_SCREEN ? 0 : SIM_STATE_EXIT_SCREEN;
}

// Stands for loading the flight's fonts.
void simfont_init() {}

// Stands for the flight fonts' release step, which does nothing.
void simfont_free() {}

// Stands for the end of a flight: sim_result keeps what it holds.
void sim_end(int32_t) { sim_screen_state = 0; }
