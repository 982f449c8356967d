// Element and polygon submission: the view's draw functions and the drawing state of one element.
#include "graphics/submit.h"

uint32_t element_flags = 0;
int32_t reshade = 0;
int32_t untextured = 0;

// The polygon submitters come with the render pass; until then an element draws nothing.
int view_draw_element(ViewElement*, int32_t, int32_t) { return 1; }

int view_draw_polygon_element(ViewElement*, int32_t, int32_t) { return 1; }
