// View render pass and viewer: the viewer and the per-frame and per-element state of the pass.
#pragma once

#include <cstdint>

#include "graphics/fixmath.h"

// The viewer's position in world units and orientation (rows: its right, up and forward axes).
extern Vector3 view_viewer_position;
extern Matrix view_viewer_matrix;
// Bit i for light i when it can touch the view volume this frame.
extern uint32_t view_light_bits;
// Bit i for light i when it reaches the element being drawn.
extern uint32_t element_light_bits;
// Shift word of the element being drawn: vertex depths shifted left by it are world units.
extern int32_t view_depth_shift;
// Near and far limits converted for the element being drawn (view units times 4096).
extern int32_t view_near_scaled;
extern int32_t view_far_scaled;
