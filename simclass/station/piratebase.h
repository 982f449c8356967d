// The pirate base: class pirate_base, the pirates' fixed stronghold and the primary object of the
// attack-pirate-base mission, a station with turret mounts on its hull that repairs itself in the
// campaign and shatters when destroyed.
#pragma once

#include <cstdint>

struct class_record;
struct object_description;

// The base's one record of "piratbas.dat", read on the first new_pirate_base; none before, or when
// the file holds no record.
const object_description* pirate_base_type();
// Reads "piratbas.dat" unless it is read; a missing file stops the program.
void load_pirate_base_data();

// The pirate base under the controller at a point in whole metres: its id, or 0 when none can be made.
int32_t new_pirate_base(int32_t parent, int32_t x, int32_t y, int32_t z);
// The placement's constructor form: the type is not read.
int32_t place_pirate_base(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z);
// Declares class pirate_base (parent space_station).
void declare_pirate_base_class();
class_record* pirate_base_class();

// Tests: forget the class and free the record.
void pirate_base_reset_for_tests();
