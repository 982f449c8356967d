// Mothers: class mother, the great alien that hatches young aliens and bursts from its shell.
#pragma once

#include <cstdint>

// A mother under a parent controller at a point in whole metres: its id, or 0. No mother is made
// yet: the answer is 0.
int32_t new_mother(int32_t parent, int32_t x, int32_t y, int32_t z);
