// The HUD's radars: the front and rear radars in their polar and box styles, the radar scope and the
// ground map of surface missions. They plot the detected units among the contacts and mark the target.
#pragma once

#include <cstdint>

#include "sim/hud/hudlayout.h"

// The ground map's picture ("grid.sur", 64 by 64), loaded by its init; none otherwise.
extern struct sSurface* radar_grid_texture;

// Gauge types 4 and 5: init loads the sheet for the polar style (variant 0); release frees it.
void radar_init(uint16_t variant);
void radar_release(uint16_t variant);
void radar_front_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
void radar_rear_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
// Gauge type 6.
void radar_scope_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
// Gauge type 15.
void ground_map_init(uint16_t variant);
void ground_map_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
void ground_map_release(uint16_t variant);

// Inner steps, open for tests: the polar style's panel position (percent) of a view position; the
// box style's distance dimming (percent).
void radar_polar_point(int32_t x, int32_t y, int32_t z, int32_t rear, int32_t* px, int32_t* py);
int32_t radar_box_dimming(int32_t distance_m, int32_t is_target);
// Tests: forgets the picture.
void radar_reset();
