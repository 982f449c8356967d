// The mission slot that the briefing screens show, shared by the controller and the mission panels.
#pragma once

#include <cstdint>

// -1 none, 0 to 5 a current offer, 18 the single record (the moon map may also leave 12 to 17).
extern int16_t briefing_slot;
