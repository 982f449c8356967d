// The mother and the gobbler: class mother, a great alien that starts as a slow shell and, once the
// shell is broken, fights as a core that keeps hatching young aliens; and class gobbler, the ground
// alien of the moon surfaces that walks on the terrain, takes things by reaching them and leaves a
// shock wave when it dies.
#pragma once

#include <cstdint>

#include "simclass/alien/alien.h"

struct class_record;

struct mother_instance : alien_instance {
    uint16_t core;            // 0 while the shell stands, 1 once it is broken
    int32_t hatch_countdown;  // milliseconds until the next young alien hatches
};

// A mother under the controller at a point in whole metres, as a shell: its id, or 0 when it cannot
// be made (no table, no shell shape).
int32_t new_mother(int32_t parent, int32_t x, int32_t y, int32_t z);
// Declare class mother and class gobbler (both with parent alien).
void declare_mother_class();
void declare_gobbler_class();
class_record* mother_class();
class_record* gobbler_class();
// The live object's records, or none when it is of another class.
mother_instance* mother_of(int32_t id);
alien_instance* gobbler_of(int32_t id);

// The wait before the next young alien: 30000 ms give or take up to five seconds in whole seconds.
int32_t mother_hatch_delay();

// The gobbler's decision when it re-thinks: its height, its targets and its order turned into a
// movement mode. The new mode (the old one when the gobbler is gone).
int32_t gobbler_choose_mode(int32_t id);

// Tests: forget the classes.
void mother_reset_for_tests();
