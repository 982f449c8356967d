// Surface missions: the ground of a moon under the flight.
#pragma once

#include <cstdint>

struct Vector3;
struct fileio_path;
struct world_instance;

// Nonzero while the mission is flown over a moon's surface.
extern int32_t surface_mission;

// Opens the ground of a mission location and loads its terrain.
void owground_start(int16_t location);
void owground_load_terrain();
// The per-frame ground streaming.
void owground_update();
// Frees the ground of a surface mission.
void owground_end();
// 1 when the line between the two positions is clear of the terrain.
int32_t owground_line_of_sight(const Vector3* from, const Vector3* to);
// The ground height under the object when it touches the ground, else 0.
int32_t owground_height_under(const world_instance* object);
// Steers the unit towards the point (or in the direction of three angles) above the ground.
void ground_steer_to_point(int32_t id, const int32_t point[3]);
void ground_steer_rates(int32_t id, const int32_t angles[3]);
// Chooses the terrain's detail rings for the processor, the display and the altitude.
void owground_select_lod();
// The terrain height folder of the surface mission being started, or none.
fileio_path* owground_height_folder();
