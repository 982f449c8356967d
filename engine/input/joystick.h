// Joysticks: polls the bound controls of up to 16 joysticks into virtual buttons, analog and point-of-view channels.
#pragma once

#include <cstdint>

constexpr int JOYSTICK_MAX = 16;
constexpr int JOYSTICK_AXES = 6;     // X, Y, Z, R, U, V
constexpr int JOYSTICK_BUTTONS = 8;  // only the first 8 buttons of a joystick are used
// Game time (hundredths of a second) between looks for absent joysticks.
constexpr uint32_t JOYSTICK_RETRY_TICKS = 300;

// Reads each joystick's capabilities and polls it once; 1 (absent joysticks are no failure).
int joystick_setup();
// Looks for absent joysticks again, polls the present ones in use and feeds their bound controls.
void joystick_update();
void joystick_tidyup();
// Told by the virtual-button and analog modules when a control is bound (in use 1) or unbound
// (in use 0; with reset the control's whole count is dropped). Index: 8 j + b for buttons,
// 6 j + axis for axes. Controls that are not available are ignored.
void joystick_button_notify(int index, int in_use, int reset);
void joystick_axis_notify(int index, int in_use, int reset);
// How many joysticks answered their last poll.
int joystick_present_count();
// Whether button index (8 j + b) was down at the last poll (0 when it is not available).
int joystick_button_down(int index);
