// Game utilities: teams, the random range, input-map swaps, research queries, super variants and stages.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"
#include "scripted_random.h"

namespace {
// 0 to 3 become 4 to 7, 100 to 102 become 1 to 3, and the other codes tried pass through. A result
// must not be converted again: 100 gives 1, but 1 would give 5.
TEST(SideToTeam, MapsTheSidesAndKeepsOtherCodes)
{
    const int16_t cases[][2] = {{0, 4},   {1, 5},   {2, 6}, {3, 7},   {100, 1},  {101, 2},
                                {102, 3}, {99, 99}, {4, 4}, {-1, -1}, {103, 103}};
    for (const auto& c : cases)
        EXPECT_EQ(side_to_team(c[0]), c[1]) << c[0];
}

// r is the generator's next value: the seed is found by trying seeds until the first draw is r.
uint32_t seed_giving(int r)
{
    // There is no upper limit, so r has to be a value the generator can give as its first draw.
    for (uint32_t seed = 0;; ++seed) {
        random_seed(seed);
        if (random_next() == r) {
            // Seeded again because the comparison has used up the draw that the caller wants.
            random_seed(seed);
            return seed;
        }
    }
}

// The result is a + r * (b - a + 1) / 32768, rounded towards 0. For 0 to 15, r 2047 gives 32752 /
// 32768, so 0, and 2048 gives exactly 1. For -3 to 3, r 16384 gives 3.5, cut to 3, so 0.
TEST(RandomInRange, MapsTheGeneratorsValueIntoTheRange)
{
    const struct {
        int r, a, b, expected;
    } cases[] = {
        {0, 5, 5, 5},       {32767, 5, 5, 5},   {2047, 0, 15, 0},   {2048, 0, 15, 1},
        {30719, 0, 15, 14}, {30720, 0, 15, 15}, {32767, 0, 15, 15}, {16384, -3, 3, 0},
        {32767, 1, 7, 7},   {32767, 10, 1, 3},  // a above b: 10 + 32767 * -8 / 32768, truncated
    };
    for (const auto& c : cases) {
        seed_giving(c.r);
        EXPECT_EQ(random_in_range(c.a, c.b), c.expected) << c.r << " " << c.a << ".." << c.b;
    }
}

// in_range(1, 6, 4) hands out 4 and insists on the range 1 to 6; a bare {0} takes whatever range
// is asked for. Both ranges are recorded in order.
TEST(ScriptedRandomSeam, HandsOutTheScriptAndRecordsTheRanges)
{
    const ScriptedRandom script(std::vector<ScriptedRandom::Draw>{ScriptedRandom::in_range(1, 6, 4), {0}});
    EXPECT_EQ(random_in_range(1, 6), 4);
    EXPECT_EQ(random_in_range(-2, 2), 0);
    EXPECT_EQ(script.ranges(), (std::vector<std::pair<int, int>>{{1, 6}, {-2, 2}}));
}

// Scripts that go wrong, each in a function of its own so that it ends (and checks) inside the
// failure catcher.
void draws_fewer_than_scripted()
{
    const ScriptedRandom script(std::vector<int>{1, 2});
    random_in_range(0, 5);
}
void draws_more_than_scripted()
{
    const ScriptedRandom script(std::vector<int>{1});
    random_in_range(0, 5);
    random_in_range(0, 5);
}
void scripts_a_value_outside_the_range()
{
    const ScriptedRandom script(std::vector<int>{9});
    random_in_range(0, 5);
}
void asks_for_another_range()
{
    const ScriptedRandom script(std::vector<ScriptedRandom::Draw>{ScriptedRandom::in_range(0, 5, 1)});
    random_in_range(0, 6);
}

// EXPECT_NONFATAL_FAILURE wants exactly one failure holding the given text, so a script helper
// above must go wrong in one way and no more.
TEST(ScriptedRandomSeam, FailsOnTooManyOrTooFewDrawsAndOnValuesOutsideTheRange)
{
    EXPECT_NONFATAL_FAILURE(draws_fewer_than_scripted(), "drew 1 of 2");
    EXPECT_NONFATAL_FAILURE(draws_more_than_scripted(), "unscripted draw 2");
    EXPECT_NONFATAL_FAILURE(scripts_a_value_outside_the_range(), "outside 0..5");
    EXPECT_NONFATAL_FAILURE(asks_for_another_range(), "asked for 0..6");
    // 41 is the real generator's first value after seed 1, so the scripts have taken themselves
    // out again.
    random_seed(1);
    EXPECT_EQ(random_next(), 41);  // the generator is back
}

// Fake input-map calls: each records "load <folder>\<name>" or "unload <name>".
std::vector<std::string>* util_map_calls = nullptr;
// What the fake load returns: 1 for a loaded map, 0 to make iomap_swap stop.
int map_load_result = 1;

int util_fake_map_load(const fileio_path* path, const char* name)
{
    // No separator is put in, because the folder's name already ends in a backslash: "save\" and
    // "player.iom" give "save\player.iom".
    util_map_calls->push_back(std::string("load ") + path->name + name);
    return map_load_result;
}
void util_fake_map_unload(const char* name) { util_map_calls->push_back(std::string("unload ") + name); }

// The load result is set back to 1 here, since it is a global that one of the tests turns to 0.
class IomapSwap : public testing::Test {
protected:
    void SetUp() override
    {
        util_map_calls = &calls;
        map_load_result = 1;
        iomap_calls = {util_fake_map_load, util_fake_map_unload, nullptr};
        GameFolders::make_default_layout(folders.program());
        setpaths_read_ini();
    }
    void TearDown() override { util_map_calls = nullptr; }

    GameFolders folders;
    std::vector<std::string> calls;
};

// The first argument is the map to unload and the second the one to load; null skips that half.
// With a player.iom in the save folder, sim.iom in either case is replaced by it for both halves,
// while other maps keep their names and come from io_maps.
TEST_F(IomapSwap, ThePlayersOwnMapStandsForTheSimulationMap)
{
    GameFolders::write(folders.program() / "save/player.iom", "# keys\n");
    iomap_swap("sim.iom", "SIM.IOM");
    iomap_swap("strategy.iom", nullptr);
    iomap_swap(nullptr, "briefing.iom");
    EXPECT_EQ(player_map_present, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"unload player.iom", "load save\\player.iom", "unload strategy.iom",
                                               "load io_maps\\briefing.iom"}));
}

// A first run from a copy of the data without the save folder below Main: the swap makes it.
TEST_F(IomapSwap, AMissingSaveFolderIsMade)
{
    // The default layout has this folder, so it is taken away first.
    std::filesystem::remove_all(folders.program() / "save");
    iomap_swap(nullptr, "sim.iom");
    EXPECT_TRUE(std::filesystem::is_directory(folders.program() / "save"));
    EXPECT_EQ(player_map_present, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"load io_maps\\sim.iom"}));
}

// Whether the player has a map is settled at the first swap and then kept. Looking again each time
// could unload player.iom when sim.iom was the map loaded before, so a file that appears between
// the swaps changes nothing.
TEST_F(IomapSwap, WithoutItTheSimulationMapComesFromTheMapFolderForTheWholeRun)
{
    iomap_swap("sim.iom", "sim.iom");
    GameFolders::write(folders.program() / "save/player.iom", "# keys\n");  // written later in the run
    iomap_swap(nullptr, "sim.iom");
    EXPECT_EQ(player_map_present, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"unload sim.iom", "load io_maps\\sim.iom", "load io_maps\\sim.iom"}));
}

TEST_F(IomapSwap, AMapThatCannotBeLoadedStops)
{
    map_load_result = 0;
    EXPECT_EQ(expect_game_stop([] { iomap_swap(nullptr, "absent.iom"); }).rfind("utils\\gameutil ", 0), 0u);
}

class CampaignQueries : public testing::Test {
protected:
    GameFolders folders;  // clears the campaign block and flags before and after
};

// 18 and -1 lie outside the table. They count as complete, so a check for a finished project
// passes, but not as active, so nothing is shown in development for them.
TEST_F(CampaignQueries, ResearchProjectsOutsideTheTableCountAsCompleteButNeverActive)
{
    campaign_write_u8(rd_project_offset(3) + RD_FLAGS, RD_COMPLETE);
    campaign_write_u8(rd_project_offset(4) + RD_FLAGS, RD_IN_DEVELOPMENT);
    EXPECT_NE(rd_project_complete(3), 0);
    EXPECT_EQ(rd_project_complete(4), 0);
    EXPECT_NE(rd_project_complete(18), 0);
    EXPECT_NE(rd_project_complete(-1), 0);
    EXPECT_EQ(rd_project_active(3), 0);
    EXPECT_NE(rd_project_active(4), 0);
    EXPECT_EQ(rd_project_active(18), 0);
    EXPECT_EQ(rd_project_active(-1), 0);
    // This switch wins over the flags in the block: project 4 is still marked as in development.
    research_all_complete = 1;
    EXPECT_NE(rd_project_complete(4), 0);
}

// The pairs of rows bracket the first turn: team 6 with type 10 from turn 11, team 4 with type 4
// from turn 5, team 5 with type 10 from turn 7, team 7 with type 4 from turn 9. The last two
// combinations have none even by turn 30.
TEST_F(CampaignQueries, SuperVariantsAppearFromTheirTurn)
{
    const struct {
        int team, unit_type, turn, expected;
    } cases[] = {
        {6, 10, 10, 0}, {6, 10, 11, 1}, {4, 4, 4, 0}, {4, 4, 5, 1},   {5, 10, 7, 1},
        {5, 10, 6, 0},  {7, 4, 9, 1},   {7, 4, 8, 0}, {7, 10, 30, 0}, {1, 4, 30, 0},
    };
    for (const auto& c : cases) {
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(c.turn));
        EXPECT_EQ(super_variant_available(c.team, c.unit_type), c.expected) << c.team << " " << c.unit_type;
    }
}

// Item numbers are not project numbers: item 2 waits for project 4, and project 2 doesn't open it.
// Item 9 opens through project 7 or the alien state, item 10 through the alien state alone, and
// item 11 needs both project 5 and the alien state. Items 0, 3 and 15 are open from the start.
TEST_F(CampaignQueries, ResearchGatesTheItemsOfThePreparationScreens)
{
    const struct {
        int item;
        int complete_project;  // -1: none
        int aliens;
        bool expected;
    } cases[] = {
        {1, -1, 0, false}, {1, 2, 0, true},    {2, 4, 0, true},   {2, 2, 0, false},   {4, 3, 0, true},
        {8, 6, 0, true},   {9, 7, 0, true},    {9, -1, 1, false}, {10, -1, 0, false}, {10, -1, 2, true},
        {11, 5, 0, false}, {11, -1, 1, false}, {11, 5, 1, true},  {14, 13, 0, true},  {14, -1, 0, false},
        {3, -1, 0, true},  {0, -1, 0, true},   {15, -1, 0, true},
    };
    for (const auto& c : cases) {
        // Clears the project flag of the case before, which could otherwise open an item by
        // itself.
        std::memset(campaign_state, 0, sizeof campaign_state);
        if (c.complete_project >= 0)
            campaign_write_u8(rd_project_offset(c.complete_project) + RD_FLAGS, RD_COMPLETE);
        campaign_write_i32(CS_ALIEN_STATE, c.aliens);
        EXPECT_EQ(research_allows(c.item) != 0, c.expected) << c.item << " " << c.complete_project;
    }
}

// With d the turns since arrival, the stage is 0 below the index's threshold and (d - threshold) /
// 2 + 1 from there on. Index 4 has 11: d 13 gives 2, and so does d 14, because the half is
// dropped. Index 0 starts at d 0, index 7 at d 2.
TEST_F(CampaignQueries, ProgressStagesCountTurnsSinceTheAliensArrived)
{
    const struct {
        int index, turn, arrival, expected;
    } cases[] = {
        {4, 13, 3, 0},  // d 10 below the threshold 11
        {4, 14, 3, 1},  // d equal to it
        {4, 16, 3, 2},  // two above
        {4, 17, 3, 2}, {0, 3, 3, 1}, {0, 5, 3, 2},
        {7, 4, 3, 0},  {7, 5, 3, 1}, {5, 2, 3, 32762},  // d taken as unsigned 16-bit: (65535 - 13) / 2 + 1
    };
    for (const auto& c : cases) {
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(c.turn));
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, static_cast<int16_t>(c.arrival));
        EXPECT_EQ(progress_stage(c.index), c.expected) << c.index << " " << c.turn << " " << c.arrival;
    }
    // The override decides alone; turn 2 and arrival 3 from the last case are still in the block.
    alien_stage_override = 1;
    EXPECT_EQ(progress_stage(4), 3);
}

// The name is found whatever its case, and the count at the end shows that the file opened for the
// check was closed again.
TEST_F(CampaignQueries, FileExistsOpensThroughThePath)
{
    GameFolders::write(folders.work() / "here.dat", "x");
    EXPECT_EQ(file_exists_in(current_path, "HERE.DAT"), 1);
    EXPECT_EQ(file_exists_in(current_path, "there.dat"), 0);
    EXPECT_EQ(fileio_open_file_count(), 0);
}
}  // namespace
