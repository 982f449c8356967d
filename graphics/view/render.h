// View render pass and viewer: draws the display list far to near between the caller's backdrop and
// overlay, and keeps the viewer and the per-frame and per-element state of the pass.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

// The viewer's position in world units and orientation (rows: its right, up and forward axes).
extern Vector3 view_viewer_position;
extern Matrix view_viewer_matrix;
// Bit i for light i when it can touch the view volume this frame.
extern uint32_t view_light_bits;
// Bit i for light i when it reaches the element being drawn.
extern uint32_t element_light_bits;
// Shift word of the element being drawn: vertex depths shifted left by it are world units.
extern int32_t view_depth_shift;
// Near limit in view z units (times 4096) and far limit in units of view z shifted right by 8, both
// converted for the element being drawn.
extern int32_t view_near_scaled;
extern int32_t view_far_scaled;

using ViewCallback = void (*)();

// Sets the point of view; the caller's matrix is renormalised and orthonormalised in place (its
// translation cleared) and then copied. A null matrix is fatal.
int move_viewer(const Vector3* position, Matrix* matrix);
// Draws one frame of the 3D view: backdrop (may be null), every visible element far to near, overlay
// (may be null). Returns 1.
int view_render(ViewCallback backdrop, ViewCallback overlay);
