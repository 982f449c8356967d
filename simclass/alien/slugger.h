// The slugger: class alien_slugger (type 10), an alien that ignores the target scoring and rams the
// nearest object of any other team that it can engage.
#pragma once

#include <cstdint>

struct class_record;

// The bound that a candidate's coarse distance must stay below to be picked.
constexpr int32_t SLUGGER_PICK_BOUND = 1000000;

// Declares class alien_slugger (parent alien; no instance data of its own).
void declare_alien_slugger_class();
class_record* alien_slugger_class();

// The slugger's decision when it re-thinks: its order turned into a movement mode; gives the new AI
// mode (0 when the slugger is gone).
int32_t slugger_choose_mode(int32_t id);
// Empties the slugger's target list and puts the nearest engageable object of any other team that
// is not one of the mission's primary objects into it (0 when there is none); gives that object.
int32_t slugger_pick_target(int32_t id);

// Tests: forget the class.
void slugger_reset_for_tests();
