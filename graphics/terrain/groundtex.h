// Ground textures and ground modes: the atlases, the texture list, the distance textures, the pieces
// cut for each level, and the per-triangle texture callbacks of the five ground modes.
#pragma once

#include <cstdint>

#include "math/fixmath.h"
#include "graphics/terrain/groundmesh.h"

struct GPolygon;
struct fileio_path;
struct sGTexure;
struct sSurface;

constexpr uint16_t GROUND_SURFACE_FLAG = 0x1000;
constexpr int32_t GROUND_MAX_TEXTURES = 256;  // ids 1..255
constexpr int32_t GROUND_MAX_VIDEO_TEXTURES = 320;

// Ground modes: how the textures are cut and what the triangles are drawn with.
constexpr int32_t GROUND_MODE_VIDEO_FIXED = 0;  // atlas regions copied into 8 video textures of 256 x 256
constexpr int32_t GROUND_MODE_VIDEO_SIZED = 1;  // atlas regions copied into video textures sized by the textures
constexpr int32_t GROUND_MODE_SPLIT = 2;        // surfaces cut from the atlases, drawn as they are
constexpr int32_t GROUND_MODE_ATLAS = 3;        // the atlases themselves
constexpr int32_t GROUND_MODE_SPLIT_VIDEO = 4;  // surfaces cut from the atlases, copied into video textures
constexpr int32_t GROUND_MODE_NONE = 255;       // before the first load

// The ground mode in effect and the number of ground textures.
extern int32_t ground_mode;
extern int32_t ground_texture_count;
// Seam switches: copy the neighbouring atlas texels into the quarter and half pieces' first row and
// column; the edge switch does so at the texture's own edges too.
extern int32_t ground_quarter_seams;
extern int32_t ground_half_seams;
extern int32_t ground_edge_seams;

fileio_path* ground_set_texture_path(fileio_path* path);
// Start-up: empty tables and distance slots.
void ground_textures_init();
void ground_load_textures(const Vector3* viewer);
int ground_set_surface_flag(int on);
int ground_surface_flag_on();
sGTexure* get_ground_texture(int32_t level, int32_t x, int32_t z, uint16_t word);
void ground_tex_cached(GPolygon* polygon, const ground_template* form, int32_t level, int32_t x, int32_t z,
                       int32_t offset_x, int32_t offset_z, uint16_t word);
void ground_tex_split(GPolygon* polygon, const ground_template* form, int32_t level, int32_t x, int32_t z,
                      int32_t offset_x, int32_t offset_z, uint16_t word);
void ground_tex_atlas(GPolygon* polygon, const ground_template* form, int32_t level, int32_t x, int32_t z,
                      int32_t offset_x, int32_t offset_z, uint16_t word);
void setup_video_textures();
void ground_release_textures();
// Frees and makes again the video textures (after one was lost); every piece becomes non-resident.
void ground_remake_video_textures();
int32_t ground_texture_hook(sSurface* surface, int32_t level);
int ground_video_lost(sSurface* surface, void* descriptor);
int ground_pieces_lost(sSurface* surface, void* descriptor);
int ground_distance_lost(sSurface* surface, void* descriptor);

// The pieces of the tables (none when absent), for the tools and tests.
sGTexure* ground_whole_piece(int32_t id);
sGTexure* ground_half_piece(int32_t id, int32_t index);
sGTexure* ground_quarter_piece(int32_t id, int32_t index);
sGTexure* ground_distance_piece(int32_t slot);
int32_t ground_video_texture_count();
sSurface* ground_video_texture(int32_t index);
