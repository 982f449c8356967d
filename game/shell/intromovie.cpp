// The full-screen intro movies, not played yet.
#include "game/shell/intromovie.h"

// Stands for the movie player's modal loop: the movie is skipped, as one that cannot be opened is.
void play_intro_movie(int32_t, int32_t) {}
