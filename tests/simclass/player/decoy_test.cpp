/*
 * Launches decoys from a unit in a small world, drives them by messages and checks their speed,
 * lists, fading, gathered targets and shapes. Before each test the fixture makes the team lists,
 * declares the decoy class, loads one shape and places a launcher, in that order, because a launch
 * needs a loaded shape. Time moves only by the fixed frame of 20 clock units, so the expected
 * positions and lifetimes can be worked out by hand.
 */
#include "simclass/player/decoy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appendage/appendage_fixture.h"
#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "sim/frame/missionstart.h"
#include "sim/text/simtext.h"
#include "test_support.h"
#include "kit/metre.h"

namespace {
constexpr int32_t OWN_TEAM = 1;
constexpr int32_t OTHER_TEAM = 3;

// The lists store an id cast to a pointer, so an item is compared or cast back but must not be
// dereferenced.
void* decoy_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

class DecoyTest : public AppendageTest {
protected:
    void SetUp() override
    {
        AppendageTest::SetUp();
        for (ListNode*& list : team_list)
            list = list_create();
        // The class comes before the shape: declaring it again leaves it without one, which
        // ALaunchWithoutAShapeStops relies on.
        decoy_declare_class();
        write_shape("decscout.fsd");
        load_decoy_shape(0);
        launcher = unit_on(OWN_TEAM, 0, 0, 0);
        kit_set_clock(20, 2, 0);
    }
    void TearDown() override
    {
        // The world is emptied while the team lists still exist, since a decoy that dies takes
        // itself off its team's list.
        clear_world();
        flush_world_lists();
        for (ListNode*& list : team_list) {
            list_destroy(list);
            list = nullptr;
        }
        AppendageTest::TearDown();
    }
    // A unit of a team at a place, on its team's list.
    int32_t unit_on(int32_t team, int32_t x, int32_t y, int32_t z)
    {
        const int32_t id = make_unit(x, y, z);
        active_of(id)->team = team;
        list_push_front(decoy_item(id), team_list[team]);
        return id;
    }
    int32_t launch(int32_t speed)
    {
        active_of(launcher)->speed = speed;
        const int32_t id = new_decoy(launcher);
        EXPECT_NE(id, 0);
        return id;
    }
    void update(int32_t id) { send_message0(id, getsym("update")); }
    int32_t launcher = 0;
};

TEST_F(DecoyTest, FliesAheadOfItsLauncherAtHalfItsSpeedPlusALittle)
{
    world_set_position(base_of(launcher), {5000, 6000, 7000});
    const int32_t id = launch(300);
    const decoy_instance* const d = decoy_of(id);
    // Half the launcher's speed plus 125: 300 / 2 + 125 = 275. The fine speed holds the same value
    // in tenths.
    EXPECT_EQ(d->speed, 275);
    EXPECT_EQ(d->fine_speed, 2750);
    EXPECT_EQ(d->velocity.z, 275);
    EXPECT_EQ(d->life, DECOY_LIFE);
    EXPECT_EQ(d->fade_scale, 1024);
    EXPECT_EQ(d->team, OWN_TEAM);
    EXPECT_EQ(send_message0(id, getsym("get_parent")), launcher);
    EXPECT_EQ(d->draw_flags & 0xe2u, 0xe2u);
    update(id);
    // One update of 20 at speed 275 moves it 5500 along z; the launcher looks along +z, so x
    // stays.
    EXPECT_EQ(decoy_of(id)->position.z, 7000 + 275 * 20);
    EXPECT_EQ(decoy_of(id)->position.x, 5000);
}

TEST_F(DecoyTest, SpeedFromAStillOrReversingLauncher)
{
    // The same sum at its edges: -100 / 2 + 125 = 75, -250 gives exactly 0, and 1 / 2 is cut to 0,
    // leaving 125.
    const struct {
        int32_t launcher_speed, speed;
    } cases[] = {{0, 125}, {-100, 75}, {-250, 0}, {1, 125}};
    for (const auto& c : cases) {
        const int32_t id = launch(c.launcher_speed);
        EXPECT_EQ(decoy_of(id)->speed, c.speed) << c.launcher_speed;
        EXPECT_EQ(decoy_of(id)->velocity.z, c.speed) << c.launcher_speed;
    }
}

TEST_F(DecoyTest, JoinsTheDecoyListAtTheBackAndItsTeamAtTheFront)
{
    const int32_t first = launch(0);
    const int32_t second = launch(0);
    EXPECT_EQ(ids(decoy_list), (std::vector<int32_t>{first, second}));
    EXPECT_EQ(list_first(team_list[OWN_TEAM]), decoy_item(second));
    EXPECT_TRUE(list_contains(decoy_item(first), world_list));
}

TEST_F(DecoyTest, AGoneLauncherMakesNoDecoy)
{
    // Taken before the failed launches, so an object created and then abandoned would show as a
    // higher id.
    const int32_t highest = highest_object_id();
    EXPECT_EQ(new_decoy(99999), 0);
    EXPECT_EQ(new_decoy(0), 0);
    EXPECT_EQ(highest_object_id(), highest) << "no half-made object is left behind";
    EXPECT_EQ(list_count(decoy_list), 0);
}

TEST_F(DecoyTest, ShrinksOverTheLastSecondAndIsThenKilled)
{
    // Below zero the scale is 1000 plus the life: -1 gives 999 and -1000 gives 0. Only at -1001 is
    // the decoy killed.
    const struct {
        int32_t life_after;
        int32_t fade_scale;
        bool killed;
    } cases[] = {{0, 1024, false}, {-1, 999, false}, {-999, 1, false}, {-1000, 0, false}, {-1001, 0, true}};
    for (const auto& c : cases) {
        const int32_t id = launch(0);
        ASSERT_NE(decoy_of(id)->draw_state, nullptr);
        // One update takes 20 off the life, so this start lands exactly on the value under test.
        decoy_of(id)->life = c.life_after + 20;
        update(id);
        EXPECT_EQ(decoy_of(id)->life, c.life_after);
        EXPECT_EQ(list_contains(decoy_item(id), decoy_list) == 0, c.killed) << c.life_after;
        EXPECT_EQ((base_of(id)->flags & BASE_KILL_PENDING) != 0, c.killed) << c.life_after;
        if (!c.killed) {
            EXPECT_EQ(decoy_of(id)->fade_scale, c.fade_scale) << c.life_after;
        }
    }
}

TEST_F(DecoyTest, GathersOtherTeamsWithinTwoKilometresAndKeepsThem)
{
    // One unit stands just inside the range and one exactly 2000 m from the launch point, which is
    // not gathered.
    const int32_t near = unit_on(OTHER_TEAM, 0, 0, 1999 * METRE);
    const int32_t edge = unit_on(OTHER_TEAM, 2000 * METRE, 0, 0);
    const int32_t friendly = unit_on(OWN_TEAM, 0, 0, 10 * METRE);
    const int32_t id = launch(0);
    update(id);
    EXPECT_EQ(ids(decoy_of(id)->targets), (std::vector<int32_t>{near}));
    // The two swap roles: the gathered unit goes far out of range and must stay, the other comes
    // near and joins at the front. The second update would show a duplicate.
    world_position_edit(base_of(near))->z = 9000 * METRE;
    world_position_edit(base_of(edge))->x = 100 * METRE;
    update(id);
    update(id);
    EXPECT_EQ(ids(decoy_of(id)->targets), (std::vector<int32_t>{edge, near})) << "each unit joins once and stays";
    EXPECT_FALSE(list_contains(decoy_item(friendly), decoy_of(id)->targets));
}

TEST_F(DecoyTest, ADeadDecoyLeavesItsListsSoNoRecycledIdInheritsThem)
{
    // The lists hold bare ids, so one left behind would count as membership for the next object
    // given that id.
    const int32_t id = launch(0);
    send_message0(id, getsym("kill"));
    flush_world_lists();
    EXPECT_FALSE(list_contains(decoy_item(id), team_list[OWN_TEAM]));
    EXPECT_FALSE(list_contains(decoy_item(id), decoy_list));
}

TEST_F(DecoyTest, AnswersItsDisplayName)
{
    const int32_t id = launch(0);
    // The message writes into this buffer, whose address travels as an integer argument.
    char name[64] = "x";
    EXPECT_EQ(send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name)), id);
    EXPECT_STREQ(name, sim_text_line(132));
}

TEST_F(DecoyTest, TheSampleShapesOfEveryShipTypeLoad)
{
    for (const char* name : {"decscout.fsd", "dec_mist.fsd", "decaldou.fsd", "dec_cycl.fsd", "dec_sb68.fsd"})
        std::filesystem::copy_file(source_path(std::string("data/game/data/shapes/") + name),
                                   temp / "data" / "shapes" / name, std::filesystem::copy_options::overwrite_existing);
    // Types 0 to 4 follow the order of the file names above; the launch after the loop uses the
    // shape loaded last.
    for (int32_t type = 0; type < 5; ++type) {
        load_decoy_shape(type);
        EXPECT_NE(decoy_shape(), nullptr) << type;
    }
    EXPECT_NE(decoy_of(launch(0))->draw_state, nullptr);
}

TEST_F(DecoyTest, AMissingShapeStopsAtTheLoadOut)
{
    std::filesystem::remove(temp / "data" / "shapes" / "dec_mist.fsd");
    EXPECT_EQ(expect_exit([] { load_decoy_shape(1); }), "Shape dec_mist.fsd - not in project directory\n");
    EXPECT_EQ(expect_exit([] { load_decoy_shape(7); }), "decoy 153") << "no such ship type";
}

TEST_F(DecoyTest, ALaunchWithoutAShapeStops)
{
    // Declaring the class again drops the shape loaded by SetUp.
    decoy_declare_class();
    const int32_t from = launcher;
    EXPECT_EQ(expect_exit([from] { new_decoy(from); }), "decoy 153");
}
}  // namespace
