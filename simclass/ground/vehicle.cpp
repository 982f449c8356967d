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
#include "simclass/munitions/explode.h"
#include "simclass/ships/innership.h"

namespace {
// The shock wave stands upright: the identity turned a quarter turn about x.
constexpr int32_t SHOCKWAVE_TILT = 16380;
constexpr int32_t SHOCKWAVE_KIND = 0;
constexpr int32_t SHOCKWAVE_UNITS_PER_GROWTH = 1024;

struct VehicleState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* kill = nullptr;
    Symbol* child_dies = nullptr;
};
VehicleState vehicles;

int32_t clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

// The attacker is a live munition fired by the player's ship.
bool fired_by_player(int32_t attacker)
{
    return player_ship_id != 0 && attacker != 0 && object_instance(attacker) && shooter_of(attacker) == player_ship_id;
}

int32_t vehicle_hit(int32_t id, intptr_t attacker, intptr_t damage, intptr_t)
{
    return ground_unit_hit(id, vehicles.parent, static_cast<int32_t>(attacker), damage);
}
}  // namespace

int32_t ground_unit_hit(int32_t id, const class_record* inherited, int32_t attacker, int64_t damage)
{
    if (!active_of(id))
        return 0;
    if (attacker == id)
        return id;
    call_inherited2(inherited, id, attacker, static_cast<intptr_t>(damage));
    active_instance* const unit = active_of(id);
    if (!unit || unit->strength <= 0)
        return 0;
    unit->strength = clamp32(int64_t{unit->strength} - damage);
    if (unit->strength > 0) {
        if (innership_heavy_hit(unit->value, damage)) {
            unit->max_speed = innership_cut(unit->max_speed);
            unit->agility = innership_cut(unit->agility);
        }
        return 0;
    }
    if (fired_by_player(attacker))
        send_message1(gamecon_id, getsym("player_kill"), id);
    send_message0(id, getsym("death"));
    return 1;
}

void ground_unit_shockwave(int32_t id)
{
    const world_instance* const body = world_of(id);
    if (!body)
        return;
    Matrix upright = identity_matrix;
    matrix_rotate_x(&upright, SHOCKWAVE_TILT);
    new_shockwave(SHOCKWAVE_KIND, id, &upright, body->radius / SHOCKWAVE_UNITS_PER_GROWTH, 0, nullptr);
}

int32_t vehicle_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    vehicle_instance* unit = vehicle_of(id);
    if (!unit)
        return 0;
    const Vector3 place = unit->position;
    new_bang(VEHICLE_BANG_COLOUR, &place, nullptr, unit->radius / VEHICLE_BANG_DIVISOR);
    if (!(unit = vehicle_of(id)))
        return 0;
    if (unit->draw_state) {
        explode_shape(unit->draw_state, VEHICLE_PIECE_SPEED, VEHICLE_PIECE_SPIN, VEHICLE_PIECE_LIFE, id);
        if (!(unit = vehicle_of(id)))
            return 0;
        if (unit->draw_state)
            view_remove(unit->draw_state);
        unit->draw_state = nullptr;
    }
    send_message0(id, vehicles.kill);
    send_message1(gamecon_id, vehicles.child_dies, id);
    return id;
}

void declare_vehicle_class()
{
    class_record* const parent = find_class("active");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "vehicle", sizeof(vehicle_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    vehicles = VehicleState{};
    vehicles.klass = klass;
    vehicles.parent = parent;
    vehicles.kill = getsym("kill");
    vehicles.child_dies = getsym("child_dies");
    declare_method(klass, "hit", 3, vehicle_hit);
    declare_method(klass, "death", 1, vehicle_death);
    declare_method(klass, "is_ground_target", 1, answer_one);
}

class_record* vehicle_class() { return vehicles.klass; }

vehicle_instance* vehicle_of(int32_t id)
{
    return static_cast<vehicle_instance*>(object_instance_of_kind(id, vehicles.klass));
}

void vehicle_reset_for_tests() { vehicles = VehicleState{}; }
