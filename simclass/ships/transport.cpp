// Transports: class transport.
#include "simclass/ships/transport.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/screens/unittypes.h"
#include "game/utils/objdesc.h"
#include "graphics/core/gfx.h"
#include "graphics/view/render.h"
#include "graphics/view/view.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/firing.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/flash.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/hud/hudtarget.h"
#include "sim/mission/placelink.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"
#include "simclass/base/owshape.h"
#include "simclass/ground/tank.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/explode.h"
#include "simclass/ships/aistep.h"
#include "simclass/ships/aiunit.h"
#include "simclass/ships/cargo.h"
#include "simclass/ships/destroyer.h"
#include "simclass/ships/escorts.h"
#include "simclass/ships/innership.h"

namespace {
constexpr const char* SHAPE_SUFFIX = "a.fsd";
constexpr uint32_t RETHINK_AT_START = 15;

// The explosion: flash colour, shock wave, screen margin of the flash.
constexpr int32_t DEATH_BANG_COLOUR = 1;
// The flash is a third of the ship's radius: 3000 gives a size of 1000.
constexpr int32_t DEATH_BANG_DIVISOR = 3;
constexpr int32_t SHOCKWAVE_KIND = 0;
// Whole-number division: a radius of 10240 gives a growth of 10, and one below 1024 gives 0.
constexpr int32_t SHOCKWAVE_GROWTH_DIVISOR = 1024;
// Counted in screen pixels beyond each edge.
constexpr int32_t FLASH_MARGIN = 50;

struct TransportState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* child_captured = nullptr;
    Symbol* gate_out = nullptr;
};
TransportState transports;

// There may be no record for a type, so transport_repair and type_shape_name test the result
// before using it.
const object_description* type_record(int32_t type) { return unit_type(UNIT_TRANSPORTS, type); }

// Takes the wide type because message arguments arrive as intptr_t; the id itself has 32 bits.
bool live(intptr_t id) { return object_instance(static_cast<int32_t>(id)) != nullptr; }

// Every escort is told that the transport is under attack by the attacker.
void alarm_escorts(int32_t id, int32_t attacker)
{
    if (const transport_instance* const ship = transport_of(id))
        escorts_alarm(ship->escorts, id, attacker);
}

// ---- The decision.

void decide_by_order(active_instance* unit)
{
    // Has meaning only where the order names an object. MOVE keeps an address in the same field
    // and reads it at full width below, since this narrowed copy could lose part of it.
    const auto object = static_cast<int32_t>(unit->order_arg);
    switch (unit->order) {
    case 0:
    // Without an order a transport slows down, whereas order_decide sends a unit without one to
    // fight its first target.
    case ORDER_HOLD: capital_slow_down(unit); break;
    case ORDER_MOVE: {
        const auto* const point = reinterpret_cast<const int32_t*>(unit->order_arg);
        // The null test comes first, so no distance is measured to a missing point. A missing
        // point and a reached one end alike.
        if (!point || capital_distance_to_point(unit, point) <= arrival_distance())
            capital_drop_order_and_slow(unit);
        else
            capital_take_mode(unit, MODE_CRUI, unit->order_arg);
        break;
    }
    case ORDER_INT:
        // A target that has gone counts as reached: the order is dropped and the ship slows.
        if (!live(object) || capital_distance_to(unit, object) <= arrival_distance())
            capital_drop_order_and_slow(unit);
        else
            capital_take_mode(unit, MODE_INT, object);
        break;
    case ORDER_CAPT:
    // Both orders lead to unloading. The mode gets no object, and the order's own argument is not
    // looked at.
    case ORDER_UNLOAD: capital_take_mode(unit, MODE_UNLOAD, 0); break;
    default: break;
    }
}

// ---- The step.

bool transport_fires(const active_instance* unit)
{
    // The guns are silent while the ship leaves through a gate and while boarders have left their
    // mark since it was last cleared.
    return unit->ai_mode != MODE_GATE && static_cast<const transport_instance*>(unit)->boarding_mark == 0;
}

void transport_repair(int32_t, active_instance* unit)
{
    // The repair figure comes from the type record, so a ship whose type has none is not repaired.
    if (const object_description* const type = type_record(unit->type_index))
        ship_campaign_repair(unit, type->recharge);
}

// Boarders must report again after each step to keep the guns silent, as one boarding message does
// not last beyond this point.
void transport_after_step(int32_t, active_instance* unit) { static_cast<transport_instance*>(unit)->boarding_mark = 0; }

int32_t transport_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The kind is checked here because the hooks cast the unit to a transport without a test of
    // their own.
    return transport_of(id) ? ai_unit_step(id, transport_step_hooks()) : 0;
}

// ---- Handlers.

int32_t transport_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const transport_instance* const ship = transport_of(id);
    if (!ship)
        return 0;
    capital_fit_out(id, type_record(ship->type_index));
    return id;
}

int32_t transport_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    transport_instance* const ship = transport_of(id);
    if (!ship)
        return 0;
    // Done before the inherited destroy, because the escort list belongs to the instance that goes
    // away with it.
    escorts_forget(&ship->escorts);
    return call_inherited0(transports.parent, id);
}

int32_t transport_hit(int32_t id, intptr_t attacker, intptr_t damage, intptr_t)
{
    if (!transport_of(id))
        return 0;
    // This hit can destroy the transport, so the instance is fetched only afterwards. Its result
    // is not passed on: a transport's hit answers 0 even when the ship has died.
    innership_hit(id, attacker, damage, 0);
    transport_instance* const ship = transport_of(id);
    if (!ship || attacker == 0)
        return 0;
    // Under steady fire the escorts are called once per interval, not once per hit. Hits in
    // between change neither the alarm time nor the remembered attacker.
    if (game_ticks - ship->last_alarm <= TRANSPORT_ALARM_INTERVAL)
        return 0;
    ship->last_alarm = game_ticks;
    // The attacker is usually a munition, so its shooter is what gets remembered. When the
    // attacker has already gone, 0 is stored and the escorts are alarmed without a culprit.
    ship->last_attacker = live(attacker) ? shooter_of(static_cast<int32_t>(attacker)) : 0;
    alarm_escorts(id, ship->last_attacker);
    return 0;
}

bool near_the_screen(const transport_instance* ship)
{
    // With a screen 640 wide, positions from -50 to 689 count as near, so a blast just outside the
    // edge still lights the view.
    const int64_t width = gfx_screen.width;
    const int64_t height = gfx_screen.height;
    return ship->screen_x >= -FLASH_MARGIN && ship->screen_x < width + FLASH_MARGIN &&
           ship->screen_y >= -FLASH_MARGIN && ship->screen_y < height + FLASH_MARGIN;
}

int32_t transport_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    transport_instance* ship = transport_of(id);
    if (!ship)
        return 0;
    // Copied first, because the place is still needed after calls that may remove the ship.
    const Vector3 place = ship->position;
    const Vector3 velocity = ship->velocity;
    const int32_t radius = ship->radius;
    new_bang(DEATH_BANG_COLOUR, &place, &velocity, radius / DEATH_BANG_DIVISOR);
    new_shockwave(SHOCKWAVE_KIND, id, &view_viewer_matrix, radius / SHOCKWAVE_GROWTH_DIVISOR, 0, nullptr);
    // Looked up again, since the bang and the shock wave are made while the ship is still in the
    // world and it may not outlast them.
    ship = transport_of(id);
    if (!ship)
        return 0;
    if (near_the_screen(ship))
        screen_flash_by_distance(&place);
    // The hull and then the appendages break up before aiunit_end, because both calls still work
    // from the ship's id.
    aiunit_shatter(id, false);
    aiunit_explode_appendages(id);
    aiunit_end(id);
    return id;
}

int32_t transport_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const transport_instance* const ship = transport_of(id);
    if (!ship)
        return 0;
    // The buffer arrives as a plain number without its size, so the sender must provide room for
    // CAPITAL_CLASS_NAME_SIZE characters.
    aiunit_write_class_name(buffer, CAPITAL_CLASS_NAME_SIZE, type_record(ship->type_index));
    return id;
}

int32_t transport_get_cargo(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const transport_instance* const ship = transport_of(id);
    // An empty transport and an id that is no transport both give 0.
    return ship ? ship->cargo : 0;
}

int32_t transport_escort(int32_t id, intptr_t unit, intptr_t, intptr_t)
{
    transport_instance* const ship = transport_of(id);
    if (!ship)
        return 0;
    escorts_add(&ship->escorts, unit);
    return id;
}

int32_t transport_get_attacker(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const transport_instance* const ship = transport_of(id);
    // This is the attacker stored at the last alarm, so it can lag behind the latest hit by up to
    // one alarm interval.
    return ship ? ship->last_attacker : 0;
}

// The transport's load: its troop vehicles.
CargoHold hold_of(int32_t id)
{
    transport_instance* const ship = transport_of(id);
    // The hold points straight into the instance's fields, so cargo_unload changes the transport
    // itself. It must not be kept once the transport may have gone. An id that is no transport
    // gives an empty hold.
    return ship ? CargoHold{ship, &ship->cargo, &ship->unload_countdown, &ship->troop_formation} : CargoHold{};
}

int32_t put_down_vehicle(int32_t formation, int32_t x, int32_t y, int32_t z)
{
    // Gives new_tank the form that the cargo rules expect, with the vehicle kind fixed.
    return new_tank(TROOP_VEHICLE_KIND, formation, x, y, z);
}

int32_t transport_unload(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The rules carry the function hold_of rather than a hold, so the unloading can find the
    // fields by id whenever it needs them.
    static constexpr CargoRules rules{hold_of, TRANSPORT_UNLOAD_INTERVAL, TROOP_FORMATION_TYPE, put_down_vehicle};
    return cargo_unload(id, rules);
}

int32_t transport_boarding(int32_t id, intptr_t boarder, intptr_t amount, intptr_t)
{
    transport_instance* const ship = transport_of(id);
    if (!ship)
        return 0;
    // Taken before the new amount is added. Comparing it with the state afterwards singles out the
    // one boarding that crosses the limit; a total exactly at the limit is not yet a capture.
    const bool captured_before = ship->boarding_total > TRANSPORT_CAPTURE_TOTAL;
    // The total is held at its limit: a wrap would let a captured transport be captured again.
    const int64_t total = int64_t{ship->boarding_total} + static_cast<uint16_t>(amount);
    // A total of 65000 with 1000 more would be 66000 and is stored as 65535.
    ship->boarding_total = static_cast<uint16_t>(
        total > std::numeric_limits<uint16_t>::max() ? std::numeric_limits<uint16_t>::max() : total);
    ship->boarding_mark = static_cast<int16_t>(amount);
    // An already captured transport answers 1 again, but sends no messages and alarms nobody.
    if (captured_before)
        return 1;
    if (ship->boarding_total > TRANSPORT_CAPTURE_TOTAL) {
        // It changes sides once, at the boarding that passes the limit, and leaves on its new side.
        send_message1(gamecon_id, transports.child_captured, id);
        send_message0(id, transports.gate_out);
        return 1;
    }
    // Unlike a hit, each boarding short of capture alarms the escorts, with no interval, and names
    // the boarder directly. The attacker remembered for get_attacker stays unchanged.
    alarm_escorts(id, static_cast<int32_t>(boarder));
    return 0;
}

int32_t transport_video_kill(int32_t id, intptr_t, intptr_t, intptr_t)
{
    transport_instance* const ship = transport_of(id);
    if (!ship)
        return 0;
    // The hull breaks up before the inherited handler runs, as that one may remove the object.
    aiunit_shatter(id, false);
    return call_inherited0(transports.parent, id);
}

// The type's shape name (its stem and "a.fsd"); false when there is none or it does not fit.
bool type_shape_name(const object_description* type, char* name, size_t size)
{
    if (!type || !type->shape)
        return false;
    // snprintf answers the length it wanted to write, so a result equal to the size or above means
    // a cut name. That is refused rather than used to look for a wrong file.
    const int written = std::snprintf(name, size, "%s%s", type->shape, SHAPE_SUFFIX);
    return written >= 0 && static_cast<size_t>(written) < size;
}
}  // namespace

const object_description* transport_type(int32_t type) { return type_record(type); }

int32_t new_transport(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z)
{
    // Must come first, because type_record below reads the table that this fills.
    load_transport_data();
    const int32_t id = aiunit_new(transports.klass, parent);
    transport_instance* ship = transport_of(id);
    if (!ship)
        return 0;
    // Set before initialise, which finds the type record through this index.
    ship->type_index = type;
    const object_description* const record = type_record(type);
    capital_engine_sample(record);
    // The caller's figures are converted to world units here, before the ship joins the flight.
    world_set_position(ship, {capital_units(x), capital_units(y), capital_units(z)});
    // Like every other unit, a transport whose shape cannot be had is not left half made.
    char name[CAPITAL_CLASS_NAME_SIZE];
    if (!aiunit_take_shape(id, type_shape_name(record, name, sizeof name) ? name : nullptr))
        return 0;
    // Fetched again after the shape has been taken. From here on the record is used without a
    // test, which relies on aiunit_take_shape refusing the null name that a missing record leads
    // to.
    ship = transport_of(id);
    aiunit_take_figures(ship, record);
    ship->rethink = RETHINK_AT_START;
    // Held as 16 bits, the same field that unloading counts down through hold_of.
    ship->cargo = static_cast<uint16_t>(record->cargo);
    // The figures and the cargo have to be in place before this call. If it fails, the id has not
    // yet been entered in any flight list.
    if (!aiunit_initialise(id))
        return 0;
    // Joining comes last, so that the team lists, the HUD and the parent only hear of a finished
    // transport. The team is read from the instance at this point.
    innership_join_flight(id, transport_of(id)->team, parent);
    return id;
}

void declare_transport_class()
{
    // The number is the count of arguments including the id, so "hit" has 3: id, attacker and
    // damage.
    static constexpr UnitMethod methods[] = {
        {"update", 1, transport_update},
        {"initialise", 1, transport_initialise},
        {"destroy", 1, transport_destroy},
        {"hit", 3, transport_hit},
        {"death", 1, transport_death},
        {"get_class_name", 2, transport_get_class_name},
        {"get_cargo", 1, transport_get_cargo},
        {"escort", 2, transport_escort},
        {"get_attacker", 1, transport_get_attacker},
        {"unload", 1, transport_unload},
        {"boarding", 3, transport_boarding},
        {"is_transport", 1, answer_one},
        {"video_kill", 1, transport_video_kill},
    };
    // The instance size is given because a transport adds fields to those of innership, which must
    // have been declared before.
    transports.klass =
        aiunit_declare_class("transport", "innership", sizeof(transport_instance), methods, &transports.parent);
    transports.child_captured = getsym("child_captured");
    transports.gate_out = getsym("gate_out");
}

class_record* transport_class() { return transports.klass; }

transport_instance* transport_of(int32_t id)
{
    // Doubles as the kind check of the handlers: they take a null result to mean that the id is
    // gone or is no transport.
    return static_cast<transport_instance*>(object_instance_of_kind(id, transports.klass));
}

AiStepHooks transport_step_hooks()
{
    AiStepHooks hooks{};
    hooks.parent = transports.parent;
    // The decision is handed to the shared step as a hook, so transport_choose_mode runs when
    // ai_unit_step asks for it and not from the update directly.
    hooks.decide = transport_choose_mode;
    hooks.repair = transport_repair;
    hooks.fires = transport_fires;
    hooks.after_step = transport_after_step;
    return hooks;
}

void transport_choose_mode(int32_t id)
{
    const active_instance* const unit = transport_of(id);
    // A ship that is leaving takes no more decisions; otherwise its order would replace the gate
    // mode before the jump.
    if (!unit || unit->ai_mode == MODE_GATE)
        return;
    // The scoring fills the targets of the hardpoints; its score decides nothing here.
    firing_choose_targets(id);
    // Looked up again, because choosing targets runs other code between the first check and the
    // decision.
    if (active_instance* const same = transport_of(id))
        decide_by_order(same);
}

// Forgets the class record as well, so the class must be declared again before another transport
// is made.
void transport_reset_for_tests() { transports = TransportState{}; }
