// Shapes: chains of levels of detail loaded from "QXTShape" files, their textures, the caches by name,
// and the choice of the level of detail that goes into the 3D view.
#pragma once

#include <cstdint>

#include "math/fixmath.h"

struct ListNode;
struct sSurface;
struct fileio_path;
struct ViewElement;

// The texture of one polygon: its surface and the (u, v) pair of each corner as 16.16 fractions.
struct shape_poly_texture {
    sSurface* surface;
    int32_t uv[4][2];
    int32_t half_range;
    int32_t spare;
};

struct shape_polygon {
    uint8_t* colour;  // an entry of the default palette's colour table
    int32_t corner_count;
    int32_t* corners;  // point indices
    Vector3 normal;    // 4.12 unit vector
    shape_poly_texture* texture;
    int32_t spare[2];
};

// One level of detail: points in element units (the shape's units divided by 2 to the power shift).
struct shape_geometry {
    int32_t point_count;
    Vector3* points;
    int32_t polygon_count;
    shape_polygon** polygons;
    sSurface* last_texture;
    int32_t box[6];  // minimum x, y, z, then maximum x, y, z
    int32_t shift;
    int32_t radius;
};

constexpr int SHAPE_NAME_SIZE = 128;

// One level of detail of a shape; the first record of a chain stands for the whole shape.
struct shape {
    char name[SHAPE_NAME_SIZE];  // set on the first record only
    shape_geometry* geometry;
    int32_t range;       // switching distance in world units; the first record's is the drawing limit
    ListNode* textures;  // the shape_texture entries this record holds a reference to
    shape* next;         // the next record, used at smaller distances
};

// One record of a texture definition file.
struct texture_def {
    sSurface* surface;
    int32_t id;
    int32_t pair_count;  // at most 4
    int32_t uv[4][2];
};

// Texture cache entry kinds.
constexpr int32_t SHAPE_TEXTURE_IMAGE = 1;    // a file surface read from an image
constexpr int32_t SHAPE_TEXTURE_SURFACE = 2;  // a surface file

struct shape_texture {
    char name[16];
    sSurface* surface;
    int32_t references;
    int32_t kind;
};

// The folders shapes (and their ".FTI" files) and texture images are read from.
extern fileio_path* shape_dir;
extern fileio_path* shape_texture_dir;

void setup_shape(const char* folder);
fileio_path* set_shape_dir(fileio_path* path);
fileio_path* set_texture_dir(fileio_path* path);

// The shape of that name from the cache or its file; null for "nil"; fatal when found nowhere.
shape* get_shape(const char* name);
shape* find_or_load_shape(const char* name, int use_cache);
// Reads one file and caches its shape; null for "nil", a file that does not open, or no levels.
shape* load_shape_file(const char* name);
void free_shape(shape* s);
shape* clone_shape(const shape* source, int all_levels, int copy_polygons);
void free_shape_clone(shape* copy, int with_polygons);
void free_shape_header(shape* record);

// The view element for this frame (a new one, or the given one when its level still holds), or null out
// of range. The animated form gives new elements a private point table.
ViewElement* shape_draw_state(shape* s, int32_t x, int32_t y, int32_t z, Matrix* orientation, ViewElement* element);
ViewElement* shape_draw_state_animated(shape* s, int32_t x, int32_t y, int32_t z, Matrix* orientation,
                                       ViewElement* element);

// Halvings of value (arithmetic shift) until it is not above bound.
int32_t fit_shift(int32_t value, int32_t bound);

// Texture definitions (".FTI") and the texture cache.
void clamp_texture_uv(texture_def* definition, int32_t size);
int load_texture_defs(const char* path);
sSurface* load_shape_texture(const char* name, int32_t width, int32_t height);

// The shape cache, most recently loaded first (for tests and tools).
ListNode* shape_cache();
ListNode* shape_texture_cache();
// Points the framework's shape set-up at this module.
void shape_link_framework();
