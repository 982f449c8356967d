// Tanks: the ground vehicles that drive over a moon's terrain (the ATAV and the mobile SAM), among them
// the troop vehicles that transports put down; their type table, their step and their decision.
#pragma once

#include <cstdint>

#include "simclass/ground/vehicle.h"
#include "simclass/ships/aistep.h"

struct class_record;
struct object_description;

// Tanks add no fields to the vehicle record.
struct tank_instance : vehicle_instance {};

// Tank kinds: the ATAV and the mobile SAM.
constexpr int32_t TANK_ATAV = 0;
constexpr int32_t TANK_MOBILE_SAM = 4;
// The type table "tanks.dat": four rows of each kind, for teams 4 to 7.
constexpr int32_t TANK_TYPE_COUNT = 8;
constexpr int32_t TANK_FIRST_TEAM = 4;
constexpr int32_t TANK_LAST_TEAM = 7;
// A tank's shadow shows while it is at most this high (units) above the ground.
constexpr int32_t TANK_SHADOW_LIMIT = 102400;
// The fittings' parts are all plain breakable parts of this strength.
constexpr uint16_t TANK_PART_STRENGTH = 20;

// The row of "tanks.dat" of a kind and a team: kind + team - 4. -1 for a kind other than the ATAV and
// the mobile SAM or a team without rows (teams outside 4 to 7).
int32_t tank_type_index(int32_t kind, int32_t team);

// Reads "tanks.dat" (eight descriptions, language folder) unless it is read; a missing file stops.
void load_tank_data();
// A row of the table, or none outside it or before reading.
const object_description* tank_type(int32_t type);

// A tank of a kind (0 the ATAV, 4 the mobile SAM) under the controller at a point in whole metres:
// its id, or 0 - also when the controller's team has no row of the kind or the shape cannot be had.
int32_t new_tank(int32_t kind, int32_t parent, int32_t x, int32_t y, int32_t z);

// Declares class tank (parent vehicle).
void declare_tank_class();
class_record* tank_class();
// The live tank's record, or none.
tank_instance* tank_of(int32_t id);

// The tank's part of the AI unit step: its decision, and the tank is put on the ground after it moved
// unless it is still coming down (mode 16).
AiStepHooks tank_step_hooks();
// The tank's decision when it re-thinks: it comes down while it is high above the ground, else its
// order turns into a ground movement mode.
void tank_choose_mode(int32_t id);

// Tests: forget the class and free the table.
void tank_reset_for_tests();
