// MoonInfo: the moon button of the outer planets' screens that, switched on, shows the moon's
// picture (with or without a mine), a line on the state of its mine and its description text.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/widgets/onoff.h"

struct class_record;

struct moon_info_instance : onoff_instance {
    int32_t infested;
    int16_t moon;
    int16_t owner;  // 0 to 3, 101 the mine was destroyed, -1 no mine
    int16_t mine;   // 0 to 57, -1 none, 101 destroyed
    gui_ref text_window, image, mine_text;
    int16_t site_kind;  // 1 minor, 2 major
};

extern class_record* moon_info_class;

class_record* mooninfo_declare_class();

moon_info_instance* moon_info_of(int32_t id);
