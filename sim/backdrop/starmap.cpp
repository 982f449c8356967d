// The starfield.
#include "sim/backdrop/starmap.h"

int32_t star_level = 0;
int32_t starfield_on_surface = 0;
int32_t starfield_twinkle = 0;

// No star map is read yet: there are no stars to load or draw.
void starmap_load(const char*) {}
void starmap_draw_software() {}
