// Player flight control: the throttle axis and the joystick, mouse or keys turned into the rotation
// rates of the player's ship, with the auto-level over a moon, and the ship's orientation turned by them.
#pragma once

#include <cstdint>

struct fileio_file;

// Nonzero while flight control steers the player's ship.
extern int32_t flight_control_on;

// Bits of control_device that flight control reads.
constexpr int32_t CONTROL_KEYBOARD_BIT = 0x1;
constexpr int32_t CONTROL_MOUSE_BIT = 0x2;
constexpr int32_t CONTROL_JOYSTICK_BIT = 0x4;
constexpr int32_t CONTROL_NO_STEERING_BIT = 0x8;
constexpr int32_t CONTROL_THROTTLE_AXIS_BIT = 0x20;

// Virtual buttons of the keys: the arrows and Q, which turns yaw input into roll input.
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_ROLL = 81;

// The values of "flt_cont.dat", in file order.
constexpr int FLT_CONT_VALUE_COUNT = 8;

// The tuning of "flt_cont.dat" and what follows from it for the ship type flown.
struct control_profile {
    int32_t dead_zone;                 // axis values within ±dead_zone count as 0
    int32_t level_divisor;             // auto-level: roll-rate divisor for small bank errors
    int32_t bank_factor;               // auto-level: bank in degrees at the full yaw rate
    uint32_t rate_divisor;             // acceleration limit of the rotation rates
    uint32_t rate_half;                // (rate_divisor + 1) / 2
    uint32_t speed_threshold_percent;  // of the ship type's top speed, above which turning weakens
    int32_t speed_threshold;           // that speed, units per millisecond
    uint32_t turn_percent;             // of the turn rate left at the top speed
    int32_t axis_factor;
    int32_t axis_divisor;     // 100 x (axis_factor x (32767 - dead_zone) / 32767)
    int32_t axis_half;        // (axis_divisor + 1) / 2
    int32_t keyboard_factor;  // percent of agility per millisecond that a held key asks for
    int32_t top_speed;        // the ship type's top speed from its record
};

// Reads the eight values of "flt_cont.dat" from an open file and derives the profile for a ship type's
// top speed. 0 when the profile is sound; else the number (1 to 8) of the first value that is missing
// or would leave the ship unable to turn (the profile is then untouched).
int32_t flt_cont_read(fileio_file* file, int32_t top_speed, control_profile* out);
// Mission start, once the player's ship exists: reads the profile from the data folder ("Can't open
// file" when it is missing, "flt_cont.dat - bad or missing value n" when a value is bad), clears the
// mouse stick and takes the half screen size. Without a player's ship it does nothing.
void flt_cont_load();
// Every frame from the player's ship's update: steers the ship. Nothing without a player's ship or
// while flight_control_on is 0.
void flt_cont_update();
// With the throttle on an axis, asks the player's ship for the speed the axis sets.
void flt_cont_throttle();
// The demanded rates from a yaw and a pitch axis value (±32767); roll_flag turns yaw into roll.
void flt_cont_apply_axes(int32_t yaw, int32_t pitch, int32_t roll_flag);
// The demanded rates from the joystick's axes, the mouse stick or the arrow keys.
void flt_cont_joystick();
void flt_cont_mouse();
void flt_cont_keyboard();

// The profile read at the last mission start.
const control_profile& flt_cont_profile();
// The control profile's axis dead zone: axis values within it count as 0.
int32_t flt_cont_dead_zone();

// Tests: no profile, the mouse stick centred.
void flt_cont_reset_for_tests();
