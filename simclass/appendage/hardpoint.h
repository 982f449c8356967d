// Hardpoints: app_hardpoint, the appendage through which a unit fires one weapon (its ammunition,
// the delay between shots, the reload of an emptied mount and a damage state that puts it out of
// action), and hemi_hardpoint, the pirate base's turret mount that turns only within a hemisphere
// and breaks into a damaged shape.
#pragma once

#include <cstdint>

#include "simclass/appendage/appendage.h"

// Appendage kinds of hardpoints: fixed mounts (a WEAPON or a HARDPOINT line) and the turning mount of
// the rotating turret, which gets its rotation block when it is made.
constexpr int16_t HARDPOINT_KIND_WEAPON = 0;
constexpr int16_t HARDPOINT_KIND_FIXED = 1;
constexpr int16_t HARDPOINT_KIND_TURNING = 2;
// Ammunition of an energy weapon, which costs the ship energy instead of rounds.
constexpr int32_t HARDPOINT_ENERGY = -2;
// No weapon mounted.
constexpr int32_t HARDPOINT_NO_WEAPON = -1;

struct app_hardpoint_instance : appendage_instance {
    int32_t weapon;            // weapon number 0 to 33, -1 none
    int32_t ammunition;        // rounds left; -2 for an energy weapon
    int16_t fire_delay;        // milliseconds between two shots (the weapon's delay, low 16 bits)
    int16_t delay_countdown;   // milliseconds until the next shot is allowed
    int16_t reload_countdown;  // milliseconds until an empty mount is full again
    int32_t damage;            // 0 or more: working; below 0: out of action, the repair still needed
};

// Mount shapes of turret mounts by shape number (0 none).
constexpr uint16_t HEMI_SHAPE_COUNT = 3;

struct hemi_hardpoint_instance : app_hardpoint_instance {
    Vector3 mounting_direction;  // the centre of the mount's hemisphere in the owner's frame
    Vector3 current_direction;   // the mounting direction turned by the owner's orientation
    uint16_t shape_number;       // index into the mount shapes, 0 no shape
};

// A hardpoint on the owner: kind, offset in whole metres, weapon number. Its id, or 0.
int32_t new_app_hardpoint(int32_t owner, int16_t kind, const int16_t offset[3], int32_t weapon);
// A turret mount of the pirate base: kind, offset in units, mounting direction, weapon and shape
// number. Its id, or 0.
int32_t new_hemi_hardpoint(int32_t owner, int16_t kind, const int16_t offset[3], const int16_t direction[3],
                           int32_t weapon, uint16_t shape_number);

// Declare class app_hardpoint (parent appendage) and hemi_hardpoint (parent app_hardpoint).
void declare_app_hardpoint_class();
void declare_hemi_hardpoint_class();

// The live object's hardpoint record, or none when it is no hardpoint.
app_hardpoint_instance* hardpoint_of(int32_t id);

// 1 when the object may fire now: for a hardpoint, it holds a weapon, its fire delay has run out and
// it is not out of action; any other live object answers for itself when sent fire (1); a dead id 0.
int32_t hardpoint_ready(int32_t hardpoint);
