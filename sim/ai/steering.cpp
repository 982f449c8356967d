// AI steering, speed control and vector helpers.
#include "sim/ai/steering.h"

#include "engine/world/world.h"

// No vector helpers exist yet: every pair of vectors reads as lying along each other.
int32_t vec_angle_between(const int32_t*, const int32_t*) { return 0; }

// No engagement limits exist yet beyond the plain range: both objects must exist and lie within
// 4500 m, widened by 500 m for a target above 50 m across and narrowed by 500 m below 15 m.
int32_t can_engage(int32_t viewer, int32_t target, int32_t* distance)
{
    const world_instance* const a = world_of(viewer);
    const world_instance* const b = world_of(target);
    if (!a || !b)
        return 0;
    int32_t range = 4608000;
    if (b->radius > 51200)
        range += 512000;
    else if (b->radius < 15360)
        range -= 512000;
    Vector3 offset{};
    *distance = octagonal_distance_coarse(&a->position, &b->position, &offset) * 128;
    return *distance > range ? 0 : 1;
}
