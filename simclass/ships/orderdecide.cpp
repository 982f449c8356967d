// The order decision of the fighting units.
#include "simclass/ships/orderdecide.h"

#include "engine/base/list.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "math/fixmath.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/ai/unitrecords.h"
#include "simclass/base/active.h"

namespace {
// World lengths shifted right by this become coarse units, so one coarse unit is 128 world units.
constexpr int COARSE_SHIFT = 7;

int32_t clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v); }

// Orders keep plain ids that can outlive their object, so an id is checked here before it is used.
bool live(int32_t id) { return id != 0 && object_instance(id) != nullptr; }

int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// Gives 0 when the unit has no target list.
int32_t first_target(const active_instance* unit) { return unit->targets ? item_id(list_first(unit->targets)) : 0; }

void slow_down(active_instance* unit) { speed_approach(unit, 0, unit->agility); }

int32_t coarse_distance_to(const active_instance* unit, const Vector3& point)
{
    Vector3 apart{};
    return octagonal_distance_coarse(&unit->position, &point, &apart);
}

// An object that cannot be found gives 0, which would pass for "arrived" or "near". The callers
// therefore test live() first.
int32_t coarse_distance_to_object(const active_instance* unit, int32_t other)
{
    const base_instance* const b = base_of(other);
    return b ? coarse_distance_to(unit, b->position) : 0;
}

int32_t radius_of(int32_t id)
{
    const world_instance* const w = world_of(id);
    return w ? w->radius : 0;
}

void decide_move(active_instance* unit)
{
    // For MOVE the argument is the address of three coordinates, while the other orders keep an
    // object id in the same field. It must be read according to the order.
    const auto* const point = reinterpret_cast<const int32_t*>(unit->order_arg);
    if (!point) {
        active_drop_order(unit);
        return;
    }
    // Exactly the arrival distance already counts as arrived. Until then the point is passed on as
    // the cruise argument, so it has to stay valid while the unit is under way.
    if (coarse_distance_to(unit, {point[0], point[1], point[2]}) <= arrival_distance()) {
        active_drop_order(unit);
        slow_down(unit);
    } else {
        active_set_mode(unit, MODE_CRUI, unit->order_arg);
    }
}

void decide_defend(active_instance* unit)
{
    const auto defended = static_cast<int32_t>(unit->order_arg);
    if (!live(defended)) {
        active_drop_order(unit);
        return;
    }
    // A unit fighting a live attacker is left to it, even far from its charge. Once the attacker
    // is gone, the next decision falls through to the distance test. The charge is checked first,
    // so losing it drops the order even in mid-fight.
    if (unit->ai_mode == MODE_FTR && live(static_cast<int32_t>(unit->mode_arg)))
        return;
    // At exactly the escort distance the unit still intercepts; it has to be nearer to escort.
    const bool near = coarse_distance_to_object(unit, defended) < escort_distance();
    active_set_mode(unit, near ? MODE_ESCT : MODE_INT, defended);
}

void decide_intercept(active_instance* unit)
{
    const auto target = static_cast<int32_t>(unit->order_arg);
    // A lost target and a reached one end alike: the order is dropped and the unit brakes. That
    // differs from decide_defend and decide_engage, which drop the order without braking.
    if (!live(target) || coarse_distance_to_object(unit, target) <= arrival_distance()) {
        active_drop_order(unit);
        slow_down(unit);
        return;
    }
    active_set_mode(unit, MODE_INT, target);
}

void decide_engage(active_instance* unit)
{
    const auto target = static_cast<int32_t>(unit->order_arg);
    if (!live(target))
        active_drop_order(unit);
    else
        active_set_mode(unit, MODE_FTR, target);
}

int64_t capture_reach(int32_t id, int32_t target, const OrderDecisionRules& rules)
{
    // The radii are added before the shift so that small ones are not lost: 100 and 100 give 200
    // >> 7 = 1, whereas shifting each first would give 0.
    const int64_t radii = (int64_t{radius_of(id)} + radius_of(target)) >> COARSE_SHIFT;
    const int64_t base = rules.capture_from_arrival ? arrival_distance() : 0;
    // With radii of 6400 each the sum is 12800 >> 7 = 100, so a factor of 3 gives a reach of 300,
    // plus the arrival distance when the rules ask for it. The sum is 64 bits wide and cannot
    // overflow.
    return base + rules.capture_radius_factor * radii;
}

void decide_capture(int32_t id, active_instance* unit, const OrderDecisionRules& rules)
{
    const auto target = static_cast<int32_t>(unit->order_arg);
    if (!live(target)) {
        active_drop_order(unit);
        return;
    }
    // Judged afresh at each decision, so a target that draws out of reach sends the unit back to
    // interception. The order itself stays until the target is gone.
    const bool close = coarse_distance_to_object(unit, target) < capture_reach(id, target, rules);
    active_set_mode(unit, close ? MODE_CAPT : MODE_INT, target);
}
}  // namespace

void order_decide(int32_t id, active_instance* unit, const OrderDecisionRules& rules)
{
    switch (unit->order) {
    // The target may be 0 here, in which case the unit enters the fight mode without an opponent.
    case 0: active_set_mode(unit, MODE_FTR, first_target(unit)); break;
    case ORDER_MOVE: decide_move(unit); break;
    case ORDER_DFND: decide_defend(unit); break;
    case ORDER_INT: decide_intercept(unit); break;
    case ORDER_ENG: decide_engage(unit); break;
    case ORDER_CAPT: decide_capture(id, unit, rules); break;
    // Only the speed is changed; the movement mode stays what it was.
    case ORDER_HOLD: slow_down(unit); break;
    // An order not listed above leaves both the mode and the order untouched.
    default: break;
    }
}

// The offset from the pursuer is held within 32 bits: a wrapped offset would point the other way.
bool order_still_tailed(const active_instance* unit, const TailingRules& rules)
{
    // The mode argument names the pursuer only while the unit evades, so the answer has meaning in
    // that mode alone.
    const auto pursuer_id = static_cast<int32_t>(unit->mode_arg);
    // The test needs the pursuer's velocity, hence the lookup as a mobile object. Without one
    // nobody is on the tail.
    const mobile_instance* const pursuer = pursuer_id ? mobile_of(pursuer_id) : nullptr;
    if (!pursuer)
        return false;
    const int32_t away[3] = {clamp32(int64_t{unit->position.x} - pursuer->position.x),
                             clamp32(int64_t{unit->position.y} - pursuer->position.y),
                             clamp32(int64_t{unit->position.z} - pursuer->position.z)};
    const int32_t own[3] = {unit->velocity.x, unit->velocity.y, unit->velocity.z};
    const int32_t theirs[3] = {pursuer->velocity.x, pursuer->velocity.y, pursuer->velocity.z};
    return vec_angle_between(away, own) > rules.away_angle && vec_angle_between(theirs, own) < rules.followed_angle &&
           coarse_distance_to(unit, pursuer->position) < rules.distance;
}
