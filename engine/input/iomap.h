// Input map files (".iom"): named actions bound to virtual buttons, joystick axes and hats, loaded and unloaded by file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/input/vbutton.h"

struct fileio_path;
struct Symbol;

struct map_button_entry {
    Symbol* action;
    Symbol* file;  // the symbol of the map file's name
    int32_t button;
    int32_t id;  // binding id, -1 when not bound
    uint32_t shift_mask;
    uint32_t shift_state;
};

struct map_analog_entry {
    Symbol* action;
    Symbol* file;
    int32_t channel;  // analog channel, or point-of-view channel for a hat entry
    int32_t id;       // binding id, -1 when not bound
};

void map_setup();
void map_tidyup();
// Adds the file's entries, unbound. 1, or 0 when the file cannot be opened; 1 before set-up.
// A malformed file stops the program with a message naming it.
int map_load(const fileio_path* path, const char* name);
// As map_load, but a malformed file or one without bindings does not stop the program: its entries
// are removed again, the fault's text goes into why and the result is -1. 1 when loaded, 0 when the
// file cannot be opened.
int map_try_load(const fileio_path* path, const char* name, char* why, size_t why_size);
// Unbinds and removes the entries that came from the file.
void map_unload(const char* name);
// Binds every unbound button entry of the action with vbutton_map.
void map_button(int type, const char* action, VButtonCallback callback, intptr_t data);
// Binds the first analog entry of the action (the most recently loaded) to the variable.
void map_analog(const char* action, int32_t* variable);

// The virtual button a key name stands for (the key-name table, then "BTN_xx"), or -1.
int map_button_number(const char* name);
// The name of the key or button that the loaded maps bind to the action without modifiers (the most
// recently loaded entry first; the first name of the key-name table for its button) into out; 1, or
// 0 with out empty when there is none.
int map_action_key_name(const char* action, char* out, size_t size);
