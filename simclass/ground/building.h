// Buildings: class building, the installations of a moon's surface (mine heads, refineries,
// habitats, hangars, pads, bunkers, sensors and masts) that the mission's world files place. They
// join a formation of their base, count among the mission's primary objects, settle on the terrain,
// can be destroyed (leaving a ruin) and are captured by units that board them long enough.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"

struct class_record;
struct object_description;

struct building_instance : active_instance {
    int32_t turning_part;  // the last component made at set-up; the large sensor turns it
    char* destroyed_name;  // owned copy of the destroyed shape's file name, kept only when that file exists
    uint16_t boarding;     // milliseconds of boarding so far, held at its 16-bit limit
};

// The number of building types in "building.dat", in the order of the type words.
constexpr int32_t BUILDING_TYPE_COUNT = 18;
// The large sensor, whose last component turns once every BUILDING_SENSOR_TURN_TICKS game ticks.
constexpr int32_t BUILDING_LARGE_SENSOR = 16;
constexpr uint32_t BUILDING_SENSOR_TURN_TICKS = 800;
// The boarding total beyond which the building is captured.
constexpr uint16_t BUILDING_CAPTURE_TOTAL = 30000;
// A protected formation of the base wave takes a building nearer than this (1200 metres).
constexpr int32_t BUILDING_FORMATION_REACH = 1228800;

// The formation that the next building read from a world file joins, and its parent wave; the mission
// placement sets them before it loads the buildings' world file.
void set_building_base(int32_t formation, int32_t wave);
// The formation that the next building joins (the last building's own formation), 0 for none.
int32_t building_base();

// The type number of a ":type" word (compared without regard to case); 0 for a word not in the table.
int32_t building_type_of_word(const char* word);
// A type's record of "building.dat" once the table is read, or none.
const object_description* building_type(int32_t type);

// Declares class building (parent active).
void declare_building_class();
class_record* building_class();
// The live building's record, or none.
building_instance* building_of(int32_t id);

// Tests: forget the class, the base and the type table.
void building_reset_for_tests();
