// The host program's free camera: a position and two angles moved by held actions and mouse drags.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

// What the controls ask for during one frame.
struct HostControls {
    bool forward, back, left, right, rise, sink;
    bool turn_left, turn_right, look_up, look_down;
    int32_t drag_x, drag_y;  // pixels the mouse was dragged with the left button held
};

struct HostCamera {
    Vector3 position;  // world units
    int32_t pitch;     // 16-bit angle units, positive looks up; held within +-80 degrees
    int32_t heading;   // 16-bit angle units, positive turns left
};

constexpr int32_t HOST_MOVE_SPEED = 6 * 1024;  // world units per second
constexpr int32_t HOST_TURN_SPEED = 16384;     // angle units per second (90 degrees)
constexpr int32_t HOST_DRAG_ANGLE = 64;        // angle units per pixel of drag
constexpr int32_t HOST_PITCH_LIMIT = 80 * 65536 / 360;
constexpr int32_t HOST_GROUND_MARGIN = 3 * 1024 / 2;  // the camera stays this far above the ground

// The camera's orientation: rows right, up and forward.
void host_camera_matrix(const HostCamera* camera, Matrix* out);
// Turns, then moves along the turned axes for the frame's milliseconds.
void host_camera_step(HostCamera* camera, const HostControls* controls, uint32_t ms);
// Lifts the camera to HOST_GROUND_MARGIN above the ground height under it; GROUND_NO_HEIGHT (no terrain
// there) leaves it where it is.
void host_camera_keep_above(HostCamera* camera, int32_t ground);
