// The overlay callback of the flight's 3D view: lens flares, sun glare, the screen flash and the HUD.
#pragma once

// Runs after the 3D scene of a flight frame.
void sim_after_view_draw();
