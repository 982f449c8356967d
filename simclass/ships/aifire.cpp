// Firing under the formation's permission.
#include "simclass/ships/aifire.h"

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "math/fixmath.h"
#include "sim/ai/steering.h"
#include "sim/ai/unitrecords.h"
#include "sim/backdrop/planets.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "simclass/appendage/appendage.h"

namespace {
constexpr uint32_t RETHINK_AFTER_LOST_TARGET = 1;

// The parent's fire permission, asked at every shot at the player's ship: looked up once a symbol table.
struct AifireSymbols {
    SymbolKeep fire_permission{"fire_permission"};
    SymbolKeep no_fire{"no_fire"};
};
AifireSymbols aifire_symbols;

int32_t first_of(const ListNode* list)
{
    return list ? static_cast<int32_t>(reinterpret_cast<intptr_t>(list_first(list))) : 0;
}

// The angle between the unit's course and the direction to the target.
int64_t angle_to(const active_instance* unit, const base_instance* target)
{
    const int32_t towards[3] = {static_cast<int32_t>(int64_t{target->position.x} - unit->position.x),
                                static_cast<int32_t>(int64_t{target->position.y} - unit->position.y),
                                static_cast<int32_t>(int64_t{target->position.z} - unit->position.z)};
    const int32_t velocity[3] = {unit->velocity.x, unit->velocity.y, unit->velocity.z};
    return vec_angle_between(towards, velocity);
}

// An aimed hardpoint keeps its aim as angles in the world's frame, and every placement on the unit
// turns it by them again from the unit's own orientation: a shot taken later without aiming would
// leave turned from the nose by the earlier aim's heading and pitch (straight back for a unit heading
// half a turn round). Such a hardpoint faces along the unit again before it fires unaimed.
void face_ahead(int32_t hardpoint)
{
    const appendage_instance* const mount = appendage_of(hardpoint);
    if (!mount || !mount->rotation)
        return;
    static constexpr int32_t straight_ahead[3] = {0, 0, 0};
    send_message1(hardpoint, getsym("rotate"), reinterpret_cast<intptr_t>(straight_ahead));
}
}  // namespace

int32_t aifire_under_permission(int32_t id, active_instance* (*unit_of)(int32_t id),
                                int32_t (*fire_at)(int32_t id, const active_instance* unit, int32_t target,
                                                   int64_t angle))
{
    const active_instance* const unit = unit_of(id);
    if (!unit || !unit->hardpoints)
        return 0;
    const int32_t target = first_of(unit->targets);
    const int32_t parent = unit->parent;
    const bool at_player = target != 0 && target == player_ship_id;
    if (at_player && !send_message1(parent, symbol_kept(&aifire_symbols.fire_permission), id))
        return 0;
    const base_instance* const aim = base_of(target);
    if (!aim) {
        unit_of(id)->rethink += RETHINK_AFTER_LOST_TARGET;
        // A permission taken for a target that has gone is given back at once.
        if (at_player)
            send_message1(parent, symbol_kept(&aifire_symbols.no_fire), id);
        return 0;
    }
    const int32_t fired = fire_at(id, unit, target, angle_to(unit, aim));
    if (at_player && !fired)
        send_message1(parent, symbol_kept(&aifire_symbols.no_fire), id);
    return fired;
}

int32_t aifire_hardpoint(int32_t hardpoint, int32_t shot_target, int32_t aim, int64_t angle, const HardpointAim& rules)
{
    const base_instance* const mount = base_of(hardpoint);
    const base_instance* const target = base_of(aim);
    if (!mount || !target)
        return 0;
    const auto weapon = send_message0(hardpoint, sim_selector(SEL_GET_WEAPON));
    Vector3 apart{};
    if (octagonal_distance_coarse(&mount->position, &target->position, &apart) > rules.reach(weapon))
        return 0;
    const int64_t cone = rules.cone(weapon);
    if (angle > 2 * cone)
        return 0;
    if (angle < cone) {
        const int32_t from[3] = {mount->position.x, mount->position.y, mount->position.z};
        const int32_t to[3] = {target->position.x, target->position.y, target->position.z};
        int32_t angles[3] = {};
        heading_pitch_to(from, to, angles);
        send_message1(hardpoint, sim_selector(SEL_ALIGN), reinterpret_cast<intptr_t>(angles));
    } else {
        face_ahead(hardpoint);
    }
    return send_message1(hardpoint, sim_selector(SEL_FIRE), shot_target) != 0 ? 1 : 0;
}
