// Lights, fog and the shading callbacks that colour the vertices of the 3D view.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

struct ViewPoint;
struct ScreenVertex;

constexpr int max_lights = 10;

// The view's hooks: the vertex of a polygon corner, the two ends of a 3D line, and fog of a vertex.
using VertexShadeFunction = int (*)(ViewPoint* corner, const Vector3* normal, ScreenVertex* vertex);
using PairShadeFunction = int (*)(ViewPoint* a, ViewPoint* b, const Vector3* normal, ScreenVertex* vertex_a,
                                  ScreenVertex* vertex_b);
using VertexFogFunction = void (*)(ScreenVertex* vertex);

struct Light;
// Adds a light's contribution at position (in the lights' scale) into sums (red, green, blue); 1 when lit.
using LightShadeFunction = int (*)(const Light* light, const Vector3* position, const Vector3* normal, int32_t sums[3]);
using LightShadeAnyFunction = int (*)(const Light* light, const Vector3* position, int32_t sums[3]);

// The directional light.
struct SunLight {
    Vector3 direction;       // world direction, 4.12
    Vector3 view_direction;  // rotated into view space once per frame
    uint8_t colour[4];       // blue, green, red, alpha
    float scale;
    int32_t red, green, blue;  // intensities 0..255
    int32_t shade[3];          // red, green, blue factors; 65280 and above count as full
};

struct Light {
    Vector3 position;          // world units
    Vector3 view_position;     // view space, shifted right by view_coarse_shift
    Vector3 direction;         // 4.12 cone axis; (0, 0, 0) for a point light
    uint8_t blue, green, red;  // intensities (monochrome lighting: blue holds the brightest channel)
    uint8_t alpha;
    int32_t range_shift;     // distances are shifted right by this before the falloff lookup
    int32_t reach;           // (256 << range shift) >> view_coarse_shift
    const int32_t* falloff;  // 256 entries, entry d = 256 - d
    LightShadeFunction shade;
    LightShadeAnyFunction shade_any;
};

struct LightTable {
    Light lights[max_lights];  // packed in use order
    int32_t count;
    int32_t handles[max_lights + 1];  // handle 1..10 -> record number 1..count, or 0 when free
};

struct FogState {
    int32_t kind;  // 0 off, 1, 2
    uint8_t colour[4];
    int32_t start, end;
    int32_t alpha_floor;  // 0..255
    int32_t per_vertex;   // fog_vertex runs for every shaded vertex
};

extern SunLight sun_light;
extern LightTable light_table;
extern FogState fog_state;
extern VertexShadeFunction vertex_shade_hook;
extern PairShadeFunction pair_shade_hook;
extern VertexFogFunction vertex_fog_hook;

void set_sun_direction(int32_t a, int32_t b);
void set_sun_colour(const uint8_t colour[4]);
void sun_to_view();
void shade_by_sun(uint8_t colour[4]);

int32_t light_add(const Vector3* position, const uint8_t colour[4], int32_t range_shift, const Vector3* direction);
int light_remove(int32_t handle);
void light_move(int32_t handle, const Vector3* position);
void light_set_colour(int32_t handle, const uint8_t colour[4]);
void lights_clear();
void lights_init();

int light_shade_point(const Light* light, const Vector3* position, const Vector3* normal, int32_t sums[3]);
int light_shade_spot(const Light* light, const Vector3* position, const Vector3* normal, int32_t sums[3]);
int light_shade_point_any(const Light* light, const Vector3* position, int32_t sums[3]);
int light_shade_spot_any(const Light* light, const Vector3* position, int32_t sums[3]);

int shade_vertex(ViewPoint* corner, const Vector3* normal, ScreenVertex* vertex);
int shade_vertex_pair(ViewPoint* a, ViewPoint* b, const Vector3* normal, ScreenVertex* vertex_a,
                      ScreenVertex* vertex_b);
void fog_vertex(ScreenVertex* vertex);
void gfx_set_fog(int32_t kind, const uint8_t colour[4], int32_t start, int32_t end, int32_t alpha_floor);
