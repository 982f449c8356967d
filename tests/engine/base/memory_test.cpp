// Block memory: size classes, reuse, heap fallbacks, splitting and merging when the heap is exhausted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/base/memory.h"
#include "platform/core/backend.h"

namespace {
// Checks the block allocator by the addresses it returns and the heap use it causes. Each test
// starts from a reset allocator, and the heap limit is lifted afterwards so that a refusing heap
// does not leak into the next test. The split and merge tests give parts of the fixture's own
// arena to block_free, which makes the free memory known and lets them expect exact offsets.
class BlockMemory : public testing::Test {
protected:
    void SetUp() override { memory_reset_for_tests(); }
    void TearDown() override { platform_set_heap_limit(SIZE_MAX); }
    // The limit equals what is in use now, so further heap requests fail while blocks already held
    // stay usable.
    static void exhaust_heap() { platform_set_heap_limit(platform_heap_in_use()); }
    alignas(16) char arena[256] = {};
};

TEST_F(BlockMemory, ZeroSizeGivesNothing)
{
    EXPECT_EQ(block_alloc(0), nullptr);
    EXPECT_EQ(block_alloc_sized(0), nullptr);
    block_free(nullptr, 0);
}

TEST_F(BlockMemory, SmallSizesShareAClassAndAreReusedMostRecentFirst)
{
    void* const a = block_alloc(1);
    block_free(a, 1);
    EXPECT_EQ(block_alloc(4), a);  // 1 and 4 bytes come from one class
    void* const b = block_alloc(12);
    void* const c = block_alloc(12);
    block_free(b, 12);
    block_free(c, 12);
    EXPECT_EQ(block_alloc(12), c);
    EXPECT_EQ(block_alloc(12), b);
}

TEST_F(BlockMemory, BlocksArePointerAlignedAndConsecutiveInAFreshChunk)
{
    char* const first = static_cast<char*>(block_alloc(4));
    char* const second = static_cast<char*>(block_alloc(4));
    // A 4-byte request occupies 8 bytes, so neighbours lie 8 apart.
    EXPECT_EQ(second - first, 8);
    for (size_t size : {1, 3, 4, 5, 12, 20, 2048}) {
        const auto address = reinterpret_cast<uintptr_t>(block_alloc(size));
        EXPECT_EQ(address % alignof(void*), 0u) << size;
    }
}

TEST_F(BlockMemory, LargeBlocksComeFromTheHeapAndGoBack)
{
    const size_t before = platform_heap_in_use();
    void* const block = block_alloc(2049);
    ASSERT_NE(block, nullptr);
    // 2049 is rounded up to the next multiple of 8, which is 2056.
    EXPECT_EQ(platform_heap_in_use() - before, 2056u);
    block_free(block, 2049);
    EXPECT_EQ(platform_heap_in_use(), before);
}

TEST_F(BlockMemory, ExhaustedHeapSplitsTheLargestFreeBlock)
{
    exhaust_heap();
    block_free(arena, 32);
    EXPECT_EQ(block_alloc(8), arena);
    EXPECT_EQ(block_alloc(24), arena + 8);  // the rest went to the 24-byte class
    // 8 + 24 used up all 32 bytes, and the heap refuses more.
    EXPECT_EQ(block_alloc(8), nullptr);
}

TEST_F(BlockMemory, ExhaustedHeapMergesAdjacentFreeBlocks)
{
    exhaust_heap();
    block_free(arena, 16);
    block_free(arena + 16, 16);
    // Neither 16-byte piece is enough alone; bytes 0-15 and 16-31 must be joined first.
    EXPECT_EQ(block_alloc(32), arena);
    EXPECT_EQ(block_alloc(16), nullptr);
}

TEST_F(BlockMemory, ExhaustedHeapStillServesFromSparePiecesAndChunkTails)
{
    // A partly used chunk, then a heap that refuses everything: the chunk's rest still serves.
    void* const first = block_alloc(16);
    exhaust_heap();
    void* const second = block_alloc(16);
    EXPECT_EQ(static_cast<char*>(second) - static_cast<char*>(first), 16);
}

TEST_F(BlockMemory, ZeroedAndSizedBlocks)
{
    char* const dirty = static_cast<char*>(block_alloc(40));
    std::memset(dirty, 0x5a, 40);
    block_free(dirty, 40);
    const char* const zeroed = static_cast<char*>(block_alloc_zeroed(40));
    // Getting the 0x5a-filled block back shows that the zeros below were written by the allocator.
    EXPECT_EQ(zeroed, dirty);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(zeroed[i], 0);

    char* const sized = static_cast<char*>(block_alloc_sized(10));
    size_t stored = 0;
    std::memcpy(&stored, sized - 8, sizeof stored);
    // 10 bytes plus the 8-byte prefix make 18, rounded up to 24; less the prefix, 16 are usable.
    EXPECT_EQ(stored, 16u);
    block_free_sized(sized);
    EXPECT_EQ(block_alloc(24), sized - 8);  // the prefix and the block went back together
}
}  // namespace
