// An alien fighter's shots: a hardpoint that was aimed at one target and then fires unaimed at
// another shoots along the alien's nose, not off by its earlier aim.
#include <gtest/gtest.h>

#include "alien_fixture.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "game/utils/readdata.h"
#include "math/fixmath.h"
#include "sim/ai/steering.h"
#include "simclass/alien/alien.h"
#include "simclass/appendage/appendage.h"

namespace {
constexpr int32_t spines = 27;
constexpr int32_t alien_quarter_turn = 16384;
// Five degrees and fifteen degrees off the nose (the sample aim cone is ten degrees: the first is
// aimed at, the second fired at unaimed).
constexpr int32_t alien_ahead_units = 51200;
constexpr int32_t alien_slightly_off = 4480;
constexpr int32_t alien_well_off = 13720;
// Two degrees of angle units: the shot's line must lie within this of the nose.
constexpr int32_t alien_along_the_nose = 364;

Vector3 turned(const Matrix* m, Vector3 v)
{
    Vector3 out{};
    matrix_transform_vector(&v, &out, m);
    return out;
}

int32_t angle_between(Vector3 a, Vector3 b)
{
    const int32_t u[3] = {a.x, a.y, a.z};
    const int32_t w[3] = {b.x, b.y, b.z};
    return vec_angle_between(u, w);
}

// A point ahead of the alien, this far to its right.
Vector3 ahead(const alien_instance* a, int32_t right)
{
    const Vector3 nose = turned(a->matrix, {0, 0, alien_ahead_units});
    const Vector3 side = turned(a->matrix, {right, 0, 0});
    return {a->position.x + nose.x + side.x, a->position.y + nose.y + side.y, a->position.z + nose.z + side.z};
}

class AlienAimTest : public AlienTest {
protected:
    void target(int32_t id, int32_t other)
    {
        alien_instance* const a = alien(id);
        if (!a->targets)
            a->targets = list_create();
        list_clear(a->targets);
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(other)), a->targets);
    }
};

TEST_F(AlienAimTest, AnUnaimedShotAfterAnAimedOneLeavesAlongTheNose)
{
    // The spines reach 1000 coarse units.
    weapon_table[spines].value[7] = 100;
    weapon_table[spines].value[8] = 1280;
    const int32_t id = make_alien(ALIEN_MAGGIS);
    ASSERT_NE(id, 0);
    alien_instance* a = alien(id);
    ASSERT_EQ(list_count(a->hardpoints), 1);
    const auto mount = static_cast<int32_t>(reinterpret_cast<intptr_t>(list_first(a->hardpoints)));
    // Heading a quarter turn round, so that an aim kept in the world's frame is not the alien's own.
    const int32_t heading[3] = {0, alien_quarter_turn, 0};
    matrix_from_angles(a->matrix, heading);
    const Vector3 nose = turned(a->matrix, {0, 0, 1024});
    a->velocity = turned(a->matrix, {0, 0, 10});
    send_message0(mount, getsym("update"));

    target(id, make_watcher(ahead(a, alien_slightly_off)));
    send_message1(id, getsym("fire"), 0);
    ASSERT_NE(appendage_of(mount)->rotation, nullptr) << "the first target is aimed at";

    // The next frame: the mount is placed on the alien again, and the next target lies outside the
    // aim cone but within twice it, so the mount fires without aiming.
    send_message0(mount, getsym("update"));
    a = alien(id);
    target(id, make_watcher(ahead(a, alien_well_off)));
    send_message1(id, getsym("fire"), 0);
    EXPECT_LT(angle_between(turned(mobile_of(mount)->matrix, {0, 0, 1024}), nose), alien_along_the_nose);
    send_message0(mount, getsym("update"));
    EXPECT_LT(angle_between(turned(mobile_of(mount)->matrix, {0, 0, 1024}), nose), alien_along_the_nose);
}
}  // namespace
