// Force feedback of the player's joystick.
#pragma once

#include <cstdint>

void forcefb_start();
void forcefb_update();
void forcefb_stop();
// The standing forces: damper and spring strength, raw force direction and magnitude.
void forcefb_set(int32_t damper, int32_t spring, int32_t direction, int32_t magnitude);
// Plays effect 0 to 31 of the table for a duration in ms (0: 1000) from a direction.
int32_t forcefb_play_effect(int32_t effect, int32_t duration, int32_t direction);
