// The 3D vector font of the flight.
#pragma once

#include <cstdint>

// Sets the vector font's cell size in pixels and its spacing.
void vfont3d_init(int32_t width, int32_t height, int32_t spacing);
