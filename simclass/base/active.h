// Combat units: class active, the base of every unit that fights, with its type, team, controller,
// order and movement mode, hardpoints and targets, speed limits and map place, and the functions
// with which the controllers share targets among their units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simclass/base/owobject.h"

struct ListNode;

// The battle area: a unit beyond this on any axis leaves through a jump gate.
constexpr int32_t BATTLE_AREA_LIMIT = 12288000;
// A unit re-thinks its order when rethink passes this or its age passes ACTIVE_RETHINK_AGE ms.
constexpr uint32_t ACTIVE_RETHINK_LIMIT = 15;
constexpr uint32_t ACTIVE_RETHINK_AGE = 3000;

// Colours of the teams 0 to 7 (blue, green, red, alpha).
extern const uint8_t team_colour[8][4];

// The unit's diagnostic line: its order, its mode and its targets ("12 : INT 40 FTR 40 TGT: 40").
void active_debug_text(int32_t id, char* out, size_t size);

// The live object's active record, or none (the caller knows the object's class).
active_instance* active_of(int32_t id);

// Declares class active (parent owobject) with its handlers.
void active_declare_class();
class_record* active_class();

// The owned position blocks that an order and a mode hold: order codes 2, 10 and 15 own the block of
// their argument, modes 2, 6 and 14 theirs unless it is the order's very block (counted once).
// Null arguments own nothing.
struct ActiveOwnedBlocks {
    int32_t count;
    intptr_t block[2];
};
ActiveOwnedBlocks active_owned_blocks(int32_t order, intptr_t order_arg, int32_t mode, intptr_t mode_arg);

// Frees the owned position blocks of the unit's order and mode (once when they share a block) and
// clears order, order_arg, ai_mode and mode_arg.
void active_drop_order(active_instance* unit);
// Puts the unit into a movement mode: the old mode's own block is freed (not when it is the order's),
// then ai_mode and mode_arg take the new values (the unit then owns a block given for modes 2, 6, 14).
void active_set_mode(active_instance* unit, int32_t mode, intptr_t argument);
// A new owned position block (three signed 32-bit values) for an order or mode argument.
int32_t* active_new_position(int32_t x, int32_t y, int32_t z);

// The order road's re-think for a unit class's update: without an order the counter goes up by 4;
// when it passes 15 or the age passes 3000 ms, a unit still without an order asks its controller
// (request_orders), the class's decision turns the order into a mode, and counter and age restart.
// 1 when the unit re-thought.
int32_t active_rethink(int32_t id, void (*decide)(int32_t id));

// Gives the child the order against one of the targets, spreading the siblings over them.
void assign_target(int32_t child, ListNode* targets, ListNode* siblings, int32_t order);

// Gives the child the order against the nearest formation that the fewest others already attack.
void nearest_target(int32_t child, ListNode* targets, int32_t order);
// 1 when a lies nearer the child than b, 0 when farther or when an object is gone, a random 0 or 1
// on a tie. The child is the one of the last assign_target.
int32_t target_distance_compare(int32_t a, int32_t b);
// 1 when a sits behind b.
int32_t is_tailing(int32_t a, int32_t b);

// Who fired the hitting object: the owner field of a live projectile (class projectile or one of its
// descendants), else 0 - also for no hitter (area damage, rams and ground contact hit with 0), a
// dead one, or a hitter that is no projectile.
int32_t shooter_of(int32_t id);
// The largest absolute component plus a quarter of each of the other two.
int32_t fast_distance(const int32_t v[3]);

// Tests: forget when a primary unit under fire was last called out.
void active_reset_for_tests();
