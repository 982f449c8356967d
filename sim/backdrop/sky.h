// Cloud layers of a surface mission: two textured grids over the viewer that scroll with the wind
// and fade the view into cloud as the viewer nears them; the horizon background lives beside them.
#pragma once

#include <cstdint>

#include "math/fixmath.h"
#include "sim/backdrop/horizon.h"

// The layers' heights, grid count N and tile size T (world units).
extern int32_t sky_lower_height;
extern int32_t sky_upper_height;
extern int32_t sky_grid_count;
extern int32_t sky_tile_size;
// The colour of every layer polygon and the colour the view fades to inside the clouds.
extern uint8_t sky_cloud_colour[4];
// The horizon's look above the upper layer: the deck below and the sky above.
extern uint8_t sky_deck_colour[4];
extern uint8_t sky_above_colour[4];
// The distance over which the view fades into the clouds (world units).
extern int32_t sky_blend_range;
// The upper layer's distance-bucket radius factor (the ground set-up makes it 1.0).
extern float sky_upper_radius_factor;
// Adds a small position-dependent jitter to the cloud distance while below the upper layer.
extern int32_t sky_jitter;

constexpr int32_t SKY_LOWER = 0;
constexpr int32_t SKY_UPPER = 1;

// Builds both layers with a cloud texture (from the terrain texture folder) and puts them into the
// view; a zero height, tile or grid keeps the current value.
void sky_create(int32_t lower, int32_t upper, int32_t tile, int32_t grid, int32_t repeat, const char* texture,
                int32_t wind_x, int32_t wind_z);
// Restores what the clouds changed, takes the layers out of the view when asked, frees everything.
void sky_free(int32_t remove_from_view);
// Shows or hides the layers; answers the previous state.
int32_t sky_show(int32_t on);
void sky_set_own_fog(const uint8_t colour[4], int32_t near, int32_t far, int32_t floor, int32_t on);
void sky_set_draw_mode(int32_t on);
// The lower layer's lighting callback: shades a corner with the light coming from the other side,
// the layers' own fog standing in for the view's meanwhile.
struct ViewPoint;
struct ScreenVertex;
int sky_shade_element(ViewPoint* corner, const Vector3* normal, ScreenVertex* vertex);
// The per-frame step for the viewer's position.
void sky_frame(const Vector3* viewer);
// The cloud texture's texel under the viewer (blue, green, red, alpha); 0 without a texture.
int32_t sky_sample_texel(uint8_t colour[4], int32_t layer);

// What tests look at: the scroll offsets, the mapping's corners, the layers' points and polygons.
void sky_scroll(int32_t* x, int32_t* z);
void sky_mapping(int32_t uv[4][2]);
struct shape_geometry;
const shape_geometry* sky_layer(int32_t layer);
struct ViewElement;
ViewElement* sky_layer_element(int32_t layer);
int32_t sky_is_active();
// Puts the module back as at program start (the layers must already be freed).
void sky_reset();
