// The hall of fame: the five best results (player name, score, turn reached and the game that made
// each), kept in "drov.hof" in the save folder and in a table read on demand.
#pragma once

#include <cstdint>

constexpr int FAME_ENTRIES = 5;
constexpr int FAME_NAME_SIZE = 21;       // at most 20 characters in memory
constexpr int FAME_FILE_NAME_SIZE = 20;  // at most 19 characters in the file
constexpr uint32_t FAME_FILE_VERSION = 2;
constexpr const char* FAME_FILE = "drov.hof";

// The table, by columns, in entry order 0 (best) to 4; an empty entry has an empty name.
struct hall_of_fame {
    char names[FAME_ENTRIES][FAME_NAME_SIZE];
    int32_t scores[FAME_ENTRIES];
    int32_t turns[FAME_ENTRIES];
    int32_t game_ids[FAME_ENTRIES];
};

// The table while it is loaded, else none.
extern hall_of_fame* fame_table;

// Allocates the table with every name empty and every number 0: 1.
int fame_table_alloc();

// Reads "drov.hof" into a new table: 1, or 0 when the table is already loaded. A missing file, or one
// of another version, gives an empty table. A field that cannot be read takes its stand-in (the unknown
// pilot's name, a score or turn of 0, the next game id of the counter). A file that did not read whole
// is kept as "drov.hof.damaged", with a line on standard error, before anything is written over it.
int fame_load();
// Reads "drov.hof" and frees the table again (unless it was loaded before): run at start, so that a
// damaged or unreadable file is kept aside then and told on the first screen with the other player's files.
void fame_check();
// Enters a result for the current game (the table must be loaded): the result takes its place by score
// (below equal scores), bettering the game's own entry when it holds that place and moving the entries
// below down otherwise, and the file is rewritten. The entry's position 0 to 4, or -1 when the score
// does not beat the last entry or the file could not be written (nothing changes then).
int fame_insert(const char* name, int32_t score, int32_t turn);
// fame_insert with the table loaded first when absent and freed afterwards.
int fame_submit(const char* name, int32_t score, int32_t turn);
// Entry n (0 to 4) with a name: its name (name_out holds FAME_NAME_SIZE characters), score and turn,
// 1. 0 when an output is missing, n is out of range or the entry is empty. Loads the table when absent
// and keeps it.
int fame_get_entry(int n, char* name_out, int32_t* score_out, int32_t* turn_out);
// The serial raised past every positive game id the hall of fame holds (the table is loaded for it
// when absent, and freed again).
int32_t fame_next_free_game_id(int32_t serial);
// Frees the table when it is loaded.
void fame_free();
// True once after a write of "drov.hof" failed (the player is then told at the hub); the call clears it.
bool fame_take_write_failure();
