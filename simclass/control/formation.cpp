// Formations: hand their units orders, run the one-shooter fire permission, track their centre and
// report a convoy's or capture group's time to its goal to the mission controller.
#include "simclass/control/formation.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "simclass/appendage/appendage.h"
#include "simclass/base/active.h"
#include "simclass/base/owmobile.h"
#include "simclass/control/team.h"
#include "simclass/control/wave.h"

namespace {
// An empty transport of a capture group is sent to one of the corners this far out on each axis,
// beyond the edge of the battle area.
constexpr int32_t CORNER = 12390400;
constexpr const char* TRANSPORT_CLASS = "Transport";
// Progress times: coarse units to metres, and metres to seconds at a convoy's pace.
constexpr int32_t COARSE_PER_METRE = 8;
constexpr int32_t METRES_PER_SECOND = 33;
// A capture group's closing rate is measured over this many hundredths of a second.
constexpr uint32_t APPROACH_SPAN = 1000;
constexpr int64_t TICKS_PER_SECOND = 100;
constexpr int32_t SETTLED_SPANS = 2;
constexpr uint32_t NO_PROGRESS = 100000;
// The score a hunter's target must beat, and the weights of the candidates.
constexpr int64_t PICK_START_SCORE = 256000000;
constexpr int64_t WEIGHT_HUNTER = 1;
constexpr int64_t WEIGHT_CORE_PROTECTED = 4;
constexpr int64_t WEIGHT_COMBAT_PROTECTED = 3;
constexpr int64_t WEIGHT_FIGHTING = 2;
// The value of a formation of installations by its number of members.
constexpr int32_t SMALL_BASE_MEMBERS = 2;
constexpr int32_t MIDDLE_BASE_MEMBERS = 5;

// A capture group's approach to its landing point: the distance left beyond the arrival distance
// (coarse units) at the game time since, the closing rate last measured and the spans measured.
struct Approach {
    int32_t formation;
    int64_t beyond;
    uint32_t since;
    int64_t rate;
    int32_t spans;  // spans measured
};

struct FormationState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* kill = nullptr;
    Symbol* get_enemy = nullptr;
    Symbol* get_speed = nullptr;
    Symbol* set_allegience = nullptr;
    Symbol* progress = nullptr;
    Symbol* fire_permission = nullptr;
    Symbol* no_fire = nullptr;
    Symbol* new_attacker = nullptr;
    Symbol* cancel_attacker = nullptr;
    Symbol* is_transport = nullptr;
    Symbol* get_cargo = nullptr;
    std::vector<Approach> approaches;
};
FormationState formations;

void forget_approach(int32_t id)
{
    std::erase_if(formations.approaches, [id](const Approach& a) { return a.formation == id; });
}

void* id_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

std::vector<int32_t> ids_of(const ListNode* list)
{
    std::vector<int32_t> ids;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    return ids;
}

bool is_member(const formation_instance* f, int32_t unit)
{
    return f->members && list_contains(id_item(unit), f->members);
}

bool offers_progress(uint16_t type) { return type == FORMATION_CAPTURE || type == FORMATION_CONVOY; }

int32_t formation_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(formations.parent, id);
    formation_instance* const f = formation_record(id);
    if (!f)
        return 0;
    f->members = list_create();
    if (!f->members)
        STOP_HERE();
    // The id may be one a formation of an earlier flight held whose world went without its destroy.
    forget_approach(id);
    return id;
}

// Every formation clears the mission controller's progress time when it goes; a convoy or capture
// group still under way offers its time again at its next position update.
int32_t formation_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    formation_instance* const f = formation_record(id);
    if (!f)
        return 0;
    if (f->members)
        list_destroy(f->members);
    f->members = nullptr;
    forget_approach(id);
    const int32_t answer = call_inherited0(formations.parent, id);
    send_message1(gamecon_id, formations.progress, NO_PROGRESS);
    return answer;
}

int32_t formation_new_child(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    formation_instance* const f = formation_record(id);
    const auto unit = static_cast<int32_t>(child);
    if (!f)
        return 0;
    // A unit joins once: the mission controller counts each join.
    if (is_member(f, unit))
        return id;
    list_push_back(id_item(unit), f->members);
    const int32_t team = f->team;
    if (unit == player_ship_id)
        send_message1(unit, formations.set_allegience, team);
    send_message1(gamecon_id, sim_selector(SEL_NEW_CHILD), team);
    send_message0(id, sim_selector(SEL_POSITION_UPDATE));
    return id;
}

int32_t formation_child_dies(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    formation_instance* const f = formation_record(id);
    const auto unit = static_cast<int32_t>(child);
    if (!f)
        return 0;
    list_remove(id_item(unit), f->members);
    if (f->shooter == unit)
        f->shooter = 0;
    send_message0(id, sim_selector(SEL_POSITION_UPDATE));
    return id;
}

// ---- Orders for the units.

int32_t random_sign() { return random_in_range(0, 1) == 1 ? 1 : -1; }

void send_away(int32_t unit)
{
    const int32_t x = random_sign() * CORNER;
    const int32_t y = random_sign() * CORNER;
    const int32_t z = random_sign() * CORNER;
    controller_give_move(unit, x, y, z);
}

// The escorts of a capture group look for their transports by class name: carriers of other classes
// that answer is_transport are not escorted.
bool is_transport_class(int32_t unit) { return strcasecmp(class_name_of_object(unit), TRANSPORT_CLASS) == 0; }

// Every unit of a capture group escorts one of its transports.
void defend_a_transport(const formation_instance* f, int32_t unit)
{
    ListNode* const transports = list_create();
    ListNode* const others = list_create();
    if (transports && others)
        for (const int32_t member : ids_of(f->members))
            list_push_back(id_item(member), is_transport_class(member) ? transports : others);
    if (transports && others)
        assign_target(unit, transports, others, ORDER_DFND);
    if (transports)
        list_destroy(transports);
    if (others)
        list_destroy(others);
}

// A capture group: transports with troops land them when the group is at the goal and fly towards it
// until then, empty ones leave; the other units escort the transports.
void capture_with_transports(const formation_instance* f, int32_t unit, int32_t target, const int32_t goal[3])
{
    if (!send_message0(unit, formations.is_transport)) {
        defend_a_transport(f, unit);
        return;
    }
    if (!send_message0(unit, formations.get_cargo)) {
        send_away(unit);
        return;
    }
    const int32_t here[3] = {f->position.x, f->position.y, f->position.z};
    if (coarse_distance(here, goal) <= arrival_distance())
        controller_give(unit, ORDER_UNLOAD, target);
    else
        controller_give_move(unit, goal[0], goal[1], goal[2]);
}

void capture_orders(const formation_instance* f, int32_t unit, int32_t target)
{
    if (f->type != FORMATION_CAPTURE) {
        assign_target(unit, formation_members(target), f->members, ORDER_CAPT);
        return;
    }
    int32_t goal[3];
    object_position(target, goal);
    goal[1] = mode_upd_value(MODE_UPD_CAPTURE_HEIGHT);
    capture_with_transports(f, unit, target, goal);
}

void order_unit(formation_instance* f, int32_t unit)
{
    const auto target = static_cast<int32_t>(f->order_arg);
    switch (f->order) {
    case ORDER_DEFEND:
    case ORDER_ESCORT:
        if (object_is_live(target))
            assign_target(unit, formation_members(target), f->members, ORDER_DFND);
        else
            controller_store_orders(f, ORDER_NONE, 0);
        break;
    case ORDER_HUNT:
    case ORDER_ENG:
        if (object_is_live(target)) {
            if (!id_list_empty(formation_members(target)))
                assign_target(unit, formation_members(target), f->members, ORDER_ENG);
        } else if (f->order == ORDER_ENG) {
            controller_store_orders(f, ORDER_NONE, 0);
        }
        break;
    case ORDER_MOVE:
        if (f->order_arg) {
            const auto* const point = reinterpret_cast<const int32_t*>(f->order_arg);
            int32_t at[3];
            object_position(unit, at);
            controller_give_move(unit, int64_t{point[0]} + at[0] - f->position.x,
                                 int64_t{point[1]} + at[1] - f->position.y, int64_t{point[2]} + at[2] - f->position.z);
        }
        break;
    case ORDER_CAPT:
        if (object_is_live(target))
            capture_orders(f, unit, target);
        else
            controller_store_orders(f, ORDER_NONE, 0);
        break;
    case ORDER_HOLD: controller_give(unit, ORDER_HOLD, 0); break;
    default: break;
    }
}

int32_t formation_request_orders(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    if (!formation_record(id))
        return 0;
    const auto unit = static_cast<int32_t>(child);
    if (!object_is_live(unit))
        return id;
    controller_ask_parent(id);
    if (formation_instance* const f = formation_record(id))
        order_unit(f, unit);
    return id;
}

// ---- Orders for the formation.

// A formation told to hunt becomes a hunter filed with its team, and leaves its wave.
void promote(int32_t id, formation_instance* f)
{
    const int32_t old_parent = f->parent;
    f->type = FORMATION_HUNTER;
    f->parent = send_message0(old_parent, sim_selector(SEL_GET_PARENT));
    send_message1(f->parent, sim_selector(SEL_NEW_CHILD), id);
    send_message1(old_parent, sim_selector(SEL_CHILD_DIES), id);
}

// A capture order counts as one attacker of its target for as long as it is held.
int32_t formation_new_orders(int32_t id, intptr_t code, intptr_t argument, intptr_t)
{
    formation_instance* f = formation_record(id);
    if (!f)
        return 0;
    if (f->order == ORDER_CAPT)
        send_message0(static_cast<int32_t>(f->order_arg), formations.cancel_attacker);
    f = formation_record(id);
    if (!f)
        return 0;
    controller_store_orders(f, static_cast<order_code>(code), argument);
    if (code == ORDER_CAPT)
        send_message0(static_cast<int32_t>(argument), formations.new_attacker);
    f = formation_record(id);
    if (f && code == ORDER_HUNT && f->type != FORMATION_HUNTER)
        promote(id, f);
    return id;
}

int32_t formation_get_enemy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const formation_instance* const f = formation_record(id);
    return f ? send_message0(f->parent, formations.get_enemy) : 0;
}

// ---- Firing, attackers and value.

// One member fires at a time; a holder that has left the formation holds nothing any more.
int32_t formation_fire_permission(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    formation_instance* const f = formation_record(id);
    const auto unit = static_cast<int32_t>(child);
    if (!f)
        return 0;
    if (f->shooter && (!object_is_live(f->shooter) || !is_member(f, f->shooter)))
        f->shooter = 0;
    if (f->shooter == 0)
        f->shooter = unit;
    return f->shooter == unit ? 1 : 0;
}

int32_t formation_no_fire(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    formation_instance* const f = formation_record(id);
    if (!f)
        return 0;
    if (f->shooter == static_cast<int32_t>(child))
        f->shooter = 0;
    return id;
}

int32_t formation_new_attacker(int32_t id, intptr_t, intptr_t, intptr_t)
{
    formation_instance* const f = formation_record(id);
    if (!f)
        return 0;
    ++f->attackers;
    return id;
}

int32_t formation_cancel_attacker(int32_t id, intptr_t, intptr_t, intptr_t)
{
    formation_instance* const f = formation_record(id);
    if (!f)
        return 0;
    if (f->attackers > 0)
        --f->attackers;
    return id;
}

int32_t formation_get_value(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const formation_instance* const f = formation_record(id);
    if (!f)
        return 0;
    if (f->type != FORMATION_INSTALLATIONS)
        return f->group_value;
    const int32_t count = list_count(f->members);
    return count <= SMALL_BASE_MEMBERS ? 1 : count <= MIDDLE_BASE_MEMBERS ? 2 : 3;
}

// ---- Centre, progress and the frame.

// The mean of the members' positions, whole: the rate of approach is measured on it, since the
// formation's own centre moves in steps of 4096 world units, which over a measuring span make its
// rate wobble by a few per cent. The centre when no member has a position.
void members_mean(const formation_instance* f, int32_t out[3])
{
    int64_t sum[3] = {0, 0, 0};
    int64_t count = 0;
    for (const int32_t unit : ids_of(f->members)) {
        int32_t at[3];
        if (!object_position(unit, at))
            continue;
        for (int k = 0; k < 3; ++k)
            sum[k] += at[k];
        ++count;
    }
    const int32_t centre[3] = {f->position.x, f->position.y, f->position.z};
    for (int k = 0; k < 3; ++k)
        out[k] = count ? static_cast<int32_t>(sum[k] / count) : centre[k];
}

// True when a member still has troops on board.
bool carries_troops(const formation_instance* f)
{
    for (const int32_t unit : ids_of(f->members))
        if (send_message0(unit, formations.get_cargo) > 0)
            return true;
    return false;
}

// How fast a capture group closes on its landing point, coarse units a second, measured over at least
// APPROACH_SPAN hundredths of a second; 0 until it has been measured over a second span (the first
// holds the transports' climb to their pace from the start) or while the group does not close.
// The group's own speed does not tell it: its transports climb or sink and turn on the way, and fly at
// the pace of their type.
int64_t closing_rate(int32_t id, int64_t beyond)
{
    auto found = std::find_if(formations.approaches.begin(), formations.approaches.end(),
                              [id](const Approach& a) { return a.formation == id; });
    if (found == formations.approaches.end()) {
        formations.approaches.push_back({id, beyond, game_ticks, 0, 0});
        return 0;
    }
    const uint32_t elapsed = game_ticks - found->since;
    if (elapsed >= APPROACH_SPAN) {
        found->rate = (found->beyond - beyond) * TICKS_PER_SECOND / elapsed;
        found->beyond = beyond;
        found->since = game_ticks;
        ++found->spans;
    }
    return found->spans >= SETTLED_SPANS ? found->rate : 0;
}

// Seconds a capture group with transports needs to the point above its target where it puts its troops
// down (the target's position at the capture height), which it reaches within the arrival distance, at
// the rate it has been closing on it. 0 once it is there (its raid has landed), and at least 1 before,
// so that an estimate that rounds down is not taken for the landing. -1, no offer, while the rate is
// not known or the group does not close, and once its transports carry nothing (no raid to come).
int32_t capture_seconds(int32_t id, const formation_instance* f)
{
    int32_t goal[3];
    if (!object_position(static_cast<int32_t>(f->order_arg), goal))
        return -1;
    goal[1] = mode_upd_value(MODE_UPD_CAPTURE_HEIGHT);
    const int32_t centre[3] = {f->position.x, f->position.y, f->position.z};
    if (int64_t{coarse_distance(centre, goal)} <= arrival_distance())
        return 0;
    int32_t here[3];
    members_mean(f, here);
    const int64_t beyond = std::max<int64_t>(int64_t{coarse_distance(here, goal)} - arrival_distance(), 1);
    if (!carries_troops(f))
        return -1;
    const int64_t rate = closing_rate(id, beyond);
    if (rate <= 0)
        return -1;
    return static_cast<int32_t>(std::clamp<int64_t>(beyond / rate, 1, NO_PROGRESS - 1));
}

// Seconds a capture group or convoy needs to its point or target. A convoy's point is its course's
// end, reached at a convoy's pace; a capture group with transports counts to its landing; another
// capture group counts to its target at a convoy's pace.
void offer_progress(int32_t id, const formation_instance* f)
{
    int32_t goal[3] = {0, 0, 0};
    bool known = false;
    if (f->order == ORDER_MOVE && f->order_arg) {
        const auto* const point = reinterpret_cast<const int32_t*>(f->order_arg);
        goal[0] = point[0];
        goal[1] = point[1];
        goal[2] = point[2];
        known = true;
    } else if (f->order == ORDER_CAPT && f->type == FORMATION_CAPTURE) {
        const int32_t seconds = capture_seconds(id, f);
        if (seconds >= 0)
            send_message1(gamecon_id, formations.progress, seconds);
        return;
    } else if (f->order == ORDER_CAPT) {
        known = object_position(static_cast<int32_t>(f->order_arg), goal) != 0;
    }
    if (!known)
        return;
    const int32_t here[3] = {f->position.x, f->position.y, f->position.z};
    const int32_t seconds = coarse_distance(here, goal) / COARSE_PER_METRE / METRES_PER_SECOND;
    send_message1(gamecon_id, formations.progress, seconds);
}

int32_t formation_position_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    formation_instance* const f = formation_record(id);
    if (!f)
        return 0;
    const ListNode* const lists[] = {f->members};
    Vector3 centre{};
    if (id_list_empty(f->members) || !controller_centre(lists, 1, &centre))
        return id;
    world_set_position(f, centre);
    send_message0(f->parent, sim_selector(SEL_POSITION_UPDATE));
    if (const formation_instance* const same = formation_record(id); same && offers_progress(same->type))
        offer_progress(id, same);
    return id;
}

// An empty formation (but one of landed troops) gives up its capture, tells its parent and ends.
void end_formation(int32_t id, const formation_instance* f)
{
    if (f->order == ORDER_CAPT)
        send_message0(static_cast<int32_t>(f->order_arg), formations.cancel_attacker);
    if (const formation_instance* const same = formation_record(id)) {
        send_message1(same->parent, sim_selector(SEL_CHILD_DIES), id);
        send_message0(id, formations.kill);
    }
}

int32_t formation_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    formation_instance* f = formation_record(id);
    if (!f)
        return 0;
    if (id_list_empty(f->members) && f->type != FORMATION_TROOPS) {
        end_formation(id, f);
        return id;
    }
    if (f->order == ORDER_NONE)
        controller_ask_parent(id);
    else if (f->order == ORDER_HUNT && !object_is_live(static_cast<int32_t>(f->order_arg)))
        f->order_arg = formation_pick_target(id);
    else
        controller_drop_dead_order(f);
    if (controller_centre_due(id))
        send_message0(id, sim_selector(SEL_POSITION_UPDATE));
    f = formation_record(id);
    if (f && f->speed == 0 && !id_list_empty(f->members))
        f->speed = send_message0(id_list_first(f->members), formations.get_speed);
    return id;
}

// The best candidate of a list: the smallest coarse distance times the weight.
void consider(const int32_t here[3], const ListNode* list, int64_t weight, int64_t* best, int32_t* target)
{
    for (const int32_t candidate : ids_of(list)) {
        int32_t at[3];
        if (!object_position(candidate, at))
            continue;
        const int64_t score = static_cast<int64_t>(coarse_distance(here, at)) * weight;
        if (score < *best) {
            *best = score;
            *target = candidate;
        }
    }
}
}  // namespace

class_record* formation_class() { return formations.klass; }

formation_instance* formation_record(int32_t id)
{
    return static_cast<formation_instance*>(instance_of_class(id, formations.klass));
}

ListNode* formation_members(int32_t formation)
{
    const formation_instance* const f = formation_record(formation);
    return f ? f->members : nullptr;
}

int32_t formation_attacker_count(int32_t formation)
{
    const formation_instance* const f = formation_record(formation);
    return f ? f->attackers : 0;
}

int32_t new_formation(int32_t parent, int32_t type)
{
    const int32_t id = formations.klass ? new_object(formations.klass) : 0;
    formation_instance* const f = formation_record(id);
    if (!f)
        return 0;
    f->type = static_cast<uint16_t>(type);
    f->team = send_message0(parent, sim_selector(SEL_GET_TEAM));
    f->parent = parent;
    attach_object(id);
    replay_record_create(id);
    send_message1(parent, sim_selector(SEL_NEW_CHILD), id);
    return id;
}

int32_t formation_pick_target(int32_t formation)
{
    const formation_instance* const f = formation_record(formation);
    const team_instance* const team = f ? team_record(f->parent) : nullptr;
    const team_instance* const enemy = team ? team_record(team->enemy) : nullptr;
    if (!enemy)
        return 0;
    const int32_t here[3] = {f->position.x, f->position.y, f->position.z};
    int64_t best = PICK_START_SCORE;
    int32_t target = 0;
    consider(here, enemy->hunters, WEIGHT_HUNTER, &best, &target);
    for (const int32_t id : ids_of(enemy->core_waves)) {
        const wave_instance* const w = wave_record(id);
        if (!w)
            return 0;
        consider(here, w->protected_formations, WEIGHT_CORE_PROTECTED, &best, &target);
        consider(here, w->fighting_formations, WEIGHT_FIGHTING, &best, &target);
    }
    for (const int32_t id : ids_of(enemy->combat_waves)) {
        const wave_instance* const w = wave_record(id);
        if (!w)
            return 0;
        consider(here, w->protected_formations, WEIGHT_COMBAT_PROTECTED, &best, &target);
        consider(here, w->fighting_formations, WEIGHT_FIGHTING, &best, &target);
    }
    return target;
}

void declare_formation_class()
{
    class_record* const parent = find_class("controller");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "formation", sizeof(formation_instance), parent) : nullptr;
    if (!klass)
        STOP_HERE();
    formations.klass = klass;
    formations.parent = parent;
    declare_method(klass, "create", 1, formation_create);
    declare_method(klass, "destroy", 1, formation_destroy);
    declare_method(klass, "new_child", 2, formation_new_child);
    declare_method(klass, "child_dies", 2, formation_child_dies);
    declare_method(klass, "request_orders", 2, formation_request_orders);
    declare_method(klass, "new_orders", 3, formation_new_orders);
    declare_method(klass, "get_enemy", 1, formation_get_enemy);
    declare_method(klass, "fire_permission", 2, formation_fire_permission);
    declare_method(klass, "no_fire", 2, formation_no_fire);
    declare_method(klass, "new_attacker", 1, formation_new_attacker);
    declare_method(klass, "cancel_attacker", 1, formation_cancel_attacker);
    declare_method(klass, "get_value", 1, formation_get_value);
    declare_method(klass, "position_update", 1, formation_position_update);
    declare_method(klass, "update", 1, formation_update);
    declare_method(klass, "fd_read", 2, record_nothing);
    formations.kill = getsym("kill");
    formations.get_enemy = getsym("get_enemy");
    formations.get_speed = getsym("get_speed");
    formations.set_allegience = getsym("set_allegience");
    formations.progress = getsym("progress");
    formations.fire_permission = getsym("fire_permission");
    formations.no_fire = getsym("no_fire");
    formations.new_attacker = getsym("new_attacker");
    formations.cancel_attacker = getsym("cancel_attacker");
    formations.is_transport = getsym("is_transport");
    formations.get_cargo = getsym("get_cargo");
}
