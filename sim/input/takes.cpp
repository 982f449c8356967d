// Flight takes: a snapshot and a replay stream recorded while the player flies.
#include "sim/input/takes.h"

int32_t take_recording = 0;
