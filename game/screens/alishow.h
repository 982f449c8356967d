// ali_show: an on/off button of the alien-intelligence screen that stays hidden until the aliens'
// progress reaches its first stage, then shows a low, normal or full-detail picture by stage.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/widgets/onoff.h"

struct class_record;

struct ali_show_instance : onoff_instance {
    gui_ref low, normal, full;
    int32_t first_entry;   // 1 until the first entry with a stage
    int32_t detail_state;  // 0 low, 1 normal, 2 full
};

extern class_record* ali_show_class;

class_record* ali_show_declare_class();

ali_show_instance* ali_show_of(int32_t id);
