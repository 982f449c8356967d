// AI steering, speed control and vector helpers.
#pragma once

#include <cstdint>

// The angle 0 to 32768 between two vectors.
int32_t vec_angle_between(const int32_t a[3], const int32_t b[3]);
// 1 when the viewer can engage the target, else 0; writes the distance it measured (world units).
int32_t can_engage(int32_t viewer, int32_t target, int32_t* distance);
