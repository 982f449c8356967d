// Sim test kit: one metre in world units, as the flight's and the sim classes' tests write distances.
#pragma once

#include <cstdint>

#include "sim/frame/simglobals.h"

inline constexpr int32_t METRE = UNITS_PER_METRE;
