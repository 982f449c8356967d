// Block memory: the engine's allocator for small blocks, exact-size free lists fed from 4096-byte chunks.
//
// Sizes are raised to a multiple of 8 (not 4) so that every block can hold pointers on a 64-bit
// machine; the size classes stay those of 4-byte steps, of which only the even ones are used.
#include "engine/base/memory.h"

#include <cstring>

#include "platform/core/backend.h"

namespace {
constexpr size_t granule = 8;
constexpr size_t largest_small = 2048;
constexpr int class_count = 512;  // class n holds blocks of 4 * n bytes
constexpr size_t chunk_size = 4096;
constexpr int spare_slots = 8;

struct FreeBlock {
    FreeBlock* next;
};

struct Spare {
    char* start;
    size_t size;
};

constexpr uint32_t system_heap_only = 0x1;

struct MemoryState {
    FreeBlock* free_lists[class_count + 1] = {};
    char* chunk_next = nullptr;
    size_t chunk_left = 0;
    Spare spares[spare_slots] = {};
    int spare_count = 0;
    bool set_up = false;
    uint32_t mode = 0;  // bit 0: every block from the system heap; bits 1 and 2: the trace
};
MemoryState memory;

size_t round_up(size_t size) { return (size + granule - 1) & ~(granule - 1); }

void push_block(void* block, int size_class)
{
    FreeBlock* const free_block = static_cast<FreeBlock*>(block);
    free_block->next = memory.free_lists[size_class];
    memory.free_lists[size_class] = free_block;
}

void* pop_block(int size_class)
{
    FreeBlock* const block = memory.free_lists[size_class];
    if (block)
        memory.free_lists[size_class] = block->next;
    return block;
}

// Asks the heap for a chunk: 4096 bytes, or when refused, the largest size it will give, found by
// stepping down after refusals and back up after successes with a halving step.
char* probe_heap(size_t& got)
{
    size_t size = chunk_size;
    size_t step = chunk_size;
    bool refused = false;
    for (;;) {
        void* const block = platform_heap_alloc(size);
        if (!block) {
            refused = true;
            if (step <= granule && size < granule)
                return nullptr;
            if (step > granule)
                step /= 2;
            if (size <= step)
                return nullptr;
            size -= step;
            continue;
        }
        if (!refused || step < granule) {
            got = size;
            return static_cast<char*>(block);
        }
        platform_heap_free(block, size);
        step /= 2;
        size += step;
    }
}

// Retires the rest of the current chunk: small tails feed their class, large ones the spare table.
void retire_chunk_tail()
{
    const size_t tail = memory.chunk_left & ~(granule - 1);
    if (tail >= granule && tail <= largest_small)
        push_block(memory.chunk_next, static_cast<int>(tail / 4));
    else if (tail > largest_small && memory.spare_count < spare_slots)
        memory.spares[memory.spare_count++] = {memory.chunk_next, tail};
    memory.chunk_next = nullptr;
    memory.chunk_left = 0;
}

bool take_spare(size_t size, char*& start, size_t& got)
{
    for (int i = 0; i < memory.spare_count; ++i) {
        if (memory.spares[i].size < size)
            continue;
        start = memory.spares[i].start;
        got = memory.spares[i].size;
        for (int j = i + 1; j < memory.spare_count; ++j)
            memory.spares[j - 1] = memory.spares[j];
        --memory.spare_count;
        return true;
    }
    return false;
}

void* carve_chunk(size_t size)
{
    if (memory.chunk_left < size) {
        char* start = nullptr;
        size_t got = 0;
        if (!take_spare(size, start, got)) {
            start = probe_heap(got);
            if (!start)
                return nullptr;
        }
        retire_chunk_tail();
        memory.chunk_next = start;
        memory.chunk_left = got & ~(granule - 1);
        if (memory.chunk_left < size)
            return nullptr;
    }
    void* const block = memory.chunk_next;
    memory.chunk_next += size;
    memory.chunk_left -= size;
    return block;
}

// Serves class n from the largest non-empty class above it, keeping the remainder free.
void* split_larger(int n)
{
    for (int m = class_count; m > n; --m) {
        char* const block = static_cast<char*>(pop_block(m));
        if (!block)
            continue;
        push_block(block + 4 * n, m - n);
        return block;
    }
    return nullptr;
}

// Looks in class c for a free block adjacent to block (of size bytes); on success the pair
// becomes one free block of the combined class.
bool merge_free_blocks(size_t size, char* block, int c)
{
    FreeBlock** link = &memory.free_lists[c];
    const size_t other_size = 4 * static_cast<size_t>(c);
    for (FreeBlock* other = *link; other; link = &other->next, other = other->next) {
        char* const other_start = reinterpret_cast<char*>(other);
        const bool before = other_start + other_size == block;
        const bool after = block + size == other_start;
        if (!before && !after)
            continue;
        *link = other->next;
        push_block(before ? other_start : block, static_cast<int>(size / 4) + c);
        return true;
    }
    return false;
}

// Each block of classes 1..255 is taken off its list in turn and offered to the lists of classes
// j..511-j (its own list still holding the blocks not yet taken); blocks that found no neighbour go
// back in their former order. Combined blocks land in higher classes and may combine again later.
void merge_pass()
{
    for (int j = 1; j < class_count; ++j) {
        FreeBlock* kept_head = nullptr;
        FreeBlock** kept_tail = &kept_head;
        while (FreeBlock* const block = static_cast<FreeBlock*>(pop_block(j))) {
            bool merged = false;
            if (j < 256)
                for (int c = j; c <= class_count - 1 - j && !merged; ++c)
                    merged = merge_free_blocks(4 * static_cast<size_t>(j), reinterpret_cast<char*>(block), c);
            if (!merged) {
                block->next = nullptr;
                *kept_tail = block;
                kept_tail = &block->next;
            }
        }
        memory.free_lists[j] = kept_head;
    }
}

}  // namespace

uint32_t set_memory_mode(uint32_t mode)
{
    const uint32_t previous = memory.mode;
    memory.mode = mode;
    return previous;
}

void memory_reset_for_tests()
{
    memory = MemoryState{};
    memory.set_up = true;
}

void setup_memory()
{
    if (memory.set_up)
        return;
    memory = MemoryState{};
    memory.set_up = true;
}

void* block_alloc(size_t size)
{
    if (size == 0)
        return nullptr;
    size = round_up(size);
    if ((memory.mode & system_heap_only) || size > largest_small)
        return platform_heap_alloc(size);
    const int n = static_cast<int>(size / 4);
    if (void* const block = pop_block(n))
        return block;
    if (void* const block = carve_chunk(size))
        return block;
    if (void* const block = split_larger(n))
        return block;
    merge_pass();
    if (void* const block = pop_block(n))
        return block;
    return split_larger(n);
}

void block_free(void* block, size_t size)
{
    if (size == 0 || !block)
        return;
    size = round_up(size);
    if ((memory.mode & system_heap_only) || size > largest_small) {
        platform_heap_free(block, size);
        return;
    }
    push_block(block, static_cast<int>(size / 4));
}

void* block_alloc_zeroed(size_t size)
{
    void* const block = block_alloc(size);
    if (block)
        std::memset(block, 0, size);
    return block;
}

// The size prefix is 8 bytes wide so the block after it stays pointer-aligned.
void* block_alloc_sized(size_t size)
{
    if (size == 0)
        return nullptr;
    const size_t rounded = round_up(size);
    char* const block = static_cast<char*>(block_alloc(rounded + granule));
    if (!block)
        return nullptr;
    std::memcpy(block, &rounded, sizeof rounded);
    return block + granule;
}

void block_free_sized(void* block)
{
    if (!block)
        return;
    char* const start = static_cast<char*>(block) - granule;
    size_t rounded = 0;
    std::memcpy(&rounded, start, sizeof rounded);
    block_free(start, rounded + granule);
}

char* block_copy_text(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    auto* const copy = static_cast<char*>(block_alloc_sized(size));
    if (copy)
        std::memcpy(copy, text, size);
    return copy;
}
