// AI steering, speed control and vector helpers.
#include "sim/ai/steering.h"

// No vector helpers exist yet: every pair of vectors reads as lying along each other.
int32_t vec_angle_between(const int32_t*, const int32_t*) { return 0; }
