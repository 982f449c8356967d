// The player's ship: class upnship (parent ship), made from the ship type and the research done,
// placed at the mission's start, flown every frame (speed, engine sounds, movement and collisions,
// the exit gate), hit on its four shield quarters with damage to its ten systems and weapon pods,
// dying, ejecting and leaving through a jump gate.
#pragma once

#include <cstdint>

#include "simclass/base/active.h"

struct ListNode;

extern class_record* upnship_class;

// The attacker word of a hit by the ground.
constexpr int32_t HIT_BY_GROUND = 32000;
// Systems the ship's own rules read: 1 the jump drive, 3 flight control, 4 the engines, 5 sensors.
constexpr int32_t SYSTEM_JUMP_DRIVE = 1;
constexpr int32_t SYSTEM_FLIGHT_CONTROL = 3;
constexpr int32_t SYSTEM_ENGINES = 4;
constexpr int32_t SYSTEM_SENSORS = 5;
// Draw flag that leaves the ship's own shape out of the view (from the cockpit).
constexpr uint32_t SHIP_DRAW_HIDDEN = 0x4;

// Declares the class (parent ship) and binds its selectors.
void upnship_declare_class();
// The player's ship of a type 0 to 4 with its loadout, attached to the world: its id, 0 when none
// could be made (also for any other type).
int32_t new_player_ship(uint16_t type, ListNode* loadout);
// Puts the player's ship at a position (world units) with angles (pitch, yaw, roll); the team
// controller's team becomes the ship's side_team. Without a player's ship the program stops.
void place_player_ship(const int32_t position[3], const int32_t angles[3], int32_t team);
// The live player's ship's record, or none.
upnship_instance* upnship_of(int32_t id);

// The ship's view shake amount.
int32_t player_ship_shake(int32_t ship);
// The ship's cloak (nonzero while on), stealth rating and sensor rating.
int32_t player_ship_cloak_on(int32_t ship);
int32_t player_ship_stealth_rating(int32_t ship);
int32_t player_ship_sensor_bonus(int32_t ship);
// The state of system 0 to 9 (negative while damaged; 0 for no ship or another number) and the item
// repaired first (-1 none).
int32_t player_ship_system_status(int32_t ship, int32_t system);
int32_t player_ship_repair_priority(int32_t ship);
// 1 once the ship has passed its exit gate.
int32_t player_ship_gated_out(int32_t ship);
// The ship's engine and boost sound instance words (0 none), or none without a ship.
int32_t* player_ship_engine_sound(int32_t ship);
int32_t* player_ship_boost_sound(int32_t ship);

// Tests: forget the module's values (the last engine-sound speed, the exit gate's distance, the last
// tailing cue).
void upnship_reset_for_tests();
