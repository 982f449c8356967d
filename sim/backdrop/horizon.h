// The horizon background of a surface mission: sky, haze bands and ground filled before the 3D view.
#pragma once

#include <cstdint>

// horizon_flags bits: each leaves a part of the background undrawn, or takes a haze depth from the
// scene.
constexpr int32_t HORIZON_NO_GROUND = 0x1;
constexpr int32_t HORIZON_NO_GROUND_HAZE = 0x2;
constexpr int32_t HORIZON_NO_SKY_HAZE = 0x4;
constexpr int32_t HORIZON_NO_SKY = 0x8;
constexpr int32_t HORIZON_GROUND_HAZE_FROM_TERRAIN = 0x10;
constexpr int32_t HORIZON_SKY_HAZE_FROM_CLOUDS = 0x20;
constexpr int32_t HORIZON_TABLE_SIZE = 256;

extern int32_t horizon_flags;
// Pixel values of the render target's format repeated to 32 bits: 0..127 sky to horizon colour,
// 128..255 horizon to ground colour.
extern uint32_t horizon_colour_table[HORIZON_TABLE_SIZE];
// The three colours (blue, green, red, alpha).
extern uint8_t horizon_sky_colour[4];
extern uint8_t horizon_mid_colour[4];
extern uint8_t horizon_ground_colour[4];
// The constant of the sky haze depth taken from the clouds (the 8000 of the depth formula; the
// backdrop makes it 10500).
extern int32_t sky_haze_constant;

// Stores the flags and the horizon offset (from the tangent of a 16-bit angle) and builds the table.
void horizon_setup(int32_t flags, int32_t angle);
// Recomputes the two equality flags and the colour table.
void horizon_build_colours();
// The per-frame background, before the 3D view.
void sky_draw_background();
// Fills the clip window with the sky, the two haze bands and the ground for the viewer's orientation.
void horizon_fill();

// The horizon offset and whether set-up was done (for tests).
int32_t horizon_offset();
int32_t horizon_is_set_up();
// Puts every horizon value back as at program start.
void horizon_reset();
