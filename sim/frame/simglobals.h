// The flight's global object ids and named cameras (the player's ship's id is the game's
// player_ship_id).
#pragma once

#include <cstdint>

// The world's scale: 1024 units (a shift of 10) to the metre.
constexpr int32_t UNITS_PER_METRE = 1024;
constexpr int METRE_SHIFT = 10;

constexpr int NAMED_CAMERA_COUNT = 21;
// Named cameras by their place in the mission start's table (counted from 1).
constexpr int CAMERA_FORWARD_VIEW = 1;
constexpr int CAMERA_FORWARD_STARBOARD_QUARTER = 10;
constexpr int CAMERA_BOARDING = 21;

extern int32_t gamecon_id;
extern int32_t wingman_id;
// The object the view is placed at each frame.
extern int32_t viewer_id;
// The viewer object, which looks through a camera.
extern int32_t viewer_object_id;
extern int32_t cockpit_camera_id;
extern int32_t chase_camera_id;
// The ids of the named cameras, index = table place - 1.
extern int32_t named_camera_ids[NAMED_CAMERA_COUNT];

// Sets every id to 0.
void simglobals_clear();
