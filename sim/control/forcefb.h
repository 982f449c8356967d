// Force feedback of the player's joystick.
#pragma once

#include <cstdint>

void forcefb_start();
void forcefb_update();
void forcefb_stop();
// Plays one jolt of the effect table (index 0 to 31) for a duration in milliseconds (0: 1000) from a
// direction (16-bit angle); 0 when it started or there is no device.
int32_t forcefb_play_effect(int32_t index, int32_t duration, int32_t direction);
