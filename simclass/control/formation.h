// Formations: the lowest controllers of the AI command chain, which lead a group of units that fly or
// stand together, hand them their orders, let one of them fire at a time and track their centre.
#pragma once

#include <cstdint>

#include "simclass/control/controller.h"

// Formation types.
constexpr uint16_t FORMATION_COMBAT = 2;         // combat group
constexpr uint16_t FORMATION_INSTALLATIONS = 3;  // bases and buildings
constexpr uint16_t FORMATION_CAPTURE = 4;        // capture group with transports
constexpr uint16_t FORMATION_CONVOY = 5;         // moving group with transports
constexpr uint16_t FORMATION_HUNTER = 6;         // filed with the team itself
constexpr uint16_t FORMATION_DEFENDERS = 7;
constexpr uint16_t FORMATION_ATTACKERS = 8;
constexpr uint16_t FORMATION_TROOPS = 9;  // landed troops; kept when empty

struct formation_instance : controller_instance {
    ListNode* members;  // its units
    int32_t shooter;    // the one member that may fire now, 0 for none
    int32_t attackers;  // formations that hold a capture order against this one
};

// Declares class formation (parent controller) and binds its selectors.
void declare_formation_class();
class_record* formation_class();
// The record of a live formation, or none.
formation_instance* formation_record(int32_t id);
// A live formation's members, none for any other id.
ListNode* formation_members(int32_t formation);

// A formation of a type under a parent controller, attached to the world, recorded in the replay
// stream and filed with its parent: its id, or 0.
int32_t new_formation(int32_t parent, int32_t type);
// The target a hunting formation picks among the other side's formations: 0 for none.
int32_t formation_pick_target(int32_t formation);
// The number of formations that hold a capture order against a formation.
int32_t formation_attacker_count(int32_t formation);
