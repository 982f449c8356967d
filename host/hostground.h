// The host program's patch of terrain: the tile files and ground textures of the folder "terrain",
// started at the camera and brought up to date around it every frame, as a flight over a surface does.
#pragma once

#include "math/fixmath.h"

// Ring cell counts of the four levels of the ground mesh.
constexpr int32_t HOST_GROUND_RINGS[4] = {12, 12, 12, 12};

// Start-up, once the screen is up: the folders, the terrain, the rings and the ground textures in the
// ground mode of the command line (-GM, -GT), the ground started at the viewer.
void host_ground_start(const Vector3* viewer);
// Each frame before the 3D view is drawn: the ground's elements follow the viewer.
void host_ground_update(const Vector3* viewer);
// Releases what the ground holds (before the screen goes).
void host_ground_end();
