// The top of the AI command chain: one team controller per side, which files its waves and hunter
// formations and gives them orders from the team orders fixed when the mission was placed.
#pragma once

#include <cstdint>

#include "simclass/base/active.h"
#include "simclass/control/controller.h"

// The point the core waves of a withdrawing team make for: beyond the edge of the battle area by
// more than a wave's spread and the arrival distance, so that every member crosses the edge (and
// leaves through a jump gate) before it would count itself arrived.
constexpr int32_t WITHDRAW_Z = BATTLE_AREA_LIMIT + 1024000;

struct team_instance : controller_instance {
    int32_t enemy;           // the other side's team controller
    ListNode* core_waves;    // its waves of type 0
    ListNode* combat_waves;  // its waves of type 1
    ListNode* hunters;       // its formations of type 6
};

// Declares class team (parent controller) and binds its selectors.
void declare_team_class();
class_record* team_class();
// The record of a live team controller, or none.
team_instance* team_record(int32_t id);

// A team controller of a team id with its team orders, attached to the world and recorded in the
// replay stream: its id, or 0. Orders 0 stop the program.
int32_t create_team(int32_t team, int32_t orders);
// The orders the team gives a child that asks.
void team_request_orders(int32_t team, int32_t child);
