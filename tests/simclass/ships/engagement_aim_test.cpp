// A fighter's shots in an engagement: a hardpoint that was aimed at one target and then fires
// unaimed at another shoots along the fighter's nose, not off by its earlier aim.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/screens/unittypes.h"
#include "game/utils/readdata.h"
#include "math/fixmath.h"
#include "sim/ai/modeupd.h"
#include "sim/ai/steering.h"
#include "simclass/appendage/appendage.h"
#include "simclass/base/active.h"
#include "simclass/ships/fighter.h"
#include "ships_fixture.h"

namespace {
constexpr int32_t lp_laser = 19;
constexpr int32_t quarter_turn = 16384;
// Five degrees and fifteen degrees off the nose (the sample aim cone is ten degrees: the first is
// aimed at, the second fired at unaimed).
constexpr int32_t ahead_units = 51200;
constexpr int32_t slightly_off = 4480;
constexpr int32_t well_off = 13720;
// Two degrees of angle units: the shot's line must lie within this of the nose.
constexpr int32_t along_the_nose = 364;

class EngagementAimTest : public ShipsTest {
protected:
    void SetUp() override
    {
        ShipsTest::SetUp();
        std::memcpy(saved_weapons, weapon_table, sizeof saved_weapons);
        std::ofstream out(temp / "data" / "language" / "english" / "fighter.dat", std::ios::binary);
        for (int type = 0; type < FIGHTER_TYPE_COUNT; ++type)
            out << "OBJECT \"Aim fighter\"\n    SHAPE \"aimxx\"\n    STRENGTH 500\n    SPEED 90\n    AGILITY 16\n"
                   "    WEAPON LP_LASER 0 0 3\nEND\n";
        out.close();
        copy_shape("mine.fsd", "aimpia.fsd");
        for (int piece = 1; piece <= 3; ++piece)
            copy_shape("mine.fsd", ("owrkpi" + std::to_string(piece) + ".fsd").c_str());
        mode_upd_load();
        // The laser reaches 1000 coarse units.
        weapon_table[lp_laser].value[7] = 100;
        weapon_table[lp_laser].value[8] = 1280;
        pirates = make_watcher();
        answers()[pirates].team = 3;
    }
    void TearDown() override
    {
        unittypes_tidyup();
        mode_upd_reset_for_tests();
        std::memcpy(weapon_table, saved_weapons, sizeof saved_weapons);
        ShipsTest::TearDown();
    }

    static Vector3 turned(const Matrix* m, Vector3 v)
    {
        Vector3 out{};
        matrix_transform_vector(&v, &out, m);
        return out;
    }
    static int32_t angle_between(const Vector3& a, const Vector3& b)
    {
        const int32_t u[3] = {a.x, a.y, a.z};
        const int32_t w[3] = {b.x, b.y, b.z};
        return vec_angle_between(u, w);
    }
    // A point ahead of the fighter, this far to its right.
    static Vector3 ahead(const active_instance* f, int32_t right)
    {
        const Vector3 nose = turned(f->matrix, {0, 0, ahead_units});
        const Vector3 side = turned(f->matrix, {right, 0, 0});
        return {f->position.x + nose.x + side.x, f->position.y + nose.y + side.y, f->position.z + nose.z + side.z};
    }
    static void target(int32_t id, int32_t other)
    {
        list_clear(unit(id)->targets);
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(other)), unit(id)->targets);
    }

    int32_t pirates = 0;
    weapon_record saved_weapons[WEAPON_COUNT]{};
};

TEST_F(EngagementAimTest, AnUnaimedShotAfterAnAimedOneLeavesAlongTheNose)
{
    const int32_t id = new_fighter(FIGHTER_DELTA, pirates, 0, 0, 0);
    ASSERT_NE(id, 0);
    active_instance* f = unit(id);
    ASSERT_EQ(list_count(f->hardpoints), 1);
    const auto mount = static_cast<int32_t>(reinterpret_cast<intptr_t>(list_first(f->hardpoints)));
    // Heading a quarter turn round, so that an aim kept in the world's frame is not the fighter's own.
    const int32_t heading[3] = {0, quarter_turn, 0};
    matrix_from_angles(f->matrix, heading);
    const Vector3 nose = turned(f->matrix, {0, 0, 1024});
    f->velocity = turned(f->matrix, {0, 0, 10});
    send_message0(mount, getsym("update"));

    target(id, make_watcher(ahead(f, slightly_off)));
    send_message1(id, getsym("fire"), 0);
    ASSERT_NE(appendage_of(mount)->rotation, nullptr) << "the first target is aimed at";

    // The next frame: the mount is placed on the fighter again, and the next target lies outside the
    // aim cone but within twice it, so the mount fires without aiming.
    send_message0(mount, getsym("update"));
    f = unit(id);
    target(id, make_watcher(ahead(f, well_off)));
    send_message1(id, getsym("fire"), 0);
    EXPECT_LT(angle_between(turned(mobile_of(mount)->matrix, {0, 0, 1024}), nose), along_the_nose);
    // And it stays along the nose at its later placements.
    send_message0(mount, getsym("update"));
    EXPECT_LT(angle_between(turned(mobile_of(mount)->matrix, {0, 0, 1024}), nose), along_the_nose);
}
}  // namespace
