// Driver entry points: the table of functions through which the graphics engine reaches the renderer.
#pragma once

#include <cstdint>

// The entries the 3D view calls so far; callers look an entry up at each call.
struct DriverSlots {
    // Operation 1 switches the render mode and returns the previous one; operations 3 to 7 carry fog
    // states (colour, start, end, alpha floor, kind).
    int32_t (*drv_render_mode)(int32_t operation, intptr_t value);
    // The 3D view window in quarter pixels (x1 and y1 inclusive) and the near and far depth limits.
    void (*drv_set_view_window)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t near_limit,
                                int32_t far_limit);
};

// Starts with inert entries, so that calls made while no screen exists do nothing.
extern DriverSlots driver_slots;
