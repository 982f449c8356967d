// The HUD's ground gauges of surface missions: the altimeter panel (a dial that becomes a bar with a
// climb indicator when the ship descends low) and the altitude tape right of the screen centre.
#pragma once

#include <cstdint>

#include "sim/hud/hudlayout.h"

struct Vector3;

// The ground heights the gauges read (world units): the terrain's answers; tests replace them.
struct GroundGaugeOps {
    int32_t (*height_at)(int32_t x, int32_t z);
    int32_t (*height_normal_at)(int32_t x, int32_t z, int use_shapes, Vector3* normal);
};
extern GroundGaugeOps groundgauge_ops;

// The altimeter's remembered state: the last altitude (metres, 0 none), the form (1 dial, 0 bar),
// the low-altitude blink timer (hundredths of a second) and the ring of the last climb samples.
constexpr int ALTIMETER_CLIMB_SAMPLES = 10;
struct AltimeterState {
    int32_t last_altitude;
    int32_t dial;
    int32_t blink_timer;
    int32_t climb[ALTIMETER_CLIMB_SAMPLES];
    int32_t climb_index;
};
extern AltimeterState altimeter_state;

// Gauge type 11: init builds the dial's ticks (variant 0) or loads the second sheet (variant 1) and
// starts the mission without a remembered altitude; release frees the sheet of variant 1.
void altimeter_init(uint16_t variant);
void altimeter_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
void altimeter_release(uint16_t variant);
// Gauge type 105.
void altitude_tape_init(uint16_t variant);
void altitude_tape_draw(void* ship, const HudAnchor& anchor, uint16_t variant);

// The ship's height over the ground in world units, y - radius - ground, kept within 32 bits; the
// answer of no ground (outside the terrain's window) counts as ground at height 0.
int32_t groundgauge_height(int32_t ship_y, int32_t radius, int32_t ground);
// Everything back as at program start (tests).
void groundgauge_reset();
