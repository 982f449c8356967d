// Force feedback of the player's joystick: the standing spring, damper and raw force, and short jolts.
#pragma once

#include <cstdint>

struct IDirectInputDevice2A;

constexpr int32_t FORCEFB_EFFECT_COUNT = 32;

// Opens the device, sets every standing force to 0, fills the jolt table and the list of playing
// jolts. Answers 1, with or without a device.
int32_t forcefb_start();
// Makes sure the device is open and acquired; answers whether its effects can be used.
int32_t forcefb_open();
// The standing forces: damper and spring strength (0 to 10000), raw force direction (hundredths of a
// degree) and magnitude.
void forcefb_set(int32_t damper, int32_t spring, int32_t direction, int32_t magnitude);
void forcefb_set_spring(int32_t strength);
void forcefb_set_damper(int32_t strength);
void forcefb_set_raw_force(int32_t direction, int32_t magnitude);
// Plays jolt 0 to 31 of the table for a duration in ms (0: 1000) from a direction (16-bit angle).
// Answers the device's result of the start (0 on success); 0 without a device.
int32_t forcefb_play_effect(int32_t effect, int32_t duration, int32_t direction);
// A 16-bit angle as the device's direction: hundredths of a degree turned by half a turn, 0 to 35999.
int32_t forcefb_direction(int32_t angle);
// Per frame: releases the jolts that stopped playing.
void forcefb_update();
// The mission end's hook: the device stays open for the program's life.
void forcefb_stop();

// Tests: the open device (none before), the jolts still listed, and a full release of everything.
IDirectInputDevice2A* forcefb_device();
int32_t forcefb_playing_count();
void forcefb_reset_for_tests();
