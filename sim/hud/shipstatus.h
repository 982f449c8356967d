// The HUD's gauges of the player's own ship: the damage diagram, the sensor sweep, the power
// distribution, the cloak charge, the weapon panel and the ammunition ring around the screen centre.
#pragma once

#include <cstdint>

#include "sim/hud/hudlayout.h"

struct sSurface;

// How many damage diagrams, power gauges and weapon panels the built layout holds (their inits add
// one, their releases take it away); the text panel and the ring read them.
extern int32_t damage_diagram_count;
extern int32_t power_gauge_count;
extern int32_t weapon_panel_count;

// The ammunition ring: at most this many points.
constexpr int32_t AMMO_RING_MAX_POINTS = 101;

// Gauge type 7.
void damage_diagram_init(uint16_t variant);
void damage_diagram_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
void damage_diagram_release(uint16_t variant);
// Gauge type 8.
void sensor_sweep_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
// Gauge type 10.
void power_gauge_init(uint16_t variant);
void power_gauge_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
void power_gauge_release(uint16_t variant);
// Gauge type 12.
void cloak_gauge_init(uint16_t variant);
void cloak_gauge_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
void cloak_gauge_release(uint16_t variant);
// Gauge type 14.
void weapon_panel_init(uint16_t variant);
void weapon_panel_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
void weapon_panel_release(uint16_t variant);
// Gauge type 103.
void ammo_ring_init(uint16_t variant);
void ammo_ring_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
void ammo_ring_release(uint16_t variant);

// Inner steps, open for tests: the hull colour index (0 red to 4 green) of a strength and value;
// the number of points of the ammunition ring; the ring's label step for a scale.
int32_t hull_colour_index(int32_t strength, int32_t value);
int32_t ammo_ring_points();
int32_t ammo_ring_label_step(int32_t scale);
// The seconds a damaged item still needs (damage below 0) under the ship's repair priority.
int32_t repair_seconds(int32_t damage, int32_t item, int32_t priority);
// Tests: forgets the pictures and the counters.
void shipstatus_reset();
