// Element and polygon submission: the view's draw functions and the drawing state of one element.
#pragma once

#include <cstdint>

struct ViewElement;

// The flags word of the element being drawn (bit 0x8 unlit, bit 0x10 no fog).
extern uint32_t element_flags;
// Set before every polygon and after every per-point normal; the vertex shading recomputes the sun
// factors when it is set and clears it.
extern int32_t reshade;
// 1 while an untextured polygon is submitted, 0 for a textured one.
extern int32_t untextured;

// Draw functions of E_SHAPE and E_POLY elements, called by the render pass with the element's
// view-space centre depth and radius in element units.
int view_draw_element(ViewElement* element, int32_t z, int32_t r);
int view_draw_polygon_element(ViewElement* element, int32_t z, int32_t r);
