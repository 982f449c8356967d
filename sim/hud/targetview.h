// The HUD's target view: a panel that shows the player's target rendered from close by, or its data
// as text (one page, or three pages in turn).
#pragma once

#include <cstdint>

#include "math/fixmath.h"
#include "sim/hud/hudlayout.h"

// How many target views the built layout holds (the shields and target readout reads it).
extern int32_t target_view_count;

// Gauge type 9.
void target_view_init(uint16_t variant);
void target_view_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
void target_view_release(uint16_t variant);

// The radius, in metres, the rendered view stands back by: the target's bounding radius, four times
// over for a transport, which is seen whole only from farther off. 0 when the target is gone.
int32_t target_view_radius_m(int32_t target);
// Where the rendered view's camera stands: on the line of sight from the ship to the target, three
// radii short of the target (distance_m at most 4500, radius_m already scaled for transports). False
// when distance and radius are both 0 and there is nothing to look at.
bool target_view_camera(const Vector3& ship, const Vector3& target, int32_t distance_m, int32_t radius_m,
                        Vector3* camera);
// Tests: forgets the pictures, the counter and the page.
void targetview_reset();
