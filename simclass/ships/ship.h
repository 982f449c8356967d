// Ships: class ship, the base of everything that flies under its own power (the player's ship
// included), which leaves the battle through a jump gate and makes AI ships crash on a moon.
#pragma once

#include <cstdint>

struct class_record;
struct world_instance;

// Milliseconds from a gate_out to the jump.
constexpr int16_t SHIP_GATE_TIME = 3000;
// The hit an AI ship takes from itself when it touches the ground.
constexpr int32_t SHIP_GROUND_CRASH_DAMAGE = 100000;

// Declares class ship (parent active) with its handlers.
void declare_ship_class();
class_record* ship_class();
// Tests: a stand-in for the ground height under an object (none puts the flight's back).
void ship_ground_for_tests(int32_t (*height_under)(const world_instance*));
