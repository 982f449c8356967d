// The AI unit step.
#include "simclass/ships/aistep.h"

#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "game/arcade/optionset.h"
#include "graphics/view/view.h"
#include "math/fixmath.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/frame/simselectors.h"
#include "sim/ground/owground.h"
#include "simclass/base/active.h"

namespace {
constexpr int64_t MS_PER_SECOND = 1000;
constexpr int64_t HALF_SECOND_MS = 500;

int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// A coordinate moved on; positions wrap rather than overflow far outside the battle area.
int32_t moved(int32_t position, int64_t step)
{
    return static_cast<int32_t>(static_cast<uint32_t>(position) + static_cast<uint32_t>(step));
}

void turn(active_instance* unit)
{
    const int32_t rates[3] = {unit->rotation_rates.x, unit->rotation_rates.y, unit->rotation_rates.z};
    matrix_rotate_angles(unit->matrix, rates);
}

// Velocity straight ahead at the unit's speed; the position moves by it over the frame.
void move(active_instance* unit)
{
    const Vector3 ahead{0, 0, unit->speed};
    matrix_transform_vector(&ahead, &unit->velocity, unit->matrix);
    const int64_t ms = frame_ms;
    world_set_position(unit,
                       {moved(unit->position.x, unit->velocity.x * ms), moved(unit->position.y, unit->velocity.y * ms),
                        moved(unit->position.z, unit->velocity.z * ms)});
}

void follow_with_view(active_instance* unit)
{
    if (unit->draw_state)
        view_move_element(unit->draw_state, &unit->position, unit->matrix);
    else
        matrix_normalise(unit->matrix);
}

// Sent to every unit's appendages each frame: looked up once a symbol table.
SymbolKeep update_symbol{"update"};

// Every appendage, over a copy of the list: an appendage may remove itself. The copy of the few a unit
// carries stays on the stack (one taken from the heap for every unit a frame cost more than the sends).
void update_appendages(const active_instance* unit)
{
    constexpr size_t on_stack_count = 32;
    int32_t on_stack[on_stack_count];
    std::vector<int32_t> spilled;
    size_t count = 0;
    if (const ListNode* const list = unit->appendages) {
        for (const ListNode* node = list->next; node != list; node = node->next, ++count) {
            const int32_t id = item_id(node->item);
            if (count < on_stack_count) {
                on_stack[count] = id;
                continue;
            }
            if (spilled.empty())
                spilled.assign(on_stack, on_stack + on_stack_count);
            spilled.push_back(id);
        }
    }
    const int32_t* const ids = spilled.empty() ? on_stack : spilled.data();
    const Symbol* const update = symbol_kept(&update_symbol);
    for (size_t i = 0; i < count; ++i)
        send_message0(ids[i], update);
}
}  // namespace

bool ai_step_always(const active_instance*) { return true; }
bool ai_step_when_moving(const active_instance* unit) { return unit->max_speed > 0; }
bool ai_step_not_leaving(const active_instance* unit) { return unit->ai_mode != MODE_GATE; }

int32_t ship_repair_by(active_instance* unit, int32_t amount)
{
    if (!unit || unit->strength >= unit->value || unit->strength < unit->value / 2)
        return 0;
    const int64_t grown = int64_t{unit->strength} + amount;
    unit->strength = grown > INT32_MAX ? INT32_MAX : static_cast<int32_t>(grown);
    return 1;
}

int32_t ship_campaign_repair(active_instance* unit, uint32_t recharge)
{
    if (option_set != OPTION_SET_CAMPAIGN || recharge == 0)
        return 0;
    const int64_t amount = (int64_t{recharge} * frame_ms + HALF_SECOND_MS) / MS_PER_SECOND;
    return ship_repair_by(unit, amount > INT32_MAX ? INT32_MAX : static_cast<int32_t>(amount));
}

int32_t ai_unit_step(int32_t id, const AiStepHooks& hooks)
{
    active_instance* unit = active_of(id);
    if (!unit)
        return 0;
    if (hooks.before_update)
        hooks.before_update(id, unit);
    call_inherited0(hooks.parent, id);
    // Every send may end or move the unit: its record is fetched again after each.
    if (!(unit = active_of(id)))
        return 0;
    if (!hooks.holds_thinking || !hooks.holds_thinking(id, unit)) {
        if (!hooks.rethinks || hooks.rethinks(unit))
            active_rethink(id, hooks.decide);
        if (!(unit = active_of(id)))
            return 0;
        ai_mode_run(id, unit);
        if (!(unit = active_of(id)))
            return 0;
    }
    if (hooks.repair)
        hooks.repair(id, unit);
    if (hooks.turns ? hooks.turns(unit) : ai_step_when_moving(unit))
        turn(unit);
    if (surface_mission && hooks.levels_bank && hooks.levels_bank(unit))
        bank_level(unit);
    move(unit);
    if (hooks.after_move)
        hooks.after_move(id, unit);
    if (!(unit = active_of(id)))
        return 0;
    follow_with_view(unit);
    update_appendages(unit);
    if (!(unit = active_of(id)))
        return 0;
    if (!hooks.fires || hooks.fires(unit))
        send_message1(id, sim_selector(SEL_FIRE), 0);
    if (hooks.after_step && (unit = active_of(id)))
        hooks.after_step(id, unit);
    return id;
}
