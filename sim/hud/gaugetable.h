// The HUD's gauge table: the callbacks of each gauge type a layout slot can name.
#pragma once

#include <cstdint>

#include "sim/hud/hudlayout.h"

// One gauge type: types 4 to 15 are panel gauges drawn in their slot's box, 101 to 108 centre gauges.
struct HudGaugeType {
    int16_t type;
    HudGaugeInit init;  // none for types without one
    HudGaugeDraw draw;
    HudGaugeRelease release;  // none for types without one
};

// The entry of a type, or none when the table does not hold it.
const HudGaugeType* hud_gauge_type(int32_t type);
// Forgets the gauges' own pictures, counters and remembered state as at program start (tests).
void hud_gauges_reset();
