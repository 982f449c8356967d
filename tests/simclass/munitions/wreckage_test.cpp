// Tests of the wreckage: the default spin by mode, a diving wreck's crash point, the first second's
// immunity to hits, the ways a wreck dies (shattered or not), its smoke by detail level, and the
// scattering of several wrecks.
#include "simclass/munitions/wreckage.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects_fixture.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "game/scripted_random.h"
#include "graphics/shape/shape.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/missionstart.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/billboard.h"
#include "simclass/munitions/explode.h"
#include "kit/metre.h"

namespace {
// Default velocity of a wreck; its length of 10 is the speed the spin test expects.
const Vector3 ALONG_X{10, 0, 0};
// Passing this instead of a null spin keeps the constructor from drawing a random one, so the
// tests that use wreck() do not depend on it.
const Vector3 NO_SPIN{0, 0, 0};

// Fixture with a four-faced shape, so one shattered wreck adds four pieces. Tests make wrecks,
// step them with a frame time they choose, and then count the kinds of object in the world list.
class Wreckage : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        write_faces("hulk.fsd", 4);
        hulk = get_shape("hulk.fsd");
    }
    int32_t wreck(int32_t mode, int32_t life, const Vector3& at = {0, 0, 0}, const Vector3& velocity = ALONG_X)
    {
        return new_wreckage(hulk, mode, &at, &velocity, nullptr, &NO_SPIN, life);
    }
    static int count_of(bool (*is)(int32_t))
    {
        int n = 0;
        for (const int32_t id : ids(world_list))
            n += is(id) ? 1 : 0;
        return n;
    }
    // Pieces already killed are left out; the other kinds count for as long as the world list
    // holds them.
    static bool is_piece(int32_t id) { return explode_of(id) != nullptr && !killed(id); }
    static bool is_flash(int32_t id) { return bang_of(id) != nullptr; }
    static bool is_smoke(int32_t id) { return anim_billboard_of(id) != nullptr; }
    static bool is_wreck(int32_t id) { return wreckage_of(id) != nullptr; }
    // Sends a hit of strength 1 with no sender, enough to use up a wreck's strength of 1.
    static int32_t hit(int32_t id) { return send_message2(id, getsym("hit"), 0, 1); }

    shape* hulk = nullptr;
};

// A null spin asks for the default. A tumbling wreck draws -36 to 36 for each axis in the order x,
// y, z; a falling one draws -3 to 3 twice and then -10 to 10 for z; a diving one draws nothing and
// does not spin.
TEST_F(Wreckage, DefaultSpinByMode)
{
    const Vector3 at{0, 0, 0};
    {
        ScriptedRandom draws({ScriptedRandom::in_range(-36, 36, 5), ScriptedRandom::in_range(-36, 36, -6),
                              ScriptedRandom::in_range(-36, 36, 7)});
        const wreckage_instance* const w =
            wreckage_of(new_wreckage(hulk, WRECK_TUMBLING, &at, &ALONG_X, nullptr, nullptr, 1000));
        EXPECT_EQ(w->rotation_rates.x, 5);
        EXPECT_EQ(w->rotation_rates.y, -6);
        EXPECT_EQ(w->rotation_rates.z, 7);
    }
    {
        ScriptedRandom draws({ScriptedRandom::in_range(-3, 3, 1), ScriptedRandom::in_range(-3, 3, 2),
                              ScriptedRandom::in_range(-10, 10, -9)});
        const wreckage_instance* const w =
            wreckage_of(new_wreckage(hulk, WRECK_FALLING, &at, &ALONG_X, nullptr, nullptr, 1000));
        EXPECT_EQ(w->rotation_rates.z, -9);
    }
    ScriptedRandom none(std::vector<int>{});
    const wreckage_instance* const w =
        wreckage_of(new_wreckage(hulk, WRECK_DIVING, &at, &ALONG_X, nullptr, nullptr, 1000));
    EXPECT_EQ(w->rotation_rates.x, 0);
    EXPECT_EQ(w->agility, 4);
    EXPECT_EQ(w->speed, 10);
    EXPECT_EQ(w->strength, 1);
    EXPECT_EQ(w->immunity, WRECK_IMMUNITY_MS);
    EXPECT_EQ(w->smoke_countdown, 200);
    // The newest object stands at the front of the collider list, so a wreck can be struck from
    // the moment it is made.
    EXPECT_EQ(ids(collider_list).front(), highest_object_id());
}

// The crash point lies on the ground, as far along the horizontal heading as the wreck is high:
// from x = 200 m at 500 m, heading +x, it is x = 700 m. The climb or sink is ignored, as the
// second row shows, and a wreck going straight down aims at the point below it.
TEST_F(Wreckage, DivingWreckAimsAsFarAheadAsItIsHigh)
{
    const struct {
        int32_t height_m;
        Vector3 velocity;
        Vector3 point;
    } cases[] = {
        {500, {10, 0, 0}, {700 * METRE, 0, 50 * METRE}},
        {600, {10, -3, 0}, {800 * METRE, 0, 50 * METRE}},
        {3000, {0, 0, -8}, {200 * METRE, 0, -2950 * METRE}},
        {500, {0, -10, 0}, {200 * METRE, 0, 50 * METRE}},
    };
    for (const auto& c : cases) {
        const Vector3 at{200 * METRE, c.height_m * METRE, 50 * METRE};
        const wreckage_instance* const w = wreckage_of(wreck(WRECK_DIVING, 1000, at, c.velocity));
        EXPECT_EQ(w->crash_point.x, c.point.x) << c.height_m;
        EXPECT_EQ(w->crash_point.y, 0) << c.height_m;
        EXPECT_EQ(w->crash_point.z, c.point.z) << c.height_m;
    }
}

// The immunity runs down with frame time. After 999 ms a hit is ignored: it answers the wreck's
// own id and leaves the strength at 1. After 1001 ms it answers 1 and kills. A hit on a wreck
// already killed answers the id again.
TEST_F(Wreckage, HitsInTheFirstSecondAreIgnored)
{
    const int32_t id = wreck(WRECK_FALLING, 100000);
    set_frame(999);
    update(id);
    EXPECT_EQ(hit(id), id);
    EXPECT_FALSE(killed(id));
    EXPECT_EQ(wreckage_of(id)->strength, 1);
    set_frame(2);
    update(id);
    EXPECT_EQ(hit(id), 1);
    EXPECT_TRUE(killed(id));
    EXPECT_EQ(hit(id), id);
}

// The world is not cleared between the wrecks, so the counts add up: pieces go 4, 4, 8 and flashes
// 1, 2, then 4 after the last two deaths.
TEST_F(Wreckage, ShotOrFallingWrecksShatterAndExpiredTumblersDoNot)
{
    billboard_step = 1;
    // One frame of 1000 ms outlasts a life of 500, so a single update is enough for those wrecks
    // to expire.
    set_frame(1000);
    const int32_t falling = wreck(WRECK_FALLING, 100000);
    // Two updates carry the wreck past its first second, so the hit that follows counts.
    update(falling);
    update(falling);
    hit(falling);
    EXPECT_TRUE(killed(falling));
    EXPECT_EQ(count_of(is_piece), 4);
    EXPECT_EQ(count_of(is_flash), 1);
    // A shattered wreck gives up its own drawing, since the pieces take its place.
    EXPECT_EQ(wreckage_of(falling)->draw_state, nullptr);
    const int32_t tumbler = wreck(WRECK_TUMBLING, 500);
    update(tumbler);
    EXPECT_TRUE(killed(tumbler));
    EXPECT_EQ(count_of(is_piece), 4);
    EXPECT_EQ(count_of(is_flash), 2);
    // A falling wreck shatters even when its life runs out.
    const int32_t expired = wreck(WRECK_FALLING, 500);
    update(expired);
    EXPECT_EQ(count_of(is_piece), 8);
    // Death twice in a frame flashes once.
    const int32_t twice = wreck(WRECK_TUMBLING, 500);
    send_message0(twice, getsym("death"));
    send_message0(twice, getsym("death"));
    EXPECT_EQ(count_of(is_flash), 4);
    // The last object in the world list is the flash just made by the death above.
    const bang_instance* const flash = bang_of(ids(world_list).back());
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->size, 6);
    EXPECT_EQ(flash->colour, 1);
}

// At level 1 the interval is (5 - 1) * 200 = 800 ms, so puffs come at 200, 1000 and 1800 ms, three
// in all. At level 4 it is 200 ms, which gives ten by 2000 ms. Level 0 gives none.
TEST_F(Wreckage, SmokesByDetailLevel)
{
    const struct {
        int32_t level;
        int puffs;
    } cases[] = {{0, 0}, {1, 3}, {4, 10}};
    set_frame(100);
    for (const auto& c : cases) {
        // Puffs of the previous level would otherwise still be counted.
        clear_world();
        flush_world_lists();
        wreckage_level = c.level;
        const int32_t id = wreck(WRECK_FALLING, 100000);
        // 2000 ms: a first puff at 200 ms, then every (5 - level) x 200 ms.
        for (int frame = 0; frame < 20; ++frame)
            update(id);
        EXPECT_EQ(count_of(is_smoke), c.puffs) << c.level;
    }
    wreckage_level = 4;
    clear_world();
    flush_world_lists();
    // Even at the highest level used here, a tumbling wreck leaves no smoke.
    const int32_t tumbler = wreck(WRECK_TUMBLING, 100000);
    for (int frame = 0; frame < 20; ++frame)
        update(tumbler);
    EXPECT_EQ(count_of(is_smoke), 0);
}

// Each of the three pointers is required. Leaving one out answers 0 and makes no object, while the
// null matrix and spin are accepted elsewhere in these tests.
TEST_F(Wreckage, NothingWithoutShapeSourceOrVelocity)
{
    const Vector3 at{0, 0, 0};
    EXPECT_EQ(new_wreckage(nullptr, 0, &at, &ALONG_X, nullptr, nullptr, 1000), 0);
    EXPECT_EQ(new_wreckage(hulk, 0, nullptr, &ALONG_X, nullptr, nullptr, 1000), 0);
    EXPECT_EQ(new_wreckage(hulk, 0, &at, nullptr, nullptr, nullptr, 1000), 0);
    EXPECT_EQ(count_of(is_wreck), 0);
}

TEST_F(Wreckage, ScatteredWrecksFlyOffTheObject)
{
    const int32_t source = make_unit(0, 0, 0);
    active_of(source)->velocity = {0, 0, 100};
    shape* const shapes[3] = {hulk, hulk, hulk};
    scatter_wreckage(source, 3, shapes);
    int wrecks = 0;
    for (const int32_t id : ids(world_list)) {
        // The world list also holds the source object and possibly effects, for which this answers
        // null.
        const wreckage_instance* const w = wreckage_of(id);
        if (!w)
            continue;
        ++wrecks;
        EXPECT_GE(w->life, 1000);
        EXPECT_LE(w->life, 3000);
        EXPECT_EQ(w->mode, WRECK_TUMBLING);
        // The source's own 100 along z is taken off, because a wreck inherits that velocity and
        // the bounds concern just what scattering added. An added (10, -5, 10), for example, sums
        // to 25, within 9 to 40.
        const int32_t dz = w->velocity.z - 100;
        const int32_t sideways = std::abs(w->velocity.x) + std::abs(w->velocity.y) + std::abs(dz);
        EXPECT_GE(sideways, 9);
        EXPECT_LE(sideways, 40);
    }
    EXPECT_EQ(wrecks, 3);
}
}  // namespace
