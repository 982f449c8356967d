// Tests of the landmines and cages: the proximity search's bounds, the frame phase in which a mine
// looks, its blast when it sees something or is hit, the double blast of a chain; the cage's shape by
// kind, its death with its target and its sizing each time it comes into view.
#include "simclass/munitions/landmine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/objtable.h"
#include "graphics/shape/shape.h"
#include "graphics/view/view.h"
#include "munitions/munitions_fixture.h"
#include "sim/ai/colldetc.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/cage.h"
#include "kit/metre.h"

namespace {
// Half the span of a positive int32_t, so the difference between this and a position near the
// origin still fits in 32 bits.
constexpr int32_t FAR_OFF = 1 << 30;

class Landmine : public MunitionsTest {
protected:
    // A mine at x metres whose id modulo 3 is the phase asked for; the mines made on the way are moved
    // far off, where they see nothing and are never updated.
    static int32_t mine_in_phase(int32_t x_m, uint32_t phase)
    {
        // Rejected mines stay alive and so keep their ids, which makes each new mine take another
        // id until the remainder fits. For phase 2 a mine with id 7 is passed over (7 % 3 is 1)
        // and id 8 is taken. A failed creation returns 0 at once, since looping on it might never
        // end.
        for (;;) {
            const int32_t id = new_landmine(x_m, 0, 0);
            EXPECT_NE(id, 0);
            if (!id || static_cast<uint32_t>(id % MINE_PHASES) == phase)
                return id;
            world_position_edit(base_of(id))->y = FAR_OFF;
        }
    }
};

// The offsets sit on both sides of the limit: 15359 along one axis is near and 15360 is not,
// whichever the axis or sign. The diagonal cases need the second check: 15000 on two axes passes
// each axis alone but is about 21213 away, while 10000 on two axes is about 14142 away and counts.
TEST_F(Landmine, ObjectsNearAreThoseBelowTheDistanceAlongEachAxisAndByOctagonalDistance)
{
    struct Case {
        Vector3 offset;
        bool near;
    };
    const Case cases[] = {
        {{15359, 0, 0}, true},   {{15360, 0, 0}, false},     {{0, -15359, 0}, true},
        {{0, 0, -15360}, false}, {{15000, 15000, 0}, false}, {{10000, 10000, 0}, true},
    };
    const int32_t centre = make_target(0, 0, 0);
    for (const Case& c : cases) {
        // Starting from an empty list keeps the object of the case before out of the search. The
        // centre is put back on purpose: the count of one below shows that the search leaves it
        // out of its own result.
        list_clear(collider_list);
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(centre)), collider_list);
        const int32_t other = make_target(c.offset.x, c.offset.y, c.offset.z);
        // The result is null when nothing is near; otherwise it is a list that the caller has to
        // destroy.
        ListNode* const found = objects_near(centre, collider_list, MINE_REACH);
        EXPECT_EQ(found != nullptr, c.near) << c.offset.x << " " << c.offset.y << " " << c.offset.z;
        if (found) {
            EXPECT_EQ(list_count(found), 1);
            EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<intptr_t>(list_first(found))), other);
            list_destroy(found);
        }
    }
}

TEST_F(Landmine, AMineLooksOnlyInThePhaseOfItsIdModulo3)
{
    for (uint32_t phase = 0; phase < 3; ++phase) {
        // Takes the ship and mines of the previous phase off the list, so that this mine can only
        // react to the ship made below.
        list_clear(collider_list);
        const int32_t mine = mine_in_phase(0, phase);
        const int32_t ship = make_target(10 * METRE, 0, 0);
        for (uint32_t now = 0; now < 4; ++now) {
            frame_phase4 = now;
            update(mine);
            // The mine must survive the frames before its phase and go off in the matching one.
            // For phase 1 it is alive after frame 0 and dead after frame 1, where the loop stops.
            EXPECT_EQ(alive(mine), now < phase || now > phase) << phase << " " << now;
            if (!alive(mine))
                break;
        }
        EXPECT_FALSE(alive(mine)) << phase;
        // Comparing the whole log entry checks three things at once: a single hit, the mine's own
        // id as the attacker, and a damage of 2500.
        EXPECT_EQ(sent("hit " + std::to_string(ship)),
                  std::vector<std::string>{"hit " + std::to_string(ship) + " " + std::to_string(mine) + " 2500"});
    }
}

TEST_F(Landmine, AMineLiesStillWhileNothingIsInReach)
{
    const int32_t mine = new_landmine(0, 0, 0);
    make_target(15 * METRE, 0, 0);
    // Frames 0 to 3 include each remainder of 3, so the mine gets its turn to look whatever id it
    // was given.
    for (uint32_t now = 0; now < 4; ++now) {
        frame_phase4 = now;
        update(mine);
    }
    EXPECT_TRUE(alive(mine));
    EXPECT_TRUE(sent("hit").empty());
    EXPECT_EQ(base_of(mine)->position.x, 0);
    EXPECT_TRUE(list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(mine)), collider_list));
}

TEST_F(Landmine, AHitSetsTheMineOffOnce)
{
    const int32_t mine = new_landmine(100, 0, 0);
    EXPECT_EQ(base_of(mine)->position.x, 100 * METRE);
    const int32_t ship = make_target(105 * METRE, 0, 0);
    EXPECT_EQ(send_message2(mine, getsym("hit"), 0, 1), mine);
    EXPECT_FALSE(alive(mine));
    // The first hit has already killed the mine. The second is still answered with the mine's id,
    // but it must add neither another hit on the ship nor another flash, as the counts below show.
    EXPECT_EQ(send_message2(mine, getsym("hit"), 0, 1), mine);
    EXPECT_EQ(sent("hit " + std::to_string(ship)).size(), 1u);
    EXPECT_EQ(count_of("Bang"), 1);
}

TEST_F(Landmine, AMineThatSetsOffAnotherIsStruckBackAndBlastsTwice)
{
    const int32_t first = mine_in_phase(0, 0);
    // Only the first mine is updated, so this one can go off only by being hit. It lies 15 metres
    // from the ship, and its blast therefore adds nothing to the ship's hits.
    const int32_t second = new_landmine(10, 0, 0);
    const int32_t ship = make_target(-5 * METRE, 0, 0);
    frame_phase4 = 0;
    update(first);
    EXPECT_FALSE(alive(first));
    EXPECT_FALSE(alive(second));
    // The ship is in the first mine's reach only, and the first mine blasts twice: three flashes.
    EXPECT_EQ(sent("hit " + std::to_string(ship)).size(), 2u);
    EXPECT_EQ(count_of("Bang"), 3);
}

class Cage : public MunitionsTest {};

TEST_F(Cage, TheHoldingKindIsTheHBallAndEveryOtherTheCBall)
{
    const int32_t alien = make_target(0, 0, 5000, 2048);
    for (const int32_t kind : {10, 11, 0}) {
        const int32_t id = new_cage(alien, kind);
        ASSERT_NE(id, 0);
        // The file name is searched for inside the shape's name, so a leading path does not
        // matter.
        EXPECT_NE(std::strstr(world_of(id)->shape->name, kind == 10 ? "ballh.fsd" : "ballc.fsd"), nullptr) << kind;
        EXPECT_EQ(world_of(id)->draw_flags, CAGE_DRAW_FLAGS);
    }
    // An id above the highest in use has no object behind it, and no cage is made for it.
    EXPECT_EQ(new_cage(highest_object_id() + 10, 10), 0);
}

TEST_F(Cage, FollowsItsTargetAndDiesWithIt)
{
    const int32_t alien = make_target(0, 0, 5000, 2048);
    const int32_t id = new_cage(alien, 11);
    world_set_position(base_of(alien), {100, 200, 5300});
    update(id);
    EXPECT_EQ(base_of(id)->position.z, 5300);
    EXPECT_EQ(base_of(id)->position.y, 200);
    delete_object(alien);
    // The cage finds out about the deletion in its own update, so it needs one more frame before
    // it dies.
    update(id);
    EXPECT_FALSE(alive(id));
}

TEST_F(Cage, IsSizedToItsTargetEachTimeItComesIntoView)
{
    const int32_t alien = make_target(0, 0, 5000, 2048);
    const int32_t id = new_cage(alien, 11);
    world_instance* const cage = world_of(id);
    ASSERT_NE(cage->draw_state, nullptr);
    const int32_t unscaled = cage->draw_state->radius;
    update(id);
    EXPECT_EQ(cage_of(id)->rescale_pending, 0);
    const int32_t sized = cage->draw_state->radius;
    EXPECT_NE(sized, unscaled);
    // A second update in view must leave the radius alone; scaling the already scaled draw state
    // again would change it.
    update(id);
    EXPECT_EQ(cage->draw_state->radius, sized);
    // Out of view, then in view again with a new draw state.
    view_remove(cage->draw_state);
    // The null pointer is how the cage sees that it is out of view. The next update then marks the
    // rescale as pending again.
    cage->draw_state = nullptr;
    update(id);
    EXPECT_EQ(cage_of(id)->rescale_pending, 1);
    cage->draw_state = attach_shape(id, cage->shape, cage, cage->matrix, nullptr);
    ASSERT_NE(cage->draw_state, nullptr);
    // The new draw state starts from the shape's own size, which proves that the earlier scaling
    // was lost and has to be repeated.
    EXPECT_EQ(cage->draw_state->radius, unscaled);
    update(id);
    EXPECT_EQ(cage->draw_state->radius, sized);
}
}  // namespace
