// The process's one 15-bit random generator, exact so that saved seeds replay.
#include "engine/base/random.h"

namespace {
// Keeps one state word that random_next advances and random_in_range scales into a range. While a
// replacement source is set, random_in_range returns its answer and leaves the state untouched.
struct RandomState {
    uint32_t x = 1;
    RandomRangeSource range_source = nullptr;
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
    if (random_state_.range_source)
        return random_state_.range_source(a, b);
    constexpr int32_t range_divisor = 32768;
    const auto r = static_cast<uint32_t>(random_next());
    const uint32_t count = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    // For a = 1, b = 6 and r = 20000, count is 6, the product 120000 divides to 3 and the result
    // is 4.
    const auto product = static_cast<int32_t>(r * count);
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(product / range_divisor));
}

RandomRangeSource random_set_range_source(RandomRangeSource source)
{
    const RandomRangeSource previous = random_state_.range_source;
    random_state_.range_source = source;
    return previous;
}
