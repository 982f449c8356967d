// Named cameras.
#pragma once

#include <cstdint>

// A named camera: offset from the parent in world units (for a camera without a parent, its world
// position), angles in 16-bit angle units. Its id, 0 when none could be made.
int32_t new_camera(const char* name, int32_t parent, int32_t target, int32_t type, const int32_t offset[3],
                   const int32_t angles[3]);
