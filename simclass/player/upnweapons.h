// The player's ship's weapons and equipment: the load-out, weapon selection, linked and unlinked
// fire, energy weapons, decoys, the cloak, the capture harpoon's hold, the sensor sweep of a recon
// target and the sensor pass that detects contacts and warns of missiles.
#pragma once

#include <cstdint>

struct ListNode;
struct class_record;
struct upnship_instance;

// Weapons 0 to 11 are mounted on hardpoints; load-out items 12 to 15 are equipment.
constexpr int32_t PLAYER_WEAPON_COUNT = 12;
constexpr int32_t ITEM_DECOYS = 12;
constexpr int32_t ITEM_SENSORS = 13;
constexpr int32_t ITEM_CLOAK = 14;
constexpr int32_t ITEM_POWER = 15;
constexpr int32_t LOADOUT_ITEM_COUNT = 16;
// The holding weapons, whose energy rates pay for the object caught by the harpoon.
constexpr int32_t WEAPON_HARPOON = 10;
constexpr int32_t WEAPON_CAPTOR = 11;
// A sweep needs the target within this distance (300 m).
constexpr int32_t SWEEP_RANGE = 307200;
// Missiles nearer than this (coarse units, 500 m) that aim at the ship are warned about.
constexpr int32_t MISSILE_WARNING_RANGE = 4000;

// Binds the weapon and equipment handlers (loadout, next_weapon, fire, ...) to the player's ship class.
void upnweapons_declare(class_record* klass);
// The equipment step of the ship's update: the cloak's drain, the sensor pass when it is due or a
// sweep runs, and the energy drain of a held object.
void upnweapons_update(int32_t id, upnship_instance* ship);

// The load-out's tables: a weapon's hardpoints (newest first, none when not carried), the hardpoint
// that fires next unlinked (0 none) and whether the weapon fires linked.
ListNode* player_weapon_hardpoints(int32_t weapon);
int32_t player_weapon_cursor(int32_t weapon);
int32_t player_weapon_linked(int32_t weapon);
// The number of missiles warned about this mission.
int32_t player_warned_missile_count();
