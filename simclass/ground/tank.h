// Tanks: the ground vehicles that drive over a moon's terrain, among them the troop vehicles that
// transports put down.
#pragma once

#include <cstdint>

// A tank of a kind (0 the ATAV, 4 the mobile SAM) under the controller at a point in whole metres:
// its id, or 0. Its row of the tank table follows from the kind and the team, so a team without rows
// of its own must not reach the table.
// No ground vehicles exist yet: nothing is made.
int32_t new_tank(int32_t kind, int32_t parent, int32_t x, int32_t y, int32_t z);
