// Tanks: class tank, its type table and its step.
#include "simclass/ground/tank.h"

#include <cstdio>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/utils/objdesc.h"
#include "graphics/terrain/terrain.h"
#include "math/fixmath.h"
#include "sim/ai/firing.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/appendage/shadow.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/ships/aiunit.h"
#include "simclass/ships/innership.h"

namespace {
constexpr const char* TABLE_FILE = "tanks.dat";
constexpr size_t CLASS_NAME_BUFFER = 64;
constexpr int32_t UNITS_PER_METRE = 1024;
// Bounding radii are compared with coarse distances after this shift.
constexpr int COARSE_RADIUS_SHIFT = 7;

struct TankState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    object_description* types[TANK_TYPE_COUNT] = {};
    bool loaded = false;
    Symbol* kill = nullptr;
    Symbol* child_captured = nullptr;
};
TankState tanks;

int32_t units(int32_t metres)
{
    const int64_t u = int64_t{metres} * UNITS_PER_METRE;
    return u > INT32_MAX ? INT32_MAX : u < INT32_MIN ? INT32_MIN : static_cast<int32_t>(u);
}

bool live(intptr_t id) { return object_instance(static_cast<int32_t>(id)) != nullptr; }

int32_t first_target(const active_instance* unit)
{
    return unit->targets ? static_cast<int32_t>(reinterpret_cast<intptr_t>(list_first(unit->targets))) : 0;
}

int32_t distance_to_point(const active_instance* unit, const int32_t point[3])
{
    const Vector3 there{point[0], point[1], point[2]};
    Vector3 apart{};
    return octagonal_distance_coarse(&unit->position, &there, &apart);
}

int32_t distance_to(const active_instance* unit, int32_t object)
{
    const base_instance* const other = base_of(object);
    if (!other)
        return 0;
    Vector3 apart{};
    return octagonal_distance_coarse(&unit->position, &other->position, &apart);
}

// The sum of both bounding radii, in coarse units.
int32_t radii_coarse(const active_instance* unit, int32_t object)
{
    const world_instance* const other = world_of(object);
    return static_cast<int32_t>((int64_t{unit->radius} + (other ? other->radius : 0)) >> COARSE_RADIUS_SHIFT);
}

void drop_order_and_slow(active_instance* unit)
{
    active_drop_order(unit);
    speed_approach(unit, 0, unit->agility);
}

// Height above the ground; a point without ground below it (or below height 0) counts the ground as 0.
// Over a moon the terrain holds its heights only around the viewer: a tank sent to capture an object
// where the terrain holds none goes by the height of that object, which was put on the ground while
// its ground was held. Counted from height 0 instead, it would bob between coming down and climbing
// towards a mine standing higher, and never reach it while the player is far away. (In space there is
// no ground at all, and a tank put down there keeps coming down.)
int64_t height_above_ground(const active_instance* unit)
{
    const int32_t ground = ground_height_at(unit->position.x, unit->position.z);
    if (surface_mission && ground == GROUND_NO_HEIGHT && unit->order == ORDER_CAPT && live(unit->order_arg))
        if (const base_instance* const target = base_of(static_cast<int32_t>(unit->order_arg)))
            return int64_t{unit->position.y} - target->position.y;
    return int64_t{unit->position.y} - (ground < 0 ? 0 : ground);
}

void decide_capture(int32_t id, active_instance* unit)
{
    const auto target = static_cast<int32_t>(unit->order_arg);
    if (!live(target) || send_message0(target, sim_selector(SEL_GET_TEAM)) == unit->team) {
        drop_order_and_slow(unit);
        return;
    }
    if (distance_to(unit, target) <= radii_coarse(unit, target)) {
        send_message1(gamecon_id, tanks.child_captured, target);
        if (active_instance* const same = tank_of(id))
            drop_order_and_slow(same);
        return;
    }
    active_set_mode(unit, MODE_GINT, target);
}

void decide_by_order(int32_t id, active_instance* unit)
{
    const auto object = static_cast<int32_t>(unit->order_arg);
    switch (unit->order) {
    case 0: active_set_mode(unit, MODE_GINT, first_target(unit)); break;
    case ORDER_MOVE: {
        const auto* const point = reinterpret_cast<const int32_t*>(unit->order_arg);
        if (point && distance_to_point(unit, point) > arrival_distance())
            active_set_mode(unit, MODE_GMOV, unit->order_arg);
        else
            drop_order_and_slow(unit);
        break;
    }
    case ORDER_INT:
        if (!live(object))
            drop_order_and_slow(unit);
        else
            active_set_mode(unit, MODE_GINT, object);
        break;
    case ORDER_ENG: active_set_mode(unit, MODE_GINT, object); break;
    case ORDER_CAPT: decide_capture(id, unit); break;
    default: break;
    }
}

// Put on the ground after moving, except while still coming down.
void snap_unless_coming_down(int32_t id, active_instance* unit)
{
    if (unit->ai_mode != MODE_GPAR)
        owground_snap(id);
}

int32_t tank_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return tank_of(id) ? ai_unit_step(id, tank_step_hooks()) : 0;
}

int32_t tank_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const tank_instance* const unit = tank_of(id);
    if (!unit)
        return 0;
    const object_description* const type = tank_type(unit->type_index);
    if (!type)
        return id;
    aiunit_fit_hardpoints(id, type, HARDPOINT_KIND_FIXED);
    aiunit_fit_components(id, type, TANK_PART_STRENGTH);
    return id;
}

int32_t tank_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const tank_instance* const unit = tank_of(id);
    if (!unit)
        return 0;
    aiunit_write_class_name(buffer, CLASS_NAME_BUFFER, tank_type(unit->type_index));
    return id;
}

// The break-up, then the shock wave (the kill that the break-up sent takes effect only at the end of
// the frame, so the tank is still there to make it from).
int32_t tank_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!tank_of(id))
        return 0;
    vehicle_death(id, 0, 0, 0);
    ground_unit_shockwave(id);
    return id;
}
}  // namespace

int32_t tank_type_index(int32_t kind, int32_t team)
{
    if ((kind != TANK_ATAV && kind != TANK_MOBILE_SAM) || team < TANK_FIRST_TEAM || team > TANK_LAST_TEAM)
        return -1;
    return kind + team - TANK_FIRST_TEAM;
}

void load_tank_data()
{
    if (tanks.loaded)
        return;
    read_object_descriptions(TABLE_FILE, TANK_TYPE_COUNT, tanks.types);
    tanks.loaded = true;
}

const object_description* tank_type(int32_t type)
{
    return type >= 0 && type < TANK_TYPE_COUNT ? tanks.types[type] : nullptr;
}

int32_t new_tank(int32_t kind, int32_t parent, int32_t x, int32_t y, int32_t z)
{
    // Without the class no tank can be made, and the table is not needed.
    if (!tanks.klass)
        return 0;
    load_tank_data();
    const int32_t id = aiunit_new(tanks.klass, parent);
    tank_instance* unit = tank_of(id);
    if (!unit)
        return 0;
    // Only teams 4 to 7 have rows: a tank of any other side (pirate troops among them) is not made.
    const int32_t type = tank_type_index(kind, unit->team);
    const object_description* const record = tank_type(type);
    if (!record) {
        send_message0(id, tanks.kill);
        return 0;
    }
    unit->type_index = type;
    world_set_position(unit, {units(x), units(y), units(z)});
    if (!aiunit_take_shape(id, record->shape))
        return 0;
    aiunit_take_figures(tank_of(id), record);
    if (!aiunit_initialise(id) || !(unit = tank_of(id)))
        return 0;
    if (surface_mission)
        new_app_shadow(id, nullptr, TANK_SHADOW_LIMIT);
    innership_join_flight(id, unit->team, parent);
    return id;
}

void declare_tank_class()
{
    static constexpr UnitMethod methods[] = {
        {"update", 1, tank_update}, {"initialise", 1, tank_initialise},  {"get_class_name", 2, tank_get_class_name},
        {"death", 1, tank_death},   {"is_ground_target", 1, answer_one},
    };
    tanks.klass = aiunit_declare_class("tank", "vehicle", sizeof(tank_instance), methods, &tanks.parent);
    tanks.kill = getsym("kill");
    tanks.child_captured = getsym("child_captured");
}

class_record* tank_class() { return tanks.klass; }

tank_instance* tank_of(int32_t id) { return static_cast<tank_instance*>(object_instance_of_kind(id, tanks.klass)); }

AiStepHooks tank_step_hooks()
{
    AiStepHooks hooks{};
    hooks.parent = tanks.parent;
    hooks.decide = tank_choose_mode;
    hooks.after_move = snap_unless_coming_down;
    return hooks;
}

void tank_choose_mode(int32_t id)
{
    active_instance* unit = tank_of(id);
    if (!unit)
        return;
    if (height_above_ground(unit) > mode_upd_value(MODE_UPD_TANK_HEIGHT)) {
        active_set_mode(unit, MODE_GPAR, 0);
        return;
    }
    firing_choose_targets(id);
    if ((unit = tank_of(id)))
        decide_by_order(id, unit);
}

void tank_reset_for_tests()
{
    for (object_description*& type : tanks.types)
        if (type) {
            free_object_description(type);
            type = nullptr;
        }
    tanks = TankState{};
}
