// Ships.
#include "simclass/ships/ship.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "game/shell/flightlink.h"
#include "sim/ground/owground.h"
#include "simclass/base/active.h"
#include "simclass/munitions/gate.h"

namespace {
// A leaving ship's gate opens at the ring's own size and grows to twice the ship's radius.
constexpr int32_t GATE_START_SCALE = 1;
// A ship of radius 500 gets a gate that grows to 1000.
constexpr int32_t GATE_END_PER_RADIUS = 2;

struct ShipState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    // Looked up once at declaration, so that the update can send the hit without searching for its
    // name.
    Symbol* hit = nullptr;
};
ShipState ships;
// The ground test: the flight's, or a test's stand-in.
int32_t (*ground_under)(const world_instance*) = owground_height_under;

int32_t ship_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!active_of(id))
        return 0;
    call_inherited0(ships.parent, id);
    // The inherited update may have removed the ship, so it is looked up again before the ground
    // test. The test applies to surface missions only, and the player's ship is exempt.
    active_instance* const unit = active_of(id);
    if (!unit || !surface_mission || id == player_ship_id)
        return unit ? id : 0;
    // A height of 0 means that the ship touches nothing.
    const int32_t ground = ground_under(unit);
    if (ground == 0)
        return id;
    // Touching the ground: the ship sits on it, stops and is destroyed by its own hit.
    world_position_edit(unit)->y = static_cast<int32_t>(int64_t{ground} + unit->radius);
    // Position and speed are settled before the hit is sent, because the ship may be gone when the
    // message returns.
    unit->speed = 0;
    // Attacker 0 matters: with the ship's own id innership_take_hit would ignore the hit, and
    // player_made never credits 0 to the player.
    send_message2(id, ships.hit, 0, SHIP_GROUND_CRASH_DAMAGE);
    return id;
}

int32_t ship_gate_out(int32_t id, intptr_t, intptr_t, intptr_t)
{
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    // A running timer means the ship is already leaving, so a repeated gate_out neither restarts
    // the wait nor opens a second gate.
    if (unit->gate_timer != 0)
        return id;
    unit->gate_timer = SHIP_GATE_TIME;
    active_set_mode(unit, MODE_GATE, 0);
    new_gate(id, GATE_START_SCALE, static_cast<int32_t>(int64_t{unit->radius} * GATE_END_PER_RADIUS));
    return id;
}
}  // namespace

class_record* ship_class() { return ships.klass; }

void declare_ship_class()
{
    class_record* const parent = find_class("active");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "ship", parent->instance_size, parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    ships = ShipState{};
    ships.klass = klass;
    ships.parent = parent;
    ships.hit = getsym("hit");
    getsym("gate_out");
    declare_method(klass, "update", 1, ship_update);
    declare_method(klass, "gate_out", 1, ship_gate_out);
}

void ship_ground_for_tests(int32_t (*height_under)(const world_instance*))
{
    // Passing none restores the flight's own ground test.
    ground_under = height_under ? height_under : owground_height_under;
}
