// Mission generation: both sides' forces for a mission record.
#pragma once

#include <cstdint>

// Reads the difficulty and arrival tables for the mission of the slot.
void missgen_load_tables(int16_t slot);
// Generates both sides' forces for the mission of the slot.
void missgen_generate_forces(int16_t slot);
// Frees what generation made.
void missgen_free();
