// Missiles: class missile, the homing projectile that decoys of its target can draw away, the list
// of live missiles and the missile's fire function.
#pragma once

#include <cstdint>

#include "simclass/munitions/projectile.h"

struct ListNode;

struct missile_instance : projectile_instance {
    int32_t target;           // the object it was fired at
    int32_t chase;            // what it steers at this frame, 0 none
    ListNode* considered;     // owned list of the decoy ids it has already weighed
    int16_t smoke_countdown;  // milliseconds to the next smoke puff
};

// Smoke: the first puff after 500 ms, then one every 100 ms, of scale 500, living 1000 ms at 62 ms
// a frame.
constexpr int16_t MISSILE_FIRST_SMOKE = 500;
constexpr int16_t MISSILE_SMOKE_INTERVAL = 100;
constexpr int32_t MISSILE_SMOKE_SCALE = 500;
constexpr int32_t MISSILE_SMOKE_LIFE = 1000;
constexpr int32_t MISSILE_SMOKE_FRAME_MS = 62;
// A decoy draws a missile when random_in_range(1, 100) is below this.
constexpr int32_t DECOY_CHANCE = 50;
// Angle units of a degree of the seeker cone.
constexpr int32_t SEEKER_DEGREE = 182;
// The HUD contact flags of a missile.
constexpr int32_t MISSILE_CONTACT_FLAGS = 1;
// The glow behind the tail.
constexpr char MISSILE_GLOW_SHAPE[] = "missg.fsd";

// The ids of every live missile, newest first (none before the class is declared).
ListNode* missile_list();

// Declares class missile (parent projectile), makes the missile list and loads the glow shape.
void declare_missile_class();
class_record* missile_class();
missile_instance* missile_of(int32_t id);

// The fire function of missiles: the new missile's id, or 0.
int32_t fire_missile(int32_t firer, int32_t weapon, int32_t target);
// The missile's steering and move of this frame: the id struck, or 0.
int32_t missile_home(int32_t id);
// The seeker cone of the missile: (the weapon's seeker angle, plus the selected officer's skill for
// the player's shots) x 182, as a signed 16-bit angle (an angle over 180 degrees wraps negative).
int16_t missile_seeker_cone(const missile_instance* m);
