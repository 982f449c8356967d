// Ground vehicles: class vehicle and the ground damage rule.
#include "simclass/ground/vehicle.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/ships/aiunit.h"
#include "simclass/ships/innership.h"

namespace {
// The shock wave stands upright: the identity turned a quarter turn about x.
constexpr int32_t SHOCKWAVE_TILT = 16380;
constexpr int32_t SHOCKWAVE_KIND = 0;
// World units of body radius per unit of growth, by integer division: a radius of 5000 gives 4,
// and one under 1024 gives 0.
constexpr int32_t SHOCKWAVE_UNITS_PER_GROWTH = 1024;

struct VehicleState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
};
VehicleState vehicles;

// The attacker is a live munition fired by the player's ship.
bool fired_by_player(int32_t attacker)
{
    // The zero test on player_ship_id keeps a shot whose shooter is 0 from matching when there is
    // no player ship. The attacker must still be live before its shooter is asked for.
    return player_ship_id != 0 && attacker != 0 && object_instance(attacker) && shooter_of(attacker) == player_ship_id;
}

int32_t vehicle_hit(int32_t id, intptr_t attacker, intptr_t damage, intptr_t)
{
    // Passing the parent class lets the shared rule run the inherited hit instead of coming back
    // to this handler.
    return ground_unit_hit(id, vehicles.parent, static_cast<int32_t>(attacker), damage);
}
}  // namespace

int32_t ground_unit_hit(int32_t id, const class_record* inherited, int32_t attacker, int64_t damage)
{
    return innership_take_hit(id, inherited, attacker, damage, fired_by_player);
}

void ground_unit_shockwave(int32_t id)
{
    const world_instance* const body = world_of(id);
    if (!body)
        return;
    // A copy, because the rotation works in place and identity_matrix is shared.
    Matrix upright = identity_matrix;
    matrix_rotate_x(&upright, SHOCKWAVE_TILT);
    new_shockwave(SHOCKWAVE_KIND, id, &upright, body->radius / SHOCKWAVE_UNITS_PER_GROWTH, 0, nullptr);
}

int32_t vehicle_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const vehicle_instance* const unit = vehicle_of(id);
    if (!unit)
        return 0;
    const Vector3 place = unit->position;
    new_bang(VEHICLE_BANG_COLOUR, &place, nullptr, unit->radius / VEHICLE_BANG_DIVISOR);
    // Making the flash creates another object, so the unit is looked up again by id and the old
    // pointer is not used past this point.
    if (!vehicle_of(id))
        return 0;
    aiunit_shatter(id, false);
    aiunit_end(id);
    return id;
}

void declare_vehicle_class()
{
    static constexpr UnitMethod methods[] = {
        {"hit", 3, vehicle_hit},
        {"death", 1, vehicle_death},
        {"is_ground_target", 1, answer_one},
    };
    // Cleared first so that a repeated declaration keeps no old pointers; the call below fills in
    // the parent.
    vehicles = VehicleState{};
    vehicles.klass = aiunit_declare_class("vehicle", "active", sizeof(vehicle_instance), methods, &vehicles.parent);
}

class_record* vehicle_class() { return vehicles.klass; }

vehicle_instance* vehicle_of(int32_t id)
{
    return static_cast<vehicle_instance*>(object_instance_of_kind(id, vehicles.klass));
}

void vehicle_reset_for_tests() { vehicles = VehicleState{}; }
