// AI steering, speed control and vector helpers.
#pragma once

#include <cstdint>

// The angle 0 to 32768 between two vectors.
int32_t vec_angle_between(const int32_t a[3], const int32_t b[3]);
