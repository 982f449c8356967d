// The hand-over to the debrief when the mission is over.
#include "sim/screens/debrief.h"

#include "engine/sound/sstage.h"
#include "game/shell/flightlink.h"
#include "sim/frame/simframe.h"

void debrief_begin()
{
    sim_screen_state = SIM_STATE_MISSION_OVER;
    sstage_kill_all();
}

// No debrief pictures or fonts of the flight's own exist yet: nothing is drawn.
void debrief_draw() {}
