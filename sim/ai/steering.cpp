// AI steering, speed control and vector helpers.
#include "sim/ai/steering.h"

// No vector helpers exist yet: every pair of vectors reads as lying along each other.
int32_t vec_angle_between(const int32_t*, const int32_t*) { return 0; }

// No projection is worked out yet: every point counts as behind the viewer.
int32_t vec_project_to_screen(const int32_t*, int32_t*, int32_t*) { return 0; }
