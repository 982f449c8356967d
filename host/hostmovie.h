// The host program's movie and animation: an FLC animation looping in a corner of the screen, and a
// Smacker movie shown over the whole screen on request until it ends or is stopped.
#pragma once

#include <cstdint>

// The sample files, in the folders "movies" and "anims" of the data folder.
constexpr const char* HOST_MOVIE_FOLDER = "movies";
constexpr const char* HOST_MOVIE_NAME = "intro.smk";
constexpr const char* HOST_ANIM_FOLDER = "anims";
constexpr const char* HOST_ANIM_NAME = "banner.flc";
// The animation's distance from the top and the right edge of the screen, in pixels.
constexpr int32_t HOST_ANIM_MARGIN = 8;
// The animation's largest width and height: it stands in a corner of the screen.
constexpr int32_t HOST_ANIM_MAX_SIZE = 1024;

// Sets up movie sound, opens the animation and binds the "movie" action to starting the movie; with
// play_now the movie starts at once. A file that cannot be read is skipped.
void host_movie_start_up(bool play_now);
// Starts the movie unless it plays already; true when it plays.
bool host_movie_play();
// While the movie plays: its next frame over the whole screen (letterboxed in black), and true; the
// movie closes after its last frame. False when no movie plays.
bool host_movie_frame();
// The animation's next frame in the screen's top-right corner (nothing without the animation).
void host_movie_draw_anim();
// Closes the movie if one plays; true when it did.
bool host_movie_stop();
// Closes the movie and the animation and releases movie sound.
void host_movie_tidy();
