// Surface missions: the ground of a moon under the flight.
#pragma once

#include <cstdint>

struct Vector3;
struct fileio_path;
struct world_instance;

// Nonzero while the mission is flown over a moon's surface.
extern int32_t surface_mission;
// The terrain detail worked out from the processor, the display and the screen width; -1 until then.
extern int32_t terrain_detail_base;

// Locations 0 to 57 are mines on moons; every other location lies in space.
constexpr int16_t LAST_SURFACE_LOCATION = 57;
constexpr int GROUND_RING_COUNT = 4;

// Sets surface_mission for the location and remakes the terrain height and ground texture folders
// from the moon's location file. A missing file stops with "Can't open file %s in %s at %d".
void owground_start(int16_t location);
// Hands the folders to the ground engine (starting it on the first surface mission) and sets the
// ground's render switches.
void owground_load_terrain();
// Works out terrain_detail_base from the processor speed, the display driver and the screen width.
void owground_detail_base();
// Chooses the four detail rings for the player's altitude and sends a changed set to the ground engine.
void owground_select_lod();
// The per-frame ground streaming around the viewer.
void owground_update();
// Frees the ground and the sky of a surface mission.
void owground_end();
// 1 when the line between the two positions is clear of the terrain.
int32_t owground_line_of_sight(const Vector3* from, const Vector3* to);
// The ground height under the object when it touches the ground, else 0.
int32_t owground_height_under(const world_instance* object);
// Puts the object on the ground (nothing outside the loaded terrain or without an instance).
void owground_snap(int32_t id);
// Steers the unit towards the point (or in the direction of three angles) above the ground.
void ground_steer_to_point(int32_t id, const int32_t point[3]);
void ground_steer_rates(int32_t id, const int32_t angles[3]);
// The terrain height folder of the surface mission being started, or none.
fileio_path* owground_height_folder();
// The ground texture folder of the surface mission being started, or none.
fileio_path* owground_texture_folder();
// The last ring set sent to the ground engine (all 0 before the first).
void owground_last_rings(int32_t out[GROUND_RING_COUNT]);

// Tests: frees the folders and forgets the detail base, the last ring set and the engine's start.
void owground_reset_for_tests();
