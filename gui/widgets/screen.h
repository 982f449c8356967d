// Screen and PopUp: a whole screen, which loads its widgets file and becomes the manager's current
// screen, and a pop-up laid on a layer above the current screen, which it makes inactive while shown.
#pragma once

#include <cstdint>

#include "gui/core/guievent.h"
#include "gui/core/guiref.h"
#include "gui/region/region.h"

struct class_record;

// Updates after a delayed entry before the widgets are loaded and the regions entered.
constexpr int32_t SCREEN_LOAD_DELAY = 2;

// Widgets file names are script names: up to 63 characters.
struct screen_instance : region_instance {
    char widgets[GUI_NAME_SIZE];  // the widgets file; empty for none
    int32_t widgets_loaded;
    int32_t keep_widgets;  // loaded when the manager comes, kept across exits
    gui_ref previous;      // the current screen when this one was last entered
    int32_t delay_load;
    int32_t delay_countdown;  // updates left before the delayed entry; 0 when none is pending
};

struct popup_instance : region_instance {
    char widgets[GUI_NAME_SIZE];
    int32_t has_widgets;
    int32_t widgets_loaded;
    int32_t keep_widgets;
    gui_ref underlying;  // the current screen when the pop-up was entered
    int32_t easy_close;  // a release outside the pop-up closes it
};

extern class_record* screen_class;
extern class_record* popup_class;

// Declare Screen and PopUp (after sRegion) with their selectors.
class_record* screen_declare_class();
class_record* popup_declare_class();

// The records of a live Screen or PopUp (or subclass), or none.
screen_instance* screen_of(int32_t id);
popup_instance* popup_of(int32_t id);

// Screen's handlers.
int32_t screen_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t screen_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t screen_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t screen_manager(int32_t id, intptr_t manager, intptr_t, intptr_t);
int32_t screen_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t screen_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t screen_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t screen_previous(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t screen_show(int32_t id, intptr_t flag, intptr_t, intptr_t);

// PopUp's handlers.
int32_t popup_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t popup_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t popup_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t popup_manager(int32_t id, intptr_t manager, intptr_t, intptr_t);
int32_t popup_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t popup_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t popup_make_layers(int32_t id, intptr_t counter, intptr_t, intptr_t);
int32_t popup_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
