// Tests of the space dust: the streak's stretch by speed, placement ahead of the ship and recycling
// once the ship has passed, the draw state rebuilt only when the stretch changes, showing and hiding,
// and the ring of particles.
#include "simclass/munitions/stardust.h"

#include <gtest/gtest.h>

#include <vector>

#include "effects_fixture.h"
#include "engine/base/symbol.h"
#include "game/scripted_random.h"
#include "game/shell/flightlink.h"
#include "graphics/view/view.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/ringlist.h"

namespace {
// Fixture with a player's ship at (1000, 2000, 3000), an uneven place so that a mixed-up axis
// shows. Its top speed of 100 lets a speed be read as a percentage.
class Stardust : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        pilot = make_unit(1000, 2000, 3000);
        active_of(pilot)->max_speed = 100;
        player_ship_id = pilot;
    }
    // A particle placed at (x, y, z) from the ship in its axes, with a roll.
    static int32_t particle_at(int32_t x, int32_t y, int32_t z, int32_t roll = 0)
    {
        // The script fixes the order of the draws: distance ahead, then sideways, then vertical,
        // then roll. The sideways and vertical ranges depend on the first draw, a quarter of it
        // each way, so z = 150000 allows -37500 to 37500.
        ScriptedRandom draws({ScriptedRandom::in_range(102400, 204800, z), ScriptedRandom::in_range(-z / 4, z / 4, x),
                              ScriptedRandom::in_range(-z / 4, z / 4, y), ScriptedRandom::in_range(0, 65520, roll)});
        return new_stardust();
    }
    static std::vector<int32_t> ring_ids()
    {
        // The ring's head carries no particle, so the walk starts after it and stops on returning
        // to it.
        std::vector<int32_t> found;
        const RingNode* const ring = stardust_ring();
        for (const RingNode* node = ring->next; node != ring; node = node->next)
            found.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->payload)));
        return found;
    }
    int32_t pilot = 0;
};

// Up to the top speed the stretch is 1 + speed * 2048 / top in whole numbers: 99 of 100 gives 1 +
// 2027 = 2028. From the top speed on it is 2048 plus twice that slope, so 150 gives 2048 + 50 *
// 4096 / 100 = 4096. A speed at or below zero, or a top speed of 0, gives 1.
TEST_F(Stardust, StretchGrowsWithSpeedFromRest)
{
    const struct {
        int32_t speed, top, stretch;
    } cases[] = {{0, 100, 1},     {10, 0, 1},       {-5, 100, 1},     {50, 100, 1025},
                 {99, 100, 2028}, {100, 100, 2048}, {150, 100, 4096}, {200, 100, 6144}};
    for (const auto& c : cases)
        EXPECT_EQ(stardust_stretch(c.speed, c.top), c.stretch) << c.speed << " " << c.top;
}

TEST_F(Stardust, PlacedAheadOfTheShipInItsAxes)
{
    // The tolerance of 8 in the checks below leaves room for rounding in the turned matrix.
    matrix_rotate_y(active_of(pilot)->matrix, -16384);
    const int32_t id = particle_at(-1000, 2000, 150000, 300);
    ASSERT_NE(id, 0);
    const stardust_instance* const p = stardust_of(id);
    // The ship heads along +x: ahead is +x, its right is -z.
    EXPECT_NEAR(p->position.x, 1000 + 150000, 8);
    EXPECT_NEAR(p->position.y, 2000 + 2000, 8);
    EXPECT_NEAR(p->position.z, 3000 + 1000, 8);
    EXPECT_EQ(p->rotation_rates.z, 300);
    // A new particle starts with this stretch; the ship's speed first counts at its update.
    EXPECT_EQ(p->stretch, 1024);
    EXPECT_EQ(p->draw_flags, STARDUST_DRAW_FLAGS);
    EXPECT_EQ(ring_ids(), std::vector<int32_t>{id});
}

TEST_F(Stardust, RecycledAheadOnceTheShipHasPassed)
{
    const int32_t id = particle_at(0, 0, 102400);
    // Brings the ship exactly level with the particle, which does not yet count as passed. One
    // unit more does.
    world_position_edit(active_of(pilot))->z += 102400;
    {
        // An empty script, since an update that leaves the particle in place has no need of random
        // numbers. The block ends it before the next script begins.
        ScriptedRandom none(std::vector<int>{});
        update(id);
    }
    EXPECT_EQ(stardust_of(id)->position.z, 3000 + 102400);
    world_position_edit(active_of(pilot))->z += 1;
    ScriptedRandom draws({ScriptedRandom::in_range(102400, 204800, 204800),
                          ScriptedRandom::in_range(-51200, 51200, 51200), ScriptedRandom::in_range(-51200, 51200, 0),
                          ScriptedRandom::in_range(0, 65520, 16384)});
    update(id);
    const stardust_instance* const p = stardust_of(id);
    // The new distance is measured from where the ship is now: 3000 + 102401 + 204800. The side
    // range has grown with it to 204800 / 4 = 51200.
    EXPECT_EQ(p->position.z, 3000 + 102401 + 204800);
    EXPECT_EQ(p->position.x, 1000 + 51200);
    EXPECT_EQ(p->rotation_rates.z, 16384);
}

TEST_F(Stardust, DrawStateIsRebuiltOnlyWhenTheStretchChanges)
{
    const int32_t id = particle_at(0, 0, 150000);
    active_of(pilot)->speed = 50;
    update(id);
    EXPECT_EQ(stardust_of(id)->stretch, 1025);
    const ViewElement* const first = stardust_of(id)->draw_state;
    ASSERT_NE(first, nullptr);
    update(id);
    // The same pointer after a second update at the same speed shows that the draw state was kept.
    EXPECT_EQ(stardust_of(id)->draw_state, first);
    active_of(pilot)->speed = 100;
    update(id);
    EXPECT_EQ(stardust_of(id)->stretch, 2048);
    // Only checked for existence: a rebuilt state may be given the old one's address, so comparing
    // pointers would prove nothing.
    EXPECT_NE(stardust_of(id)->draw_state, nullptr);
    EXPECT_EQ(stardust_of(id)->draw_state->flags & STARDUST_DRAW_FLAGS, STARDUST_DRAW_FLAGS);
}

TEST_F(Stardust, ShownAndHiddenWithLaterParticlesToo)
{
    const int32_t a = particle_at(0, 0, 150000);
    const int32_t b = particle_at(0, 0, 160000);
    // Hiding has to reach both the particle's flags and those of the draw state already built from
    // them.
    stardust_set_visible(0);
    for (const int32_t id : {a, b}) {
        EXPECT_EQ(stardust_of(id)->draw_flags & STARDUST_HIDDEN, STARDUST_HIDDEN);
        EXPECT_EQ(stardust_of(id)->draw_state->flags & STARDUST_HIDDEN, STARDUST_HIDDEN);
    }
    // Made while the dust is hidden, so it must start hidden and then appear with the others.
    const int32_t later = particle_at(0, 0, 170000);
    EXPECT_EQ(stardust_of(later)->draw_flags, STARDUST_DRAW_FLAGS | STARDUST_HIDDEN);
    stardust_set_visible(1);
    for (const int32_t id : {a, b, later}) {
        EXPECT_EQ(stardust_of(id)->draw_flags & STARDUST_HIDDEN, 0u);
        EXPECT_EQ(stardust_of(id)->draw_state->flags & STARDUST_HIDDEN, 0u);
    }
}

TEST_F(Stardust, SpawnedByCountAndTakenOffTheRingWhenGone)
{
    stardust_count = 5;
    spawn_stardust();
    const std::vector<int32_t> made = ring_ids();
    ASSERT_EQ(made.size(), 5u);
    for (const int32_t id : made) {
        const stardust_instance* const p = stardust_of(id);
        // No draws are scripted here, so just the bound is tested: the ship faces +z and the
        // nearest distance is 102400.
        EXPECT_GT(p->position.z, 3000);
    }
    send_message0(made[2], getsym("kill"));
    // The world lists are flushed before the ring is counted again, so the killed particle has
    // been dealt with.
    flush_world_lists();
    EXPECT_EQ(ring_ids().size(), 4u);
    // Without a ship there is nothing to place dust around: spawning adds none although the count
    // is still 5, and a living particle's update answers 0.
    player_ship_id = 0;
    spawn_stardust();
    EXPECT_EQ(ring_ids().size(), 4u);
    EXPECT_EQ(update(made[0]), 0);
}
}  // namespace
