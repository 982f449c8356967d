// Lens flares and sun glare: a chain of lens pictures from the sun through the centre of the view,
// and a glare that washes the screen as the sun nears the centre.
#pragma once

#include <cstdint>

struct sSurface;
struct Vector3;
struct ViewElement;

// 1 outline flares, 2 textured flares, 3 textured flares and sun glare.
extern int16_t lens_flare_mode;

constexpr int LENSFLARE_MAX_TEXTURES = 10;
constexpr int LENSFLARE_MAX_ELEMENTS = 30;
constexpr int LENSFLARE_MAX_POINTS = 8;
// The element count that asks lensflare_setup for the fixed sun flare.
constexpr int32_t LENSFLARE_SUN_FLARE = -1;
// Occlusion is looked for over this distance along the sun direction.
constexpr int32_t LENSFLARE_OCCLUSION_RANGE = 10752000;

// One element of the chain: a lens texture number and its points' offsets (x, y pairs, 1/16 pixel).
struct FlareElement {
    int32_t texture;
    int32_t offsets[2 * LENSFLARE_MAX_POINTS];
};
struct FlareSet {
    int16_t count;  // 0: no flares
    int16_t points;
    FlareElement elements[LENSFLARE_MAX_ELEMENTS];
};
extern FlareSet lensflare_elements;

// The lens pictures "lens1.sur" ... and how many were loaded before the first missing one.
extern sSurface* lensflare_textures[LENSFLARE_MAX_TEXTURES];
extern int32_t lensflare_texture_count;

// The search for the nearest view element along a ray (the view's own); tests replace it.
using LensflareHitSearch = ViewElement* (*)(const Vector3* start, const Vector3* direction, int32_t reach,
                                            Vector3* point, Vector3* normal);
extern LensflareHitSearch lensflare_hit_search;

// Sets the mode and, with count -1 and mode 2 or 3, the fixed sun flare (the size is not read).
void lensflare_setup(int32_t mode, int32_t count, int32_t size, int32_t points);
// Stores modes 1 to 3 (others are ignored); 2 and 3 load the lens pictures if none are loaded.
void lensflare_set_mode(int32_t mode);
void lensflare_load_textures();
// Draws the flare chain for this frame.
void lensflare_draw();
// Adds this frame's sun glare to the screen flash.
void sun_glare_flash();

// The position (1/16 pixel) of element i of n along the chain from the sun at (sx, sy) through the
// projection centre (cx, cy).
void lensflare_element_position(int32_t n, int32_t i, int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t* x,
                                int32_t* y);
// The glare that the sun at (x, y) adds (0 when none).
int32_t sun_glare_level(int32_t x, int32_t y);
// Frees the lens pictures and puts the mode, the elements and the search back as at program start.
void lensflare_reset();
