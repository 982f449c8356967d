// The star-system backdrop: space mist, sun, planets, moons and the asteroid belt, the location's
// sky and fog, and two small 3D helpers.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

struct sSurface;

// The colour the flight frame clears the screen to (blue, green, red, alpha).
extern uint8_t backdrop_clear_colour[4];
// The top (world y) of the location's cloud band, and whether the location has a sky at all.
extern int32_t location_cloud_top;
// The bottom (world y) of the location's cloud band.
extern int32_t location_cloud_bottom;
extern int32_t location_has_sky;
// The location's fog: on or off, near and far in metres, its colour; and the distance colour.
extern int32_t location_has_fog;
extern int32_t location_fog_near;
extern int32_t location_fog_far;
extern uint8_t location_fog_colour[4];
extern uint8_t location_distance_colour[4];

// The sun as the lens flares read it: its last screen position (pixels) and whether its picture was
// on screen this frame.
extern int32_t sun_screen_x;
extern int32_t sun_screen_y;
extern int32_t sun_on_screen;

// The drawing and projection calls of the backdrop callback, so that tests can record them.
struct BackdropCalls {
    // 0 when the point is behind the viewer, else 1 with its pixel position.
    int32_t (*project)(const int32_t point[3], int32_t* x, int32_t* y);
    void (*sprite)(int32_t x, int32_t y, int32_t w, int32_t h, sSurface* texture);
    void (*textured_quad)(const Vector3 corners[4], sSurface* texture);
    void (*gouraud_polygon)(int32_t count, const int32_t* const* points, const uint8_t* const* colours);
    // The ground's textures at the viewer and the terrain detail of a surface mission.
    void (*prepare_ground)();
};
extern BackdropCalls backdrop_calls;
// Points every entry back at the flight's own routines.
void backdrop_calls_reset();

// The pitch and heading (16-bit angles) from one point to another into angles[0] and [1]; angles[2] is 0.
void heading_pitch_to(const int32_t from[3], const int32_t to[3], int32_t angles[3]);

// A direction on the sky sphere (length 40960) for an elevation and an azimuth (16-bit angles).
Vector3 planets_sky_direction(int32_t elevation, int32_t azimuth);
// The four corner directions of a body picture of a size centred at an elevation and azimuth.
void planets_body_corners(int32_t size, int32_t elevation, int32_t azimuth, Vector3 corners[4]);

// Builds the whole backdrop for a mission record; once per mission start.
void planets_build_backdrop(const uint8_t* record);
// The per-frame sky colour blend and the cloud layers' step.
void planets_frame_update();
// The backdrop callback of the 3D view.
void planets_draw_backdrop();
// Requests the location's fog, or the space fog, for the next frame's scene.
void planets_request_fog();

// What the build made, for tests: bodies on the ring, their corners and textures, the belt, the sun.
int32_t planets_body_count();
void planets_body_at(int32_t index, Vector3 corners[4], sSurface** texture);
int32_t planets_belt_shown();
const Vector3* planets_belt_point(int32_t column, int32_t row);
int32_t planets_sun_size();
// The mist grid's rows and columns (0 when no mist was read).
int32_t planets_mist_rows();
int32_t planets_mist_columns();

// Frees the bodies, the planet picture and the loaded pictures (at shut-down and between tests).
void planets_backdrop_tidyup();
