// The difficulty tables of "diflevel.dat" and the choice of the two sides' levels.
#pragma once

#include <cstdint>

struct RingNode;
struct fileio_file;

constexpr int32_t MISSION_TYPE_COUNT = 12;

struct turn_row {
    int32_t turn;
    int32_t minimum;
    int32_t maximum;
};

struct threshold_row {
    int32_t threshold;
    int32_t level;
};

// The tables, as read; the lists are ring lists of rows in file order.
struct difficulty_tables {
    RingNode* turns;                              // turn_row
    int32_t type_addends[MISSION_TYPE_COUNT][2];  // per mission type 1 to 12: {key offer, other}
    int32_t friendly_addend;
    RingNode* thresholds;  // threshold_row
};

// The tables of the mission being started (lists none when not read).
const difficulty_tables& missgen_difficulty();

// Reads the integers of "diflevel.dat": turn rows up to a negative turn, twelve pairs of type addends,
// the friendly addend, threshold rows up to a negative threshold. Earlier tables are freed first. A
// file that ends early or holds a word that is no integer stops.
void missgen_read_diflevel(fileio_file* file, const char* name);

// The levels of a mission of type 1 to 12 on a turn (a type outside stops): out[0] the attacker's,
// out[1] the defender's; -1 for a side that gets no table. key_offer: the mission is the turn's key
// offer. Draws one number.
void missgen_pick_levels(int32_t type, int32_t turn, bool key_offer, int32_t out[2]);

// Frees both lists.
void missgen_free_difficulty();
