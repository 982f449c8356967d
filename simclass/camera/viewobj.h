// The viewer object, which looks through a camera: the one object that decides which camera the 3D
// view of the flight uses. A camera change asked for with set_viewer takes effect at its next update.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"

struct class_record;

// The viewer object's own fields after those of owmobile.
struct viewobj_instance : owmobile_instance {
    int32_t current_camera;  // the camera the view looks through
    int32_t pending_camera;  // the camera asked for by the last set_viewer; 0 none
};

// Declares class viewobj (parent owmobile) with its handlers.
void viewobj_declare_class();
class_record* viewobj_class();

// The viewer object looking through the camera, attached to the world: its id, 0 when none could be made.
int32_t new_viewobj(int32_t camera);
// The camera that was current when set_viewer was last sent with a live camera.
int32_t viewobj_previous_camera();
