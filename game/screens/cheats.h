// GUI_Cheats: the cheat screen's object: plays any movie of the game, switches research and the aliens,
// walks the campaign's mines for a location and builds a mission of any type in slot 18.
#pragma once

#include <cstdint>

#include "gui/core/guibase.h"

struct class_record;

// The location filter after create: every kind of location.
constexpr uint32_t CHEATS_DEFAULT_FILTER = 8;
// Kinds of a location entry.
constexpr uint32_t CHEATS_INFESTED_MINE = 2;
constexpr uint32_t CHEATS_DEEP_SPACE = 4;
constexpr uint32_t CHEATS_OTHER_MINE = 8;

// The current location is the entry at an index of the location list that existed when it was chosen
// (its serial); a list freed or made anew since leaves the object with none.
struct cheats_instance : gui_base_instance {
    int32_t location;  // index of the current location, -1 for none
    uint32_t location_serial;
    uint32_t filter;
};

// The cheat screen's alien choice: nonzero makes the flight read its alternative alien arrival table.
extern int32_t alien_choice;

extern class_record* gui_cheats_class;

// Declares GUI_Cheats (after Gui_Base) with its selectors.
class_record* gui_cheats_declare_class();

// The cheat screen's work storage (the movie lists and the location list), freed when the screen
// flow leaves the cheat screen; the next use makes it again.
void gui_cheats_free_work_buffers();

// Forgets the lists and their folder paths (at shut-down and between tests).
void gui_cheats_tidyup();
