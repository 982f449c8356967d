// Transports: class transport, the AI ships that carry troop vehicles, put them down under a capture
// order, call their escorts when attacked and are captured when boarded for long enough.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"
#include "simclass/ships/aistep.h"

struct ListNode;
struct class_record;
struct object_description;

struct transport_instance : active_instance {
    ListNode* escorts;         // escorting unit ids, newest first; none until the first escort
    int32_t last_attacker;     // the unit that last drew an alarm
    uint32_t last_alarm;       // game_ticks of the last alarm
    int32_t troop_formation;   // the formation of the vehicles put down; 0 until the first
    uint16_t cargo;            // troop vehicles still on board
    int16_t unload_countdown;  // milliseconds until the next vehicle is put down
    uint16_t boarding_total;   // the sum of every boarding amount, held at its 16-bit limit
    int16_t boarding_mark;     // the last boarding amount, cleared at the end of every step
};

// Game ticks (hundredths of a second) within which a second hit alarms nobody.
constexpr uint32_t TRANSPORT_ALARM_INTERVAL = 5000;
// Milliseconds between two vehicles put down.
constexpr int16_t TRANSPORT_UNLOAD_INTERVAL = 12000;
// The boarding total beyond which the transport is captured.
constexpr uint16_t TRANSPORT_CAPTURE_TOTAL = 10000;
// The formation type of the vehicles put down, and the kind of vehicle.
constexpr int32_t TROOP_FORMATION_TYPE = 9;
constexpr int32_t TROOP_VEHICLE_KIND = 0;

// A type's record of "transpor.dat" (read by load_transport_data), or none outside the table or
// before reading.
const object_description* transport_type(int32_t type);

// A transport of a type under the controller at a point in whole metres: its id, or 0.
int32_t new_transport(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z);
// Declares class transport (parent innership).
void declare_transport_class();
class_record* transport_class();
// The live transport's record, or none.
transport_instance* transport_of(int32_t id);

// The transport's part of the AI ship step: its decision, the campaign repair, no bank levelling, no
// firing while it leaves through a jump or is being boarded, and the boarding mark cleared at the end.
AiStepHooks transport_step_hooks();
// The transport's decision when it re-thinks: its order turned into a movement mode.
void transport_choose_mode(int32_t id);

// Tests: forget the class.
void transport_reset_for_tests();
