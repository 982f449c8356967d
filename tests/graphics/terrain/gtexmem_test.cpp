// Tests of the ground texture memory: leaves of the registered surfaces' quadtrees given to pieces,
// reuse of leaves not drawn lately, and release.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/base/stop.h"
#include "graphics/core/gfx.h"
#include "graphics/terrain/gtexmem.h"
#include "graphics/surface/surface.h"
#include "test_support.h"

namespace {
// Gives square regions of registered surfaces to pieces of ground and checks which region a piece
// gets, when an older piece loses its region, and what release leaves behind. A test registers
// surfaces, then passes pieces to ground_tex_alloc, which returns 1 or 0 and on success writes the
// surface, corner and GTEX_RESIDENT flag into the piece. Age is the distance between a piece's
// last_used and gfx_frame_counter, so tests advance that counter to make pieces replaceable. The
// tables are global and are emptied before and after each test.
class TextureMemory : public testing::Test {
protected:
    void SetUp() override
    {
        stop_reset_for_tests();
        ground_tex_release_all();
        ground_tex_pool_reset();
        gfx_frame_counter = 100;
    }
    void TearDown() override
    {
        // Releasing clears flags in the placed pieces, so it has to happen here, while the deques
        // that own them still exist.
        ground_tex_release_all();
        ground_tex_pool_reset();
        stop_reset_for_tests();
    }
    sSurface* surface(uint16_t w, uint16_t h)
    {
        sSurface& s = surfaces.emplace_back();
        s.width = w;
        s.height = h;
        return &s;
    }
    sGTexure* piece(int32_t size)
    {
        sGTexure& p = pieces.emplace_back();
        p = {};
        p.size = size;
        // A new piece counts as drawn in the current frame, which protects it from replacement
        // until the counter has moved on by two.
        p.last_used = gfx_frame_counter;
        return &p;
    }
    // Deques, since growing at the end leaves the addresses of earlier elements valid; the tests
    // and the texture memory hold such pointers.
    std::deque<sSurface> surfaces;
    std::deque<sGTexure> pieces;
};

TEST_F(TextureMemory, WholeSurfacePiecesTakeRootsThenTheOldestPieceIsReplaced)
{
    std::vector<sSurface*> eight;
    for (int i = 0; i < 8; ++i)
        register_ground_tex_surface(eight.emplace_back(surface(256, 256)));
    std::vector<sGTexure*> placed;
    for (int i = 0; i < 8; ++i) {
        placed.push_back(piece(256));
        ASSERT_EQ(ground_tex_alloc(placed.back()), 1);
        EXPECT_EQ(placed.back()->surface, eight[i]);
        EXPECT_TRUE(placed.back()->flags & GTEX_RESIDENT);
    }
    // All drawn this frame or the last: nothing can be evicted.
    ++gfx_frame_counter;
    sGTexure* const ninth = piece(256);
    EXPECT_EQ(ground_tex_alloc(ninth), 0);
    EXPECT_EQ(ninth->surface, nullptr);
    // Pieces 0 and 1 last drawn two frames ago: the first in table order goes.
    ++gfx_frame_counter;
    // The counter is now 102: pieces 2 to 7 are stamped 102, while 0 and 1 keep 100 and are two
    // frames old.
    for (int i = 2; i < 8; ++i)
        placed[i]->last_used = gfx_frame_counter;
    EXPECT_EQ(ground_tex_alloc(ninth), 1);
    EXPECT_EQ(ninth->surface, eight[0]);
    EXPECT_FALSE(placed[0]->flags & GTEX_RESIDENT);
    EXPECT_TRUE(placed[1]->flags & GTEX_RESIDENT);
}

TEST_F(TextureMemory, SmallPiecesSplitTheRootInQuadrantOrder)
{
    register_ground_tex_surface(surface(256, 256));
    // Four pieces of 64 fill the first quadrant of 128, x before y, before the fifth opens the
    // next quadrant at (128, 0).
    const int32_t expected[6][2] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}, {128, 0}, {192, 0}};
    for (const auto& corner : expected) {
        sGTexure* const p = piece(64);
        ASSERT_EQ(ground_tex_alloc(p), 1);
        EXPECT_EQ(p->x, corner[0]);
        EXPECT_EQ(p->y, corner[1]);
    }
    const tex_leaf* const root = ground_tex_root(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->flags, LEAF_SPLIT);
    ASSERT_NE(root->children[0], nullptr);
    EXPECT_EQ(root->children[0]->size, 128);
}

TEST_F(TextureMemory, ResidentPiecesNeverOverlapAndReleaseEmptiesEverything)
{
    register_ground_tex_surface(surface(256, 256));
    register_ground_tex_surface(surface(128, 128));
    std::vector<sGTexure*> placed;
    // The ten squares cover 64768 units of the 81920 in the two surfaces, so they fit without
    // replacing one another.
    for (int32_t size : {32, 128, 64, 32, 64, 128, 16, 64, 128, 32})
        if (sGTexure* const p = piece(size); ground_tex_alloc(p))
            placed.push_back(p);
    EXPECT_EQ(placed.size(), 10u);
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const sGTexure &a = *placed[i], &b = *placed[j];
            if (a.surface != b.surface)
                continue;
            // Touching edges count as apart: a piece at x 0 of size 32 ends where one at x 32
            // begins.
            const bool apart = a.x + a.size <= b.x || b.x + b.size <= a.x || a.y + a.size <= b.y || b.y + b.size <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    ground_tex_release_all();
    for (const sGTexure* p : placed)
        EXPECT_FALSE(p->flags & GTEX_RESIDENT);
    EXPECT_EQ(ground_tex_root(0), nullptr);
}

TEST_F(TextureMemory, WrongSizesStop)
{
    register_ground_tex_surface(surface(256, 256));
    EXPECT_EQ(expect_exit([this] { ground_tex_alloc(piece(512)); }), "Texture region width 512: biggest available 256");
    EXPECT_EQ(expect_exit([this] { register_ground_tex_surface(surface(256, 128)); }),
              "Surface must be square in register_ground_tex_surface");
}

TEST_F(TextureMemory, TheTableGrowsPastItsFirstBlock)
{
    for (int i = 0; i < 40; ++i)
        register_ground_tex_surface(surface(32, 32));
    EXPECT_EQ(ground_tex_surface_count(), 40);
    // Each piece takes a whole surface, and with the frame unchanged the 41st finds nothing to
    // replace.
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(ground_tex_alloc(piece(32)), 1) << i;
    EXPECT_EQ(ground_tex_alloc(piece(32)), 0);
}
}  // namespace
