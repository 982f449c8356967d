// Surface missions: the ground of a moon under the flight.
#include "sim/ground/owground.h"

int32_t surface_mission = 0;

// No moon surfaces exist yet: every mission is flown in space, with no ground to open, stream or free.
void owground_start(int16_t) {}
void owground_load_terrain() {}
void owground_update() {}
void owground_end() {}
// No moon surfaces exist yet: no mission has a terrain height folder.
fileio_path* owground_height_folder() { return nullptr; }
