// The process's one 15-bit random generator, exact so that saved seeds replay.
#pragma once

#include <cstdint>

// x = x * 214013 + 2531011; the result is bits 16..30 of x (0..32767). The seed starts at 1.
void random_seed(uint32_t seed);
int random_next();
uint32_t random_state();
// A uniform integer in [a, b]: a + r * (b - a + 1) / 32768, the product in 32-bit signed arithmetic
// with wrap-around and the division truncating toward zero (a range wider than 65,536 values wraps).
int random_in_range(int a, int b);

// Tests only: a source that answers random_in_range in place of the generator; none puts the
// generator back. Returns the previous source.
using RandomRangeSource = int (*)(int a, int b);
RandomRangeSource random_set_range_source(RandomRangeSource source);
