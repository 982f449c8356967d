// The mission controller, which judges and scores the mission being flown.
#include "simclass/control/gamecon.h"

// No mission controller exists yet: none is made, and sim_result keeps what it holds.
int32_t new_gamecon() { return 0; }
