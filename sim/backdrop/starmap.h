// The starfield.
#pragma once

#include <cstdint>

// The starfield's level: 7 - the detail level.
extern int32_t star_level;
// 1 on a surface: the stars below the horizon are left out.
extern int32_t starfield_on_surface;
// The chance out of 32768 that a star shows dimmed in a frame.
extern int32_t starfield_twinkle;

// Reads the star map file from the data folder.
void starmap_load(const char* name);
// Draws the starfield in software.
void starmap_draw_software();
