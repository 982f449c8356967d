// Player flight control.
#pragma once

#include <cstdint>

// Nonzero while flight control steers the player's ship.
extern int32_t flight_control_on;

// Reads the flight control tuning.
void flt_cont_load();
// The control profile's axis dead zone: axis values within it count as 0.
int32_t flt_cont_dead_zone();
// The throttle's speed demand, and the steering of the player's ship for this frame.
void flt_cont_throttle();
void flt_cont_update();
