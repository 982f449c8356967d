// GUI events and scripted actions: the event record, the event codes and their script keywords, the
// action records of an event and the selectors that actions may not call.
#pragma once

#include <cstdint>

struct ListNode;
struct Symbol;

// A GUI input event. x, y are screen pixels (the window's client area); extra holds the modifier-key
// bits that came with the mouse message.
struct gui_event {
    int32_t code;
    int32_t x, y;
    int32_t extra;
};

// Event codes. Codes 0 to 15 and GUI_EV_NONE travel as events through GUI_handle_event; 16 to 25 are
// raised by the region itself.
enum : int32_t {
    GUI_EV_MOVED = 0,
    GUI_EV_MLBUTTONUP = 1,
    GUI_EV_MLBUTTONDOWN = 2,
    GUI_EV_MLBUTTONDOWN_REPEAT = 3,
    GUI_EV_MLBUTTONDBLCLK = 4,
    GUI_EV_MRBUTTONUP = 5,
    GUI_EV_MRBUTTONDOWN = 6,
    GUI_EV_MRBUTTONDOWN_REPEAT = 7,
    GUI_EV_MRBUTTONDBLCLK = 8,
    GUI_EV_MMBUTTONUP = 9,
    GUI_EV_MMBUTTONDOWN = 10,
    GUI_EV_MMBUTTONDOWN_REPEAT = 11,
    GUI_EV_MMBUTTONDBLCLK = 12,
    GUI_EV_MLBUTTONCLK = 13,
    GUI_EV_MRBUTTONCLK = 14,
    GUI_EV_MMBUTTONCLK = 15,
    GUI_EV_TIMEOUT = 16,
    GUI_EV_ENTER = 17,
    GUI_EV_EXIT = 18,
    GUI_EV_SOUND_END = 19,
    GUI_EV_FOCUS = 20,
    GUI_EV_UNFOCUS = 21,
    GUI_EV_MESSAGE = 22,
    GUI_EV_ENABLE = 23,
    GUI_EV_DISABLE = 24,
    GUI_EV_LOAD = 25,
    GUI_EV_NONE = 1000,  // no event: the per-frame probe for the region under the pointer
};
// Codes from here on (other than GUI_EV_NONE) are never handled as input.
constexpr int32_t GUI_EV_FIRST_RAISED = GUI_EV_TIMEOUT;

// The script keyword of an event code (":MLButtonUp" ...), or none for codes without one.
const char* gui_event_keyword(int32_t code);

constexpr int32_t GUI_NAME_SIZE = 64;  // names and texts read from scripts: 63 characters and the NUL
constexpr int32_t GUI_MAX_ARGS = 3;
constexpr int32_t GUI_SELF_ARGUMENT = -6666;  // an action argument that stands for the reading object

// One scripted action.
struct event_data_st {
    Symbol* method;                   // the selector to send
    int32_t target;                   // the receiver; 0 while not yet known
    int32_t enabled;                  // 0: never runs
    char target_name[GUI_NAME_SIZE];  // the receiver's script name; empty for actions added by code
    int32_t argc;                     // 0 to 3
    int32_t args[GUI_MAX_ARGS];
    uint32_t target_serial;  // the receiver's serial once bound: another object at its id is no receiver
};

// One event of one object: its code and its actions (event_data_st records) in script order.
struct gui_event_entry {
    int32_t code;
    ListNode* actions;  // none until the first action is added
};

// The first entry of the list (of gui_event_entry records) with the code, or none.
gui_event_entry* gui_find_event(const ListNode* entries, int32_t code);
// The entry of the code, appended to the list with an empty action list when there is none; the list
// is made when missing.
gui_event_entry* gui_event_entry_for(ListNode** entries, int32_t code);
// Frees the entries of a list (their actions first) and the list.
void gui_free_event_entries(ListNode** entries);

// Frees every action of the entry and its list, leaving the entry without a list.
void gui_free_actions(gui_event_entry* entry);

// Selectors whose arguments are pointers: a script action cannot pass them a pointer, so loading an
// action that names one stops. Classes with further such selectors register them.
void gui_register_pointer_selector(const char* name);
int32_t gui_is_pointer_selector(const char* name);
// Forgets the registered selectors (the built-in ones stay).
void gui_reset_pointer_selectors();
