// Turrets: the fixed ground defences (class turret: the point-defence laser, the laser cupola and the
// SAM site) and the rotating point-defence cannon (class rotatingturret), whose turntable and gun
// turn with the heading and pitch of its turning gun mount.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"

struct class_record;

// Fixed turrets add no fields to the active record.
struct turret_instance : active_instance {};

struct rotatingturret_instance : turret_instance {
    int32_t turntable_part;  // the part that turns with the gun's heading; 0 once lost
    int32_t gun_part;        // the part that turns with the gun's heading and pitch; 0 once lost
    int32_t gun_hardpoint;   // the turning mount that fires; 0 once lost
};

// Turret types (the rotating turret has type 0 only).
constexpr int32_t TURRET_PD_CANNON = 0;
constexpr int32_t TURRET_PD_LASER = 1;
constexpr int32_t TURRET_CUPOLA = 2;
constexpr int32_t TURRET_SAM = 3;
constexpr int32_t TURRET_TYPE_COUNT = 4;
constexpr int32_t ROTATING_TURRET_TYPE_COUNT = 1;

// A row of the built-in turret table.
struct TurretRow {
    const char* base_name;  // the shape file is the base name followed by "a.fsd"
    int32_t strength;       // strength and value
    int32_t weapon;
    int16_t hardpoint[3];  // whole metres
    const char* class_name;
};
// A row of the built-in rotating turret table: its own shape is the base name followed by "1a.fsd"
// (broken "1d.fsd"), the gun part "3a.fsd" and the turntable part "2a.fsd".
struct RotatingTurretRow {
    const char* base_name;
    int32_t strength;
    int32_t weapon;
    int16_t hardpoint[3];  // whole metres
    int16_t gun_part[3];
    int16_t turntable_part[3];
};
// The rows, or none outside the tables.
const TurretRow* turret_row(int32_t type);
const RotatingTurretRow* rotating_turret_row(int32_t type);

// A turret's re-think counter at creation: it chooses its targets in its first step.
constexpr uint32_t TURRET_RETHINK_AT_START = 15;
// A new turret's height, marking it as not yet put on the ground.
constexpr int32_t TURRET_NOT_GROUNDED = -1;
// The turret explosion: flash colour and size, 15/16 of the way from the viewer to the turret.
constexpr int32_t TURRET_BANG_COLOUR = 1;
constexpr int32_t TURRET_BANG_SIZE = 16;

// A turret of a type (1 to 3; 0 is the rotating turret's own row) under the controller at x and z in
// whole metres, to be put on the ground in its first step: its id, or 0 when it cannot be made or its
// shape cannot be had.
int32_t new_turret(int32_t type, int32_t parent, int32_t x, int32_t z);
// A rotating turret of type 0 under the controller at x and z in whole metres, to be put on the
// ground in its first step: its id, or 0.
int32_t new_rotating_turret(int32_t type, int32_t parent, int32_t x, int32_t z);

// The placement's constructors (type, parent, point in whole metres; the height is not used).
int32_t place_turret(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z);
int32_t place_rotating_turret(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z);

// Declares class turret (parent active) and class rotatingturret (parent turret).
void declare_turret_class();
void declare_rotatingturret_class();
class_record* turret_class();
class_record* rotatingturret_class();
// The live object's turret record (a turret or a rotating turret), or none; the live rotating
// turret's record, or none.
turret_instance* turret_of(int32_t id);
rotatingturret_instance* rotatingturret_of(int32_t id);

// Tests: forget the classes.
void turret_reset_for_tests();
