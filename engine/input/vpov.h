// Point-of-view channels: the hat direction of each joystick in 16-bit angle units.
#pragma once

#include <cstdint>

constexpr int VPOV_CHANNELS = 16;
constexpr int32_t VPOV_CENTRED = -1;

void vpov_setup();
void vpov_tidyup();
// Stores the value (an angle 0..65535, or -1 for a centred hat) when it differs from the stored one.
void vpov_set(int channel, int32_t value);
// The stored value of a channel (-1 outside 0..15).
int32_t vpov_value(int channel);
