// The process's one 15-bit random generator, exact so that saved seeds replay.
#include "engine/base/random.h"

namespace {
struct RandomState {
    uint32_t x = 1;
};
RandomState random_state_;
}  // namespace

void random_seed(uint32_t seed) { random_state_.x = seed; }

int random_next()
{
    random_state_.x = random_state_.x * 214013u + 2531011u;
    return static_cast<int>((random_state_.x >> 16) & 0x7FFF);
}

uint32_t random_state() { return random_state_.x; }

int random_in_range(int a, int b)
{
    const int64_t r = random_next();
    return static_cast<int>(a + r * (static_cast<int64_t>(b) - a + 1) / 32768);
}
