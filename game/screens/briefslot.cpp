// The mission slot that the briefing screens show, shared by the controller and the mission panels.
#include "game/screens/briefslot.h"

int16_t briefing_slot = -1;
