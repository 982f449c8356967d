// Analog channels: joystick axes as signed values written into the integer variables bound to them.
#pragma once

#include <cstdint>

constexpr int VANALOG_CHANNELS = 96;  // 6 per joystick: channel 6 j + axis (X, Y, Z, R, U, V)
constexpr int VANALOG_EXTRA = 10;     // extra bindings shared by all channels
constexpr int VANALOG_ID_COUNT = VANALOG_CHANNELS + VANALOG_EXTRA;

void vanalog_setup();
void vanalog_tidyup();
// Binds the variable to the channel and sets it to the channel's value at once. The id is the
// channel for its primary binding, 96 + slot for an extra binding; -1 for a channel outside 0..95,
// no variable, or no free extra slot.
int vanalog_map(int channel, int32_t* variable);
// Ids outside 0..105 (the -1 of a failed or absent binding too) are ignored.
void vanalog_unmap(int id);
// Stores the value and writes it to every variable bound to the channel.
void vanalog_set(int channel, int32_t value);
