// WSO assistance: the weapon-systems officer balances the shields, shares power and orders repairs.
#include "sim/control/wsoassist.h"

#include <algorithm>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "game/shell/flightlink.h"
#include "game/utils/readdata.h"
#include "sim/ai/unitrecords.h"
#include "sim/control/power.h"
#include "sim/frame/simclasslink.h"

namespace {
constexpr int FORE = 0;
constexpr int AFT = 3;
// Ship systems the officer looks at.
constexpr int GENERATOR_SYSTEM = 2;
constexpr int ENGINE_SYSTEM = 4;
constexpr int SHIELD_SYSTEM = 6;
// A quarter pushed to one end needs more than this many hits, and at least half of those kept.
constexpr int32_t push_hits = 2;
// Record numbers (counted from 1) of the ship type's capacities, read without research bonuses.
constexpr int RECORD_QUARTER_CAPACITY = 5;
constexpr int RECORD_ENERGY_CAPACITY = 7;
// A weapon whose fourth value is this draws on the weapon energy.
constexpr int32_t ENERGY_WEAPON_VALUE = -2;
constexpr int ENERGY_WEAPON_FIELD = 3;

// Shield demand by the shields' fill q (percent of one quarter's capacity over all four): 7 units at
// q <= 25, 6 below 50, 5 below 100, else 4; one more while hits are remembered and q is below 170.
constexpr uint32_t shields_empty = 25;
constexpr uint32_t shields_low = 50;
constexpr uint32_t full_percent = 100;
constexpr uint32_t shields_hit_limit = 170;
// Energy demand by the energy's fill p: 6 below 25, 5 below 75, else 4; one more with an energy
// weapon selected and p below 80.
constexpr uint32_t energy_low = 25;
constexpr uint32_t energy_half = 75;
constexpr uint32_t energy_weapon_limit = 80;
constexpr int16_t demand_most = 7;
constexpr int16_t demand_high = 6;
constexpr int16_t demand_raised = 5;
constexpr int16_t demand_normal = 4;
constexpr int hand_out_kinds = 3;

// The repair order: these systems first, then the hardpoints, then the rest.
constexpr int16_t first_systems[] = {6, 4, 3, 2, 5, 7};
constexpr int16_t last_systems[] = {0, 9, 8, 1};

struct hit_record {
    uint32_t ticks;
    int16_t quarter;
};

struct WsoState {
    ListNode* hits = nullptr;  // hit_record blocks, newest first
    int16_t quarter_hits[SHIELD_QUARTER_COUNT] = {};
    bool new_hit = false;
    int16_t shield_timer = 0;
    int16_t power_timer = 0;
};
WsoState wso;

int32_t kept_hits() { return wso.hits ? list_count(wso.hits) : 0; }

upnship_instance* player_ship() { return player_ship_id != 0 ? sim_class_link.ship_record(player_ship_id) : nullptr; }

int16_t sub_ms(int16_t timer)
{
    return static_cast<int16_t>(std::max<int64_t>(static_cast<int64_t>(timer) - frame_ms, INT16_MIN));
}

void send_to_ship(const char* selector) { send_message0(player_ship_id, getsym(selector)); }

uint32_t type_value(int32_t type, int number)
{
    return type >= 0 && type < PLAYER_SHIP_COUNT ? player_ships[type].param[number - 1] : 0;
}

// percent of a store: (100 x value + round) / capacity, unsigned. An empty capacity holds nothing to
// fill, so it counts as full rather than dividing by 0.
uint32_t fill_percent(uint64_t scaled_value, uint32_t capacity)
{
    if (capacity == 0)
        return full_percent;
    return static_cast<uint32_t>(std::min<uint64_t>(scaled_value / capacity, UINT32_MAX));
}

// The demands of the three systems and the fills they came from.
struct power_demand {
    int16_t level[POWERED_SYSTEM_COUNT];  // weapon energy, shields, engines
    bool works[POWERED_SYSTEM_COUNT];
    uint32_t shield_fill;
    uint32_t energy_fill;
};

int16_t shield_demand(const upnship_instance* ship, uint32_t* fill)
{
    const uint32_t capacity = type_value(ship->type_index, RECORD_QUARTER_CAPACITY);
    uint64_t sum = 0;
    for (const int16_t quarter : ship->shield_quarter)
        sum += static_cast<uint64_t>(std::max<int16_t>(quarter, 0));
    const uint32_t q = fill_percent(capacity / 2 + full_percent * sum, capacity);
    *fill = q;
    if (ship->system_state[SHIELD_SYSTEM] < 0)
        return 0;
    int16_t s = demand_normal;
    if (q <= shields_empty)
        s = demand_most;
    else if (q < shields_low)
        s = demand_high;
    else if (q < full_percent)
        s = demand_raised;
    if (kept_hits() > 0 && q < shields_hit_limit)
        ++s;
    return s;
}

bool energy_weapon_selected(const upnship_instance* ship)
{
    const int16_t weapon = ship->current_weapon;
    return weapon >= 0 && weapon < WEAPON_COUNT &&
           static_cast<int32_t>(weapon_table[weapon].value[ENERGY_WEAPON_FIELD]) == ENERGY_WEAPON_VALUE;
}

int16_t energy_demand(const upnship_instance* ship, uint32_t* fill)
{
    const uint32_t capacity = type_value(ship->type_index, RECORD_ENERGY_CAPACITY);
    const uint64_t energy = static_cast<uint64_t>(std::max<int16_t>(ship->weapon_energy, 0));
    const uint32_t p = fill_percent(full_percent * energy + capacity / 2, capacity);
    *fill = p;
    if (ship->system_state[GENERATOR_SYSTEM] < 0)
        return 0;
    int16_t e = demand_normal;
    if (p < energy_low)
        e = demand_high;
    else if (p < energy_half)
        e = demand_raised;
    if (energy_weapon_selected(ship) && p < energy_weapon_limit)
        ++e;
    return e;
}

power_demand demands_of(const upnship_instance* ship)
{
    power_demand d{};
    d.level[POWER_SHIELDS] = shield_demand(ship, &d.shield_fill);
    d.level[POWER_WEAPONS] = energy_demand(ship, &d.energy_fill);
    d.works[POWER_SHIELDS] = ship->system_state[SHIELD_SYSTEM] >= 0;
    d.works[POWER_WEAPONS] = ship->system_state[GENERATOR_SYSTEM] >= 0;
    d.works[POWER_ENGINES] = ship->system_state[ENGINE_SYSTEM] >= 0;
    d.level[POWER_ENGINES] = d.works[POWER_ENGINES] ? demand_normal : 0;
    return d;
}

// Whether a spare unit may go to a system: it works, is not full (the engines have no store) and is
// below the highest level.
bool may_take(const power_demand& d, int system)
{
    if (!d.works[system] || d.level[system] >= POWER_LEVEL_MAX)
        return false;
    if (system == POWER_SHIELDS)
        return d.shield_fill < full_percent;
    if (system == POWER_WEAPONS)
        return d.energy_fill < full_percent;
    return true;
}

// The order in which each kind of hand-out step and of take-back step asks the systems.
constexpr int hand_out_order[hand_out_kinds][POWERED_SYSTEM_COUNT] = {{POWER_SHIELDS, POWER_WEAPONS, POWER_ENGINES},
                                                                      {POWER_WEAPONS, POWER_SHIELDS, POWER_ENGINES},
                                                                      {POWER_ENGINES, POWER_SHIELDS, POWER_WEAPONS}};
constexpr int take_back_order[hand_out_kinds][POWERED_SYSTEM_COUNT] = {{POWER_ENGINES, POWER_WEAPONS, POWER_SHIELDS},
                                                                       {POWER_WEAPONS, POWER_ENGINES, POWER_SHIELDS},
                                                                       {POWER_SHIELDS, POWER_ENGINES, POWER_WEAPONS}};

void hand_out(power_demand& d, int32_t spare)
{
    for (int32_t i = 0; i < spare; ++i)
        for (const int system : hand_out_order[i % hand_out_kinds])
            if (may_take(d, system)) {
                ++d.level[system];
                break;
            }
}

void take_back(power_demand& d, int32_t excess)
{
    for (int32_t i = 0; i < excess; ++i)
        for (const int system : take_back_order[i % hand_out_kinds])
            if (d.level[system] > 0) {
                --d.level[system];
                break;
            }
}

// With nothing left for the engines while they are not above state 0, one unit goes back to them from
// the energy, else from the shields.
void keep_engines_turning(power_demand& d, const upnship_instance* ship)
{
    if (d.level[POWER_ENGINES] != 0 || ship->system_state[ENGINE_SYSTEM] > 0)
        return;
    for (const int donor : {POWER_WEAPONS, POWER_SHIELDS})
        if (d.level[donor] > 0) {
            --d.level[donor];
            d.level[POWER_ENGINES] = 1;
            return;
        }
}

void share_power(upnship_instance* ship)
{
    power_demand d = demands_of(ship);
    const int32_t wanted = d.level[POWER_WEAPONS] + d.level[POWER_SHIELDS] + d.level[POWER_ENGINES];
    if (wanted == 0)
        return;
    const int32_t spare = static_cast<int32_t>(ship->power_total) - wanted;
    if (spare > 0) {
        hand_out(d, spare);
    } else {
        take_back(d, -spare);
        keep_engines_turning(d, ship);
    }
    int32_t given = 0;
    for (int s = 0; s < POWERED_SYSTEM_COUNT; ++s) {
        ship->power_level[s] = static_cast<uint16_t>(d.level[s]);
        given += d.level[s];
    }
    ship->power_free = static_cast<uint16_t>(std::max<int32_t>(static_cast<int32_t>(ship->power_total) - given, 0));
}

// The first damaged hardpoint (numbered from 10) that still has ammunition, or REPAIR_NONE.
int16_t damaged_hardpoint(const upnship_instance* ship)
{
    const ListNode* const list = ship->hardpoints;
    if (!list)
        return REPAIR_NONE;
    Symbol* const get_damage = getsym("get_damage");
    Symbol* const get_ammo = getsym("get_ammo");
    int16_t item = REPAIR_FIRST_HARDPOINT;
    for (const ListNode* node = list->next; node != list && item < INT16_MAX; node = node->next, ++item) {
        const int32_t id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        if (send_message0(id, get_damage) < 0 && send_message0(id, get_ammo) != 0)
            return item;
    }
    return REPAIR_NONE;
}

int16_t repair_choice(const upnship_instance* ship)
{
    for (const int16_t system : first_systems)
        if (ship->system_state[system] < 0)
            return system;
    const int16_t hardpoint = damaged_hardpoint(ship);
    if (hardpoint != REPAIR_NONE)
        return hardpoint;
    for (const int16_t system : last_systems)
        if (ship->system_state[system] < 0)
            return system;
    return REPAIR_NONE;
}

void drop_record(ListNode* node)
{
    auto* const record = static_cast<hit_record*>(node->item);
    --wso.quarter_hits[record->quarter];
    list_remove_node(node);
    block_free(record, sizeof(hit_record));
}
}  // namespace

void wso_note_hit(int32_t quarter)
{
    if (quarter < 0 || quarter >= SHIELD_QUARTER_COUNT)
        return;
    if (!wso.hits)
        wso.hits = list_create();
    if (!wso.hits)
        return;
    hit_record* record = nullptr;
    if (list_count_to(wso.hits, WSO_HIT_HISTORY_SIZE) >= WSO_HIT_HISTORY_SIZE) {
        record = static_cast<hit_record*>(list_pop_back(wso.hits));
        --wso.quarter_hits[record->quarter];
    } else {
        record = static_cast<hit_record*>(block_alloc(sizeof(hit_record)));
    }
    if (!record)
        return;
    ++wso.quarter_hits[quarter];
    record->ticks = game_ticks;
    record->quarter = static_cast<int16_t>(quarter);
    list_push_front(record, wso.hits);
    wso.new_hit = true;
}

void wso_expire_hits()
{
    ListNode* const list = wso.hits;
    if (!list)
        return;
    for (ListNode* node = list->next; node != list;) {
        ListNode* const next = node->next;
        if (game_ticks - static_cast<const hit_record*>(node->item)->ticks > WSO_HIT_MAX_AGE)
            drop_record(node);
        node = next;
    }
}

void wso_auto_shields()
{
    if (!wso.new_hit) {
        wso.shield_timer = sub_ms(wso.shield_timer);
        if (wso.shield_timer > 0)
            return;
    }
    wso.new_hit = false;
    wso.shield_timer = WSO_CHORE_INTERVAL_MS;
    if (!player_ship())
        return;
    wso_expire_hits();
    const int32_t kept = kept_hits();
    const int32_t fore = wso.quarter_hits[FORE];
    const int32_t aft = wso.quarter_hits[AFT];
    if (kept > 0 && fore > push_hits && fore >= kept / 2)
        send_to_ship("fore_shield");
    else if (kept > 0 && aft > push_hits && aft >= kept / 2)
        send_to_ship("aft_shield");
    else
        send_to_ship("average_shields");
}

void wso_auto_power()
{
    wso.power_timer = sub_ms(wso.power_timer);
    if (wso.power_timer > 0)
        return;
    wso.power_timer = WSO_CHORE_INTERVAL_MS;
    upnship_instance* const ship = player_ship();
    if (ship)
        share_power(ship);
}

void wso_auto_repair()
{
    if (!damage_changed)
        return;
    damage_changed = 0;
    upnship_instance* const ship = player_ship();
    if (ship)
        ship->repair_priority = repair_choice(ship);
}

int32_t wso_hit_count() { return kept_hits(); }

int32_t wso_quarter_hits(int32_t quarter)
{
    return quarter >= 0 && quarter < SHIELD_QUARTER_COUNT ? wso.quarter_hits[quarter] : 0;
}

void wso_reset_for_tests()
{
    if (wso.hits) {
        while (!list_is_empty(wso.hits))
            block_free(list_pop_front(wso.hits), sizeof(hit_record));
        list_destroy(wso.hits);
    }
    wso = WsoState{};
}
