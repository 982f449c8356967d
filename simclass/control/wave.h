// Waves: the middle level of the AI command chain, a group of formations that arrives and acts
// together under one team.
#pragma once

#include <cstdint>

#include "simclass/control/controller.h"

// Wave types.
constexpr uint16_t WAVE_CORE = 0;
constexpr uint16_t WAVE_COMBAT = 1;

struct wave_instance : controller_instance {
    ListNode* protected_formations;  // its formations of types 3, 4, 5 and 8
    ListNode* fighting_formations;   // its formations of types 2 and 7
    int16_t arrival_number;          // shown in its arrival message, -1 for bases
    int32_t arrival_announced;       // 1 once the arrival message has been shown
};

// Declares class wave (parent controller) and binds its selectors.
void declare_wave_class();
class_record* wave_class();
// The record of a live wave, or none.
wave_instance* wave_record(int32_t id);
// A live wave's protected formations, none for any other id.
ListNode* wave_protected_formations(int32_t wave);

// A wave of a type (0 core, 1 combat) under a team with its arrival number, attached to the world,
// recorded in the replay stream and filed with the team: its id, or 0.
int32_t new_wave(int32_t team, int32_t type, int32_t number);
