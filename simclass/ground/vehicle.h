// Ground vehicles: class vehicle, the base of the tanks, which takes ground damage, breaks up when
// destroyed and marks its units as ground targets; and the ground damage rule the turrets share.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"

struct class_record;

// Vehicles add no fields to the active record.
struct vehicle_instance : active_instance {};

// The flash of a destroyed vehicle, which then shatters: colour and size divisor.
constexpr int32_t VEHICLE_BANG_COLOUR = 1;
constexpr int32_t VEHICLE_BANG_DIVISOR = 3;

// Declares class vehicle (parent active).
void declare_vehicle_class();
class_record* vehicle_class();
// The live object's vehicle record (a vehicle or a tank), or none.
vehicle_instance* vehicle_of(int32_t id);

// Ground damage of a live ground unit (a vehicle or a turret) hit by an attacker: a unit does not hurt
// itself; the inherited hit of the given class runs; a heavy hit of a unit that survives slows it; a
// unit destroyed by the player's munition is reported to the mission controller before it sends
// itself death. 1 when the hit destroyed the unit, the id for a hit by itself, else 0.
int32_t ground_unit_hit(int32_t id, const class_record* inherited, int32_t attacker, int64_t damage);

// The shock wave of a destroyed ground unit: kind 0 at the unit, turned upright, growing by its
// bounding radius in metres, silent and unlit.
void ground_unit_shockwave(int32_t id);

// Handlers the tanks extend.
int32_t vehicle_death(int32_t id, intptr_t, intptr_t, intptr_t);

// Tests: forget the class.
void vehicle_reset_for_tests();
