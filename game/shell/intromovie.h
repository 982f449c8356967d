// The full-screen intro movies.
#pragma once

#include <cstdint>

// Plays intro movie 0 to 4 modally over the whole screen to its end: 0 "Quavrel.smk", 1 "Vok.smk",
// 2 "logo.smk", 3 "intro.smk" (folder "intro"), 4 "aliens.smk" (folder "news"); movies 2 to 4 as their
// low-detail variants at twice their size unless movie_high_detail is set. A key skips the rest when
// skippable is set; the window going inactive ends the movie, a quit message ends it and sets app_quit.
// A movie that cannot be opened is skipped.
void play_intro_movie(int32_t number, int32_t skippable);
