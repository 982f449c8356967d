// Movie choice: the Smacker movie that shows a mission's situation or its outcome, by sponsor, type and sides.
#pragma once

#include <cstddef>

constexpr int FMV_KIND_SITUATION = 0;
constexpr int FMV_KIND_OUTCOME = 1;

// Writes the movie's file name for the mission record of a slot (0 to 5 current offers, 6 to 11 last
// turn's, 12 to 17 next turn's, 18 the single record) into name (size bytes, cut to fit): 1 when a name
// was written, else 0. A slot outside 0 to 18 names movie number `kind` in the plain form. Sponsors
// without a movie table row (the aliens, the pirates) get no movie.
int choose_fmv(int slot, int variant, int kind, char* name, size_t size);
