// sRegion: the rectangle that screens and widgets are built of: area, graphic, text, children, events,
// entering and leaving, repaint reports, layers and its part in the manager's frame.
#pragma once

#include <cstdint>

#include "gui/core/guibase.h"
#include "gui/core/guievent.h"
#include "gui/core/guiref.h"
#include "gui/core/guirects.h"

struct ListNode;
struct class_record;

// A region's text, also the request that GUI_draw_text takes.
struct gui_text_record {
    char* text;         // the region's text buffer; none for no text
    gui_rect* area;     // the rectangle the text lies in (the owning region's area)
    int32_t x, y;       // top-left offset of the text from the area's top-left corner
    uint8_t colour[4];  // blue, green, red, alpha
};

// Colour bytes in memory order.
constexpr int BGRA_BLUE = 0;
constexpr int BGRA_GREEN = 1;
constexpr int BGRA_RED = 2;
constexpr int BGRA_ALPHA = 3;

// The ids a region keeps are references (guiref.h): an object that is gone counts as none.
// children and pending_removal hold references as well.
struct region_instance : gui_base_instance {
    gui_rect area;
    gui_rect old_area;  // the area before the last GUI_move, repainted once
    gui_ref cursor;     // shown while the region has the focus; none: the default cursor
    gui_ref parent;     // none for a screen
    gui_ref graphic;    // the grey graphic while greying is shown
    gui_ref font;
    ListNode* children;         // in the order they were added
    ListNode* pending_removal;  // children taken out at the next update
    int32_t timeout_left;       // hundredths of a second until ":Timeout" runs; -1: none runs
    int32_t timeout;            // -1: none
    int32_t timeout_stamp;      // game_ticks when the countdown last moved
    ListNode* events;           // gui_event_entry records
    gui_text_record* text;
    char* text_buf;  // text_buf_size characters and the NUL
    int32_t text_buf_size;
    gui_event last_event;  // the last event offered, x and y relative to the area
    gui_ref gray_graphic;
    gui_ref saved_graphic;  // the normal graphic while the grey one is shown
    int32_t dummy;
    char* tip_text;  // own copy, or none
    gui_ref tip;
    int32_t layer;
    // Raised by every GUI_enter and GUI_exit: a walk over the children that sees it change was
    // interrupted by an action that entered or left the region, and stops.
    uint32_t transitions;
};

extern class_record* region_class;

// Declares sRegion (after Gui_Base) with its selectors.
class_record* region_declare_class();

// The region record of a live object whose class is sRegion or derives from it, or none.
region_instance* region_of(int32_t id);
// 1 when the class is the given one or derives from it.
int32_t class_derives_from(const class_record* klass, const class_record* ancestor);
// Runs the region's actions of an event code (GUI_do_action sent to the region with the entry of
// that code; nothing without an entry, while disabled or inactive). The result of GUI_do_action.
int32_t region_run_event(int32_t id, int32_t code);
// The region's text as GUI_get_text answers it (none without text storage).
char* region_get_text(int32_t id);

// A walk over a region's children: it goes on while the region is alive and was neither entered nor
// left since the walk began.
struct region_walk {
    gui_ref self;
    uint32_t transitions;
};
region_walk region_walk_begin(int32_t id);
bool region_walk_intact(const region_walk& walk);

// sRegion's handlers (the events, drawing, text and script handlers have their own modules).
int32_t region_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_draw(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_kill(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_enable(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_disable(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_state(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_message(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_add_child(int32_t id, intptr_t child, intptr_t, intptr_t);
int32_t region_remove_child(int32_t id, intptr_t child, intptr_t, intptr_t);
int32_t region_graphic_load(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t region_graphic_update(int32_t id, intptr_t graphic, intptr_t, intptr_t);
int32_t region_graphic_free(int32_t id, intptr_t region, intptr_t, intptr_t);
int32_t region_get_area(int32_t id, intptr_t out, intptr_t, intptr_t);
int32_t region_redraw(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_grayed(int32_t id, intptr_t on, intptr_t, intptr_t);
int32_t region_active(int32_t id, intptr_t on, intptr_t, intptr_t);
int32_t region_sound_end(int32_t id, intptr_t sound, intptr_t, intptr_t);
int32_t region_manager(int32_t id, intptr_t manager, intptr_t, intptr_t);
int32_t region_set_dummy(int32_t id, intptr_t value, intptr_t, intptr_t);
int32_t region_get_dummy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_move(int32_t id, intptr_t rect, intptr_t, intptr_t);
int32_t region_make_layers(int32_t id, intptr_t counter, intptr_t, intptr_t);
int32_t region_construction(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_graphic_direct(int32_t id, intptr_t, intptr_t, intptr_t);
