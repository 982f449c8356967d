// The starfield.
#pragma once

#include <cstdint>

// The starfield's level: 7 - the detail level.
extern int32_t star_level;

// Reads the star map file from the data folder.
void starmap_load(const char* name);
// Draws the starfield in software.
void starmap_draw_software();
