// Power, shields and repair of the player's ship: the power units shared between weapon energy,
// shields and engines, the stores they drain or recharge, the shield quarters' balance, and the repair
// of damaged systems and hardpoints with one priority item.
#pragma once

#include <cstdint>

struct class_record;
struct upnship_instance;

// Power systems.
constexpr int16_t POWER_WEAPONS = 0;
constexpr int16_t POWER_SHIELDS = 1;
constexpr int16_t POWER_ENGINES = 2;
constexpr int16_t POWER_NONE = -1;
constexpr int16_t POWER_LEVEL_MAX = 8;
constexpr int16_t POWER_LEVEL_NEUTRAL = 4;
// Repair items: 0 to 9 the systems, from 10 on the hardpoints in list order.
constexpr int16_t REPAIR_NONE = -1;
constexpr int16_t REPAIR_FIRST_HARDPOINT = 10;

// Damaged items still under repair: raised by the ship's damage handling and by hardpoints.
extern int32_t repair_count;
// Set when an item is damaged or finishes repairing; the damage displays and the officer read it.
extern int32_t damage_changed;

// The ship type's store rates and capacities taken at ship creation (research bonuses included).
struct power_rates {
    uint16_t energy_rate;  // per second for each level away from the neutral 4
    uint16_t shield_rate;
    uint16_t energy_capacity;
    uint16_t quarter_capacity;  // one shield quarter
    int32_t top_speed;          // the ship's top speed at level 4 of the engines
};

// At ship creation: takes the ship type's rates and capacities, fills the weapon energy and the shield
// quarters, sets the power units to share, clears the repairs and sends reset_power to the ship.
void power_reset(int32_t id, upnship_instance* ship);
// Every frame: the officer's chores, the energy and shield stores, the hit timers and the engines'
// top speed.
void power_update(int32_t id, upnship_instance* ship);
// Every frame while items are under repair: each damaged system and hardpoint mends.
void power_repair_update(int32_t id, upnship_instance* ship);

// The rates taken by the last power_reset.
const power_rates& power_current_rates();
// The eleven power selectors of the player's ship, bound to its class: average_shields, fore_shield,
// aft_shield, reset_power, select_power, reduce_power, increase_power, lock_power, unlock_power,
// maximum_power and priority_repair. Each answers the ship id, or 0 when the id is not the ship.
void power_declare_methods(class_record* ship_class);

// Tests: no rates, nothing under repair.
void power_reset_for_tests();
