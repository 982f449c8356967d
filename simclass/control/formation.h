// Waves and formations: the controllers that lead groups of units.
#pragma once

#include <cstdint>

// The number of formations that hold a capture order against a formation.
int32_t formation_attacker_count(int32_t formation);
