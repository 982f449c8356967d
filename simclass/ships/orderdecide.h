// The order decision that the fighters and the alien fighters share: what a unit does with its
// order when the target scoring has not made it fight, and the evasion's test of whether the
// pursuer still sits on its tail. The two kinds differ only in the figures passed in.
#pragma once

#include <cstdint>

struct active_instance;

// Where the kinds' order decisions differ.
struct OrderDecisionRules {
    // A capture closes in (interception) until the target is nearer than base + factor x the sum of
    // both bounding radii >> 7 (coarse units); the base is the arrival distance when set, else 0.
    bool capture_from_arrival;
    int32_t capture_radius_factor;
};

// The tailing test: the pursuer sits on the unit's tail while the unit's course points away from the
// pursuer by more than away_angle, the pursuer's course differs from the unit's by less than
// followed_angle (angles 65536 to the turn) and the pursuer is nearer than distance (coarse units).
struct TailingRules {
    int64_t away_angle;
    int64_t followed_angle;
    int32_t distance;
};

// Turns the unit's order into a movement mode: no order fights the first target; MOVE cruises to its
// point until arrival; DFND escorts the defended unit (intercepting it from afar) unless already
// fighting a live attacker; INT intercepts until arrival; ENG fights; CAPT closes in, then captures;
// HOLD slows to a stop. An order whose object has gone is dropped.
void order_decide(int32_t id, active_instance* unit, const OrderDecisionRules& rules);

// Whether the unit's pursuer (the evasion's mode argument) still sits on its tail.
bool order_still_tailed(const active_instance* unit, const TailingRules& rules);
