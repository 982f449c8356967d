// Power, shields and repair of the player's ship->
#include "sim/control/power.h"

#include <algorithm>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "game/arcade/optionset.h"
#include "game/utils/gameutil.h"
#include "game/utils/readdata.h"
#include "sim/ai/unitrecords.h"
#include "sim/control/wsoassist.h"
#include "sim/frame/simclasslink.h"

// Runs the energy, shield, engine and repair economy of the player's ship. power_reset loads the
// ship type's rates into one shared state and sets the ship's stores, and it must come before
// power_update, which each frame turns the three power levels into drains, gains and top speed.
// The methods registered by power_declare_methods move units between levels, shift shields or
// choose a repair priority; they edit the ship record only, and the next update acts on it.
// Repairs run separately, through power_repair_update. A negative system state or hardpoint damage
// value means damaged, and mending counts it up to 0.
int32_t repair_count = 0;
// Set to 1 by every finished repair; within this code only the resets put it back to 0.
int32_t damage_changed = 0;

namespace {
// Ship systems that power reads: the energy generator, the engines and the shield generator.
constexpr int GENERATOR_SYSTEM = 2;
constexpr int ENGINE_SYSTEM = 4;
constexpr int SHIELD_SYSTEM = 6;
// Units to share; one less while the officer takes any chore.
constexpr int16_t full_power = 12;
constexpr int16_t assisted_power = 11;
// Any one of these bits costs the ship one unit. They are read for this purpose in power_reset
// alone, so changing an option later leaves power_total as it was.
constexpr uint32_t assistance_bits = AUTO_DAMAGE_CONTROL | AUTO_SHIELDS | AUTO_POWER;
// Levels 0 and 1 are neutral after a reset; the engines get what is left of the total after them.
constexpr int16_t reset_share = 2 * POWER_LEVEL_NEUTRAL;
// The donors of increase_power, in the order they are asked.
constexpr int16_t donors[POWERED_SYSTEM_COUNT] = {POWER_ENGINES, POWER_WEAPONS, POWER_SHIELDS};

// Record numbers (counted from 1) of the ship type's rates.
constexpr int RECORD_TOP_SPEED = 1;
constexpr int RECORD_QUARTER_CAPACITY = 5;
constexpr int RECORD_SHIELD_RATE = 6;
constexpr int RECORD_ENERGY_CAPACITY = 7;
constexpr int RECORD_ENERGY_RATE = 8;
// Research projects that enlarge the stores: the better one gives +20 %, the other +10 %.
constexpr int ENERGY_PROJECT_BEST = 1;
constexpr int ENERGY_PROJECT = 0;
constexpr int SHIELD_PROJECT_BEST = 10;
constexpr int SHIELD_PROJECT = 9;

// Drains and gains: (rate x ms + 500) / 1000 per level away from neutral; a damaged source drains by
// (rate x ms + 8) / 16.
constexpr int64_t per_second = 1000;
constexpr int64_t round_second = 500;
constexpr int damaged_shift = 4;
constexpr int64_t damaged_round = 8;
// The engines' top speed: (level + 6) tenths of the top speed.
constexpr int64_t engine_offset = 6;
constexpr int64_t tenths = 10;
constexpr int64_t round_tenth = 5;

// Indices into shield_quarter. average_shields loops from PORT to AFT, so those three must stay
// consecutive and FORE must stay outside that range.
constexpr int FORE = 0;
constexpr int PORT = 1;
constexpr int STARBOARD = 2;
constexpr int AFT = 3;

// One set of rates serves the whole module, so it fits one ship at a time. Until power_reset fills
// it, every rate is 0 and update_engines would give a top speed of 0.
struct PowerState {
    power_rates rates{};
};
PowerState state;

// The ship's stores are 16-bit, and a plain cast would wrap: 40000 would turn into -25536, where
// this gives 32767.
int16_t clamp16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// A type outside the table yields 0, which then becomes a zero rate or capacity instead of a read
// past the array.
uint32_t record_value(int32_t type, int number)
{
    return type >= 0 && type < PLAYER_SHIP_COUNT ? player_ships[type].param[number - 1] : 0;
}

// A capacity with its research bonus: +20 % with the better project, else +10 % with the other.
uint16_t researched(uint32_t capacity, int best, int other)
{
    // The 64-bit copy keeps 11 * n from overflowing. Both formulas round to the nearest unit: 101
    // grows to 608 / 5 = 121 with the better project, or to 1116 / 10 = 111 with the other. The
    // two bonuses never add up.
    const uint64_t n = capacity;
    uint64_t grown = n;
    if (rd_project_complete(best))
        grown = (6 * n + 2) / 5;
    else if (rd_project_complete(other))
        grown = (11 * n + 5) / 10;
    // The stores are int16_t, so a capacity above 32767 could never be reached.
    return static_cast<uint16_t>(std::min<uint64_t>(grown, INT16_MAX));
}

// Each method below looks its ship up here, answers 0 when there is none and its own id otherwise.
upnship_instance* ship_of(int32_t id) { return id != 0 ? sim_class_link.ship_record(id) : nullptr; }

// The change of a store this frame at a level: negative drains, positive gains.
int64_t store_change(uint16_t rate, int16_t level)
{
    const int64_t amount = static_cast<int64_t>(rate) * frame_ms + round_second;
    // Multiplying before dividing lets the levels add up their fractions. With rate 100 and a 20
    // ms frame the amount is 2500: two levels above neutral gain 5, two below lose 5, and one
    // level gives 2. The division truncates toward 0, so gains and drains are symmetrical.
    return amount * (level - POWER_LEVEL_NEUTRAL) / per_second;
}

int64_t damaged_drain(uint16_t rate)
{
    // Rate 100 over 20 ms drains (2000 + 8) >> 4 = 125, against 2 for a healthy source one level
    // below neutral.
    return (static_cast<int64_t>(rate) * frame_ms + damaged_round) >> damaged_shift;
}

// A store after this frame's drain or gain, never below 0 nor above its cap.
int16_t store_step(int16_t value, uint16_t rate, int16_t level, bool source_damaged, int64_t cap)
{
    // Damage is tested first because it overrides the level: a damaged source drains even at full
    // power.
    if (source_damaged)
        return clamp16(std::max<int64_t>(value - damaged_drain(rate), 0));
    const int64_t change = store_change(rate, level);
    if (change < 0)
        return clamp16(std::max<int64_t>(value + change, 0));
    if (change > 0)
        return clamp16(std::min<int64_t>(value + change, cap));
    // With no change the value is returned untouched, so the cap is not applied here.
    return value;
}

void update_energy(upnship_instance* ship)
{
    const bool damaged = ship->system_state[GENERATOR_SYSTEM] < 0;
    ship->weapon_energy = store_step(ship->weapon_energy, state.rates.energy_rate, ship->power_level[POWER_WEAPONS],
                                     damaged, state.rates.energy_capacity);
}

void update_shields(upnship_instance* ship)
{
    const bool damaged = ship->system_state[SHIELD_SYSTEM] < 0;
    // A quarter may charge to twice the capacity it starts with, the same limit push_shields uses
    // for its front quarter.
    const int64_t cap = 2 * static_cast<int64_t>(state.rates.quarter_capacity);
    for (int q = 0; q < SHIELD_QUARTER_COUNT; ++q)
        ship->shield_quarter[q] = store_step(ship->shield_quarter[q], state.rates.shield_rate,
                                             ship->power_level[POWER_SHIELDS], damaged, cap);
}

void update_hit_timers(upnship_instance* ship)
{
    // A timer may step past 0, for example from 5 to -15 in a 20 ms frame; the test above 0 then
    // leaves it alone.
    for (int q = 0; q < SHIELD_QUARTER_COUNT; ++q)
        if (ship->shield_hit_timer[q] > 0)
            ship->shield_hit_timer[q] = clamp16(static_cast<int64_t>(ship->shield_hit_timer[q]) - frame_ms);
}

void update_engines(upnship_instance* ship)
{
    const int16_t level = ship->power_level[POWER_ENGINES];
    // Dead or unpowered engines give 0 at once; without this case level 0 would still yield six
    // tenths of the top speed.
    if (level <= 0 || ship->system_state[ENGINE_SYSTEM] < 0) {
        ship->max_speed = 0;
        return;
    }
    // Level 4 gives the top speed itself. With a top speed of 300, level 2 gives 2405 / 10 = 240
    // and level 6 gives 360.
    const int64_t speed = ((level + engine_offset) * state.rates.top_speed + round_tenth) / tenths;
    ship->max_speed = static_cast<int32_t>(std::min<int64_t>(speed, INT32_MAX));
}

// How much a damaged item mends this frame with the priority p; 0 while another negative priority
// holds every repair.
int64_t repair_amount(int16_t priority, int16_t item)
{
    // Repair time is in milliseconds. In a 20 ms frame an item mends 20 without a priority; with
    // one, the chosen item mends 40 and each other item 10. A system at -3000 thus needs 150, 75
    // or 300 frames.
    if (priority == REPAIR_NONE)
        return frame_ms;
    if (priority < 0)
        return 0;
    if (priority == item)
        return 2 * static_cast<int64_t>(frame_ms);
    return frame_ms / 2;
}

// One item finished: the displays are told, and a finished priority item frees the priority.
void item_repaired(upnship_instance* ship, int16_t item)
{
    damage_changed = 1;
    --repair_count;
    // Freeing the priority acts at once: items later in the same pass already mend at the normal
    // rate instead of half of it.
    if (ship->repair_priority == item)
        ship->repair_priority = REPAIR_NONE;
}

void repair_systems(upnship_instance* ship)
{
    // The system's index doubles as its item number for the priority; hardpoints are numbered from
    // REPAIR_FIRST_HARDPOINT.
    for (int16_t i = 0; i < SHIP_SYSTEM_COUNT; ++i) {
        int32_t& system = ship->system_state[i];
        if (system >= 0)
            continue;
        const int64_t mended = system + repair_amount(ship->repair_priority, i);
        system = static_cast<int32_t>(std::min<int64_t>(mended, INT32_MAX));
        if (system >= 0)
            item_repaired(ship, i);
    }
}

void repair_hardpoints(upnship_instance* ship)
{
    // The list is circular and its head carries no item, so the walk starts at next and ends on
    // returning to the head.
    const ListNode* const list = ship->hardpoints;
    if (!list)
        return;
    Symbol* const get_damage = getsym("get_damage");
    Symbol* const repair = getsym("repair");
    int16_t item = REPAIR_FIRST_HARDPOINT;
    // The item number advances for intact hardpoints too, since it stands for the place in the
    // list. Reordering the list would point a chosen priority at another hardpoint.
    for (const ListNode* node = list->next; node != list; node = node->next, ++item) {
        // The nodes hold object ids stored in the pointer itself, not addresses to follow.
        const int32_t id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        const int64_t amount = repair_amount(ship->repair_priority, item);
        if (amount == 0 || send_message0(id, get_damage) >= 0)
            continue;
        send_message1(id, repair, static_cast<intptr_t>(amount));
        // Damage is asked again after mending, so that an item is counted as finished only in the
        // frame it crosses to 0.
        if (send_message0(id, get_damage) >= 0)
            item_repaired(ship, item);
    }
}

// The four quarters' sum.
int32_t shield_sum(upnship_instance* ship)
{
    int32_t sum = 0;
    for (int q = 0; q < SHIELD_QUARTER_COUNT; ++q)
        sum += ship->shield_quarter[q];
    return sum;
}

// Pushes the shields to one end: the front quarter takes up to twice a quarter's capacity, the rest is
// shared between the sides and the far end.
void push_shields(upnship_instance* ship, int front, int back)
{
    // The sum is taken before any quarter is overwritten, as the new shares all derive from it.
    // With a quarter capacity of 100, a sum of 400 gives the front 200, each side 66 and the far
    // end 68, which takes the remainder of the division. A sum of 150 goes to the front whole.
    const int32_t sum = shield_sum(ship);
    const int32_t most = 2 * static_cast<int32_t>(state.rates.quarter_capacity);
    int16_t* const q = ship->shield_quarter;
    if (sum > most) {
        const int32_t rest = sum - most;
        q[front] = clamp16(most);
        q[PORT] = clamp16(rest / 3);
        q[STARBOARD] = clamp16(rest / 3);
        q[back] = clamp16(rest - 2 * (rest / 3));
        return;
    }
    q[front] = clamp16(sum);
    q[PORT] = 0;
    q[STARBOARD] = 0;
    q[back] = 0;
}

// Guards the indexing of power_level and power_lock, as power_selected may also hold POWER_NONE.
bool selected_system(upnship_instance* ship)
{
    const int16_t s = ship->power_selected;
    return s >= 0 && s < POWERED_SYSTEM_COUNT;
}

int32_t average_shields(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    const int32_t sum = shield_sum(ship);
    const int32_t share = sum / SHIELD_QUARTER_COUNT;
    // The fore quarter takes the remainder so that no shield is lost: a sum of 403 gives 103 fore
    // and 100 elsewhere.
    ship->shield_quarter[FORE] = clamp16(sum - 3 * share);
    for (int q = PORT; q <= AFT; ++q)
        ship->shield_quarter[q] = clamp16(share);
    return id;
}

int32_t fore_shield(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    push_shields(ship, FORE, AFT);
    return id;
}

int32_t aft_shield(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    push_shields(ship, AFT, FORE);
    return id;
}

int32_t reset_power(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    const int16_t total = ship->power_total;
    // With the full total all three systems start neutral; with one unit less, the engines are the
    // ones that go short.
    const int16_t engines = total < full_power ? clamp16(total - reset_share) : POWER_LEVEL_NEUTRAL;
    ship->power_level[POWER_WEAPONS] = POWER_LEVEL_NEUTRAL;
    ship->power_level[POWER_SHIELDS] = POWER_LEVEL_NEUTRAL;
    ship->power_level[POWER_ENGINES] = std::clamp<int16_t>(engines, 0, POWER_LEVEL_MAX);
    // What the clamp kept from the engines becomes free, so levels and free units together still
    // equal power_total. The methods that move units rely on this and keep it. Locks and the
    // selection stay as they are.
    ship->power_free = clamp16(total - reset_share - ship->power_level[POWER_ENGINES]);
    return id;
}

int32_t select_power(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    const int16_t next = static_cast<int16_t>(ship->power_selected + 1);
    // After the last system comes POWER_NONE, a state in which reducing, increasing and locking do
    // nothing.
    ship->power_selected = next >= POWERED_SYSTEM_COUNT || next < 0 ? POWER_NONE : next;
    return id;
}

int32_t reduce_power(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    if (!selected_system(ship))
        return id;
    const int16_t s = ship->power_selected;
    if (ship->power_level[s] <= 0)
        return id;
    // Changing a level by hand lifts its lock. The unit goes to the free pool, not to another
    // system.
    ship->power_lock[s] = 0;
    --ship->power_level[s];
    ++ship->power_free;
    return id;
}

// The first system that can give a unit to the selected one: not it, above 0 and not locked.
int16_t power_donor(upnship_instance* ship, int16_t selected)
{
    for (const int16_t donor : donors)
        if (donor != selected && ship->power_level[donor] > 0 && !ship->power_lock[donor])
            return donor;
    return POWER_NONE;
}

int32_t increase_power(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    if (!selected_system(ship))
        return id;
    const int16_t s = ship->power_selected;
    if (ship->power_level[s] >= POWER_LEVEL_MAX)
        return id;
    ship->power_lock[s] = 0;
    // Free units are spent first; only when none is left does another system lose one.
    if (ship->power_free > 0) {
        --ship->power_free;
        ++ship->power_level[s];
        return id;
    }
    const int16_t donor = power_donor(ship, s);
    // When every other system is empty or locked the level stays, though the selected system's
    // lock is already lifted.
    if (donor == POWER_NONE)
        return id;
    --ship->power_level[donor];
    ++ship->power_level[s];
    return id;
}

int32_t lock_power(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    // A lock only keeps the system from being a donor; the player can still change its level
    // directly.
    if (selected_system(ship))
        ship->power_lock[ship->power_selected] = 1;
    return id;
}

int32_t unlock_power(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    for (int s = 0; s < POWERED_SYSTEM_COUNT; ++s)
        ship->power_lock[s] = 0;
    // Clearing the locks also discards the player's distribution, as the reset splits the total
    // anew.
    send_message0(id, getsym("reset_power"));
    return id;
}

int32_t maximum_power(int32_t id, intptr_t, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    if (!selected_system(ship))
        return id;
    // The count is the most units that could fit. When donors run out sooner, the remaining
    // messages find nothing to move and change nothing.
    const int32_t steps = POWER_LEVEL_MAX - ship->power_level[ship->power_selected];
    Symbol* const increase = getsym("increase_power");
    for (int32_t i = 0; i < steps; ++i)
        send_message0(id, increase);
    return id;
}

int32_t priority_repair(int32_t id, intptr_t item, intptr_t, intptr_t)
{
    upnship_instance* const ship = ship_of(id);
    if (!ship)
        return 0;
    const int16_t n = clamp16(item);
    // Choosing the same item twice cancels the priority.
    ship->repair_priority = ship->repair_priority == n ? REPAIR_NONE : n;
    return id;
}
}  // namespace

void power_reset(int32_t id, upnship_instance* ship)
{
    if (!ship)
        return;
    const int32_t type = ship->type_index;
    power_rates& r = state.rates;
    r.energy_rate = static_cast<uint16_t>(record_value(type, RECORD_ENERGY_RATE));
    r.shield_rate = static_cast<uint16_t>(record_value(type, RECORD_SHIELD_RATE));
    r.energy_capacity = researched(record_value(type, RECORD_ENERGY_CAPACITY), ENERGY_PROJECT_BEST, ENERGY_PROJECT);
    r.quarter_capacity = researched(record_value(type, RECORD_QUARTER_CAPACITY), SHIELD_PROJECT_BEST, SHIELD_PROJECT);
    // The engines scale the ship's own top speed, research bonus included, not the bare record's.
    const int32_t made_speed = ship->max_speed;
    // This must read max_speed before update_engines first overwrites it. Run again on a ship in
    // flight, it would take the scaled speed as the base: 360 instead of 300 after level 6.
    r.top_speed = made_speed > 0
                      ? made_speed
                      : static_cast<int32_t>(std::min<uint32_t>(record_value(type, RECORD_TOP_SPEED), INT32_MAX));
    ship->weapon_energy = clamp16(r.energy_capacity);
    for (int q = 0; q < SHIELD_QUARTER_COUNT; ++q)
        ship->shield_quarter[q] = clamp16(r.quarter_capacity);
    const bool assisted = (static_cast<uint32_t>(option_flags) & assistance_bits) != 0;
    // The total must be set before reset_power is sent below, as that method divides it among the
    // systems.
    ship->power_total = assisted ? assisted_power : full_power;
    ship->repair_priority = REPAIR_NONE;
    // A new ship has nothing damaged: nothing of the flight before is left to repair or to tell.
    repair_count = 0;
    damage_changed = 0;
    send_message0(id, getsym("reset_power"));
}

void power_update(int32_t, upnship_instance* ship)
{
    const uint32_t options = static_cast<uint32_t>(option_flags);
    // The officer's chores run before the ship's stores and speed are stepped, so what they change
    // on the ship counts in this same frame. They are called even when there is no ship record
    // here.
    if (options & AUTO_SHIELDS)
        wso_auto_shields();
    if (options & AUTO_DAMAGE_CONTROL)
        wso_auto_repair();
    if (options & AUTO_POWER)
        wso_auto_power();
    if (!ship)
        return;
    update_energy(ship);
    update_shields(ship);
    update_hit_timers(ship);
    update_engines(ship);
}

void power_repair_update(int32_t, upnship_instance* ship)
{
    // Nothing mends while the count is 0, so whatever damages a system or hardpoint must also
    // raise repair_count.
    if (repair_count <= 0 || !ship)
        return;
    repair_systems(ship);
    repair_hardpoints(ship);
}

// The reference stays bound to the shared state, so its values change with the next power_reset.
const power_rates& power_current_rates() { return state.rates; }

// The names must match those passed to getsym above, and the class needs these methods before
// power_reset sends its message. Only priority_repair is declared with 2, as it alone reads an
// argument besides the id.
void power_declare_methods(class_record* ship_class)
{
    declare_method(ship_class, "average_shields", 1, average_shields);
    declare_method(ship_class, "fore_shield", 1, fore_shield);
    declare_method(ship_class, "aft_shield", 1, aft_shield);
    declare_method(ship_class, "reset_power", 1, reset_power);
    declare_method(ship_class, "select_power", 1, select_power);
    declare_method(ship_class, "increase_power", 1, increase_power);
    declare_method(ship_class, "reduce_power", 1, reduce_power);
    declare_method(ship_class, "lock_power", 1, lock_power);
    declare_method(ship_class, "unlock_power", 1, unlock_power);
    declare_method(ship_class, "maximum_power", 1, maximum_power);
    declare_method(ship_class, "priority_repair", 2, priority_repair);
}

void power_reset_for_tests()
{
    state = PowerState{};
    repair_count = 0;
    damage_changed = 0;
}
