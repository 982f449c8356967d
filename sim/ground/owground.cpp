// Surface missions: the ground of a moon under the flight.
#include "sim/ground/owground.h"

int32_t surface_mission = 0;

// No moon surfaces exist yet: every mission is flown in space, with no ground to open, stream or free.
void owground_start(int16_t) {}
void owground_load_terrain() {}
void owground_update() {}
void owground_end() {}
// No terrain is loaded yet: every line of sight is clear.
int32_t owground_line_of_sight(const Vector3*, const Vector3*) { return 1; }
// No moon surfaces exist yet: nothing touches the ground.
int32_t owground_height_under(const world_instance*) { return 0; }
// No ground steering exists yet: a unit low over a moon keeps its rotation rates.
void ground_steer_to_point(int32_t, const int32_t*) {}
void ground_steer_rates(int32_t, const int32_t*) {}
void owground_select_lod() {}
// No moon surfaces exist yet: no mission has a terrain height folder.
fileio_path* owground_height_folder() { return nullptr; }
