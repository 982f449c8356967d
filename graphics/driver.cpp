// Driver entry points: the table of functions through which the graphics engine reaches the renderer.
#include "graphics/driver.h"

namespace {

int32_t inert_render_mode(int32_t, intptr_t) { return 0; }

void inert_set_view_window(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

}  // namespace

DriverSlots driver_slots = {inert_render_mode, inert_set_view_window};
