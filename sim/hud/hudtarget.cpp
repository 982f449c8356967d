// The HUD's contacts (every unit and missile the player's ship can track), the player's target and
// the weapon-systems officer's lock-on timer.
#include "sim/hud/hudtarget.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "math/fixmath.h"
#include "sim/ai/steering.h"
#include "sim/ai/unitrecords.h"
#include "sim/control/backchat.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/hud/hudlayout.h"

ListNode* contact_list = nullptr;
int32_t contact_count = 0;
ListNode* shown_contacts = nullptr;
int32_t player_target_id = 0;
hud_contact* target_contact = nullptr;
int32_t target_locked = 0;
int32_t lock_time_ms = 0;
int32_t lock_elapsed_ms = 0;

namespace {
constexpr const char* source_name = "hudtarget.cpp";
// The class every contact's object descends from: it carries the view and screen positions.
constexpr const char* positioned_class = "owmobile";
// The lock time: 3500 ms less 100 per point of the WSO's lock-on skill and 200 per sensor point, plus
// 1 to 500 ms; the fast time is a fifth of it.
constexpr int64_t lock_base_ms = 3500;
constexpr int64_t lock_per_skill_ms = 100;
constexpr int64_t lock_per_sensor_ms = 200;
constexpr int32_t lock_random_low = 1, lock_random_high = 500;
constexpr int32_t lock_time_max = 0xFFFF;
constexpr int32_t fast_divisor = 5;
// The WSO's lock-on skill is its second attribute; fast lock-on looks that many pixels plus 10 around
// the centre.
constexpr int wso_lock_attribute = 1;
constexpr int64_t fast_lock_radius = 10;
// The weapons whose lock the WSO calls out, and the radio lines.
constexpr int32_t first_called_weapon = 7, last_called_weapon = 9;
constexpr int32_t primary_locked_line = 47;
constexpr int32_t weapon_locked_line = 9;
constexpr int32_t wso_lock_action = 0;
// The contact list is sorted at most once a second of drawn frames unless its count changes.
constexpr int32_t resort_interval_ms = 1000;

struct PendingContact {
    int32_t id;
    int32_t flags;
};

struct TargetState {
    ListNode* pending = nullptr;
    int32_t resort_timer_ms = 0;
    int32_t sorted_count = 0;
    // The player's ship's team, taken when the shown contacts are chosen, for the compare.
    int32_t ship_team = 0;
    // The primary list's ids in order, made for each sort (kept for its storage).
    std::vector<intptr_t> sorted_primaries;
    // Every contact's node in contact_list by its object's id (a contact's id is in the list once), so
    // that finding and removing a contact costs no walk of the list; sorting relinks the nodes, never
    // replaces them.
    std::unordered_map<int32_t, ListNode*> nodes;
    // The refresh's gone contacts' nodes (kept for its storage).
    std::vector<ListNode*> gone;
};
TargetState state;

int32_t send0(int32_t id, SimSelector selector) { return send_message0(id, sim_selector(selector)); }

bool object_exists(int32_t id) { return object_handle_of(id) != nullptr; }

// The object's positioned record, or none when the object is gone or not positioned.
const owmobile_instance* positioned(int32_t id, const class_record* base)
{
    return static_cast<const owmobile_instance*>(object_instance_of_kind(id, base));
}

bool targets_player(const hud_contact* c) { return send0(c->id, SEL_GET_TARGET) == player_ship_id; }

// Frees the contact of a node of contact_list (shown_contacts holds at most HUD_SHOWN_LIMIT).
void free_contact(ListNode* node)
{
    auto* const c = static_cast<hud_contact*>(node->item);
    if (shown_contacts)
        list_remove(c, shown_contacts);
    if (c == target_contact)
        target_contact = nullptr;
    state.nodes.erase(c->id);
    list_remove_from(node, contact_list);
    block_free(c, sizeof(hud_contact));
    --contact_count;
}

void set_target(hud_contact* c)
{
    player_target_id = c ? c->id : 0;
    target_contact = c;
}

void clear_target()
{
    player_target_id = 0;
    target_contact = nullptr;
}

// The next or previous entry of the list after item, wrapping at the ends.
hud_contact* step(const hud_contact* item, const ListNode* list, int32_t code)
{
    return static_cast<hud_contact*>(code == CYCLE_NEXT ? list_next_wrap(item, list) : list_prev_wrap(item, list));
}

void refresh_contact(hud_contact* c, const owmobile_instance* body)
{
    const HudDrawContext& ctx = hud_draw_context;
    c->team = send0(c->id, SEL_GET_TEAM);
    c->view_x = body ? body->view_position.x : 0;
    c->view_y = body ? body->view_position.y : 0;
    c->view_z = body ? body->view_position.z : 0;
    c->distance = hud_fast_distance(c->view_x, c->view_y, c->view_z);
    c->distance_m = hud_fast_distance(c->view_x >> METRE_SHIFT, c->view_y >> METRE_SHIFT, c->view_z >> METRE_SHIFT);
    c->screen_x = body ? body->screen_x : 0;
    c->screen_y = body ? body->screen_y : 0;
    const int64_t margin_x = ctx.m_x / 4, margin_y = ctx.m_y / 4;
    const auto width = static_cast<int64_t>(gfx_screen.width), height = static_cast<int64_t>(gfx_screen.height);
    c->on_screen = c->view_z > 0 && c->screen_x >= margin_x && c->screen_y >= margin_y &&
                   c->screen_x <= width - margin_x && c->screen_y <= height - margin_y;
}
}  // namespace

void hud_add_contact(int32_t id, int32_t flags)
{
    if (!state.pending)
        state.pending = list_create();
    if (!state.pending)
        return;
    auto* const request = static_cast<PendingContact*>(block_alloc(sizeof(PendingContact)));
    if (!request)
        return;
    *request = PendingContact{id, flags};
    if (!list_push_back(request, state.pending))
        block_free(request, sizeof(PendingContact));
}

void hud_take_pending_contacts()
{
    if (!state.pending)
        return;
    while (auto* const request = static_cast<PendingContact*>(list_pop_front(state.pending))) {
        hud_take_contact(request->id, request->flags);
        block_free(request, sizeof(PendingContact));
    }
}

hud_contact* hud_find_contact(int32_t id)
{
    if (!contact_list)
        return nullptr;
    const auto found = state.nodes.find(id);
    return found == state.nodes.end() ? nullptr : static_cast<hud_contact*>(found->second->item);
}

void hud_take_contact(int32_t id, int32_t flags)
{
    if (id == 0 || id == player_ship_id || hud_find_contact(id))
        return;
    if (!contact_list)
        contact_list = list_create();
    auto* const c = static_cast<hud_contact*>(block_alloc_zeroed(sizeof(hud_contact)));
    ListNode* const node = c && contact_list ? list_push_front(c, contact_list) : nullptr;
    if (!node)
        stop("%s - can't block_alloc struct at line %d", source_name, __LINE__);
    state.nodes[id] = node;
    c->id = id;
    c->flags = flags;
    c->detected = 0;
    ++contact_count;
}

int32_t hud_sense_contacts(int32_t ship, int32_t blind)
{
    if (!contact_list)
        return 0;
    int32_t newly_detected = 0;
    for (ListNode* node = contact_list->next; node != contact_list; node = node->next) {
        auto* const c = static_cast<hud_contact*>(node->item);
        const int32_t was = c->detected;
        c->detected = blind ? 0 : wso_detect(ship, c->id, was);
        if (!was && c->detected)
            newly_detected = 1;
    }
    return newly_detected;
}

int32_t hud_fast_distance(int32_t x, int32_t y, int32_t z)
{
    return static_cast<int32_t>(std::min<int64_t>(octagonal_length(x, y, z), INT32_MAX));
}

void hud_refresh_contacts()
{
    if (!player_ship_id || !object_exists(player_ship_id) || contact_count == 0 || !contact_list)
        return;
    const class_record* const base = find_class(positioned_class);
    std::vector<ListNode*>& gone = state.gone;
    gone.clear();
    for (ListNode* node = contact_list->next; node != contact_list; node = node->next) {
        auto* const c = static_cast<hud_contact*>(node->item);
        if (!object_exists(c->id)) {
            gone.push_back(node);
            continue;
        }
        refresh_contact(c, positioned(c->id, base));
    }
    for (ListNode* const node : gone) {
        if (static_cast<const hud_contact*>(node->item)->id == player_target_id)
            clear_target();
        free_contact(node);
    }
    gone.clear();
}

int hud_contact_compare(const void* a_item, const void* b_item)
{
    const auto* const a = static_cast<const hud_contact*>(a_item);
    const auto* const b = static_cast<const hud_contact*>(b_item);
    if (a == target_contact)
        return 1;
    if (b == target_contact)
        return 0;
    if ((a->detected != 0) != (b->detected != 0))
        return a->detected != 0;
    if (a->team == 0 && b->team == 0) {
        if (a->sort_threat != b->sort_threat)
            return a->sort_threat;
    } else if (a->team == 0) {
        return a->sort_threat;
    } else if (b->team == 0) {
        return !b->sort_threat;
    }
    if (a->team != b->team)
        return a->team != state.ship_team;
    if (a->sort_primary != b->sort_primary)
        return a->sort_primary;
    return a->distance < b->distance;
}

namespace {
// Marks every contact with what the contact order asks of its object, and tells whether the order is
// a strict weak ordering over them: it is unless two teams other than 0 and the player's ship's are
// among them (each such team's contact then goes before the other's).
bool contacts_mark_for_sort()
{
    std::vector<intptr_t>& primaries = state.sorted_primaries;
    primaries.clear();
    if (primary_list)
        for (const ListNode* node = primary_list->next; node != primary_list; node = node->next)
            primaries.push_back(reinterpret_cast<intptr_t>(node->item));
    std::sort(primaries.begin(), primaries.end());
    int32_t other_team = 0;
    bool weak_order = true;
    for (ListNode* node = contact_list->next; node != contact_list; node = node->next) {
        auto* const c = static_cast<hud_contact*>(node->item);
        c->sort_threat = c->team == 0 && targets_player(c);  // asked only of team 0
        c->sort_primary = std::binary_search(primaries.begin(), primaries.end(), intptr_t{c->id});
        if (c->team != 0 && c->team != state.ship_team) {
            weak_order = weak_order && (other_team == 0 || other_team == c->team);
            other_team = c->team;
        }
    }
    return weak_order;
}
}  // namespace

void hud_select_shown_contacts()
{
    if (!shown_contacts)
        shown_contacts = list_create();
    if (!shown_contacts)
        return;
    list_clear(shown_contacts);
    state.ship_team = send0(player_ship_id, SEL_GET_TEAM);
    state.resort_timer_ms -= static_cast<int32_t>(frame_ms);
    if (!contact_list)
        return;
    if (contact_count > HUD_SHOWN_LIMIT && (state.resort_timer_ms <= 0 || contact_count != state.sorted_count)) {
        // Where the order is a strict weak ordering the merge sort gives the tree sort's order in
        // n log n (the tree takes n squared on the list left sorted by the last sort).
        if (contacts_mark_for_sort())
            list_merge_sort(contact_list, hud_contact_compare);
        else
            list_sort(contact_list, hud_contact_compare);
        state.resort_timer_ms = resort_interval_ms;
        state.sorted_count = contact_count;
    }
    int32_t taken = 0;
    for (ListNode* node = contact_list->next; node != contact_list && taken < HUD_SHOWN_LIMIT;
         node = node->next, ++taken)
        list_push_front(node->item, shown_contacts);
}

const ListNode* hud_display_list() { return contact_count > HUD_SHOWN_LIMIT ? shown_contacts : contact_list; }

void hud_pick_target(int32_t kind)
{
    const ListNode* const list = hud_display_list();
    if (contact_count == 0 || !list)
        return;
    const auto ship_team = kind == PICK_ENEMY ? static_cast<int16_t>(send0(player_ship_id, SEL_GET_TEAM)) : 0;
    hud_contact* best = nullptr;
    for (const ListNode* node = list->next; node != list; node = node->next) {
        auto* const c = static_cast<hud_contact*>(node->item);
        if (!c->detected || (best && c->distance_m >= best->distance_m) || send0(c->id, SEL_IS_MISSILE))
            continue;
        const bool taken = kind == PICK_NEAREST || (kind == PICK_ENEMY && c->team != ship_team) ||
                           (kind == PICK_ATTACKER && targets_player(c));
        if (taken)
            best = c;
    }
    if (best && best != target_contact) {
        hud_lock_restart(LOCK_FULL);
        set_target(best);
    }
}

int32_t hud_cycle_target(int32_t code)
{
    const ListNode* const list = hud_display_list();
    if (contact_count == 0)
        return 0;
    hud_contact* const remembered = target_contact;
    if (player_target_id && target_contact && list && list_contains(target_contact, list)) {
        bool found = false;
        for (int32_t i = 0; i < contact_count && !found; ++i) {
            target_contact = step(target_contact, list, code);
            found = !send0(target_contact->id, SEL_IS_MISSILE) && target_contact->detected;
        }
        if (found)
            player_target_id = target_contact->id;
        else
            target_contact = remembered;
    } else {
        hud_pick_target(PICK_NEAREST);
    }
    if (target_contact != remembered)
        hud_lock_restart(LOCK_FULL);
    return 1;
}

void fast_lock_on()
{
    const ListNode* const list = hud_display_list();
    if (!list)
        return;
    const auto wso = static_cast<uint16_t>(campaign_read_i16(CS_WSO_INDEX));
    const int64_t skill = wso < WSO_COUNT ? wso_table[wso].attribute[wso_lock_attribute] : 0;
    const int64_t r = skill + fast_lock_radius;
    hud_contact* best = nullptr;
    for (const ListNode* node = list->next; node != list; node = node->next) {
        auto* const c = static_cast<hud_contact*>(node->item);
        if (!c->on_screen || !c->detected)
            continue;
        const int64_t dx = int64_t{c->screen_x} - view_centre.x, dy = int64_t{c->screen_y} - view_centre.y;
        if (dx * dx + dy * dy > r * r || (best && c->distance_m >= best->distance_m))
            continue;
        best = c;
    }
    if (best && best->id != player_target_id) {
        hud_lock_restart(LOCK_FAST);
        set_target(best);
    }
}

void hud_retrieve_target(int32_t id)
{
    hud_contact* const c = id ? hud_find_contact(id) : nullptr;
    if (c != target_contact)
        hud_lock_restart(LOCK_FULL);
    // An object that is no contact keeps the id only until the next lock update clears it.
    player_target_id = id;
    target_contact = c;
}

int32_t hud_lock_time()
{
    const auto wso = static_cast<uint16_t>(campaign_read_i16(CS_WSO_INDEX));
    const int64_t skill = wso < WSO_COUNT ? wso_table[wso].attribute[wso_lock_attribute] : 0;
    const int64_t sensors =
        sim_class_link.ship_sensor_bonus && player_ship_id ? sim_class_link.ship_sensor_bonus(player_ship_id) : 0;
    // Good crews and sensors would take the time below 0: it stops at 0 (an immediate lock) instead of
    // wrapping to a lock of a minute.
    const int64_t time = lock_base_ms - lock_per_skill_ms * skill - lock_per_sensor_ms * sensors +
                         random_in_range(lock_random_low, lock_random_high);
    return static_cast<int32_t>(std::clamp<int64_t>(time, 0, lock_time_max));
}

void hud_lock_restart(int32_t kind)
{
    const int32_t time = hud_lock_time();
    lock_time_ms = kind == LOCK_FAST ? time / fast_divisor : time;
    lock_elapsed_ms = 0;
    target_locked = 0;
}

void hud_lock_update()
{
    if (!player_target_id || !target_contact || !object_exists(player_target_id)) {
        clear_target();
        target_locked = 0;
        return;
    }
    if (!target_contact->on_screen) {
        hud_lock_restart(LOCK_FAST);
        return;
    }
    if (target_locked)
        return;
    lock_elapsed_ms += static_cast<int32_t>(frame_ms);
    if (lock_elapsed_ms < lock_time_ms)
        return;
    target_locked = 1;
    send_message2(gamecon_id, sim_selector(SEL_WSO_ACTION), wso_lock_action, lock_time_ms);
    if (send0(player_target_id, SEL_IS_PRIMARY)) {
        backchat_cue(primary_locked_line);
        return;
    }
    const int32_t weapon =
        sim_class_link.ship_current_weapon && player_ship_id ? sim_class_link.ship_current_weapon(player_ship_id) : -1;
    if (weapon >= first_called_weapon && weapon <= last_called_weapon)
        backchat_cue(weapon_locked_line + random_in_range(0, 1));
}

void hud_clear_contacts()
{
    if (shown_contacts)
        list_clear(shown_contacts);
    if (contact_list) {
        while (auto* const c = static_cast<hud_contact*>(list_pop_front(contact_list)))
            block_free(c, sizeof(hud_contact));
        list_destroy(contact_list);
        contact_list = nullptr;
    }
    state.nodes.clear();
    if (state.pending) {
        while (auto* const request = static_cast<PendingContact*>(list_pop_front(state.pending)))
            block_free(request, sizeof(PendingContact));
    }
    contact_count = 0;
    target_contact = nullptr;
}

void hud_target_reset()
{
    hud_clear_contacts();
    if (shown_contacts)
        list_destroy(shown_contacts);
    shown_contacts = nullptr;
    if (state.pending)
        list_destroy(state.pending);
    state = TargetState{};
    player_target_id = 0;
    target_locked = lock_time_ms = lock_elapsed_ms = 0;
}
