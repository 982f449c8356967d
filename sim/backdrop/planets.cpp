// The star-system backdrop: space mist, sun, planets, moons and the asteroid belt.
#include "sim/backdrop/planets.h"

uint8_t backdrop_clear_colour[4] = {0, 0, 0, 255};
int32_t location_cloud_top = 0;
int32_t location_has_sky = 0;

// No backdrop exists yet: space is black, with nothing to build, move, draw or fog.
void planets_build_backdrop(const uint8_t*) {}
void planets_frame_update() {}
void planets_draw_backdrop() {}
void planets_setup_fog() {}
