// The HUD's flight gauges about the screen centre: the speed bars (gauge type 106) and the readout of
// shields, power, target and decoys (gauge type 108).
#pragma once

#include <cstdint>

struct HudAnchor;

// Gauge type 106.
void speed_bars_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
// Gauge type 108.
void readout_init(uint16_t variant);
void readout_draw(void* ship, const HudAnchor& anchor, uint16_t variant);

// The fill of a shield quarter holding a share c (0 to 100) of its capacity: a blend of the secondary
// (empty) and primary (full) colours at a quarter of their intensity, alpha 192.
void readout_shield_colour(int32_t share, const uint8_t* primary, const uint8_t* secondary, uint8_t* out);

// Tests: the shapes as the init made them.
void readout_reset();
