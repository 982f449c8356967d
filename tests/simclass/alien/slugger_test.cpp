// The slugger: its pick of the nearest object of any other team, its decision and its step.
#include "simclass/alien/slugger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/missionstart.h"
#include "simclass/alien/alien.h"
#include "simclass/base/active.h"
#include "alien_fixture.h"
#include "kit/metre.h"

namespace {
// Tests how a slugger picks what to go for and turns its order into a mode, first by calling the
// pick and the decision directly, then by running whole steps. The fixture sees that each team has
// an object list, and place() files objects in those lists straight ahead on the z axis, so their
// z alone sets how near they are. The result of a pick is read from the returned id and from the
// slugger's own target list, which have to agree.
constexpr int32_t SLUGGER = 10;

// The id itself is stored in the item pointer, so a list entry owns no memory and must never be
// dereferenced.
void* slugger_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

// Walks a circular list whose head node carries no item, stopping when it comes round to the head.
// A null list gives an empty result.
std::vector<int32_t> ids(const ListNode* list)
{
    std::vector<int32_t> found;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            found.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    return found;
}

class AlienSluggerTest : public AlienTest {
protected:
    void SetUp() override
    {
        AlienTest::SetUp();
        // Only missing lists are created, and made[] marks them so that TearDown destroys these
        // and leaves lists set up elsewhere alone.
        for (int team = 0; team < TEAM_COUNT; ++team)
            if (!team_list[team]) {
                team_list[team] = list_create();
                made[team] = true;
            }
    }
    void TearDown() override
    {
        // The base teardown comes first, so the team lists still exist while it runs. Clearing
        // each pointer after the destroy lets the next SetUp see that the list is missing.
        AlienTest::TearDown();
        for (int team = 0; team < TEAM_COUNT; ++team) {
            if (made[team]) {
                list_destroy(team_list[team]);
                team_list[team] = nullptr;
            }
            made[team] = false;
        }
    }

    // An object of a team's list at a distance ahead of the slugger (metres); primary units are
    // active objects with the primary flag.
    int32_t place(int32_t team, int32_t metres_ahead, bool primary = false)
    {
        const Vector3 at{0, 0, metres_ahead * METRE};
        const int32_t id = primary ? make_stepper(1000, at) : make_watcher(at);
        if (primary)
            unit(id)->primary = 1;
        // Objects go to the end of the list, so the order of the place() calls is the order within
        // a team, which the tie test relies on.
        list_push_back(slugger_item(id), team_list[team]);
        return id;
    }

    static std::vector<int32_t> targets(int32_t id) { return ids(alien(id)->targets); }

    bool made[TEAM_COUNT] = {};
};

TEST_F(AlienSluggerTest, TheSluggerIsItsOwnClassThatRamsAndNeverFires)
{
    const int32_t id = make_alien(SLUGGER);
    ASSERT_NE(id, 0);
    EXPECT_EQ(std::string(object_handle_of(id)->klass->name), "alien_slugger");
    EXPECT_NE(alien(id)->shape_list, nullptr);
}

TEST_F(AlienSluggerTest, ItPicksTheNearestEngageableObjectOfAnyOtherTeamSkippingPrimaries)
{
    const int32_t id = make_alien(SLUGGER);
    // The three nearest or farthest decoys each fail for a different reason, so the pick must pass
    // over 10 m and 20 m, ignore 6000 m, and take 300 m ahead of 400 m.
    place(2, 10);                             // its own side
    place(4, 20, true);                       // a primary object
    place(6, 6000);                           // beyond reach
    const int32_t side_less = place(0, 300);  // no side at all still counts
    const int32_t farther = place(5, 400);
    EXPECT_EQ(slugger_pick_target(id), side_less);
    EXPECT_EQ(targets(id), std::vector<int32_t>{side_less});
    // The nearest of several teams, whatever their side.
    const int32_t nearest = place(7, 50);
    // The new object at 50 m replaces the earlier pick in the target list instead of being added
    // to it.
    EXPECT_EQ(slugger_pick_target(id), nearest);
    EXPECT_EQ(targets(id), std::vector<int32_t>{nearest});
    (void)farther;
}

TEST_F(AlienSluggerTest, OnATieTheFirstFoundWins)
{
    const int32_t id = make_alien(SLUGGER);
    // All three stand at 100 m, two in one team and one in a later team, so an equal distance must
    // not replace a pick already made.
    const int32_t first = place(3, 100);
    place(3, 100);
    place(5, 100);
    EXPECT_EQ(slugger_pick_target(id), first);
}

TEST_F(AlienSluggerTest, NothingToEngageLeavesASingleEmptyTarget)
{
    const int32_t id = make_alien(SLUGGER);
    place(2, 10);
    place(4, 20, true);
    EXPECT_EQ(slugger_pick_target(id), 0);
    // The list is not empty when nothing is found: it holds one entry with id 0, matching the
    // returned 0.
    EXPECT_EQ(targets(id), std::vector<int32_t>{0});
}

struct SluggerRow {
    const char* what;
    int32_t order;
    int32_t ahead_m;  // the order's point or object (-1: an object that is gone)
    int32_t mode_after;
    bool order_kept;
};

TEST_F(AlienSluggerTest, ItsOrdersTurnIntoRammingCruisingOrNothing)
{
    // The far distance in metres grows with the arrival distance, and the added 100 keeps it well
    // above zero even if the division rounds down to 0.
    const int32_t reach_m = (arrival_distance() * 128 / METRE) * 4 + 100;
    const SluggerRow rows[] = {
        {"none rams the pick", 0, 0, MODE_RAM, true},
        {"engage rams the target", ORDER_ENG, reach_m, MODE_RAM, true},
        {"engage a gone target", ORDER_ENG, -1, MODE_NONE, false},
        {"move far", ORDER_MOVE, reach_m, MODE_CRUI, true},
        {"move arrived", ORDER_MOVE, 0, MODE_NONE, false},
        {"hold stays", ORDER_HOLD, 0, MODE_HOLD, true},
    };
    const int32_t prey = place(4, 200);
    for (const SluggerRow& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t id = make_alien(SLUGGER);
        alien_instance* const s = alien(id);
        // Starting from hold shows that the hold row leaves the mode alone, while each other row
        // has to change it.
        s->ai_mode = MODE_HOLD;
        s->order = row.order;
        // Stays 0 unless the order is to engage. A negative distance stands for a gone object, for
        // which 99999 is used as an id that names nothing.
        int32_t target = 0;
        if (row.order == ORDER_MOVE)
            s->order_arg = reinterpret_cast<intptr_t>(active_new_position(0, 0, row.ahead_m * METRE));
        else if (row.order == ORDER_ENG)
            s->order_arg = target = row.ahead_m < 0 ? 99999 : make_watcher({0, 0, row.ahead_m * METRE});
        EXPECT_EQ(slugger_choose_mode(id), row.mode_after);
        EXPECT_EQ(alien(id)->order, row.order_kept ? row.order : 0);
        if (row.mode_after == MODE_RAM) {
            // Without an order the slugger rams its own pick; with an engage order it rams the
            // ordered object, which was never filed in a team list.
            EXPECT_EQ(alien(id)->mode_arg, row.order == 0 ? prey : target);
        }
        // The pick is refreshed whatever the order, even when the decision does not use it.
        EXPECT_EQ(targets(id), std::vector<int32_t>{prey});
        send_message0(id, getsym("kill"));
    }
}

TEST_F(AlienSluggerTest, ATowedSluggerKeepsItsModeAndPicksNothing)
{
    // An object within reach is present, so the unchanged target list is not merely the result of
    // having nothing to find.
    place(4, 200);
    const int32_t id = make_alien(SLUGGER);
    alien(id)->ai_mode = MODE_TOW;
    const std::vector<int32_t> before = targets(id);
    EXPECT_EQ(slugger_choose_mode(id), MODE_TOW);
    EXPECT_EQ(targets(id), before);
}

TEST_F(AlienSluggerTest, ACapturedSluggerStandsStillAndThinksNothing)
{
    const int32_t prey = place(4, 200);
    const int32_t id = make_alien(SLUGGER);
    alien(id)->captured = 1;
    // A speed is set so that the unchanged position proves the step does not move a captured
    // slugger, rather than that it was at rest.
    alien(id)->speed = 40;
    const Vector3 before = alien(id)->position;
    for (int frame = 0; frame < 5; ++frame)
        step(id);
    EXPECT_EQ(alien(id)->position.z, before.z);
    EXPECT_EQ(alien(id)->ai_mode, MODE_NONE);
    EXPECT_TRUE(lines("request_orders").empty());
    // Freed, it thinks again and goes for the prey.
    alien(id)->captured = 0;
    step(id);
    EXPECT_EQ(alien(id)->ai_mode, MODE_RAM);
    EXPECT_EQ(alien(id)->mode_arg, prey);
}

TEST_F(AlienSluggerTest, ItRamsItsPreyWithoutFiringAShot)
{
    const int32_t prey = place(4, 300);
    const int32_t id = make_alien(SLUGGER);
    for (int frame = 0; frame < 100; ++frame)
        step(id);
    EXPECT_EQ(alien(id)->ai_mode, MODE_RAM);
    EXPECT_EQ(alien(id)->mode_arg, prey);
    // The prey lies at positive z, so a position above 0 shows that the slugger has moved towards
    // it.
    EXPECT_GT(alien(id)->position.z, 0);
    EXPECT_TRUE(objects_of("bullet").empty());
    EXPECT_TRUE(lines("fire").empty());
}
}  // namespace
