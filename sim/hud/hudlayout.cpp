// HUD layouts and the gauge table.
#include "sim/hud/hudlayout.h"

// No HUD gauges exist yet: nothing to build or draw.
void hud_build_gauges() {}
void hud_flush_deferred_2d() {}
