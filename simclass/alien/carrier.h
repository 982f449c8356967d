// Alien carriers: class alien_slider (types 6 and 8), which puts down gobblers under a capture order,
// and class alien_transport (the feeder, type 7), which spills young aliens when it dies. Both call
// their escorts to their aid when hit.
#pragma once

#include <cstdint>

#include "simclass/alien/alien.h"

struct ListNode;
struct class_record;

struct alien_transport_instance : alien_instance {
    ListNode* escorts;        // escorting unit ids, newest first; none until the first escort
    int32_t attacker;         // who fired the last hit that was broadcast, 0 none
    uint32_t last_broadcast;  // game_ticks of the last broadcast of an attack
};

struct alien_slider_instance : alien_instance {
    ListNode* escorts;  // as the feeder's
    int32_t attacker;
    uint32_t last_broadcast;
    int32_t cargo_formation;   // the formation of the gobblers put down; 0 until the first
    uint16_t cargo;            // gobblers still on board
    int16_t unload_countdown;  // milliseconds until the next gobbler leaves
};

// Game ticks (hundredths of a second) within which a further hit calls nobody.
constexpr uint32_t CARRIER_ALARM_INTERVAL = 500;
// Milliseconds between two gobblers put down.
constexpr int16_t SLIDER_UNLOAD_INTERVAL = 12000;
// The formation type of the gobblers put down, and their alien type.
constexpr int32_t SLIDER_CARGO_FORMATION_TYPE = 9;
constexpr uint16_t SLIDER_PASSENGER_TYPE = 13;
// The feeder's type, the type of its young and how many it spills (a draw from this range).
constexpr int32_t FEEDER_TYPE = 7;
constexpr uint16_t FEEDER_YOUNG_TYPE = 0;
constexpr int FEEDER_YOUNG_LEAST = 7;
constexpr int FEEDER_YOUNG_MOST = 12;
// The young appear within this many metres on each axis of a point this far behind the feeder.
constexpr int FEEDER_YOUNG_SPREAD_M = 10;
constexpr int FEEDER_YOUNG_BEHIND_M = 13;

// Declare the classes (parent alien).
void declare_alien_slider_class();
void declare_alien_transport_class();
class_record* alien_slider_class();
class_record* alien_transport_class();
// The live object's record, or none when it is not of the class (or a descendant).
alien_slider_instance* alien_slider_of(int32_t id);
alien_transport_instance* alien_transport_of(int32_t id);

// The decisions when the carrier re-thinks: its order turned into a movement mode. Each gives the
// new AI mode (0 when the carrier is gone).
int32_t slider_choose_mode(int32_t id);
int32_t alien_transport_choose_mode(int32_t id);

// Tests: forget the classes.
void carrier_reset_for_tests();
