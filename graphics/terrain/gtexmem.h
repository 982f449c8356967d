// Ground texture memory: square video-texture surfaces shared out to ground texture pieces as
// quadtrees of leaves, a leaf of a piece not drawn lately going to another piece of its size.
#pragma once

#include <cstdint>

struct sSurface;

// One ground texture piece: a square region of a source surface and where it is drawn from.
struct sGTexure {
    int32_t size;        // pixels, a power of two up to 256
    uint32_t flags;      // GTEX_RESIDENT
    uint32_t last_used;  // gfx_frame_counter when last asked for
    int32_t source_x, source_y;
    sSurface* source;
    int32_t x, y;       // position in the drawing surface
    sSurface* surface;  // the drawing surface, or none
};

constexpr uint32_t GTEX_RESIDENT = 0x400;

// Leaf flags.
constexpr uint32_t LEAF_USED = 1;
constexpr uint32_t LEAF_SPLIT = 2;

struct tex_leaf {
    int32_t size;
    int32_t x, y;
    uint32_t flags;
    uint32_t stamp;
    sSurface* surface;
    sGTexure* texture;
    tex_leaf* children[4];  // (x, y), (x + half, y), (x, y + half), (x + half, y + half)
};

// A new piece record from the ground's free list (fatal without memory), and its return.
sGTexure* ground_new_piece();
void ground_free_piece(sGTexure* piece);

void register_ground_tex_surface(sSurface* surface);
int ground_tex_alloc(sGTexure* piece);
void ground_tex_release_all();
void ground_tex_pool_reset();
// Inspection for tests: registered surfaces, their roots and the largest size.
int32_t ground_tex_surface_count();
tex_leaf* ground_tex_root(int32_t index);
int32_t ground_tex_largest_size();
