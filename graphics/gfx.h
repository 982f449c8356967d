// Graphics interface: the frame counter, capability and render-flag words, depth limits and render mode.
#pragma once

#include <cstdint>

// Capability bits of the renderer in use: 0x400 coloured lighting, 0xc0000 the fog kinds.
extern uint32_t driver_caps;
// Render flags: 0x10 no subdivision, 0x2000 fog.
extern uint32_t render_flags_requested;
extern uint32_t render_flags_active;
// Incremented once per presented frame; the view stamps projected points with it.
extern uint32_t gfx_frame_counter;

// Depth limits in world units: the near limit, the lowest near limit allowed, the far limit.
extern int32_t gfx_near_limit;
extern int32_t gfx_min_near_limit;
extern int32_t gfx_far_limit;

// 1 2D drawing, 2 3D drawing, 3 idle (before any set-up).
int32_t gfx_render_mode();
// Switches the render mode through the driver and returns the previous one; nothing when unchanged.
int32_t gfx_set_render_mode(int32_t mode);
