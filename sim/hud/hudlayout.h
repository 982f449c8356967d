// HUD layouts and the gauge table.
#pragma once

// Builds the gauges of the current HUD layout.
void hud_build_gauges();
// Draws the 2D work the gauges deferred until after the 3D view.
void hud_flush_deferred_2d();
