// moons: a moon of the outer-planet screens as an on/off button coloured by the inner planet that owns
// its mine, with markers for infestation and for the offers that concern it; switched on it shows its
// owner, mine, texts and buttons, and it picks, briefs or pre-empts the mission of its offer.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/widgets/onoff.h"

struct class_record;

struct moons_instance : onoff_instance {
    int32_t infested;
    int16_t moon;
    int16_t mine_slot;  // 0 to 57, -1 none, 101 destroyed
    int16_t owner;      // 0 to 3, 101 destroyed, -1 none
    gui_ref infested_picture, mercury, venus, earth, mars, mine, moon_text, data_text;
    gui_ref infested_marker, event_marker, warning_marker;
    gui_ref accept_button, vmail_button, preempt_button;
    int32_t next_offer;
    int32_t current_offer;
    gui_ref alien_symbol;
    int16_t offer_slot;  // -1, 0 to 5 or 12 to 17
};

extern class_record* moons_class;

class_record* moons_declare_class();

moons_instance* moons_of(int32_t id);
