// The host program's free camera: turning by keys and drags, moving along its own axes.
#include "host/hostcamera.h"

#include <algorithm>

#include "graphics/terrain/terrain.h"

namespace {
int32_t axis(bool plus, bool minus) { return (plus ? 1 : 0) - (minus ? 1 : 0); }

// value * ms / 1000, rounded towards zero, without overflow for any frame time.
int32_t per_frame(int32_t value, uint32_t ms) { return static_cast<int32_t>(int64_t{value} * ms / 1000); }
}  // namespace

void host_camera_matrix(const HostCamera* camera, Matrix* out)
{
    *out = identity_matrix;
    const int32_t angles[3] = {camera->pitch, camera->heading, 0};
    matrix_from_angles(out, angles);
}

void host_camera_step(HostCamera* camera, const HostControls* controls, uint32_t ms)
{
    const int32_t turn = per_frame(HOST_TURN_SPEED, ms);
    camera->heading = static_cast<int16_t>(camera->heading + axis(controls->turn_left, controls->turn_right) * turn -
                                           controls->drag_x * HOST_DRAG_ANGLE);
    camera->pitch = std::clamp(camera->pitch + axis(controls->look_up, controls->look_down) * turn -
                                   controls->drag_y * HOST_DRAG_ANGLE,
                               -HOST_PITCH_LIMIT, HOST_PITCH_LIMIT);
    Matrix m;
    host_camera_matrix(camera, &m);
    const int32_t step = per_frame(HOST_MOVE_SPEED, ms);
    const int32_t ahead = axis(controls->forward, controls->back) * step;
    const int32_t aside = axis(controls->right, controls->left) * step;
    const int32_t up = axis(controls->rise, controls->sink) * step;
    // Rows of the matrix are 4.12 unit vectors: right, up, forward.
    camera->position.x += (ahead * m.m[2][0] + aside * m.m[0][0]) / 4096;
    camera->position.y += (ahead * m.m[2][1] + aside * m.m[0][1]) / 4096 + up;
    camera->position.z += (ahead * m.m[2][2] + aside * m.m[0][2]) / 4096;
}

void host_camera_keep_above(HostCamera* camera, int32_t ground)
{
    if (ground != GROUND_NO_HEIGHT && camera->position.y - ground < HOST_GROUND_MARGIN)
        camera->position.y = ground + HOST_GROUND_MARGIN;
}
