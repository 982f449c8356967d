// Alien carriers: classes alien_slider and alien_transport.
#include "simclass/alien/carrier.h"

#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/objdesc.h"
#include "math/fixmath.h"
#include "sim/ai/firing.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/frame/simselectors.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"
#include "simclass/control/controller.h"
#include "simclass/ships/aistep.h"
#include "simclass/ships/cargo.h"
#include "simclass/ships/escorts.h"

namespace {
// Positions in whole metres are units shifted right by this.
constexpr int METRE_SHIFT_BITS = 10;

// Both declare functions write the alien and new_orders fields through declare_carrier, with the
// same lookups each time, so the two carrier classes can be declared in either order. Until then
// every field is null.
struct CarrierState {
    class_record* slider = nullptr;
    class_record* transport = nullptr;
    class_record* alien = nullptr;
    Symbol* new_orders = nullptr;
};
CarrierState carriers;

bool live(intptr_t id) { return id != 0 && object_instance(static_cast<int32_t>(id)) != nullptr; }

// ---- Escorts: both carriers keep the same three fields.

// The alarm after a hit has been applied: at most one broadcast in any CARRIER_ALARM_INTERVAL. Every
// escort is told who fired at the carrier (over a copy of the list: an escort may do anything).
template <class Carrier>
void call_escorts(int32_t id, Carrier* (*record)(int32_t), intptr_t hitter)
{
    // The record is looked up by id here because the caller has already run the inherited hit, and
    // a null result simply ends the alarm. The time test is strict: after a broadcast at tick T, a
    // hit at T + CARRIER_ALARM_INTERVAL is still ignored and one a tick later gets through.
    Carrier* const carrier = record(id);
    if (!carrier || game_ticks - carrier->last_broadcast <= CARRIER_ALARM_INTERVAL)
        return;
    // The time is stamped before the shooter is known, so a hit with no live hitter also uses up
    // the interval, and it resets attacker to 0.
    carrier->last_broadcast = game_ticks;
    carrier->attacker = live(hitter) ? shooter_of(static_cast<int32_t>(hitter)) : 0;
    // Without a shooter there is nobody to turn on.
    if (carrier->attacker == 0)
        return;
    escorts_alarm(carrier->escorts, id, carrier->attacker);
}

// ---- Decisions.

void stop_moving(active_instance* unit) { speed_approach(unit, 0, unit->agility); }

void clear_and_stop(active_instance* unit)
{
    active_drop_order(unit);
    stop_moving(unit);
}

int32_t distance_to_point(const active_instance* unit, const int32_t point[3])
{
    const int32_t here[3] = {unit->position.x, unit->position.y, unit->position.z};
    return coarse_distance(here, point);
}

// An object without a mobile record gives 0, which decide_intercept reads as already arrived, so
// the carrier drops the order and stops.
int32_t distance_to_object(const active_instance* unit, int32_t object)
{
    const mobile_instance* const body = mobile_of(object);
    if (!body)
        return 0;
    const int32_t there[3] = {body->position.x, body->position.y, body->position.z};
    return distance_to_point(unit, there);
}

void decide_move(active_instance* unit)
{
    // For a move order the argument is a pointer to three coordinates in position units, not an
    // object id. A null pointer counts as nowhere to go and ends the order. The cruise mode is
    // handed the same pointer, not a copy made here.
    const auto* const point = reinterpret_cast<const int32_t*>(unit->order_arg);
    // A carrier exactly at the arrival distance has arrived, since only a greater distance keeps
    // it flying.
    if (point && distance_to_point(unit, point) > arrival_distance())
        active_set_mode(unit, MODE_CRUI, unit->order_arg);
    else
        clear_and_stop(unit);
}

// Towards a live target until the carrier has arrived there.
void decide_intercept(active_instance* unit)
{
    const auto target = static_cast<int32_t>(unit->order_arg);
    if (live(target) && distance_to_object(unit, target) > arrival_distance())
        active_set_mode(unit, MODE_INT, target);
    else
        clear_and_stop(unit);
}

// The order table the slider and the feeder share.
void decide_by_order(active_instance* unit, bool feeder)
{
    // Holding, or having no order, only slows the unit and leaves the order in place, while move
    // and intercept drop theirs once they are done. An order not listed here changes neither mode
    // nor speed.
    switch (unit->order) {
    case 0:
    case ORDER_HOLD: stop_moving(unit); break;
    case ORDER_MOVE: decide_move(unit); break;
    case ORDER_INT: decide_intercept(unit); break;
    case ORDER_CAPT:
        // A feeder carries nothing to put down: it flies to what it was sent to take instead of
        // standing still in the unloading mode, which it cannot serve.
        if (feeder)
            decide_intercept(unit);
        // For the slider a capture order does nothing here, so its mode and speed stay as they
        // were.
        break;
    case ORDER_UNLOAD: active_set_mode(unit, MODE_UNLOAD, 0); break;
    default: break;
    }
}

// These two adapt the public mode choosers to the decision hook that the unit step takes, dropping
// the mode they return.
void slider_decide(int32_t id) { slider_choose_mode(id); }
void transport_decide(int32_t id) { alien_transport_choose_mode(id); }

// ---- The slider's handlers.

int32_t slider_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return alien_slider_of(id) ? ai_unit_step(id, alien_step_hooks(slider_decide)) : 0;
}

int32_t slider_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    alien_slider_instance* const slider = alien_slider_of(id);
    if (!slider)
        return 0;
    // The escort list is released first, while the record is still at hand; the pointer is not
    // used after the inherited destroy.
    escorts_forget(&slider->escorts);
    return call_inherited0(carriers.alien, id);
}

int32_t slider_hit(int32_t id, intptr_t hitter, intptr_t damage, intptr_t)
{
    if (!alien_slider_of(id))
        return 0;
    // The damage is applied before the alarm, and call_escorts gets the id rather than a record
    // pointer, because the carrier may not survive the hit.
    call_inherited2(carriers.alien, id, hitter, damage);
    call_escorts(id, alien_slider_of, hitter);
    return 0;
}

int32_t slider_escort(int32_t id, intptr_t unit, intptr_t, intptr_t)
{
    alien_slider_instance* const slider = alien_slider_of(id);
    if (!slider)
        return 0;
    escorts_add(&slider->escorts, unit);
    return 1;
}

int32_t slider_get_attacker(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // This is the shooter stored by the last alarm, not necessarily the last one to hit, since
    // hits within the interval leave it alone. The id is not checked for still being live.
    const alien_slider_instance* const slider = alien_slider_of(id);
    return slider ? slider->attacker : 0;
}

int32_t slider_get_cargo(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const alien_slider_instance* const slider = alien_slider_of(id);
    return slider ? slider->cargo : 0;
}

// The slider's load: its gobblers.
CargoHold hold_of(int32_t id)
{
    // The hold points into the slider's own record, so unloading changes its cargo, countdown and
    // formation directly. It must not be kept beyond the object's life. An id that is no slider
    // gives an empty hold.
    alien_slider_instance* const slider = alien_slider_of(id);
    return slider ? CargoHold{slider, &slider->cargo, &slider->unload_countdown, &slider->cargo_formation}
                  : CargoHold{};
}

int32_t put_down_gobbler(int32_t formation, int32_t x, int32_t y, int32_t z)
{
    return new_alien(SLIDER_PASSENGER_TYPE, formation, x, y, z);
}

int32_t slider_unload(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // One constant set of rules serves all sliders, because everything that differs between them
    // is reached through hold_of.
    static constexpr CargoRules rules{hold_of, SLIDER_UNLOAD_INTERVAL, SLIDER_CARGO_FORMATION_TYPE, put_down_gobbler};
    return cargo_unload(id, rules);
}

int32_t slider_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!alien_slider_of(id))
        return 0;
    call_inherited0(carriers.alien, id);
    // The record is fetched again after the inherited initialise instead of keeping a pointer
    // across that call.
    alien_slider_instance* const slider = alien_slider_of(id);
    if (!slider)
        return 0;
    const object_description* const type = alien_type(slider->type_index);
    // Only the low 16 bits of the type's cargo are kept, so a count of -1 would become 65535.
    // Without a type description the slider starts empty.
    slider->cargo = type ? static_cast<uint16_t>(type->cargo) : 0;
    return id;
}

// ---- The feeder's handlers.

int32_t transport_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return alien_transport_of(id) ? ai_unit_step(id, alien_step_hooks(transport_decide)) : 0;
}

int32_t transport_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    alien_transport_instance* const feeder = alien_transport_of(id);
    if (!feeder)
        return 0;
    escorts_forget(&feeder->escorts);
    return call_inherited0(carriers.alien, id);
}

int32_t transport_hit(int32_t id, intptr_t hitter, intptr_t damage, intptr_t)
{
    if (!alien_transport_of(id))
        return 0;
    call_inherited2(carriers.alien, id, hitter, damage);
    // A hit without a hitter skips the alarm altogether, so it neither uses up the interval nor
    // clears attacker. The slider's handler makes no such exception.
    if (hitter != 0)
        call_escorts(id, alien_transport_of, hitter);
    return 0;
}

int32_t transport_escort(int32_t id, intptr_t unit, intptr_t, intptr_t)
{
    alien_transport_instance* const feeder = alien_transport_of(id);
    if (!feeder)
        return 0;
    escorts_add(&feeder->escorts, unit);
    return 1;
}

int32_t transport_get_attacker(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const alien_transport_instance* const feeder = alien_transport_of(id);
    return feeder ? feeder->attacker : 0;
}

int32_t transport_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return alien_transport_of(id) ? call_inherited0(carriers.alien, id) : 0;
}

int32_t metres_draw(int least, int most) { return random_in_range(least, most); }

// One young alien at an offset in the feeder's own frame (metres) from its place, sent after the
// player's ship.
void spill_young(int32_t parent, const Vector3& place, const Matrix& orientation)
{
    // Three separate statements fix the order of the draws as x, y, z; as arguments of one call
    // their order would be unspecified and the same random sequence could give different places.
    const int32_t x = metres_draw(-FEEDER_YOUNG_SPREAD_M, FEEDER_YOUNG_SPREAD_M);
    const int32_t y = metres_draw(-FEEDER_YOUNG_SPREAD_M, FEEDER_YOUNG_SPREAD_M);
    // The spread is centred FEEDER_YOUNG_BEHIND_M behind the feeder along its own z axis: a draw
    // of 0 gives exactly minus that distance.
    const int32_t z = metres_draw(-FEEDER_YOUNG_SPREAD_M, FEEDER_YOUNG_SPREAD_M) - FEEDER_YOUNG_BEHIND_M;
    const Vector3 own{x, y, z};
    Vector3 turned{};
    matrix_transform_vector(&own, &turned, &orientation);
    // The place is in position units and the turned offset in metres, so each coordinate is
    // shifted down before the two are added. The shift rounds downwards: 5000 becomes 4 and -5000
    // becomes -5.
    const int32_t young = new_alien(FEEDER_YOUNG_TYPE, parent, (place.x >> METRE_SHIFT_BITS) + turned.x,
                                    (place.y >> METRE_SHIFT_BITS) + turned.y, (place.z >> METRE_SHIFT_BITS) + turned.z);
    if (young)
        send_message2(young, carriers.new_orders, ORDER_ENG, player_ship_id);
}

int32_t transport_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const alien_transport_instance* feeder = alien_transport_of(id);
    if (!feeder)
        return 0;
    // Everything the young need is copied out before the inherited death, after which the feeder's
    // record is not touched again. The matrix is copied by value for the same reason, so it must
    // not be null here.
    const Vector3 place = feeder->position;
    const Matrix orientation = *feeder->matrix;
    const int32_t parent = feeder->parent;
    const int32_t type = feeder->type_index;
    call_inherited0(carriers.alien, id);
    // Other types of this class die without releasing young.
    if (type != FEEDER_TYPE)
        return id;
    const int count = random_in_range(FEEDER_YOUNG_LEAST, FEEDER_YOUNG_MOST);
    // Each young one draws its own offset and joins the dead feeder's parent; if one cannot be
    // created, the rest are still tried.
    for (int i = 0; i < count; ++i)
        spill_young(parent, place, orientation);
    return id;
}

class_record* declare_carrier(const char* name, uint32_t instance_size)
{
    // The alien class has to be declared first, or the lookup fails and the program stops here.
    // The callers use the returned class without checking it.
    class_record* const parent = find_class("alien");
    class_record* const klass = parent ? new_class(sizeof(class_record), name, instance_size, parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    carriers.alien = parent;
    carriers.new_orders = getsym("new_orders");
    return klass;
}
}  // namespace

void declare_alien_slider_class()
{
    class_record* const klass = declare_carrier("alien_slider", sizeof(alien_slider_instance));
    carriers.slider = klass;
    // The number after each name matches the arguments the handler uses, counting the object id:
    // hit takes the id, the hitter and the damage, hence 3.
    declare_method(klass, "update", 1, slider_update);
    declare_method(klass, "destroy", 1, slider_destroy);
    declare_method(klass, "hit", 3, slider_hit);
    declare_method(klass, "escort", 2, slider_escort);
    declare_method(klass, "get_attacker", 1, slider_get_attacker);
    declare_method(klass, "unload", 1, slider_unload);
    declare_method(klass, "is_transport", 1, answer_one);
    declare_method(klass, "get_cargo", 1, slider_get_cargo);
    declare_method(klass, "initialise", 1, slider_initialise);
}

void declare_alien_transport_class()
{
    class_record* const klass = declare_carrier("alien_transport", sizeof(alien_transport_instance));
    carriers.transport = klass;
    declare_method(klass, "update", 1, transport_update);
    declare_method(klass, "hit", 3, transport_hit);
    declare_method(klass, "death", 1, transport_death);
    declare_method(klass, "destroy", 1, transport_destroy);
    declare_method(klass, "escort", 2, transport_escort);
    declare_method(klass, "get_attacker", 1, transport_get_attacker);
    declare_method(klass, "initialise", 1, transport_initialise);
    declare_method(klass, "is_transport", 1, answer_one);
}

class_record* alien_slider_class() { return carriers.slider; }
class_record* alien_transport_class() { return carriers.transport; }

alien_slider_instance* alien_slider_of(int32_t id)
{
    // The cast relies on the lookup having matched the class, and the handlers test for null to
    // turn away ids of another kind.
    return static_cast<alien_slider_instance*>(object_instance_of_kind(id, carriers.slider));
}

alien_transport_instance* alien_transport_of(int32_t id)
{
    return static_cast<alien_transport_instance*>(object_instance_of_kind(id, carriers.transport));
}

int32_t slider_choose_mode(int32_t id)
{
    if (!alien_slider_of(id))
        return 0;
    // The scoring fills the hardpoints' targets; its score decides nothing here.
    firing_choose_targets(id);
    // Targeting works by id, so the record is fetched after it and not held across the call.
    alien_slider_instance* const slider = alien_slider_of(id);
    if (!slider)
        return 0;
    decide_by_order(slider, false);
    return slider->ai_mode;
}

int32_t alien_transport_choose_mode(int32_t id)
{
    alien_transport_instance* feeder = alien_transport_of(id);
    if (!feeder)
        return 0;
    // Badly hurt, it flees whatever it was told.
    if (feeder->value / 5 > feeder->strength) {
        // The division is whole: with a value of 1000 the limit is 200, so strength 199 flees and
        // 200 does not, and a value below 5 gives a limit of 0. The order is not dropped, so it
        // applies again if the strength recovers. Returning here also skips the choice of targets.
        active_set_mode(feeder, MODE_ESC, 0);
        return feeder->ai_mode;
    }
    firing_choose_targets(id);
    if (!(feeder = alien_transport_of(id)))
        return 0;
    decide_by_order(feeder, true);
    return feeder->ai_mode;
}

// Only the remembered pointers are cleared, so the declare functions must run again before the
// carriers can be used.
void carrier_reset_for_tests() { carriers = CarrierState{}; }
