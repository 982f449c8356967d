// The full-screen intro movies.
#pragma once

#include <cstdint>

// Plays intro movie 0 to 4 to its end (a key skips it when skippable is set).
void play_intro_movie(int32_t number, int32_t skippable);
