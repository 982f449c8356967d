// Mission generation: the two sides' levels, wave files, points and purchases for the selected mission.
#pragma once

#include <cstdint>

struct price_list;

// The facts of a mission record that the generator reads.
struct mission_facts {
    int16_t type;
    int16_t attacker;
    int16_t defender;
    int16_t location;
};

// Called by the mission start: opens the "missions" folder, reads the difficulty tables and, when a
// side is the aliens, the arrival and deferral tables, and picks the two sides' levels. Slots 0 to 5
// are the current offers, any other slot the single mission of slot 18.
void missgen_load_tables(int16_t slot);
// Called by the mission start after missgen_load_tables: loads the sides' wave files into
// attacker_force and defender_force, reads the points and the price lists and buys each wave one group.
void missgen_generate_forces(int16_t slot);
// Called by the mission start after placement: frees every table of the mission and the folder.
void missgen_free();

// The mission record of a slot.
mission_facts missgen_mission(int16_t slot);
// The aliens' age in turns (campaign turn - arrival turn + 1) and their state (0 none).
int32_t missgen_alien_age();
int32_t missgen_alien_state();

// The two wave files of a mission (names, or none for a side without a table); a type outside 1 to 12
// stops. out[0] is the attacker's, out[1] the defender's.
void missgen_choose_wave_files(const mission_facts& mission, const char* out[2]);
// The price list of a team: none for team 1.
const char* missgen_price_list_file(int32_t team);

// The levels picked for the mission (attacker, defender; -1 for a side without a table).
const int32_t* missgen_levels();
// The sides' points (attacker, defender): kept from one mission to the next.
const int32_t* missgen_points();
// The price lists of the mission being generated (attacker, defender).
price_list* missgen_price_lists();

// The name a table is opened under: the name it was last redirected to in this run, or its own.
const char* missgen_remembered_name(const char* base);

// Tests only: frees every table and forgets the points and the redirected names.
void missgen_reset_for_tests();
