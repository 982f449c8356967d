// Gui_Base: the root class of every GUI object: its manager and state word, reading its script block,
// action lists, objects written inside another's block, and kill.
#pragma once

#include <cstdint>

#include "engine/world/world.h"

struct class_record;
struct gui_event_entry;
struct fileio_file;

// The bits of gui_flags, the state word that every GUI class shares.
constexpr uint32_t GF_TRANS = 0x2;          // see-through graphic: hit tests ask it, repaints include what lies below
constexpr uint32_t GF_FOCUSED = 0x4;        // has the pointer focus
constexpr uint32_t GF_ENTERED = 0x8;        // on screen
constexpr uint32_t GF_REDRAW = 0x10;        // repaint at the next update
constexpr uint32_t GF_ENABLED = 0x20;       // takes events and runs actions
constexpr uint32_t GF_GRAYED = 0x40;        // never hit, no text, grey graphic
constexpr uint32_t GF_GRAY_SHOWN = 0x80;    // the grey graphic has replaced the normal one
constexpr uint32_t GF_ACTIVE_AREA = 0x100;  // the whole area is hit
constexpr uint32_t GF_OWN_LAYER = 0x200;    // the layer is fixed by the script
constexpr uint32_t GF_MOVED = 0x400;        // the area before the last move must be repainted
constexpr uint32_t GF_INACTIVE = 0x800;     // ignores events, runs no actions, never hit

struct gui_base_instance : base_instance {
    int32_t manager;  // the Gui_Manager the object belongs to; 0 for none
    uint32_t gui_flags;
};

extern class_record* gui_base_class;

// Declares Gui_Base (after the engine's Base) with its selectors.
class_record* gui_base_declare_class();

// The GUI part of a live GUI object's record, or none.
gui_base_instance* gui_base_of(int32_t id);
// The object's script name for messages: "Nothing" when it has none.
const char* gui_object_name(int32_t id);

// The script being loaded: its manager (which takes the objects written inside other objects' blocks)
// and its file name (for messages). GUI_load sets it around the world-file loader.
struct gui_load_context {
    int32_t manager;
    const char* script;
};
// Makes the given context current and returns the one it replaces (to give back to gui_end_load).
gui_load_context gui_begin_load(int32_t manager, const char* script);
void gui_end_load(gui_load_context previous);
gui_load_context gui_current_load();

// The world-file loader's keep function for GUI scripts (load_worldfile_keeping): a record whose name
// holds a live object of the record's class keeps that object as it is and its block is skipped, so
// that a script can be loaded again (a screen's widgets file at each entry) while the fonts, sounds
// and graphics it made the first time are still there. An object of another class is not kept.
int32_t gui_keep_loaded_object(int32_t id, class_record* klass, fileio_file* file);

// Runs an event's actions as GUI_do_action does (the object's own handler, not a send).
int32_t gui_do_action(int32_t id, gui_event_entry* entry);

// Gui_Base's handlers.
int32_t gui_base_create(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_base_reset(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_base_kill(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t gui_base_file_read(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t gui_base_save_state(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t gui_base_manager(int32_t id, intptr_t manager, intptr_t, intptr_t);
int32_t gui_base_internal_object(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t gui_base_load_event(int32_t id, intptr_t block, intptr_t entry, intptr_t);
int32_t gui_base_do_action(int32_t id, intptr_t entry, intptr_t, intptr_t);
int32_t gui_base_remove_event(int32_t id, intptr_t entry, intptr_t, intptr_t);
int32_t gui_base_add_action(int32_t id, intptr_t entry, intptr_t target, intptr_t method);
