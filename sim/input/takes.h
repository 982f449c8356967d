// Flight takes: a snapshot and a replay stream recorded while the player flies.
#pragma once

#include <cstdint>

// Nonzero while a take is recorded.
extern int32_t take_recording;
