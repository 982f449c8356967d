// gui_inn: the light bar of an inner planet on the strategy screens: its width and colour show the
// planet's stability, or with ":EV" its economic value, now or as recorded for the turn.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/region/region.h"

struct class_record;

struct gui_inn_instance : region_instance {
    gui_ref red, yellow, green;
    int32_t economic_value;  // 1 with ":EV"
};

extern class_record* gui_inn_class;

class_record* gui_inn_declare_class();

gui_inn_instance* gui_inn_of(int32_t id);
