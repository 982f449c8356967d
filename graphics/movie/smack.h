// Smacker movie player: opens a movie through the file layer and shows its frames, with sound, in a rectangle of a surface level.
#pragma once

#include <cstdint>

#include "engine/files/fileio.h"

struct Smack;
struct SmackBuf;
struct sSurface;
struct fileio_path;

// movie_start flags.
constexpr uint32_t MOVIE_SOUND = 0x1;
constexpr uint32_t MOVIE_DOUBLED = 0x8;  // the library's blit mode 2: twice the width and height

constexpr int32_t MOVIE_KIND_NONE = 0;
constexpr int32_t MOVIE_KIND_SMACKER = 2;

struct movie_handle {
    fileio_path* path = nullptr;
    char name[FILEIO_MAX_PATH] = {};
    sSurface* surface = nullptr;
    int32_t level = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;  // the target rectangle
    uint32_t flags = 0;
    int32_t movie_width = 0, movie_height = 0;
    float ms_per_frame = 0;
    int32_t paused = 0;  // the sound is off until the next movie_frame
    int32_t kind = MOVIE_KIND_NONE;
    Smack* smack = nullptr;
    uint8_t* buffer = nullptr;  // movie_width × movie_height indexes
    SmackBuf* blitter = nullptr;
    bool cut_short_noted = false;  // the frame data ended before the frame count, and that was noted
};

int movie_init_sound();
void movie_release_sound();
// extra is handed to the library's open (none: -1).
movie_handle* movie_open(fileio_path* path, const char* name, intptr_t extra);
int movie_start(movie_handle* movie, sSurface* surface, int32_t level, int32_t x, int32_t y, int32_t width,
                int32_t height, uint32_t flags);
// 1 while the movie goes on (also when no frame was due); 0 after its last frame or on failure. A
// movie whose frame data ends before its frame count (a file cut short or damaged) ends after the
// last frame it holds, with a note naming the file on the error output.
int movie_frame(movie_handle* movie);
int movie_pause(movie_handle* movie);
int movie_rewind(movie_handle** movie);
int movie_close(movie_handle* movie);
uint32_t movie_current_frame(const movie_handle* movie);

// The last text given to the module's debug print (it prints nothing); for tests.
const char* movie_last_message();
