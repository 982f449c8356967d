// The slugger: class alien_slugger.
#include "simclass/alien/slugger.h"

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "math/fixmath.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "sim/frame/missionstart.h"
#include "simclass/alien/alien.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"
#include "simclass/control/controller.h"
#include "simclass/ships/aistep.h"

namespace {
// Picks the nearest object of another team that a slugger can engage, and turns the slugger's
// order into an AI mode: MODE_RAM at a target or MODE_CRUI towards a point. The update method runs
// the common unit step with a decision hook; that hook refreshes the unit's target list first,
// then reads the order, which falls back on this list when it is 0. The class records and the
// selector here are filled by the declaration, and until then no id is recognised as a slugger.
struct SluggerState {
    class_record* klass = nullptr;
    class_record* alien = nullptr;
    Symbol* is_primary = nullptr;
};
SluggerState sluggers;

// The id itself is stored as the item pointer, so a list item must never be dereferenced.
void* id_item(intptr_t id) { return reinterpret_cast<void*>(id); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

bool live(intptr_t id) { return id != 0 && object_instance(static_cast<int32_t>(id)) != nullptr; }

// Climbs the parent chain from the object's class, so an instance of a descendant class is
// accepted too.
alien_instance* slugger_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !sluggers.klass)
        return nullptr;
    for (const class_record* c = handle->klass; c; c = c->parent)
        if (c == sluggers.klass)
            return static_cast<alien_instance*>(handle->instance);
    return nullptr;
}

int32_t first_target(const active_instance* unit)
{
    const ListNode* const list = unit->targets;
    // The list is circular: a head whose next is itself is empty, and gives 0 like a missing list.
    return list && list->next != list ? item_id(list->next->item) : 0;
}

int32_t coarse_distance_between(const mobile_instance* a, const mobile_instance* b)
{
    const int32_t from[3] = {a->position.x, a->position.y, a->position.z};
    const int32_t to[3] = {b->position.x, b->position.y, b->position.z};
    return coarse_distance(from, to);
}

// The nearest candidate of one team's list: updates the best distance and object.
void consider_team(int32_t id, const mobile_instance* slugger, const ListNode* list, int32_t* best_distance,
                   int32_t* best)
{
    for (const ListNode* node = list->next; node != list; node = node->next) {
        const int32_t candidate = item_id(node->item);
        const mobile_instance* const body = mobile_of(candidate);
        // A non-zero answer to is_primary rules the candidate out, as does lacking a mobile
        // record.
        if (!body || candidate == id || send_message0(candidate, sluggers.is_primary))
            continue;
        if (can_engage(id, candidate, nullptr) != 1)
            continue;
        const int32_t distance = coarse_distance_between(slugger, body);
        // The first one found wins a tie.
        if (distance < *best_distance) {
            *best_distance = distance;
            *best = candidate;
        }
    }
}

void clear_and_stop(active_instance* unit)
{
    active_drop_order(unit);
    speed_approach(unit, 0, unit->agility);
}

void decide_by_order(active_instance* unit)
{
    switch (unit->order) {
    case 0: active_set_mode(unit, MODE_RAM, first_target(unit)); break;
    case ORDER_MOVE: {
        const auto* const point = reinterpret_cast<const int32_t*>(unit->order_arg);
        const int32_t here[3] = {unit->position.x, unit->position.y, unit->position.z};
        // Exactly the arrival distance counts as arrived: if that were 100, 101 would cruise on
        // and 100 would end the order. A null point ends it too.
        if (point && coarse_distance(here, point) > arrival_distance())
            active_set_mode(unit, MODE_CRUI, unit->order_arg);
        else
            clear_and_stop(unit);
        break;
    }
    case ORDER_ENG:
        // The ordered target may have gone since the order was given, so its id is looked up
        // before it is used.
        if (live(unit->order_arg))
            active_set_mode(unit, MODE_RAM, unit->order_arg);
        else
            clear_and_stop(unit);
        break;
    default: break;
    }
}

void decide(int32_t id) { slugger_choose_mode(id); }

// A captured slugger does nothing beyond the inherited update; otherwise the unit step with its own
// decision and without firing.
bool never(const active_instance*) { return false; }

int32_t slugger_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const alien_instance* const slugger = slugger_of(id);
    if (!slugger)
        return 0;
    if (slugger->captured)
        return call_inherited0(sluggers.alien, id) ? id : 0;
    AiStepHooks hooks = alien_step_hooks(decide);
    // Only the firing test is replaced; the other hooks stay as the alien class sets them.
    hooks.fires = never;
    return ai_unit_step(id, hooks);
}
}  // namespace

void declare_alien_slugger_class()
{
    // The alien class must be declared first: without a parent no class is made and the program
    // stops.
    class_record* const parent = find_class("alien");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "alien_slugger", sizeof(alien_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    sluggers.klass = klass;
    sluggers.alien = parent;
    sluggers.is_primary = getsym("is_primary");
    declare_method(klass, "update", 1, slugger_update);
}

class_record* alien_slugger_class() { return sluggers.klass; }

int32_t slugger_pick_target(int32_t id)
{
    active_instance* const slugger = slugger_of(id);
    if (!slugger)
        return 0;
    // The bound is exclusive, and the best so far carries over from team to team. With candidates
    // at 700, 400 and 400, all under the bound, the second is kept.
    int32_t best_distance = SLUGGER_PICK_BOUND;
    int32_t best = 0;
    for (int team = 0; team < TEAM_COUNT; ++team)
        if (team != slugger->team && team_list[team])
            consider_team(id, slugger, team_list[team], &best_distance, &best);
    if (!slugger->targets)
        slugger->targets = list_create();
    if (!slugger->targets)
        stop("%s %d", __FILE__, __LINE__);
    list_clear(slugger->targets);
    // The list ends with exactly one entry, which is 0 when nobody qualified.
    list_push_back(id_item(best), slugger->targets);
    return best;
}

int32_t slugger_choose_mode(int32_t id)
{
    active_instance* unit = slugger_of(id);
    if (!unit)
        return 0;
    // Under MODE_TOW neither the mode nor the target list is touched.
    if (unit->ai_mode == MODE_TOW)
        return unit->ai_mode;
    slugger_pick_target(id);
    // Picking sends messages to other objects, so the record is fetched afresh before the order is
    // read.
    if (!(unit = slugger_of(id)))
        return 0;
    decide_by_order(unit);
    return unit->ai_mode;
}

void slugger_reset_for_tests() { sluggers = SluggerState{}; }
