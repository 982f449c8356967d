// The flight's entries of the game shell's flight table.
#include "sim/frame/flightops.h"

#include "game/shell/flightlink.h"
#include "sim/frame/simend.h"
#include "sim/frame/simframe.h"
#include "sim/input/simacts.h"
#include "sim/text/simfont.h"

void sim_link_game() { flight_ops = {sim_frame, sim_toggle_exit_screen, simfont_init, simfont_free, sim_end}; }
