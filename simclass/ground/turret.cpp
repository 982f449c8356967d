// Turrets: classes turret and rotatingturret.
#include "simclass/ground/turret.h"

#include <cstdio>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/ai/firing.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "simclass/appendage/appendage.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/ground/vehicle.h"
#include "simclass/munitions/bang.h"
#include "simclass/ships/aiunit.h"
#include "simclass/ships/innership.h"

namespace {
// A row's index is the turret type. The base name is the stem of the shape's file name: "canna1"
// with SHAPE_SUFFIX gives "canna1a.fsd".
constexpr TurretRow TURRETS[TURRET_TYPE_COUNT] = {
    {"canna1", 800, 16, {0, 1, 0}, "PD Cannon"},
    {"las", 800, 19, {0, 1, 0}, "PD Laser"},
    {"cupol", 1600, 21, {0, 1, 0}, "Laser Cupola"},
    {"sam", 1600, 26, {0, 1, 0}, "SAM Site"},
};
// Types here are counted apart from those of TURRETS, so type 0 means a different row in each
// table. The stem lacks the digit, which the suffixes bring: "canna" gives "canna1a.fsd" for the
// body, "canna2a.fsd" for the turntable and "canna3a.fsd" for the gun.
constexpr RotatingTurretRow ROTATING_TURRETS[ROTATING_TURRET_TYPE_COUNT] = {
    {"canna", 800, 16, {3, 22, 0}, {3, 22, 0}, {0, 17, 0}},
};
// The rotating turret's class name is that of turret type 0.
constexpr int32_t ROTATING_NAME_ROW = TURRET_PD_CANNON;

constexpr const char* SHAPE_SUFFIX = "a.fsd";
constexpr const char* ROTATING_SHAPE_SUFFIX = "1a.fsd";
constexpr const char* ROTATING_BROKEN_SUFFIX = "1d.fsd";
constexpr const char* GUN_SUFFIX = "3a.fsd";
constexpr const char* TURNTABLE_SUFFIX = "2a.fsd";
constexpr size_t NAME_SIZE = 32;
constexpr size_t CLASS_NAME_BUFFER = 64;
constexpr uint16_t SHAPE_SHARED = 1;
constexpr int32_t SHAPE_OPTION = 0;
constexpr int32_t UNITS_PER_METRE = 1024;
// The turning parts carry a rotation block from the start; the rotation asked for is 1 degree on each
// axis, replaced by the first turn.
constexpr int16_t PART_ROTATION[3] = {1, 1, 1};
// The gun and the turntable each get a third of the turret's full strength, rounded down: 800
// gives 266.
constexpr int32_t PART_STRENGTH_DIVISOR = 3;

struct TurretState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    class_record* rotating = nullptr;
    Symbol* death = nullptr;
    Symbol* update = nullptr;
    Symbol* rotate = nullptr;
};
TurretState turrets;

int32_t clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }
// The product is made in 64 bits and held at the 32-bit limits: 2097151 metres still fit, while
// 2097152 would reach 2^31 and become INT32_MAX.
int32_t units(int32_t metres) { return clamp32(int64_t{metres} * UNITS_PER_METRE); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// Returns a copy of the ids, so that messages to the appendages may change the list while the
// caller goes through them.
std::vector<int32_t> appendage_ids(const active_instance* unit)
{
    std::vector<int32_t> ids;
    if (const ListNode* const list = unit->appendages)
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(item_id(node->item));
    return ids;
}

// A new turret stands on the ground: it is snapped, its view element follows and every appendage
// takes its place on it; a turret on the ground only keeps its orientation sound.
void settle(int32_t id)
{
    const turret_instance* unit = turret_of(id);
    if (!unit)
        return;
    // A negative height marks a turret not yet put down. make_turret starts it at
    // TURRET_NOT_GROUNDED, which must therefore stay below 0 or the turret would not be snapped.
    if (unit->position.y >= 0) {
        matrix_normalise(turret_of(id)->matrix);
        return;
    }
    owground_snap(id);
    turret_instance* const after = turret_of(id);
    if (!after)
        return;
    if (after->draw_state)
        view_move_element(after->draw_state, &after->position, after->matrix);
    const Symbol* const set_position = sim_selector(SEL_SET_POSITION);
    for (const int32_t appendage : appendage_ids(after))
        send_message1(appendage, set_position, 0);
}

// The steps run in a fixed order: the parent's update, the choice of targets, settling, the
// appendages' update, then firing. A step may end the turret, so it is looked up again before the
// next one.
int32_t turret_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!turret_of(id))
        return 0;
    call_inherited0(turrets.parent, id);
    turret_instance* unit = turret_of(id);
    if (!unit)
        return 0;
    // A request for new targets, cleared once it is served. make_turret sets it from
    // TURRET_RETHINK_AT_START.
    if (unit->rethink != 0) {
        firing_choose_targets(id);
        if (!(unit = turret_of(id)))
            return 0;
        unit->rethink = 0;
    }
    // Settled before the appendages update, so that on the first update they work from the
    // turret's place on the ground and not from its starting height.
    settle(id);
    if (!(unit = turret_of(id)))
        return 0;
    for (const int32_t appendage : appendage_ids(unit))
        send_message0(appendage, turrets.update);
    if (!turret_of(id))
        return 0;
    send_message1(id, sim_selector(SEL_FIRE), 0);
    return id;
}

// A type without a row gets no weapon, yet the call still returns the id. The rotating turret
// replaces this method and does not call it, since its type_index belongs to the other table.
int32_t turret_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const turret_instance* const unit = turret_of(id);
    if (!unit)
        return 0;
    if (const TurretRow* const row = turret_row(unit->type_index))
        new_app_hardpoint(id, HARDPOINT_KIND_FIXED, row->hardpoint, row->weapon);
    return id;
}

int32_t turret_hit(int32_t id, intptr_t attacker, intptr_t damage, intptr_t)
{
    return ground_unit_hit(id, turrets.parent, static_cast<int32_t>(attacker), damage);
}

// The turret explosion: a flash near the turret on the viewer's side and a shock wave; the shape is not
// shattered.
int32_t turret_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const turret_instance* const unit = turret_of(id);
    if (!unit)
        return 0;
    // The flash point and the shock wave are made from the turret while it still exists, so
    // aiunit_end comes last.
    const Vector3 flash = aiunit_flash_point(unit);
    new_bang(TURRET_BANG_COLOUR, &flash, nullptr, TURRET_BANG_SIZE);
    ground_unit_shockwave(id);
    aiunit_end(id);
    return id;
}

int32_t turret_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const turret_instance* const unit = turret_of(id);
    if (!unit)
        return 0;
    // The rotating turret is tested first, because its type_index counts rows of ROTATING_TURRETS
    // and would pick a name from the wrong table. Without a row the name is empty. The buffer must
    // hold CLASS_NAME_BUFFER bytes.
    const TurretRow* const row = rotatingturret_of(id) ? turret_row(ROTATING_NAME_ROW) : turret_row(unit->type_index);
    if (buffer)
        std::snprintf(reinterpret_cast<char*>(buffer), CLASS_NAME_BUFFER, "%s", row ? row->class_name : "");
    return id;
}

// ---- The rotating turret.

int32_t rotating_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    rotatingturret_instance* unit = rotatingturret_of(id);
    if (!unit)
        return 0;
    const RotatingTurretRow* const row = rotating_turret_row(unit->type_index);
    if (!row)
        return id;
    const auto strength = static_cast<uint16_t>(unit->value / PART_STRENGTH_DIVISOR);
    char name[NAME_SIZE];
    // The parts are made as a chain: the gun is given the hardpoint's id and the turntable the
    // gun's, so the order of these calls is fixed.
    const int32_t gun_hardpoint = new_app_hardpoint(id, HARDPOINT_KIND_TURNING, row->hardpoint, row->weapon);
    std::snprintf(name, sizeof name, "%s%s", row->base_name, GUN_SUFFIX);
    const int32_t gun =
        new_app_component(id, COMPONENT_LINKED, name, row->gun_part, PART_ROTATION, strength, gun_hardpoint);
    std::snprintf(name, sizeof name, "%s%s", row->base_name, TURNTABLE_SUFFIX);
    const int32_t turntable =
        new_app_component(id, COMPONENT_LINKED, name, row->turntable_part, PART_ROTATION, strength, gun);
    if (!(unit = rotatingturret_of(id)))
        return 0;
    unit->gun_hardpoint = gun_hardpoint;
    unit->gun_part = gun;
    unit->turntable_part = turntable;
    return id;
}

bool no_appendages(const active_instance* unit)
{
    // The list is a ring, empty when its head points to itself. A turret that has no list at all
    // counts the same.
    return !unit->appendages || unit->appendages->next == unit->appendages;
}

int32_t rotating_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const rotatingturret_instance* unit = rotatingturret_of(id);
    if (!unit)
        return 0;
    // Tested before the gun: a turret with nothing left would otherwise return at the next test
    // and never be sent its death.
    if (no_appendages(unit)) {
        send_message0(id, turrets.death);
        return id;
    }
    // Without its gun it neither turns nor fires, but stays a target until destroyed.
    if (!unit->gun_hardpoint || !object_instance(unit->gun_hardpoint))
        return 0;
    turret_update(id, 0, 0, 0);
    if (!(unit = rotatingturret_of(id)))
        return 0;
    // The parts follow the hardpoint's rotation: the turntable takes the turn about axis 1 alone,
    // the gun those about axes 0 and 1. With {5, 90, 0} the turntable gets {0, 90, 0} and the gun
    // {5, 90, 0}.
    if (const appendage_instance* const gun = appendage_of(unit->gun_hardpoint); gun && gun->rotation) {
        const int32_t heading[3] = {0, gun->rotation[1], 0};
        const int32_t aim[3] = {gun->rotation[0], gun->rotation[1], 0};
        // The message carries the address of a local array that ends with this block, so the
        // receiver must copy what it wants to keep.
        send_message1(unit->turntable_part, turrets.rotate, reinterpret_cast<intptr_t>(heading));
        send_message1(unit->gun_part, turrets.rotate, reinterpret_cast<intptr_t>(aim));
    }
    settle(id);
    return rotatingturret_of(id) ? id : 0;
}

int32_t rotating_lose_appendage(int32_t id, intptr_t appendage, intptr_t, intptr_t)
{
    if (!rotatingturret_of(id))
        return 0;
    call_inherited1(turrets.klass, id, appendage);
    rotatingturret_instance* const unit = rotatingturret_of(id);
    if (!unit)
        return 0;
    // Clearing gun_hardpoint is what stops rotating_update from turning and firing; the loss of
    // either other part does not.
    if (appendage == unit->gun_hardpoint)
        unit->gun_hardpoint = 0;
    else if (appendage == unit->gun_part)
        unit->gun_part = 0;
    else if (appendage == unit->turntable_part)
        unit->turntable_part = 0;
    return id;
}

// ---- Making them.

// The common steps: class, type, parent, team, place, shape and figures, then the fittings and the
// joining of the flight. A half-made turret goes.
int32_t make_turret(class_record* klass, int32_t type, int32_t parent, int32_t x, int32_t z, const char* shape_name,
                    int32_t strength)
{
    const int32_t id = aiunit_new(klass, parent);
    turret_instance* unit = turret_of(id);
    if (!unit)
        return 0;
    // Set before aiunit_initialise, because the initialise methods find their table row by it.
    unit->type_index = type;
    world_set_position(unit, {units(x), TURRET_NOT_GROUNDED, units(z)});
    if (!aiunit_take_shape(id, shape_name))
        return 0;
    unit = turret_of(id);
    // Both start at full strength. rotating_initialise works out its parts' strength from value,
    // so this too must come before aiunit_initialise.
    unit->strength = unit->value = strength;
    unit->rethink = TURRET_RETHINK_AT_START;
    if (!aiunit_initialise(id) || !(unit = turret_of(id)))
        return 0;
    // Joined at the end, so that a turret that failed on the way does not enter the flight.
    innership_join_flight(id, unit->team, parent);
    return id;
}
}  // namespace

const TurretRow* turret_row(int32_t type) { return type >= 0 && type < TURRET_TYPE_COUNT ? &TURRETS[type] : nullptr; }

const RotatingTurretRow* rotating_turret_row(int32_t type)
{
    return type >= 0 && type < ROTATING_TURRET_TYPE_COUNT ? &ROTATING_TURRETS[type] : nullptr;
}

int32_t new_turret(int32_t type, int32_t parent, int32_t x, int32_t z)
{
    const TurretRow* const row = turret_row(type);
    if (!row)
        return 0;
    char name[NAME_SIZE];
    std::snprintf(name, sizeof name, "%s%s", row->base_name, SHAPE_SUFFIX);
    return make_turret(turrets.klass, type, parent, x, z, name, row->strength);
}

int32_t new_rotating_turret(int32_t type, int32_t parent, int32_t x, int32_t z)
{
    const RotatingTurretRow* const row = rotating_turret_row(type);
    if (!row || !turrets.rotating)
        return 0;
    char name[NAME_SIZE];
    std::snprintf(name, sizeof name, "%s%s", row->base_name, ROTATING_BROKEN_SUFFIX);
    // The broken form is loaded ahead, so that it is at hand when the turret breaks.
    load_object_shape(0, name, SHAPE_SHARED, SHAPE_OPTION);
    std::snprintf(name, sizeof name, "%s%s", row->base_name, ROTATING_SHAPE_SUFFIX);
    return make_turret(turrets.rotating, type, parent, x, z, name, row->strength);
}

// The height is ignored, as the turret finds its own when it settles on the ground.
int32_t place_turret(int32_t type, int32_t parent, int32_t x, int32_t, int32_t z)
{
    return new_turret(type, parent, x, z);
}

int32_t place_rotating_turret(int32_t type, int32_t parent, int32_t x, int32_t, int32_t z)
{
    return new_rotating_turret(type, parent, x, z);
}

void declare_turret_class()
{
    static constexpr UnitMethod methods[] = {
        {"update", 1, turret_update}, {"initialise", 1, turret_initialise},         {"hit", 3, turret_hit},
        {"death", 1, turret_death},   {"get_class_name", 2, turret_get_class_name},
    };
    // This clears the rotating class too, so declare_rotatingturret_class must run afterwards; it
    // also needs "turret" to exist as its parent.
    turrets = TurretState{};
    turrets.klass = aiunit_declare_class("turret", "active", sizeof(turret_instance), methods, &turrets.parent);
    turrets.death = getsym("death");
    turrets.update = getsym("update");
    turrets.rotate = getsym("rotate");
}

void declare_rotatingturret_class()
{
    static constexpr UnitMethod methods[] = {
        {"update", 1, rotating_update},
        {"initialise", 1, rotating_initialise},
        {"death", 1, turret_death},
        {"lose_appendage", 2, rotating_lose_appendage},
    };
    turrets.rotating =
        aiunit_declare_class("rotatingturret", "turret", sizeof(rotatingturret_instance), methods, nullptr);
}

class_record* turret_class() { return turrets.klass; }
class_record* rotatingturret_class() { return turrets.rotating; }

// Finds rotating turrets as well, since their class descends from turret; make_turret and the
// shared methods rely on this.
turret_instance* turret_of(int32_t id)
{
    return static_cast<turret_instance*>(object_instance_of_kind(id, turrets.klass));
}

// Gives none for a plain turret, which is how turret_get_class_name tells the two apart.
rotatingturret_instance* rotatingturret_of(int32_t id)
{
    return static_cast<rotatingturret_instance*>(object_instance_of_kind(id, turrets.rotating));
}

void turret_reset_for_tests() { turrets = TurretState{}; }
