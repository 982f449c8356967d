// Ground mesh: the terrain drawn as nested square rings of cells around the viewer, rebuilt as the
// viewer moves and handed to the 3D view as one element of textured triangles.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

struct GPolygon;
struct ListNode;

constexpr int GROUND_LEVELS = 4;
constexpr int32_t GROUND_TEMPLATE_COUNT = 56;

// Texture corners of one triangle on a 0..255 scale (127 for the edge midpoints).
struct ground_template {
    uint8_t u[3];
    uint8_t v[3];
};

// Cell kinds of the templates.
constexpr int GROUND_CELL_FULL = 0;
constexpr int GROUND_CELL_BOTTOM = 1;  // inner edge at z1
constexpr int GROUND_CELL_TOP = 2;     // inner edge at z0
constexpr int GROUND_CELL_LEFT = 3;    // inner edge at x1
constexpr int GROUND_CELL_RIGHT = 4;   // inner edge at x0

// Sets a triangle's corner count, colour, texture and u, v: the polygon, its template, the level, the
// cell's x and z (tiles), the piece offsets and the cell's texture word.
using GroundTextureCallback = void (*)(GPolygon* polygon, const ground_template* form, int32_t level, int32_t x,
                                       int32_t z, int32_t offset_x, int32_t offset_z, uint16_t word);

// Ring cell counts per level (0 switches a level off).
extern int32_t ground_rings[GROUND_LEVELS];
// Ring origins in tiles, this frame's.
extern int32_t ground_ring_x[GROUND_LEVELS], ground_ring_z[GROUND_LEVELS];
// The viewer's altitude above the ground at the last update.
extern int32_t ground_altitude;
// Flags other parts of the ground set for the next update.
extern int ground_force_rebuild;
extern int ground_full_rebuild;
extern int ground_textures_lost;
extern int ground_textures_pending;
// The ground mode's texture callback, or null (untextured triangles).
extern GroundTextureCallback ground_texture_callback;

// The tile rectangle (x, z, width, height) the finest drawn level covered in the last build.
const int32_t* ground_finest_rect();

// Builds the triangle templates (start-up).
void ground_mesh_init();
int ground_update(const Vector3* viewer);
int ground_set_rings(int32_t n0, int32_t n1, int32_t n2, int32_t n3, int force);
int ground_enable(int on);
// The first level with a non-zero ring count (4 when none).
int32_t ground_finest_active_level();
// Removes every ground view element (and any built mesh waiting to be shown).
void ground_mesh_remove_elements();
void ground_mesh_rebuild_point_cache();
void ground_mesh_free_points();
// Starts the ground anew at the viewer: the next update builds everything.
void ground_mesh_restart(int32_t x, int32_t z);
// The template of a cell kind, triangle and rotation.
const ground_template* ground_template_of(int kind, int triangle, int rotation);
// The ground's view elements (one per shown build), or null before the first update.
ListNode* ground_mesh_elements();
// The finest level drawn by the last build.
int32_t ground_finest_drawn_level();
