// BarChart: a horizontal bar, a region that sizes itself to a percentage of its picture's width.
#pragma once

#include <cstdint>

#include "gui/region/region.h"

struct class_record;

// The one direction a bar grows in: from left to right.
constexpr int32_t BARCHART_LEFT_TO_RIGHT = 3;

struct barchart_instance : region_instance {
    int32_t direction;
    int32_t percentage;
};

extern class_record* barchart_class;

// Declares BarChart (after sRegion) with its selectors.
class_record* barchart_declare_class();

// The record of a live BarChart, or none.
barchart_instance* barchart_of(int32_t id);

// BarChart's handlers.
int32_t barchart_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t barchart_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t barchart_set_percentage(int32_t id, intptr_t value, intptr_t, intptr_t);
