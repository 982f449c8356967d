// TextWin: a region that shows a long text, read from a text file below the language folder or from
// its own text buffer, word-wrapped to its text area in its font and scrolled by four script buttons.
#pragma once

#include <cstdint>

#include "gui/core/guiref.h"
#include "gui/core/guirects.h"
#include "gui/region/region.h"

struct ListNode;
struct class_record;
struct fileio_path;

constexpr int32_t TEXTWIN_FILE_NAME_SIZE = 32;  // 31 characters and the NUL
constexpr int32_t TEXTWIN_LINE_BUFFER = 256;    // characters of one line being wrapped, the end included
constexpr int32_t TEXTWIN_SCROLL_BUTTONS = 4;

// The scroll steps of text_but: a line up or down, half a page up or down.
enum TextWinScroll : int32_t {
    TEXTWIN_LINE_UP = 0,
    TEXTWIN_LINE_DOWN = 1,
    TEXTWIN_HALF_PAGE_UP = 2,
    TEXTWIN_HALF_PAGE_DOWN = 3,
};

// One wrapped line, owned by the window's lines list.
struct text_line {
    char* text;  // own copy
    int32_t number;
    int32_t visible;  // 1 while the line lies in the window
};

struct textwin_instance : region_instance {
    ListNode* lines;  // text_line records in line order
    int32_t top_line;
    int32_t visible_lines;
    int32_t line_step;  // height of "0" in the font + 1
    gui_ref scroll_buttons[TEXTWIN_SCROLL_BUTTONS];
    int32_t line_count;  // the number of the last line made
    int32_t loaded;
    char file_name[TEXTWIN_FILE_NAME_SIZE];
    fileio_path* text_path;  // own; none when the text comes from the buffer
    gui_rect text_area;      // relative to the region
    int32_t tab_stop;        // pixels from the region's left edge
    int32_t use_text_buffer;
};

extern class_record* textwin_class;

// Declares TextWin (after sRegion) with its selectors.
class_record* textwin_declare_class();

// The record of a live TextWin (or subclass), or none.
textwin_instance* textwin_of(int32_t id);

// TextWin's handlers.
int32_t textwin_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t textwin_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t textwin_destroy(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t textwin_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t textwin_set_text_file(int32_t id, intptr_t file_name, intptr_t folder, intptr_t);
int32_t textwin_load_text_file(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t textwin_unload_text(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t textwin_text_but(int32_t id, intptr_t step, intptr_t, intptr_t);
int32_t textwin_disable_scroll(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t textwin_enable_scroll(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t textwin_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t textwin_enable(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t textwin_disable(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t textwin_draw_gui(int32_t id, intptr_t part, intptr_t pass, intptr_t);
int32_t textwin_set_text(int32_t id, intptr_t text, intptr_t, intptr_t);
