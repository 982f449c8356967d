// Weapon load-outs: per player ship type the list of weapon numbers it carries, and their defaults.
#pragma once

#include <cstdint>

#include "game/utils/readdata.h"

struct ListNode;

// One engine list per player ship type; its items are the weapon numbers themselves (intptr_t). Weapon
// 0 is a null item, so walk a list by its nodes, not with list_next or list_pop_front.
extern ListNode* loadout_list[PLAYER_SHIP_COUNT];

// Empties (or makes) the five lists and fills them with the default load-outs; also clears the cheat
// switch word, the spare word and the campaign's score total.
void loadout_reset_defaults();

// The weapon number held by a list item, and the item for a weapon number.
inline int32_t loadout_weapon(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }
inline void* loadout_item(int32_t weapon) { return reinterpret_cast<void*>(static_cast<intptr_t>(weapon)); }

// Frees the five lists (at shut-down and between tests).
void loadout_tidyup();
