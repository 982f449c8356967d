// BeltInfo: an asteroid-belt situation panel of the strategy screens: the on/off button of one convoy
// record of the three mission lists, or of the pirate base, that shows its text, sets its accept,
// vmail and pre-empt buttons, and picks, pre-empts or briefs the mission.
#pragma once

#include <cstdint>

#include "game/screens/deepinfo.h"

struct class_record;

struct belt_info_instance : deep_info_instance {
    int32_t pirate_base;  // 1 with ":pirate_base"
};

extern class_record* belt_info_class;

class_record* beltinfo_declare_class();

belt_info_instance* belt_info_of(int32_t id);
