// The player's ship.
#pragma once

#include <cstdint>

struct ListNode;

// The player's ship of a type with its loadout: its id, 0 when none could be made.
int32_t new_player_ship(uint16_t type, ListNode* loadout);
// The ship's view shake amount.
int32_t player_ship_shake(int32_t ship);
// The ship's engine and boost sound instance words (0 none), or none when the ship has no such word.
int32_t* player_ship_engine_sound(int32_t ship);
int32_t* player_ship_boost_sound(int32_t ship);
