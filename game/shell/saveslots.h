// Save slots: the ten saved campaigns "Drov%03d.sav", loaded, saved and described for the slot lists.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int SAVE_SLOT_COUNT = 10;
// GUI texts of a slot that cannot be shown: the file is too short, the checksum fails, something that
// cannot be read stands in its place (a folder, a link that leads nowhere, a file another user keeps).
constexpr int GUI_TEXT_SLOT_SHORT = 7;
constexpr int GUI_TEXT_SLOT_DAMAGED = 8;
constexpr int GUI_TEXT_SLOT_UNREADABLE = 5;
// The GUI texts the save screen shows after a save was made or could not be written, and those the hub
// shows after a turn whose autosave, or a result whose hall of fame, could not be written.
constexpr int GUI_TEXT_SAVE_MADE = 35;
constexpr int GUI_TEXT_SAVE_FAILED = 36;
constexpr int GUI_TEXT_AUTOSAVE_FAILED = 38;
constexpr int GUI_TEXT_FAME_SAVE_FAILED = 39;
// The slot lists' text buffers: a slot's line shows at most 23 characters.
constexpr size_t SAVE_SLOT_TEXT_SIZE = 24;

// The slot's file name ("Drov000.sav" to "Drov009.sav") into out (at least 12 bytes); 0 for a slot
// outside 0 to 9.
int save_slot_file_name(int32_t slot, char* out, size_t size);

// Loads the slot's campaign: 1 when it was loaded, 0 when the file is missing or damaged (the running
// campaign then stays as it was).
int save_slot_load(int32_t slot);
// Saves the running campaign in the slot with the title: 1 when the file was written.
int save_slot_save(int32_t slot, const char* title);
// The title a save is given: what the game being played is, as a slot's line shows it whole (at most 23
// characters): the campaign's turn ("TURN 3") or the arcade game's mission ("ARCADE 2"), the pilot's
// name (blanks kept, cut only to the room the game leaves) and, when it still fits whole, the day of the
// save from the clock at seconds ("18 DEC"), with commas between: "TURN 3, Vera, 18 DEC",
// "ARCADE 1, Nova pilot".
void save_slot_title(int64_t seconds, char* out, size_t size);
// The slot's name as the slot lists show it (GUI text 44 with the slot's number from 1: "Slot 1") into out;
// empty without that text.
void save_slot_name(int32_t slot, char* out, size_t size);
// Whether a save into the slot would replace a game kept there: 1 with the slot's description in text
// (a damaged save counts too: the file is still the player's); 0 for an empty slot, and for one that
// cannot be read (a save into it is refused and the file kept).
int save_slot_holds_game(int32_t slot, char* text, size_t size);
// Describes the slot into text (size bytes): the saved title (GUI text 44 with the slot's number from 1
// when the title is empty) and 1; GUI text 7 (too short), 8 (damaged) or 5 (cannot be read) and 0; 0
// with text unchanged when the file does not exist. The random generator is left as it was.
int save_slot_describe(int32_t slot, char* text, size_t size);
