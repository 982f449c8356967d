// Surface missions: the ground of a moon under the flight.
#pragma once

#include <cstdint>

struct fileio_path;

// Nonzero while the mission is flown over a moon's surface.
extern int32_t surface_mission;

// Opens the ground of a mission location and loads its terrain.
void owground_start(int16_t location);
void owground_load_terrain();
// The per-frame ground streaming.
void owground_update();
// Frees the ground of a surface mission.
void owground_end();
// The terrain height folder of the surface mission being started, or none.
fileio_path* owground_height_folder();
