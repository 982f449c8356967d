// WSOOnOff: a crew member's button on the crew screen, choosing the weapon-systems officer (":radio"
// buttons) or the wingman; the choice goes straight into the campaign record. Also the crew texts of
// "wsowing.txt" that the screen shows.
#pragma once

#include <cstdint>

#include "game/screens/screentexts.h"
#include "gui/core/guiref.h"
#include "gui/widgets/onoff.h"

struct class_record;

// The crew member's number is the region's dummy (0 to 4).
struct wsoonoff_instance : onoff_instance {
    gui_ref sick_picture;  // shown greyed while the crew member is injured
    gui_ref dead_picture;  // shown greyed once the crew member is dead
};

// The crew members' three lines each, in crew order; loaded is 1 while they are read.
struct crew_text_table {
    screen_text_block member[5];
    int32_t loaded;
};
extern crew_text_table crew_texts;

// Reads "wsowing.txt" from the language folder (again, when already read); a missing file stops the
// program. Lines the file does not hold stay empty.
void crew_texts_load();
// Forgets the texts.
void crew_texts_free();

// The gauge elements lit for a crew member's attributes, as the numbers in "wso_g%d" (WSO) or
// "wso_g%db" (wingman); 0 for a row that stays dark (also for a figure above 10, past the row's end). Rows in order third, first,
// second attribute.
struct crew_gauges {
    int32_t element[3];
};
crew_gauges wso_gauges(int member);
crew_gauges wingman_gauges(int member);

extern class_record* wsoonoff_class;

// Declares WSOOnOff (after OnOff) with its selectors.
class_record* wsoonoff_declare_class();

wsoonoff_instance* wsoonoff_of(int32_t id);

// WSOOnOff's handlers.
int32_t wsoonoff_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t wsoonoff_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t wsoonoff_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t wsoonoff_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t wsoonoff_on(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t wsoonoff_off(int32_t id, intptr_t, intptr_t, intptr_t);
