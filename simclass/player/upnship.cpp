// The player's ship.
#include "simclass/player/upnship.h"

// No player's ship behaviour exists yet: no ship is made, and nothing shakes the view.
int32_t new_player_ship(uint16_t, ListNode*) { return 0; }
int32_t player_ship_shake(int32_t) { return 0; }
// No ship keeps engine sounds yet: there is no instance to stop.
int32_t* player_ship_engine_sound(int32_t) { return nullptr; }
int32_t* player_ship_boost_sound(int32_t) { return nullptr; }
