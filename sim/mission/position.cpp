// Mission placement: the player's ship type and where every unit starts.
#include "sim/mission/position.h"

// No placement exists yet: the ship type stays the campaign's and no unit is placed.
void position_pick_ship_type(const uint8_t*) {}
void position_mission(const uint8_t*) {}
