// The viewer object, which looks through a camera.
#pragma once

#include <cstdint>

// The viewer object looking through the camera: its id, 0 when none could be made.
int32_t new_viewobj(int32_t camera);
