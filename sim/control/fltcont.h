// Player flight control.
#pragma once

#include <cstdint>

// Nonzero while flight control steers the player's ship.
extern int32_t flight_control_on;

// Reads the flight control tuning.
void flt_cont_load();
