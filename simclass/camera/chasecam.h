// The chase camera.
#pragma once

#include <cstdint>

// The chase camera's id, made on the first call.
int32_t get_chasecam();
