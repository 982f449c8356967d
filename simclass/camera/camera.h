// Named cameras: class camera, the objects the flight's view looks through. Each is fixed, rides on a
// parent, tracks a target, rides and tracks, leapfrogs after its target like a television camera, or
// flies the boarding run that opens a mission. A camera acts only while it is the viewer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/ai/unitrecords.h"

struct class_record;

constexpr size_t CAMERA_NAME_SIZE = 30;

// Camera types.
constexpr uint16_t CAMERA_FIXED = 0;
constexpr uint16_t CAMERA_RIDING = 1;
constexpr uint16_t CAMERA_TRACKING = 2;
constexpr uint16_t CAMERA_RIDING_TRACKING = 3;
constexpr uint16_t CAMERA_TELEVISION = 4;
constexpr uint16_t CAMERA_BOARDING_RUN = 5;

// The first-flight fade starts fully black.
constexpr int32_t CAMERA_FADE_START = 255;

// The camera's own fields after those of owmobile. A looking camera keeps the pitch and heading it
// last aimed at its target in the rotation rates x and y; the boarding camera's speed is in
// hundredths of units per millisecond.
struct camera_instance : owmobile_instance {
    char camera_name[CAMERA_NAME_SIZE];  // zero-terminated
    uint16_t camera_type;
    int32_t parent;          // the object the camera rides on (riding types)
    int32_t target;          // the object the camera looks at (looking types)
    int32_t* offset;         // owned block of three: offset from the parent, or world position; none when all 0
    int32_t* angles;         // owned block of pitch, yaw, roll; none when all 0
    int32_t jump_step;       // television camera: 6 x the target's radius
    int32_t jump_lead;       // television camera: 3 x the target's radius
    int32_t hud_on;          // 1 when the camera shows the HUD
    int32_t approach_accel;  // boarding camera: the boarding run's acceleration
    int32_t approaching;     // boarding camera: 1 once the boarding run has begun
};

// Declares class camera (parent owmobile) with its handlers and starts an empty camera list.
void camera_declare_class();
class_record* camera_class();
// The live camera's record, or none.
camera_instance* camera_of(int32_t id);

// A named camera: offset from the parent in world units (for a camera without a parent, its world
// position), angles in 16-bit angle units (pitch, yaw, roll). Its id, 0 when none could be made.
int32_t new_camera(const char* name, int32_t parent, int32_t target, int32_t type, const int32_t offset[3],
                   const int32_t angles[3]);

// The first-flight fade level (255 at program start, falling to 0, never raised again).
int32_t camera_fade_level();

// One axis of the television camera's leapfrog: the camera's new coordinate.
int32_t camera_leapfrog_axis(int32_t camera, int32_t target, int32_t jump_step, int32_t jump_lead);

// Tests only: the fade level back to its program-start value.
void camera_reset_for_tests();
