// Save slots: the ten saved campaigns "Drov%03d.sav", loaded, saved and described for the slot lists.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int SAVE_SLOT_COUNT = 10;
// GUI texts of a slot that cannot be shown: the file is too short, the checksum fails.
constexpr int GUI_TEXT_SLOT_SHORT = 7;
constexpr int GUI_TEXT_SLOT_DAMAGED = 8;
// The GUI texts the save screen shows after a save was made or could not be written, and those the hub
// shows after a turn whose autosave, or a result whose hall of fame, could not be written.
constexpr int GUI_TEXT_SAVE_MADE = 35;
constexpr int GUI_TEXT_SAVE_FAILED = 36;
constexpr int GUI_TEXT_AUTOSAVE_FAILED = 38;
constexpr int GUI_TEXT_FAME_SAVE_FAILED = 39;

// The slot's file name ("Drov000.sav" to "Drov009.sav") into out (at least 12 bytes); 0 for a slot
// outside 0 to 9.
int save_slot_file_name(int32_t slot, char* out, size_t size);

// Loads the slot's campaign: 1 when it was loaded, 0 when the file is missing or damaged (the running
// campaign then stays as it was).
int save_slot_load(int32_t slot);
// Saves the running campaign in the slot with the title: 1 when the file was written.
int save_slot_save(int32_t slot, const char* title);
// Describes the slot into text (size bytes): the saved title (GUI text 44 with the slot's number from 1
// when the title is empty) and 1; GUI text 7 (too short) or 8
// (damaged) and 0; 0 with text unchanged when the file does not exist. The random generator is left
// as it was.
int save_slot_describe(int32_t slot, char* text, size_t size);
