// The order of battle: the force tables that the sides' wave files become, their loader and the
// routines that free the generator's lists.
#pragma once

#include <cstdint>

struct fileio_file;
struct ListNode;

// One unit of a formation.
struct orbat_unit {
    int32_t kind;     // unit kind 0 to 35, after substitution by date
    int32_t primary;  // 1 for one of the mission's primary objects
};

struct orbat_formation {
    ListNode* units;    // orbat_unit, in file order
    int32_t from_file;  // 1 read from the wave file or added by a modifier, 0 bought
};

struct orbat_wave {
    ListNode* formations;  // orbat_formation from the file, in file order
    ListNode* bought;      // orbat_formation bought with the side's points, in purchase order
    int32_t number;        // 1 present from the start, above 1 later arrivals, 0 or less combat waves,
                           // -1 placed around the mission's base
    int32_t budget;        // the points the wave spends, set by the purchase
};

struct force_table {
    ListNode* waves;  // orbat_wave in file order; none until a file is loaded
    int32_t level;    // the level read; -1 for a side without a file
};

// The two sides' forces of the mission being started.
extern force_table attacker_force;
extern force_table defender_force;

// At most this many units of one kind in one line of a table.
constexpr int32_t ORBAT_UNIT_COUNT_LIMIT = 100;

// Reads an open wave file into the force table for the requested level. `name` (14 bytes) is the
// side's remembered file name: a "turn" line before the first section that the aliens' age has
// reached closes the file and goes on from the named one, whose name is written there. The file last
// read is left open in *file for the caller to close. A level without any wave stops.
void load_coreorbat_table(fileio_file** file, int32_t level, force_table* force, char* name, int32_t mission_type);

// Frees every wave's formations and bought formations with their units, the waves and the list; the
// waves become none. Nothing for a table without waves.
void free_wave_table(force_table* force);

// Frees every entry of the list the holder points to (entries made by the generator), then the list,
// and clears the holder; nothing when the holder is empty.
void free_list_payloads(ListNode** holder);

// A new formation holding count units of a kind (count 0 to ORBAT_UNIT_COUNT_LIMIT).
orbat_formation* orbat_new_formation(int32_t from_file, int32_t kind, int32_t count, int32_t primary);
