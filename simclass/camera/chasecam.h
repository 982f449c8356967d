// The chase camera: class Chasecam, which flies after an object (normally the player's ship) on a
// damped spring and turns smoothly to look at it. It is not attached to the world: the flight frame
// updates it after the world, and it acts only while it is the viewer.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"

struct class_record;

// Chase modes.
constexpr int32_t CHASE_OFF = 0;
constexpr int32_t CHASE_FOLLOW = 1;
constexpr int32_t CHASE_START = 2;
constexpr int32_t CHASE_PADLOCK_TARGET = 3;
constexpr int32_t CHASE_PADLOCK_WINGMAN = 4;

// The chase camera's own fields after those of owmobile. Its rotation rates (x pitch, y yaw, z roll)
// are its turn rates.
struct chasecam_instance : owmobile_instance {
    int32_t chased;           // the object followed and looked at
    int32_t padlock_target;   // the object of a padlock view
    int32_t snap;             // 1: the next move and turn jump straight to their goal
    int32_t mode;             // a chase mode
    int32_t cam_velocity[3];  // 1/256 units per millisecond
};

// The chase distances of a player ship type, units.
struct ChaseDistances {
    int32_t near;
    int32_t far;
    int32_t back;
};

// Declares class Chasecam (parent owmobile) with its handlers.
void chasecam_declare_class();
class_record* chasecam_class();

// The chase camera's id, made on the first call (and again after it was destroyed).
int32_t get_chasecam();

// The chase distances of the campaign's player ship type.
ChaseDistances chase_distances();
// Damps a vector (1/256 units per millisecond) by a rate and a drag over a time in milliseconds.
void chase_damp(int32_t v[3], int32_t rate, int32_t drag, int32_t ms);
