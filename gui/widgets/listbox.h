// sListBox: a list of text items in an inner area of its region, one item high each; the selected
// item is drawn over a graphic in its own font, a left click selects an item, and the item at the
// position of an associated Scroller is kept in view.
#pragma once

#include <cstdint>

#include "gui/core/guievent.h"
#include "gui/core/guiref.h"
#include "gui/widgets/button.h"

struct ListNode;
struct class_record;

// One item, owned by its list box.
struct listbox_item {
    char* text;          // the item's own copy
    size_t text_size;    // bytes of the copy, its NUL included
    int32_t x, y, w, h;  // relative to the region; set by the layout
    int32_t index;       // its place in the list from 0, fixed when added
    int32_t visible;
};

struct listbox_instance : button_instance {
    ListNode* items;             // listbox_item records in the order added; none until the first item
    gui_ref scroller;            // none for no scroller
    gui_event_entry modified;    // the ":Modified" actions
    gui_ref selected_graphic;    // drawn behind the selected item
    gui_ref selected_font;       // none: the region's font
    int32_t selected;            // -1 after a flush
    gui_rect inner;              // relative to the region
    int32_t top;                 // index of the first item shown
    int32_t item_height;         // pixels per item, above 0 once read from a script
    int32_t indent_x, indent_y;  // the text's offset within its item
};

extern class_record* listbox_class;

// Declares sListBox (after sButton) with its selectors.
class_record* listbox_declare_class();

// The record of a live sListBox (or subclass), or none.
listbox_instance* listbox_of(int32_t id);

// The number of items shown at once: the inner height over the item height, at least 1.
int32_t listbox_visible_count(const listbox_instance* l);
// The item with the index, or none.
listbox_item* listbox_item_at(const listbox_instance* l, int32_t index);

// sListBox's handlers.
int32_t listbox_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t listbox_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t listbox_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t listbox_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t listbox_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t listbox_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t listbox_draw_gui(int32_t id, intptr_t part, intptr_t pass, intptr_t);
int32_t listbox_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t listbox_add_item(int32_t id, intptr_t text, intptr_t, intptr_t);
int32_t listbox_flush(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t listbox_get_pos(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t listbox_set_pos(int32_t id, intptr_t position, intptr_t, intptr_t);
int32_t listbox_set_pos_event(int32_t id, intptr_t position, intptr_t fire, intptr_t);
int32_t listbox_set_text(int32_t id, intptr_t text, intptr_t, intptr_t);
int32_t listbox_get_text(int32_t id, intptr_t, intptr_t, intptr_t);
