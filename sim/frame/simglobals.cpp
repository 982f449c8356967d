// The flight's global object ids and named cameras.
#include "sim/frame/simglobals.h"

// Holds the flight's object ids as shared globals that start at 0; simglobals_clear zeroes the
// single ids and the whole named camera table.
int32_t gamecon_id = 0;
int32_t wingman_id = 0;
int32_t viewer_id = 0;
int32_t viewer_object_id = 0;
int32_t cockpit_camera_id = 0;
int32_t chase_camera_id = 0;
int32_t named_camera_ids[NAMED_CAMERA_COUNT] = {};

void simglobals_clear()
{
    gamecon_id = wingman_id = viewer_id = viewer_object_id = cockpit_camera_id = chase_camera_id = 0;
    for (int32_t& id : named_camera_ids)
        id = 0;
}
