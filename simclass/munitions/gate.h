// Jump gates.
#pragma once

#include <cstdint>

// A gate for a leaving subject (its id) or an arriving one (its negated id): the gate's id or 0.
int32_t new_gate(int32_t subject, int32_t start, int32_t end);
