// Mission placement: the player's ship type and where every unit starts.
#pragma once

#include <cstdint>

// Chooses player_ship_type for the mission record.
void position_pick_ship_type(const uint8_t* record);
// Places the teams, waves, formations, units, the wingman and the player's start.
void position_mission(const uint8_t* record);
