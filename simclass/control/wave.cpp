// Waves: file their formations as protected or fighting, hand them escort, engage, move and capture
// orders, announce their arrival and release their fighting formations as hunters when nothing is
// left to protect.
#include "simclass/control/wave.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "sim/frame/simselectors.h"
#include "sim/text/simtext.h"
#include "simclass/appendage/appendage.h"
#include "simclass/base/active.h"
#include "simclass/control/formation.h"

namespace {
// The arrival message: its sim_text line, how long it shows, and its colour (blue, green, red, alpha).
constexpr int32_t ARRIVAL_LINE = 31;
constexpr int32_t ARRIVAL_MESSAGE_MS = 5000;
constexpr int32_t NOT_BLINKING = 0;
constexpr uint8_t CYAN[4] = {255, 255, 0, 255};
// A wave is announced when it is less than this many milliseconds of its speed from its point.
constexpr int64_t ARRIVAL_LEAD_MS = 960;
constexpr size_t MESSAGE_SIZE = 64;
// The diagnostic label stands this many pixels left of the controller's line.
constexpr intptr_t DEBUG_LABEL_SHIFT = 5;
constexpr size_t DEBUG_LABEL_SIZE = 16;

// Filled in once by declare_wave_class. Until then klass is null and new_wave gives 0.
struct WaveState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* kill = nullptr;
    Symbol* get_enemy = nullptr;
    Symbol* get_speed = nullptr;
    char debug_label[DEBUG_LABEL_SIZE] = {};
};
WaveState waves;

// Copies the ids out first, so that a caller can send messages that unlink nodes without upsetting
// its own walk. The list is circular: the walk starts after the head, which holds no item, and
// ends on coming back to it. A null list gives no ids.
std::vector<int32_t> ids_of(const ListNode* list)
{
    std::vector<int32_t> ids;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    return ids;
}

// These formations keep the wave going: wave_update ends the wave once none of them is left. A
// type that neither this test nor is_fighting_type accepts, such as a hunter, is filed in neither
// list.
bool is_protected_type(uint16_t type)
{
    return type == FORMATION_INSTALLATIONS || type == FORMATION_CAPTURE || type == FORMATION_CONVOY ||
           type == FORMATION_ATTACKERS;
}

bool is_fighting_type(uint16_t type) { return type == FORMATION_COMBAT || type == FORMATION_DEFENDERS; }

// Stops the program rather than return null, so that a wave that has been created has both its
// lists.
ListNode* new_list()
{
    ListNode* const list = list_create();
    if (!list)
        STOP_HERE();
    return list;
}

// The parent class sets up its part first. Both lists must exist before a formation is filed,
// because wave_new_child adds to them without a check.
int32_t wave_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(waves.parent, id);
    wave_instance* const w = wave_record(id);
    if (!w)
        return 0;
    w->protected_formations = new_list();
    w->fighting_formations = new_list();
    return id;
}

int32_t wave_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    wave_instance* const w = wave_record(id);
    if (!w)
        return 0;
    // The lists go before the inherited destroy, while the record can still be reached. Each
    // pointer is cleared so that a second pass would not free a list twice.
    for (ListNode** const list : {&w->protected_formations, &w->fighting_formations}) {
        if (*list)
            list_destroy(*list);
        *list = nullptr;
    }
    return call_inherited0(waves.parent, id);
}

int32_t wave_new_child(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    wave_instance* const w = wave_record(id);
    if (!w)
        return 0;
    const auto f = static_cast<int32_t>(child);
    if (const formation_instance* const formation = formation_record(f)) {
        // The value counts for a formation of any type, even one that goes into neither list.
        // wave_child_dies leaves the sum as it is.
        w->child_value_sum += send_message0(f, sim_selector(SEL_GET_VALUE));
        if (is_protected_type(formation->type))
            id_list_add(w->protected_formations, f);
        else if (is_fighting_type(formation->type))
            id_list_add(w->fighting_formations, f);
    }
    return id;
}

// A formation that dies or is promoted leaves both lists, whatever its type is by now.
int32_t wave_child_dies(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    wave_instance* const w = wave_record(id);
    if (!w)
        return 0;
    // The type cannot tell which list to search: promote has already turned the formation into a
    // hunter when it sends child_dies. So both lists are tried.
    id_list_remove(w->protected_formations, static_cast<int32_t>(child));
    id_list_remove(w->fighting_formations, static_cast<int32_t>(child));
    return id;
}

// A combat group with nothing to escort becomes a hunter filed with the team.
void promote(int32_t wave, const wave_instance* w, int32_t f, formation_instance* formation)
{
    // Type and parent change before the team is told, so that its new_child handler sees a hunter
    // that already belongs to it. The wave lets go of the formation last.
    formation->type = FORMATION_HUNTER;
    formation->parent = w->parent;
    send_message1(w->parent, sim_selector(SEL_NEW_CHILD), f);
    send_message1(wave, sim_selector(SEL_CHILD_DIES), f);
}

// The first formation of a wave that a formation of attackers engages: a protected one, else a
// fighting one, else none.
int32_t first_formation_of(int32_t wave)
{
    const wave_instance* const target = wave_record(wave);
    if (!target)
        return 0;
    if (!id_list_empty(target->protected_formations))
        return id_list_first(target->protected_formations);
    return id_list_first(target->fighting_formations);
}

// Combat formations escort, or are promoted when there is nothing to escort. The others read the
// wave's order argument as an object id: a formation is engaged directly, while a wave is a target
// for attackers alone, who take one of its formations. A dead target, or one that fits neither
// case, leaves the formation's present order alone.
void order_from_combat_wave(int32_t wave, wave_instance* w, int32_t f, formation_instance* formation)
{
    if (formation->type == FORMATION_COMBAT) {
        if (!id_list_empty(w->protected_formations))
            assign_target(f, w->protected_formations, w->fighting_formations, ORDER_ESCORT);
        else
            promote(wave, w, f, formation);
        return;
    }
    const auto target = static_cast<int32_t>(w->order_arg);
    if (!object_is_live(target))
        return;
    if (formation_record(target)) {
        controller_give(f, ORDER_ENG, target);
    } else if (wave_record(target) && formation->type == FORMATION_ATTACKERS) {
        const int32_t first = first_formation_of(target);
        // A target wave with no formations gives 0, and the attackers then get ORDER_NONE instead
        // of an engage order without a target.
        controller_give(f, first ? ORDER_ENG : ORDER_NONE, first);
    }
}

// By the wave's own order: MOVE keeps the formation's offset from the wave's centre, a capture goes
// to the nearest protected formation of the target wave, anything else holds.
void order_by_wave_order(const wave_instance* w, int32_t f)
{
    if (w->order == ORDER_MOVE && w->order_arg) {
        const auto* const point = reinterpret_cast<const int32_t*>(w->order_arg);
        int32_t at[3];
        object_position(f, at);
        // The formation goes to the point plus its own offset from the wave's centre. With the
        // point at x 50000, the centre at 1000 and the formation at 1200, it is sent to 50200 and
        // stays 200 to the side. The sums are in 64 bits because adding two 32-bit coordinates can
        // overflow.
        controller_give_move(f, int64_t{point[0]} + at[0] - w->position.x, int64_t{point[1]} + at[1] - w->position.y,
                             int64_t{point[2]} + at[2] - w->position.z);
        return;
    }
    const auto target = static_cast<int32_t>(w->order_arg);
    // A live target that is not a wave gives no new order at all, whereas a dead one falls through
    // to the hold order below.
    if (w->order == ORDER_CAPT && object_is_live(target)) {
        if (const wave_instance* const t = wave_record(target))
            nearest_target(f, t->protected_formations, ORDER_CAPT);
        return;
    }
    controller_give(f, ORDER_HOLD, 0);
}

// Unlike in a combat wave, a combat formation with nothing to escort holds here and is not
// promoted. Hunters get no order from the wave, and types without a case of their own follow the
// wave's order.
void order_from_core_wave(const wave_instance* w, int32_t f, const formation_instance* formation)
{
    switch (formation->type) {
    case FORMATION_HUNTER: break;
    case FORMATION_INSTALLATIONS:
    case FORMATION_DEFENDERS: controller_give(f, ORDER_HOLD, 0); break;
    case FORMATION_COMBAT:
        if (!id_list_empty(w->protected_formations))
            assign_target(f, w->protected_formations, w->fighting_formations, ORDER_ESCORT);
        else
            controller_give(f, ORDER_HOLD, 0);
        break;
    default: order_by_wave_order(w, f); break;
    }
}

int32_t wave_request_orders(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    if (!wave_record(id))
        return 0;
    const auto f = static_cast<int32_t>(child);
    if (!object_is_live(f))
        return id;
    // The wave asks its own parent first, so that the child's order follows from the wave's latest
    // one. Both records are looked up after this call, in case the messages it leads to end the
    // wave or the child.
    controller_ask_parent(id);
    wave_instance* const w = wave_record(id);
    formation_instance* const formation = formation_record(f);
    if (!w || !formation)
        return id;
    if (w->type == WAVE_COMBAT)
        order_from_combat_wave(id, w, f, formation);
    else
        order_from_core_wave(w, f, formation);
    return id;
}

// The wave does not know the enemy itself and passes the question up to its team. A wave that is
// gone answers 0.
int32_t wave_get_enemy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const wave_instance* const w = wave_record(id);
    return w ? send_message0(w->parent, waves.get_enemy) : 0;
}

// Takes one centre over both lists, or the origin when there is none to be had. Move orders and
// the arrival distance are both measured from this position, so a stale centre would shift them.
int32_t wave_position_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    wave_instance* const w = wave_record(id);
    if (!w)
        return 0;
    const ListNode* const lists[] = {w->protected_formations, w->fighting_formations};
    Vector3 centre{};
    world_set_position(w, controller_centre(lists, 2, &centre) ? centre : Vector3{0, 0, 0});
    return id;
}

// A core wave moving in shows its arrival message once, shortly before it gets there.
void announce_arrival(wave_instance* w)
{
    if (w->type != WAVE_CORE || w->order != ORDER_MOVE || !w->order_arg || w->arrival_announced)
        return;
    const auto* const point = reinterpret_cast<const int32_t*>(w->order_arg);
    const int32_t here[3] = {w->position.x, w->position.y, w->position.z};
    // At a speed of 50 the lead is 960 * 50 = 48000, and the message waits until the coarse
    // distance is below that. While the speed is still 0 the lead is 0 too, so nothing is
    // announced.
    if (ARRIVAL_LEAD_MS * w->speed <= coarse_distance(here, point))
        return;
    char number[16];
    std::snprintf(number, sizeof number, "%d", w->arrival_number);
    char message[MESSAGE_SIZE];
    simtext_fill_line(sim_text_line(ARRIVAL_LINE), "di", number, message, sizeof message);
    simtext_add_message(message, ARRIVAL_MESSAGE_MS, NOT_BLINKING, CYAN);
    w->arrival_announced = 1;
}

// With nothing left to protect, the fighting formations become hunters and the wave ends.
void release_and_end(int32_t id, const wave_instance* w)
{
    // Works on copied ids, since handing out orders may change the list.
    for (const int32_t f : ids_of(w->fighting_formations))
        controller_give(f, ORDER_HUNT, 0);
    // The orders above may already have ended the wave, so it is looked up again. The team is told
    // before the kill, while the wave's record is still there.
    if (const wave_instance* const same = wave_record(id)) {
        send_message1(same->parent, sim_selector(SEL_CHILD_DIES), id);
        send_message0(id, waves.kill);
    }
}

int32_t wave_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    wave_instance* w = wave_record(id);
    if (!w)
        return 0;
    // This test comes before all else, so a wave must have a protected formation filed before its
    // first update or that update ends it.
    if (id_list_empty(w->protected_formations)) {
        release_and_end(id, w);
        return id;
    }
    if (w->order == ORDER_NONE)
        controller_ask_parent(id);
    else
        controller_drop_dead_order(w);
    // Asking the parent for orders can run other objects' methods, so the old pointer is not
    // trusted past this point.
    w = wave_record(id);
    if (!w)
        return id;
    // The centre is brought up to date before announce_arrival measures the distance from it.
    if (controller_centre_due(id))
        send_message0(id, sim_selector(SEL_POSITION_UPDATE));
    // The speed is taken from the first protected formation and then kept, even if that formation
    // is lost later. An answer of 0 is asked for again at the next update.
    if (w->speed == 0 && !id_list_empty(w->protected_formations))
        w->speed = send_message0(id_list_first(w->protected_formations), waves.get_speed);
    announce_arrival(w);
    return id;
}

int32_t wave_ai_debug(int32_t id, intptr_t x, intptr_t y, intptr_t)
{
    const wave_instance* const w = wave_record(id);
    if (!w)
        return 0;
    std::snprintf(waves.debug_label, sizeof waves.debug_label, "%s",
                  w->type == WAVE_CORE ? "core wave " : "combat wave ");
    return call_inherited2(waves.parent, id, x - DEBUG_LABEL_SHIFT, y);
}
}  // namespace

class_record* wave_class() { return waves.klass; }

// Gives null for an id that is not a live wave. The methods keep ids and come back here after
// sending messages, because a message can end the wave.
wave_instance* wave_record(int32_t id) { return static_cast<wave_instance*>(instance_of_class(id, waves.klass)); }

ListNode* wave_protected_formations(int32_t wave)
{
    const wave_instance* const w = wave_record(wave);
    return w ? w->protected_formations : nullptr;
}

int32_t new_wave(int32_t team, int32_t type, int32_t number)
{
    const int32_t id = waves.klass ? new_object(waves.klass) : 0;
    wave_instance* const w = wave_record(id);
    if (!w)
        return 0;
    // Type, team and parent are set before the new_child message at the end, because the team
    // files its waves by type.
    w->type = static_cast<uint16_t>(type);
    w->team = send_message0(team, sim_selector(SEL_GET_TEAM));
    w->parent = team;
    w->arrival_number = static_cast<int16_t>(number);
    w->arrival_announced = 0;
    attach_object(id);
    replay_record_create(id);
    send_message1(team, sim_selector(SEL_NEW_CHILD), id);
    return id;
}

void declare_wave_class()
{
    class_record* const parent = find_class("controller");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "wave", sizeof(wave_instance), parent) : nullptr;
    if (!klass)
        STOP_HERE();
    waves.klass = klass;
    waves.parent = parent;
    // The number counts the arguments a method takes, the id included: 1 for update, 2 for
    // new_child with its child, 3 for AI_debug with its x and y.
    declare_method(klass, "create", 1, wave_create);
    declare_method(klass, "destroy", 1, wave_destroy);
    declare_method(klass, "new_child", 2, wave_new_child);
    declare_method(klass, "child_dies", 2, wave_child_dies);
    declare_method(klass, "request_orders", 2, wave_request_orders);
    declare_method(klass, "get_enemy", 1, wave_get_enemy);
    declare_method(klass, "position_update", 1, wave_position_update);
    declare_method(klass, "update", 1, wave_update);
    declare_method(klass, "AI_debug", 3, wave_ai_debug);
    waves.kill = getsym("kill");
    waves.get_enemy = getsym("get_enemy");
    waves.get_speed = getsym("get_speed");
}
