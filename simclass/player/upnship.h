// The player's ship. So far it is made and attached at the start of the flight and answers the
// pilot's eject command; its flight, weapons, power and view are not built yet.
#pragma once

#include <cstdint>

#include "simclass/base/active.h"

struct ListNode;

// The ship's own fields after those of its parents.
struct upnship_instance : active_instance {
    int32_t eject_timer;  // milliseconds the eject window stays open after a first command
    int32_t leaving;      // nonzero once the ship leaves through a jump gate
    int32_t shake;        // view shake amount; the flight frame shakes the view while it is above 0
};

extern class_record* upnship_class;

// Declares the class (parent ship) and binds its selectors.
void upnship_declare_class();
// The player's ship of a type with its loadout, attached to the world: its id, 0 when none could be made.
int32_t new_player_ship(uint16_t type, ListNode* loadout);
// The ship's view shake amount.
int32_t player_ship_shake(int32_t ship);
// The ship's cloak (nonzero while on), stealth rating and sensor rating.
int32_t player_ship_cloak_on(int32_t ship);
int32_t player_ship_stealth_rating(int32_t ship);
int32_t player_ship_sensor_bonus(int32_t ship);
// The ship's engine and boost sound instance words (0 none), or none when the ship has no such word.
int32_t* player_ship_engine_sound(int32_t ship);
int32_t* player_ship_boost_sound(int32_t ship);
