// AI steering, speed control and vector helpers.
#pragma once

#include <cstdint>

// The angle 0 to 32768 between two vectors.
int32_t vec_angle_between(const int32_t a[3], const int32_t b[3]);
// The pixel position of a world point: 0 when it lies behind the viewer, else 1.
int32_t vec_project_to_screen(const int32_t point[3], int32_t* x, int32_t* y);
