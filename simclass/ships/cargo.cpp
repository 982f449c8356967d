// Unloading passengers.
#include "simclass/ships/cargo.h"

#include "engine/base/frameclock.h"
#include "engine/objects/object.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/simselectors.h"
#include "sim/mission/placelink.h"

namespace {
// Positions in whole metres are units shifted right by this.
constexpr int METRE_SHIFT_BITS = 10;

// The passengers' formation: under the parent of the carrier's own formation, ordered to capture
// what the carrier was sent to capture.
int32_t make_formation(int32_t id, const CargoRules& rules)
{
    const CargoHold hold = rules.hold_of(id);
    const int32_t above = send_message0(hold.carrier->parent, sim_selector(SEL_GET_PARENT));
    const intptr_t target = hold.carrier->order_arg;
    const int32_t formation = place_new_formation(above, rules.formation_type);
    if (formation)
        send_message2(formation, sim_selector(SEL_NEW_ORDERS), ORDER_CAPT, target);
    if (const CargoHold same = rules.hold_of(id); same.carrier)
        *same.formation = formation;
    return formation;
}
}  // namespace

int32_t cargo_unload(int32_t id, const CargoRules& rules)
{
    CargoHold hold = rules.hold_of(id);
    if (!hold.carrier)
        return 0;
    if (*hold.cargo == 0)
        return id;
    if (*hold.countdown > 0) {
        *hold.countdown = static_cast<int16_t>(*hold.countdown - static_cast<int32_t>(frame_ms));
        return id;
    }
    *hold.countdown = rules.interval;
    const int32_t formation = *hold.formation ? *hold.formation : make_formation(id, rules);
    hold = rules.hold_of(id);
    if (!hold.carrier)
        return id;
    const Vector3 at = hold.carrier->position;
    --*hold.cargo;
    rules.put_down(formation, at.x >> METRE_SHIFT_BITS, at.y >> METRE_SHIFT_BITS, at.z >> METRE_SHIFT_BITS);
    return id;
}
