// The team controller: files its waves and hunter formations and answers their order requests.
#include "simclass/control/team.h"

#include <cstring>
#include <initializer_list>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "sim/frame/simselectors.h"
#include "simclass/appendage/appendage.h"
#include "simclass/control/formation.h"
#include "simclass/control/wave.h"

namespace {
// Filled once by declare_team_class. Until then klass is null, and create_team answers 0 instead
// of making an object.
struct TeamState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* kill = nullptr;
};
TeamState teams;

bool is_named(int32_t id, const char* name) { return std::strcmp(class_name_of_object(id), name) == 0; }

ListNode* new_list()
{
    ListNode* const list = list_create();
    if (!list)
        STOP_HERE();
    return list;
}

// Takes the pointer by reference and clears it, so a second call on the same field does nothing.
void free_list(ListNode*& list)
{
    if (list)
        list_destroy(list);
    list = nullptr;
}

// The parent's create runs first, then the three lists are made. They start empty, and team_update
// ends a team whose lists are all empty, so children must be filed before its first update.
int32_t team_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(teams.parent, id);
    team_instance* const t = team_record(id);
    if (!t)
        return 0;
    t->core_waves = new_list();
    t->combat_waves = new_list();
    t->hunters = new_list();
    return id;
}

// The lists are freed while the record is still there to reach them; the parent's destroy comes
// last and supplies the answer.
int32_t team_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    team_instance* const t = team_record(id);
    if (!t)
        return 0;
    free_list(t->core_waves);
    free_list(t->combat_waves);
    free_list(t->hunters);
    return call_inherited0(teams.parent, id);
}

int32_t team_register_enemy(int32_t id, intptr_t other, intptr_t, intptr_t)
{
    team_instance* const t = team_record(id);
    if (!t)
        return 0;
    const auto enemy = static_cast<int32_t>(other);
    // An id that is not live leaves the earlier enemy in place. The stored enemy can still die
    // later, so team_request_orders tests it again.
    if (object_is_live(enemy))
        t->enemy = enemy;
    return id;
}

int32_t team_get_enemy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const team_instance* const t = team_record(id);
    return t ? t->enemy : 0;
}

// The list a child belongs to: hunter formations, core or combat waves; none for other children.
ListNode* list_for(team_instance* t, int32_t child)
{
    const controller_instance* const c = controller_record(child);
    if (is_named(child, "formation")) {
        if (c && c->type == FORMATION_HUNTER)
            return t->hunters;
        // Also reached when the formation has no controller record, since its type cannot then be
        // confirmed as hunter.
        stop("team_new_child - can't add normal formation to a team");
    }
    if (is_named(child, "wave") && c) {
        if (c->type == WAVE_CORE)
            return t->core_waves;
        if (c->type == WAVE_COMBAT)
            return t->combat_waves;
    }
    return nullptr;
}

int32_t team_new_child(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    team_instance* const t = team_record(id);
    if (!t)
        return 0;
    id_list_add(list_for(t, static_cast<int32_t>(child)), static_cast<int32_t>(child));
    return id;
}

// A child that dies leaves whichever list holds it.
int32_t team_child_dies(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    team_instance* const t = team_record(id);
    if (!t)
        return 0;
    // Tries all three lists instead of asking list_for, so removal does not depend on the dying
    // child's class or type.
    for (ListNode* const list : {t->core_waves, t->combat_waves, t->hunters})
        id_list_remove(list, static_cast<int32_t>(child));
    return id;
}

int32_t team_handle_request(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    if (!team_record(id))
        return 0;
    team_request_orders(id, static_cast<int32_t>(child));
    return id;
}

// The opposing lists a combat wave's target is taken from: the first that has members.
ListNode* combat_wave_targets(const team_instance* enemy)
{
    // The order of this list is the priority. An enemy with no combat waves, two core waves and
    // one hunter formation yields core_waves.
    for (ListNode* const list : {enemy->combat_waves, enemy->core_waves, enemy->hunters})
        if (!id_list_empty(list))
            return list;
    return nullptr;
}

void order_core_wave(team_instance* t, const team_instance* enemy, int32_t child)
{
    switch (t->order) {
    case ORDER_WITHDRAW: {
        // Only the height changes: a wave at 1200, 3400 is told to move to 1200, 3400 at
        // WITHDRAW_Z.
        int32_t at[3];
        object_position(child, at);
        controller_give_move(child, at[0], at[1], WITHDRAW_Z);
        break;
    }
    case ORDER_CAPTURE:
    case ORDER_CAPTURE_2:
    case ORDER_ATTACK:
        // Core waves are sent only against enemy core waves. If there are none, no order is given
        // here. ORDER_ATTACK becomes ORDER_ENG, and both capture orders become ORDER_CAPT.
        if (enemy && !id_list_empty(enemy->core_waves))
            assign_target(child, enemy->core_waves, t->core_waves, t->order == ORDER_ATTACK ? ORDER_ENG : ORDER_CAPT);
        break;
    default: controller_give(child, ORDER_HOLD, 0); break;
    }
}

// Once in a while the team's place becomes the centre of its waves and hunters, so that units that
// flee from their enemy flee from where it is.
void update_centre(int32_t id, team_instance* t)
{
    if (!controller_centre_due(id))
        return;
    const ListNode* const lists[] = {t->core_waves, t->combat_waves, t->hunters};
    Vector3 centre{};
    // When no centre is found, the team keeps its old position instead of jumping to the zero
    // vector.
    if (controller_centre(lists, 3, &centre))
        world_set_position(t, centre);
}

int32_t team_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    team_instance* const t = team_record(id);
    if (!t)
        return 0;
    if (id_list_empty(t->core_waves) && id_list_empty(t->combat_waves) && id_list_empty(t->hunters)) {
        // The parent is told before the kill, while the id still names this team. The return
        // follows at once because t must not be used after it.
        send_message1(t->parent, sim_selector(SEL_CHILD_DIES), id);
        send_message0(id, teams.kill);
        return id;
    }
    update_centre(id, t);
    return id;
}
}  // namespace

class_record* team_class() { return teams.klass; }

// Gives null when the id is not a team, which callers test before using the record.
team_instance* team_record(int32_t id) { return static_cast<team_instance*>(instance_of_class(id, teams.klass)); }

int32_t create_team(int32_t team, int32_t orders)
{
    if (orders == ORDER_NONE)
        stop("sim\\team\\create_team - Can't create a team controller without giving it orders");
    const int32_t id = teams.klass ? new_object(teams.klass) : 0;
    team_instance* const t = team_record(id);
    if (!t)
        return 0;
    // The order and side are set before attach_object, so the team is complete when it joins the
    // world.
    t->team = team;
    t->order = orders;
    t->order_arg = 0;
    attach_object(id);
    replay_record_create(id);
    return id;
}

// Gives one child its order, by kind: hunter formations hunt, combat waves engage, and other
// children follow the team's own order. Nothing is given until a live enemy is registered.
void team_request_orders(int32_t team, int32_t child)
{
    team_instance* const t = team_record(team);
    if (!t || !object_is_live(t->enemy) || !object_is_live(child))
        return;
    controller_ask_parent(team);
    // Null if the registered enemy is live but not a team. Combat waves then get no target, while
    // core waves can still withdraw or hold.
    const team_instance* const enemy = team_record(t->enemy);
    if (is_named(child, "formation")) {
        const controller_instance* const f = controller_record(child);
        if (!f || f->type != FORMATION_HUNTER)
            stop("team_request_orders - invalid formation attached");
        controller_give(child, ORDER_HUNT, 0);
        return;
    }
    const controller_instance* const c = controller_record(child);
    if (is_named(child, "wave") && c && c->type == WAVE_COMBAT) {
        // The team's own order is not consulted here: combat waves engage even when the core waves
        // are withdrawing.
        if (ListNode* const targets = enemy ? combat_wave_targets(enemy) : nullptr)
            assign_target(child, targets, t->combat_waves, ORDER_ENG);
        return;
    }
    order_core_wave(t, enemy, child);
}

void declare_team_class()
{
    // The controller class must be declared before this one, or there is no parent to build on.
    class_record* const parent = find_class("controller");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "team", sizeof(team_instance), parent) : nullptr;
    if (!klass)
        STOP_HERE();
    teams.klass = klass;
    teams.parent = parent;
    // The number counts the arguments a handler reads, its id included: 1 for create, 2 for
    // register_enemy, which also takes the other team.
    declare_method(klass, "create", 1, team_create);
    declare_method(klass, "destroy", 1, team_destroy);
    declare_method(klass, "register_enemy", 2, team_register_enemy);
    declare_method(klass, "get_enemy", 1, team_get_enemy);
    declare_method(klass, "new_child", 2, team_new_child);
    declare_method(klass, "child_dies", 2, team_child_dies);
    declare_method(klass, "request_orders", 2, team_handle_request);
    declare_method(klass, "update", 1, team_update);
    teams.kill = getsym("kill");
}
