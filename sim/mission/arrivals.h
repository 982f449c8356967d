// The aliens' arrival and deferral tables and the substitution of alien kinds that have not arrived.
#pragma once

#include <cstdint>

struct ListNode;
struct fileio_file;

// An alien kind and the earliest alien age at which it may appear.
struct arrival_entry {
    int32_t turn;
    int32_t kind;
};

// One kind of a deferral chain.
struct deferral_kind {
    int32_t kind;
};

// A deferred kind followed by its substitutes in order of preference.
struct deferral_chain {
    ListNode* kinds;  // deferral_kind, in file order
};

// The tables of the mission being started; none when the mission has no alien side.
ListNode* missgen_arrivals();
ListNode* missgen_deferrals();

// Reads the arrival table: "turn" T sets the turn of the kinds named after it (0 before the first);
// other words are passed over. The earlier table is freed first.
void missgen_read_arrivals(fileio_file* file, const char* name);
// Reads the deferral table: kind names make up a chain that "list" ends; other words are passed over.
// The earlier table is freed first.
void missgen_read_deferrals(fileio_file* file, const char* name);

// Replaces an alien kind that has not arrived at the aliens' age by its substitute; other kinds stay.
// An alien kind without both tables stops.
void missgen_defer_unit(int32_t& kind);

void missgen_free_arrivals();
void free_deferral_table();
