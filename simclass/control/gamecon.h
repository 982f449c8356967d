// The mission controller, which judges and scores the mission being flown.
#pragma once

#include <cstdint>

// A new mission controller: its id, 0 when none could be made.
int32_t new_gamecon();
