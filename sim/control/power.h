// Power, shields and repair of the player's ship.
#pragma once

#include <cstdint>

// Damaged items still under repair: raised by the ship's damage handling and by hardpoints.
extern int32_t repair_count;
