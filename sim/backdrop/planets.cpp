// The star-system backdrop: space mist, sun, planets, moons and the asteroid belt.
#include "sim/backdrop/planets.h"

uint8_t backdrop_clear_colour[4] = {0, 0, 0, 255};
int32_t location_cloud_top = 0;
int32_t location_cloud_bottom = 0;
int32_t location_has_sky = 0;
// No sun is placed yet: it lies off screen.
int32_t sun_screen_x = -1, sun_screen_y = -1, sun_on_screen = 0;

// No backdrop angles are worked out yet: every direction reads as straight ahead.
void heading_pitch_to(const int32_t*, const int32_t*, int32_t angles[3]) { angles[0] = angles[1] = angles[2] = 0; }

// No backdrop exists yet: space is black, with nothing to build, move, draw or fog.
void planets_build_backdrop(const uint8_t*) {}
void planets_frame_update() {}
void planets_draw_backdrop() {}
void planets_setup_fog() {}
