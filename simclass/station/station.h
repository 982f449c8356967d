// Space stations: class space_station, the fixed installations of the space missions (the two defence
// satellites, the space turret and the space station), which choose targets, fire their hardpoints,
// call the units that defend them when they are hit and leave a ruin or a flash when destroyed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/ai/unitrecords.h"

struct ListNode;
struct class_record;
struct object_description;

struct station_instance : active_instance {
    ListNode* escorts;      // defending unit ids, newest first; none until the first escort
    int32_t last_attacker;  // the shooter of the hit that drew the last alarm, 0 when unknown
    uint32_t last_alarm;    // game_ticks of the last alarm
};

// Station types of "sstation.dat" (the placement's kinds 14 to 17).
constexpr int32_t STATION_DEFENSE_SAT1 = 0;
constexpr int32_t STATION_DEFENSE_SAT2 = 1;
constexpr int32_t STATION_SPACE_TURRET = 2;
constexpr int32_t STATION_SPACE_STATION = 3;
// A height that the station takes from the stations' range on a moon's surface.
constexpr int32_t STATION_HEIGHT_FROM_SURFACE = -1;
// Game ticks (hundredths of a second) within which a second hit alarms nobody.
constexpr uint32_t STATION_ALARM_INTERVAL = 200;
// The hit points of each of an installation's components.
constexpr uint16_t STATION_COMPONENT_STRENGTH = 20;
// Room for a type's name.
constexpr size_t STATION_CLASS_NAME_SIZE = 64;

// The station's shape file: the record's SHAPE for types 0 to 2; for the space station the stem
// followed by "pa.fsd" (the pirates, team 3) or "ca.fsd" (any other team). False when it does not fit.
bool station_shape_name(int32_t type, const char* shape, int32_t team, char* out, size_t size);
// The ruin a destroyed station leaves: "sspapd.fsd" (pirates) or "sspacd.fsd" for the space station,
// none for the other types.
const char* station_ruin_name(int32_t type, int32_t team);

// A station of a type 0 to 3 under the controller at a point in whole metres (a height of -1 stays -1
// for the surface's range): its id, or 0 when none can be made.
int32_t new_space_station(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z);
// Declares class space_station (parent active).
void declare_space_station_class();
class_record* space_station_class();
// The live object's station record (a space station or a pirate base), or none.
station_instance* station_of(int32_t id);

// Shared with the pirate base: a new installation of the class with its team, parent and position,
// its shape attached; its id, or 0 (a half-made installation is killed).
int32_t station_make(class_record* klass, int32_t parent, const int32_t position[3], const char* shape_name);
// Its figures from the type record and its rethink counter, then initialise; false when it went.
bool station_take_figures(int32_t id, const object_description* type, uint32_t rethink);
// A new installation joins the flight (world, replay, its team's and the collision list, HUD contact,
// its controller).
void station_join_flight(int32_t id);
// Every appendage of the installation gets update, over a copy of the list.
void station_update_appendages(int32_t id);
// Every hardpoint of the installation gets update, in list order, over a copy of the list.
void station_update_hardpoints(int32_t id);
// The components of the type: one of kind 1 per COMPONENT entry, strength 20, no link.
void station_fit_components(int32_t id, const object_description* type);

// Metres to world units on one axis, kept within 32 bits.
int32_t station_units(int32_t metres);

// Tests: forget the class.
void station_reset_for_tests();
