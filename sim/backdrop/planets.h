// The star-system backdrop: space mist, sun, planets, moons and the asteroid belt.
#pragma once

#include <cstdint>

// The colour the flight frame clears the screen to (blue, green, red, alpha).
extern uint8_t backdrop_clear_colour[4];
// The top (world y) of the location's cloud band, and whether the location has a sky at all.
extern int32_t location_cloud_top;
// The bottom (world y) of the location's cloud band.
extern int32_t location_cloud_bottom;
extern int32_t location_has_sky;
// The sun's last screen position (pixels) and whether its picture was on screen this frame.
extern int32_t sun_screen_x, sun_screen_y, sun_on_screen;

// The pitch and heading (16-bit angles) from one point to another into angles[0] and [1]; angles[2] is 0.
void heading_pitch_to(const int32_t from[3], const int32_t to[3], int32_t angles[3]);

void planets_build_backdrop(const uint8_t* record);
void planets_frame_update();
// The backdrop callback of the 3D view.
void planets_draw_backdrop();
// Sets the fog up for the next frame's scene.
void planets_setup_fog();
