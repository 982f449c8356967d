// Hardpoints: the weapon mounts of the units.
#pragma once

#include <cstdint>

// 1 when the hardpoint's fire delay has run out and it is not destroyed, else 0.
int32_t hardpoint_ready(int32_t hardpoint);
