// Block memory: the engine's allocator for small blocks, exact-size free lists fed from 4096-byte chunks.
#pragma once

#include <cstddef>
#include <cstdint>

void setup_memory();

// A block of at least size bytes (rounded up to a multiple of 8 so pointers stored in it are aligned);
// nullptr for size 0 or when memory is exhausted.
void* block_alloc(size_t size);
// Gives back a block; size must be the size given to block_alloc. Size 0 does nothing.
void block_free(void* block, size_t size);
void* block_alloc_zeroed(size_t size);
// Blocks that remember their size in a prefix, for callers that cannot.
void* block_alloc_sized(size_t size);
void block_free_sized(void* block);
// A copy of a text in a sized block (given back with block_free_sized); nullptr when memory is exhausted.
char* block_copy_text(const char* text);

// The mode word: bit 0 sends every request to the system heap; bits 1 and 2 switch on the "\mem.csv"
// trace. Nothing in this program changes it; tests do. Returns the previous word.
uint32_t set_memory_mode(uint32_t mode);

// Tests only: forget every free list, chunk and spare piece (their memory is leaked).
void memory_reset_for_tests();
