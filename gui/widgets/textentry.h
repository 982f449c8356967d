// TextEntry: a button whose text the player edits. A left click starts editing with a caret after the
// text; typed characters reach every editing entry through the keyboard's character hook until Return
// (single-line entries) or the loss of focus ends the editing.
#pragma once

#include <cstdint>

#include "gui/core/guievent.h"
#include "gui/widgets/button.h"

struct class_record;

// The caret shown after the text while editing.
constexpr char TEXT_ENTRY_CARET = '*';
// Typing stops this many characters short of the text buffer's size.
constexpr int32_t TEXT_ENTRY_RESERVE = 4;

struct text_entry_instance : button_instance {
    int32_t length;       // characters of text; the caret stands right after them while editing
    int32_t single_line;  // Return ends editing instead of entering a line break
    int32_t editing;
    gui_event_entry modified;  // the ":Modified" actions
    int32_t hold_focus;        // a single-line entry keeps the mouse off while editing
    int32_t non_empty;         // a single-line entry does not end editing with an empty text
};

extern class_record* text_entry_class;

// Declares TextEntry (after sButton) with its selectors.
class_record* text_entry_declare_class();

// The record of a live TextEntry (or subclass), or none.
text_entry_instance* text_entry_of(int32_t id);

// The entries that are editing share the keyboard's character hook: the first to start installs it,
// the last to stop puts the earlier hook back. An entry that stops while characters are being handed
// out leaves the listeners once every listener has had the character.
void text_entry_listen(int32_t id);
void text_entry_unlisten(int32_t id);
void text_entry_char_hook(int character);
// The number of entries that are editing.
int32_t text_entry_listener_count();
// Tests only: puts the earlier hook back and forgets every listener.
void text_entry_reset_for_tests();

// TextEntry's handlers.
int32_t text_entry_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t text_entry_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t text_entry_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t text_entry_draw(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t text_entry_enter(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t text_entry_exit(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t text_entry_focus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t text_entry_unfocus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t text_entry_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t text_entry_ascii_char(int32_t id, intptr_t character, intptr_t, intptr_t);
int32_t text_entry_set_text(int32_t id, intptr_t text, intptr_t, intptr_t);
