/*
 * Checks how the text of a wave file becomes a force table. Each load writes a small table into
 * the test's missions folder, reads it into the shared defender_force and returns the result
 * described as one string, so an expected text covers waves, formations, units and primary marks
 * at once. The level -1 at its start is the table's own field, not the level asked for. A test
 * that loads twice frees the table in between.
 */
#include "sim/mission/orbat.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/files/fileio.h"
#include "missions_fixture.h"
#include "sim/mission/arrivals.h"

namespace {
struct WaveFileLoader : MissionsFixture {
    // Loads a wave file written with the given text for a level and mission type.
    std::string load(const std::string& text, int32_t level = 1, int32_t type = 3, const char* file = "test.dat")
    {
        write_table(file, text);
        missfile_open_folder();
        // A redirect replaces the name, so it is filled in again at each load and kept as a
        // member, where a test can see which file the waves came from.
        std::snprintf(name, sizeof name, "%s", file);
        fileio_file* handle = missfile_open(name, __LINE__);
        load_coreorbat_table(&handle, level, &defender_force, name, type);
        sfclose(handle);
        return describe(defender_force);
    }
    void TearDown() override
    {
        free_wave_table(&defender_force);
        MissionsFixture::TearDown();
    }

    char name[MISSION_FILE_NAME_SIZE] = {};
};

TEST_F(WaveFileLoader, APrimaryUnitLineAddsThatManyPrimaryUnits)
{
    EXPECT_EQ(load("level 1 wave 1 formation delta 3 PRIMARY end_level"),
              "level -1\nwave 1 budget 0: {delta! delta! delta!} +\n");
}

TEST_F(WaveFileLoader, AWordAfterTheCountThatIsNoFlagIsReadAsTheNextWord)
{
    // The word after "delta 3" is no flag and must still open the second formation. The "NO"
    // leaves the catapult unmarked, and the freighters after it join the same formation.
    EXPECT_EQ(load("level 1 wave 1 formation delta 3 formation catapult 1 NO freighter 2 primary end_level"),
              "level -1\nwave 1 budget 0: {delta delta delta} {catapult freighter! freighter!} +\n");
}

TEST_F(WaveFileLoader, KeywordsAreFoundInAnyCaseAndOtherWordsAndCommentsArePassedOver)
{
    EXPECT_EQ(load("# a comment level 2\nLEVEL 1 convoy Wave 3 # wave 4\n FORMATION escorts Delta 1 End_Level"),
              "level -1\nwave 3 budget 0: {delta} +\n");
}

TEST_F(WaveFileLoader, UnitsAndFormationsBeforeAnyWaveOfTheLevelAreIgnored)
{
    // "delta 2" and the catapult formation come before a wave, and "delta 4" has a wave but no
    // formation yet. Only the onedin has both, and -1 is accepted as a wave number.
    EXPECT_EQ(load("level 1 delta 2 formation catapult 1 wave -1 delta 4 formation onedin 1 end_level"),
              "level -1\nwave -1 budget 0: {onedin} +\n");
}

TEST_F(WaveFileLoader, OnlyTheRequestedLevelIsRead)
{
    const std::string file =
        "level 1 wave 1 formation delta 1 end_level level 2 wave 2 formation catapult 2 end_level "
        "level 3 wave 3 formation gamma 1 end_level";
    EXPECT_EQ(load(file, 2), "level -1\nwave 2 budget 0: {catapult catapult} +\n");
}

TEST_F(WaveFileLoader, ALevelLineOfAnotherLevelDoesNotEndTheRequestedOne)
{
    // No end_level stands between the two levels, so reading goes on past "level 2" and collects
    // its wave as well.
    EXPECT_EQ(load("level 1 wave 1 formation delta 1 level 2 wave 2 formation catapult 1 end_level"),
              "level -1\nwave 1 budget 0: {delta} +\nwave 2 budget 0: {catapult} +\n");
}

TEST_F(WaveFileLoader, AMissingLevelStopsNamingLevelAndFile)
{
    const std::string message =
        expect_game_stop([&] { load("level 1 wave 1 formation delta 1 end_level level 3 end_level", 4); });
    EXPECT_EQ(message, "load_coreorbat_table unable to find level 4 waves in test.dat");
}

TEST_F(WaveFileLoader, ARedirectIsFollowedOnceTheAliensAreOldEnough)
{
    write_table("later.dat", "level 1 wave 2 formation catapult 1 end_level");
    const std::string file = "turn 5 \"later.dat\" level 1 wave 1 formation delta 1 end_level";
    // The age counts the arrival turn as 1: 7 - 4 + 1 = 4 is below the redirect's 5 and the file
    // itself is read, while 8 - 4 + 1 = 5 reaches it.
    set_campaign(7, 4, 1);  // alien age 4
    EXPECT_EQ(load(file), "level -1\nwave 1 budget 0: {delta} +\n");
    EXPECT_STREQ(name, "test.dat");
    free_wave_table(&defender_force);
    set_campaign(8, 4, 1);  // alien age 5
    EXPECT_EQ(load(file), "level -1\nwave 2 budget 0: {catapult} +\n");
    EXPECT_STREQ(name, "later.dat");
}

struct ModifierCase {
    int32_t type;
    int16_t turn;
    int32_t alien_state;
    const char* added;  // the kind every wave gets, or none
};

struct WaveFileModifiers : WaveFileLoader, ::testing::WithParamInterface<ModifierCase> {};

// The modifier kinds pass through the substitution by date: the glowball of turn 3 has not arrived.
TEST_P(WaveFileModifiers, AddAPrimaryToEveryWaveOnlyOnTheirTurnInReconMissions)
{
    // With the aliens' arrival on turn 1 their age equals the campaign turn. On turn 3 the
    // glowball, due on turn 9, is replaced by the blob from the deferrals, while the maggis of
    // turn 4 is already there and stays.
    write_table("arrivals.dat", "turn 1 blob maggis turn 9 glowball");
    write_table("deferals.dat", "glowball blob list");
    missfile_open_folder();
    fileio_file* file = missfile_open("arrivals.dat", __LINE__);
    missgen_read_arrivals(file, "arrivals.dat");
    sfclose(file);
    file = missfile_open("deferals.dat", __LINE__);
    missgen_read_deferrals(file, "deferals.dat");
    sfclose(file);
    const ModifierCase& c = GetParam();
    set_campaign(c.turn, 1, c.alien_state);
    const std::string forces = load(
        "level 1 wave 1 formation blob 1 wave 2 formation blob 2 end_level "
        "modifiers turn 3 glowball turn 4 maggis",
        1, c.type);
    const std::string added = c.added ? std::string(" {") + c.added + "!}" : "";
    EXPECT_EQ(forces,
              "level -1\nwave 1 budget 0: {blob}" + added + " +\nwave 2 budget 0: {blob blob}" + added + " +\n");
    missgen_free_arrivals();
    free_deferral_table();
}

// A unit is added for types 10 and 11 on turns 3 and 4. The other rows each change one condition:
// turns 2 and 5, types 12 and 3, and alien state 0.
const ModifierCase modifier_cases[] = {
    {10, 3, 1, "blob"},  {11, 3, 2, "blob"},  {10, 4, 1, "maggis"}, {10, 2, 1, nullptr},
    {10, 5, 1, nullptr}, {12, 3, 1, nullptr}, {3, 3, 1, nullptr},   {10, 3, 0, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Cases, WaveFileModifiers, ::testing::ValuesIn(modifier_cases));

TEST_F(WaveFileLoader, FreeingEmptiesTheTableAndToleratesAnEmptyOne)
{
    load("level 1 wave 1 formation delta 2 wave 2 formation catapult 1 end_level");
    free_wave_table(&defender_force);
    EXPECT_EQ(defender_force.waves, nullptr);
    free_wave_table(&defender_force);
    ListNode* none = nullptr;
    free_list_payloads(&none);
    EXPECT_EQ(none, nullptr);
}
}  // namespace
