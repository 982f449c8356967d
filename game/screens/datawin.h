// DataWin: a text window of the type database screens: its text file names a unit type, player ship or
// weapon; the window shows the type's name in a title box and lays the rest of the file out into
// lines, with escapes replaced by the type's statistics as numbers, ranges or level words.
#pragma once

#include <cstdint>
#include <string>

#include "game/screens/textwin.h"

struct class_record;

constexpr int32_t DATAWIN_LINE_BUFFER = 239;  // characters of one line being laid out
constexpr int32_t DATAWIN_KEY_LIMIT = 24;     // characters of a statistic key

struct datawin_instance : textwin_instance {
    int32_t title_box;  // the region that shows the type's name; 0 for none
};

// The statistics of one type.
struct datawin_stats {
    std::string title;
    uint16_t strength;
    uint16_t shield;
    uint16_t damage_index;
    uint16_t material;
    uint16_t speed;
    uint16_t agility;
    uint32_t hardpoints;
    uint32_t rof;
    uint32_t ammo;
    uint32_t damage;
    uint32_t energy;
    uint32_t range;
};

extern class_record* datawin_class;

// Declares DataWin (after TextWin) with its selectors.
class_record* datawin_declare_class();

// The record of a live DataWin, or none.
datawin_instance* datawin_of(int32_t id);

// The statistics of a type by category and name (without regard to case; "NULL" takes the title
// instead of a name). An unknown category or name stops the program.
datawin_stats datawin_type_stats(const char* category, const char* name);
// The text of a statistic key (without regard to case) for the statistics; an unknown key stops the
// program.
std::string datawin_key_text(const datawin_stats& stats, const char* key);
