// Ground texture memory: square video-texture surfaces shared out to ground texture pieces as
// quadtrees of leaves, a leaf of a piece not drawn lately going to another piece of its size.
#include "graphics/terrain/gtexmem.h"

#include <cstring>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"

namespace {
constexpr int32_t table_step = 32;
constexpr int32_t records_per_block = 64;
// Surfaces of this size or larger are passed over when find_free_leaf looks for the closest-sized
// tree.
constexpr int32_t never_fits = 100000;

struct PoolEntry {
    int32_t size;
    int32_t x, y;
    sSurface* surface;
    // No root means that the whole surface is free; the tree is made by the first request that
    // needs it.
    tex_leaf* root;
};

struct PoolState {
    PoolEntry* table = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t largest = 0;
    tex_leaf* free_leaves = nullptr;  // chained through children[0]
    sGTexure* free_pieces = nullptr;  // chained through source
};
PoolState pool;

// Leaves come from a free list refilled 64 at a time: the first of a new block is handed out and
// the other 63 are chained. Blocks are not given back to the allocator; free_tree returns leaves
// to the list.
tex_leaf* new_leaf(int32_t size, int32_t x, int32_t y, sSurface* surface)
{
    if (!pool.free_leaves) {
        auto* const block = static_cast<tex_leaf*>(block_alloc(sizeof(tex_leaf) * records_per_block));
        if (!block)
            stop("No memory for more tex leaves");
        for (int32_t i = 1; i < records_per_block; ++i) {
            block[i].children[0] = pool.free_leaves;
            pool.free_leaves = &block[i];
        }
        block[0].children[0] = nullptr;
        tex_leaf* const leaf = &block[0];
        *leaf = {size, x, y, 0, gfx_frame_counter, surface, nullptr, {nullptr, nullptr, nullptr, nullptr}};
        return leaf;
    }
    tex_leaf* const leaf = pool.free_leaves;
    // The link lives in children[0], so it has to be read before the assignment below clears the
    // leaf.
    pool.free_leaves = leaf->children[0];
    *leaf = {size, x, y, 0, gfx_frame_counter, surface, nullptr, {nullptr, nullptr, nullptr, nullptr}};
    return leaf;
}

// Children go first because the leaf's own children[0] is then overwritten with the free-list
// link. A piece that held a leaf loses GTEX_RESIDENT, but its old position and surface pointer
// stay in the record.
void free_tree(tex_leaf* leaf)
{
    if (!leaf)
        return;
    for (tex_leaf* child : leaf->children)
        free_tree(child);
    if (leaf->texture) {
        leaf->texture->flags &= ~GTEX_RESIDENT;
        leaf->texture = nullptr;
    }
    leaf->children[0] = pool.free_leaves;
    pool.free_leaves = leaf;
}

// Walks down to a leaf of exactly the wanted size, making children on the way. In an empty 256
// root, a request for 64 makes a 128 child and then a 64 child, both at (0, 0), and marks the two
// larger leaves split; the next request for 64 gets (64, 0). Neither flag is cleared until
// free_tree, so a surface keeps the cut it was given.
tex_leaf* alloc_inside(tex_leaf* leaf, int32_t size)
{
    if ((leaf->flags & LEAF_USED) || leaf->size < size)
        return nullptr;
    if (leaf->size == size) {
        // Something below this leaf is in use, so it can't be given out whole.
        if (leaf->flags & LEAF_SPLIT)
            return nullptr;
        leaf->flags |= LEAF_USED;
        return leaf;
    }
    if (leaf->size <= 2)
        return nullptr;
    const int32_t half = leaf->size / 2;
    const int32_t dx[4] = {0, half, 0, half}, dy[4] = {0, 0, half, half};
    for (int i = 0; i < 4; ++i) {
        if (!leaf->children[i])
            leaf->children[i] = new_leaf(half, leaf->x + dx[i], leaf->y + dy[i], leaf->surface);
        if (tex_leaf* const found = alloc_inside(leaf->children[i], size)) {
            leaf->flags |= LEAF_SPLIT;
            return found;
        }
    }
    return nullptr;
}

tex_leaf* make_root(PoolEntry& entry)
{
    entry.root = new_leaf(entry.size, entry.x, entry.y, entry.surface);
    return entry.root;
}

// Looks in three passes, so that untouched surfaces stay whole as long as possible: an uncut
// surface of exactly this size, then the smallest larger surface that already has a tree, then
// each larger surface in order of registration, cutting new ones where needed.
tex_leaf* find_free_leaf(int32_t size)
{
    for (int32_t i = 0; i < pool.count; ++i) {
        PoolEntry& entry = pool.table[i];
        if (!entry.root && entry.size == size) {
            tex_leaf* const root = make_root(entry);
            root->flags |= LEAF_USED;
            return root;
        }
    }
    PoolEntry* best = nullptr;
    for (int32_t i = 0; i < pool.count; ++i) {
        PoolEntry& entry = pool.table[i];
        if (entry.root && !(entry.root->flags & LEAF_USED) && entry.size > size && entry.size < never_fits &&
            (!best || entry.size < best->size))
            best = &entry;
    }
    if (best)
        if (tex_leaf* const leaf = alloc_inside(best->root, size))
            return leaf;
    for (int32_t i = 0; i < pool.count; ++i) {
        PoolEntry& entry = pool.table[i];
        if (entry.size <= size)
            continue;
        if (!entry.root)
            make_root(entry);
        if (tex_leaf* const leaf = alloc_inside(entry.root, size))
            return leaf;
    }
    return nullptr;
}

// Searches depth first for a used leaf of exactly the piece's size whose owner was last asked for
// more than one frame ago. Pieces of this frame and the one before keep their leaves; a used leaf
// without an owner counts as 100 frames old.
tex_leaf* reuse_tex_leaf(const sGTexure* piece, tex_leaf* leaf, bool with_age)
{
    if (!leaf || leaf->size < piece->size)
        return nullptr;
    const uint32_t age = (with_age && leaf->texture) ? gfx_frame_counter - leaf->texture->last_used : 100;
    if (leaf->size == piece->size && (leaf->flags & LEAF_USED) && age > 1) {
        for (const tex_leaf* child : leaf->children)
            if (child)
                stop("Used tex_leaf has sub_leaves in reuse_tex_leaf");
        return leaf;
    }
    for (tex_leaf* child : leaf->children)
        if (tex_leaf* const found = reuse_tex_leaf(piece, child, with_age))
            return found;
    return nullptr;
}

// Links leaf and piece both ways. Only the leaf is stamped here, while reuse_tex_leaf judges age
// by the piece's last_used, which this does not set.
void occupy(tex_leaf* leaf, sGTexure* piece)
{
    piece->flags |= GTEX_RESIDENT;
    piece->x = leaf->x;
    piece->y = leaf->y;
    piece->surface = leaf->surface;
    leaf->texture = piece;
    leaf->stamp = gfx_frame_counter;
}
}  // namespace

// While a record is free, its source field holds the link to the next one; clearing the record
// afterwards makes a new piece start non-resident and without a surface.
sGTexure* ground_new_piece()
{
    if (!pool.free_pieces) {
        auto* const block = static_cast<sGTexure*>(block_alloc(sizeof(sGTexure) * records_per_block));
        if (!block)
            stop("No memory for ground texture");
        for (int32_t i = 0; i < records_per_block; ++i) {
            block[i].source = reinterpret_cast<sSurface*>(pool.free_pieces);
            pool.free_pieces = &block[i];
        }
    }
    sGTexure* const piece = pool.free_pieces;
    pool.free_pieces = reinterpret_cast<sGTexure*>(piece->source);
    std::memset(piece, 0, sizeof *piece);
    return piece;
}

// The leaf holding a resident piece is not looked up here and keeps its pointer until it is reused
// or its tree is freed.
void ground_free_piece(sGTexure* piece)
{
    if (!piece)
        return;
    piece->source = reinterpret_cast<sSurface*>(pool.free_pieces);
    pool.free_pieces = piece;
}

void register_ground_tex_surface(sSurface* surface)
{
    // A leaf has one size for both directions, so only square surfaces can be cut into quarters.
    if (surface->width != surface->height)
        stop("Surface must be square in register_ground_tex_surface");
    if (surface->width > pool.largest)
        pool.largest = surface->width;
    if (pool.count == pool.capacity) {
        const int32_t capacity = pool.capacity + table_step;
        auto* const table = static_cast<PoolEntry*>(block_alloc_zeroed(sizeof(PoolEntry) * capacity));
        if (!table)
            stop("No memory for more tiles in set_tex_mem_region");
        if (pool.table) {
            std::memcpy(table, pool.table, sizeof(PoolEntry) * pool.count);
            block_free(pool.table, sizeof(PoolEntry) * pool.capacity);
        }
        pool.table = table;
        pool.capacity = capacity;
    }
    pool.table[pool.count++] = {surface->width, 0, 0, surface, nullptr};
}

// Takes free room first and only then another piece's leaf, from the first surface that offers
// one. Returns 0 when all leaves of this size are too recent; the piece is then non-resident with
// no surface.
int ground_tex_alloc(sGTexure* piece)
{
    if (piece->size > pool.largest)
        stop("Texture region width %d: biggest available %d", piece->size, pool.largest);
    tex_leaf* leaf = find_free_leaf(piece->size);
    if (!leaf)
        leaf = find_free_leaf(piece->size);
    if (leaf) {
        occupy(leaf, piece);
        return 1;
    }
    for (int32_t i = 0; i < pool.count; ++i) {
        if (!pool.table[i].root)
            continue;
        if (tex_leaf* const reused = reuse_tex_leaf(piece, pool.table[i].root, true)) {
            // The old owner is marked before occupy: if the leaf still points at this same piece,
            // the other order would leave it non-resident.
            if (reused->texture)
                reused->texture->flags &= ~GTEX_RESIDENT;
            occupy(reused, piece);
            return 1;
        }
    }
    piece->flags &= ~GTEX_RESIDENT;
    piece->x = piece->y = 0;
    piece->surface = nullptr;
    return 0;
}

// The surfaces stay registered and become whole again, so a later request can cut them into other
// sizes.
void ground_tex_release_all()
{
    for (int32_t i = 0; i < pool.count; ++i) {
        free_tree(pool.table[i].root);
        pool.table[i].root = nullptr;
    }
}

// Frees the table but not the trees hanging from it. Call ground_tex_release_all first, so that
// the leaves return to the free list and their pieces stop being resident.
void ground_tex_pool_reset()
{
    if (pool.table)
        block_free(pool.table, sizeof(PoolEntry) * pool.capacity);
    pool.table = nullptr;
    pool.count = pool.capacity = 0;
}

int32_t ground_tex_surface_count() { return pool.count; }

tex_leaf* ground_tex_root(int32_t index) { return index >= 0 && index < pool.count ? pool.table[index].root : nullptr; }

int32_t ground_tex_largest_size() { return pool.largest; }
