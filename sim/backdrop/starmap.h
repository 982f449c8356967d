// The starfield: the fixed stars of "starmap.fsm" in eight octant groups, rotated with the view and
// written into the frame as single pixels that now and then twinkle.
#pragma once

#include <cstdint>

struct fileio_path;

constexpr int STARMAP_OCTANTS = 8;
constexpr int STARMAP_COLOURS = 10;
// The star map's word and version.
constexpr const char* STARMAP_WORD = "STARMAP";
constexpr int32_t STARMAP_VERSION = 2;
// Stars handed to the driver at once.
constexpr int32_t STARMAP_BATCH = 65;
// Lines of this module that its fatal stops name ("starmap.cpp %d").
constexpr int32_t STARMAP_HEADER_LINE = 80;
constexpr int32_t STARMAP_DATA_LINE = 95;
constexpr int32_t STARMAP_MEMORY_LINE = 100;
constexpr int32_t STARMAP_OPEN_LINE = 74;

// One octant's stars: directions x, y, z (16-bit) of count stars.
struct StarGroup {
    int32_t count;
    int16_t* stars;  // 3 x count
};
extern StarGroup starmap_groups[STARMAP_OCTANTS];
extern int32_t starmap_loaded;

// The step through each group's stars; 0 draws none.
extern int32_t star_level;
// 1 on a moon surface: the octants below the horizon are skipped.
extern int32_t starfield_on_surface;
// The chance out of 32768 that a star takes its dimmed colour in a frame.
extern int32_t starfield_twinkle;
// Star m takes colour m mod 10, or its dimmed form (half as bright, alpha 0) when it twinkles.
extern uint8_t starmap_colours[STARMAP_COLOURS][4];
extern uint8_t starmap_dimmed[STARMAP_COLOURS][4];

// Reads the star map from the folder (none: the data folder); 1 on success. A missing file, a wrong
// word or version and a file that does not hold what its counts say stop the program.
int32_t starmap_load(const fileio_path* path, const char* name);
// Draws the stars of this frame into the render target.
void starmap_draw_software();
// Frees the stars and puts the switches back as at program start.
void starmap_reset();
