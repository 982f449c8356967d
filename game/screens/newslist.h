// The news screen's lists: News_list shows the headline of the turn's news item at its position and
// steps through the items with the arrows; Hist_list is the archive's list box of earlier headlines.
// Both hand the chosen item to their clip player.
#pragma once

#include <cstdint>

#include "gui/region/region.h"

struct class_record;

struct news_list_instance : region_instance {
    int32_t position;  // index of the shown item in the turn's queue
};

extern class_record* news_list_class;
extern class_record* hist_list_class;

class_record* news_list_declare_class();
class_record* hist_list_declare_class();

news_list_instance* news_list_of(int32_t id);
