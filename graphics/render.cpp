// View render pass and viewer: the viewer and the per-frame and per-element state of the pass.
#include "graphics/render.h"

Vector3 view_viewer_position = {0, 0, 0};
Matrix view_viewer_matrix = identity_matrix;
uint32_t view_light_bits = 0;
uint32_t element_light_bits = 0;
int32_t view_depth_shift = 8;
int32_t view_near_scaled = 0;
int32_t view_far_scaled = 0;
