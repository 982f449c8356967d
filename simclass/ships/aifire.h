// Firing under the formation's permission, as the AI fighters and the alien fighters fire: one member
// of a formation fires at the player's ship at a time, and a hardpoint fires only within a cone about
// the unit's course, aligned on the target within the cone itself.
#pragma once

#include <cstdint>

struct active_instance;

// Fires at the unit's first target. Before firing at the player's ship the unit asks its controller
// (fire_permission) and fires nothing when refused; a target that has gone makes the unit re-think a
// step sooner and fires nothing; a permission that brought no shot is given back (no_fire). fire_at
// fires the unit's hardpoints at the live target, given the angle between the unit's course and the
// direction to the target, and answers 1 when a shot left. unit_of is the kind's record of a live unit.
// 1 when a shot left.
int32_t aifire_under_permission(int32_t id, active_instance* (*unit_of)(int32_t id),
                                int32_t (*fire_at)(int32_t id, const active_instance* unit, int32_t target,
                                                   int64_t angle));

// How a kind's hardpoints aim: a weapon's reach (coarse units) and aim cone (angle units).
struct HardpointAim {
    int64_t (*reach)(int32_t weapon);
    int64_t (*cone)(int32_t weapon);
};

// One hardpoint's turn at the aim, off the unit's course by angle: nothing beyond its weapon's reach or
// twice its cone; within the cone it is aligned on the aim, outside it faces along the unit; then it
// fires at shot_target. 1 when it fired.
int32_t aifire_hardpoint(int32_t hardpoint, int32_t shot_target, int32_t aim, int64_t angle, const HardpointAim& rules);
