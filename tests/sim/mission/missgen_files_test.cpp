// Short, damaged and missing tables: each stops with a message naming the file, before any value is
// left unset.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/random.h"
#include "missions_fixture.h"

namespace {
// A null text is kept apart from "", which still writes a file, though an empty one.
constexpr const char* remove_file = nullptr;

enum class Mission { convoy, alien_convoy };

struct DamagedCase {
    const char* name;
    Mission mission;
    const char* file;
    const char* text;  // remove_file: the file is missing
    // Compared as the beginning of the stop message, so an entry may end at "in Miss_gen at " and
    // leave the rest open.
    const char* message;
};

// The diflevel.dat rows follow the layout of that file: turn rows ended by -1, twelve pairs of
// type addends, the friendly addend, then threshold rows ended by -1. Each cut falls in one part,
// so the message must name that part. With "9999 0 20 -1", 24 zeros and nothing more, the friendly
// addend is the first value not found; with "-20 99 1" added, it is the end mark of the
// thresholds.
const DamagedCase damaged_cases[] = {
    {"NoDifficultyTables", Mission::convoy, "diflevel.dat", remove_file,
     "Can't open file diflevel.dat in Miss_gen at "},
    {"EmptyDifficultyTables", Mission::convoy, "diflevel.dat", "",
     "Miss_gen - bad data in diflevel.dat: the file ends in the turn table"},
    {"TurnTableCutShort", Mission::convoy, "diflevel.dat", "2 0 20\n5 10",
     "Miss_gen - bad data in diflevel.dat: the file ends in the turn table"},
    {"TypeAddendsCutShort", Mission::convoy, "diflevel.dat", "9999 0 20 -1 1 2 3",
     "Miss_gen - bad data in diflevel.dat: the file ends in the type addends"},
    {"NoFriendlyAddend", Mission::convoy, "diflevel.dat",
     "9999 0 20 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
     "Miss_gen - bad data in diflevel.dat: the file ends in the friendly addend"},
    {"ThresholdTableNotEnded", Mission::convoy, "diflevel.dat",
     "9999 0 20 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -20 99 1",
     "Miss_gen - bad data in diflevel.dat: the file ends in the threshold table"},
    {"AWordInTheDifficultyTables", Mission::convoy, "diflevel.dat", "9999 ten 20 -1",
     "Miss_gen - bad data in diflevel.dat: \"ten\" stands where a number should follow \"turn table\""},
    {"ANumberBeyondThirtyTwoBits", Mission::convoy, "diflevel.dat", "9999 0 4294967296 -1",
     "Miss_gen - bad data in diflevel.dat: \"4294967296\" stands where a number should follow \"turn table\""},
    {"NoArrivalTable", Mission::alien_convoy, "arrivals.dat", remove_file,
     "Can't open file arrivals.dat in Miss_gen at "},
    {"NoDeferralTable", Mission::alien_convoy, "deferals.dat", remove_file,
     "Can't open file deferals.dat in Miss_gen at "},
    {"ArrivalTurnWithoutNumber", Mission::alien_convoy, "arrivals.dat", "turn 1 blob turn",
     "Miss_gen - bad data in arrivals.dat: the file ends where a number should follow \"turn\""},
    {"NoWaveFile", Mission::convoy, "dconvoy.dat", remove_file, "Can't open file dconvoy.dat in Miss_gen at "},
    {"WaveWithoutNumber", Mission::convoy, "dconvoy.dat", "level 1 wave",
     "Miss_gen - bad data in dconvoy.dat: the file ends where a number should follow \"wave\""},
    {"UnitCountTooLarge", Mission::convoy, "dconvoy.dat", "level 1 wave 1 formation freighter 101 PRIMARY",
     "Miss_gen - bad data in dconvoy.dat: 101 freighter: the count is not 0 to 100"},
    {"NegativeUnitCount", Mission::convoy, "dconvoy.dat", "level 1 wave 1 formation freighter -2",
     "Miss_gen - bad data in dconvoy.dat: -2 freighter: the count is not 0 to 100"},
    {"UnitWithoutCount", Mission::convoy, "dconvoy.dat", "level 1 wave 1 formation freighter PRIMARY",
     "Miss_gen - bad data in dconvoy.dat: \"PRIMARY\" stands where a number should follow \"freighter\""},
    {"RedirectOutOfTheFolder", Mission::convoy, "dconvoy.dat", "turn 1 \"..\\a.dat\" level 1",
     "Miss_gen - bad data in dconvoy.dat: \"..\\a.dat\" is no file name of the missions folder"},
    {"RedirectToAnAbsoluteName", Mission::convoy, "dconvoy.dat", "turn 1 \"C:x.dat\" level 1",
     "Miss_gen - bad data in dconvoy.dat: \"C:x.dat\" is no file name of the missions folder"},
    {"RedirectNameTooLong", Mission::convoy, "dconvoy.dat", "turn 1 \"abcdefghijklmn.dat\" level 1",
     "Miss_gen - bad data in dconvoy.dat: a file name is longer than 13 characters"},
    {"RedirectNameNotClosed", Mission::convoy, "dconvoy.dat", "turn 1 \"later.dat\nlevel 1",
     "Miss_gen - bad data in dconvoy.dat: a file name has no closing quote"},
    {"RedirectToAMissingFile", Mission::convoy, "dconvoy.dat", "turn 1 \"gone.dat\" level 1",
     "Can't open file gone.dat in Miss_gen at "},
    {"RedirectLoop", Mission::convoy, "dconvoy.dat", "turn 0 \"loop.dat\"",
     "Miss_gen - bad data in dconvoy.dat: more than 8 changes of file in one read"},
    {"LevelMissing", Mission::convoy, "dconvoy.dat", "level 2 wave 1 formation freighter 1 end_level",
     "load_coreorbat_table unable to find level 1 waves in dconvoy.dat"},
    {"NoPoints", Mission::convoy, "points.dat", remove_file, "Can't open file points.dat in Miss_gen at "},
    {"PointsCutShort", Mission::convoy, "points.dat", "level 1",
     "Miss_gen - bad data in points.dat: the file ends where a number should follow \"level\""},
    {"NegativePoints", Mission::convoy, "points.dat", "level 1 -3",
     "Miss_gen - bad data in points.dat: level 1 has -3 points, not 0 to 1000000"},
    {"NoPlanetPriceList", Mission::convoy, "inso1_13.dat", remove_file, "Can't open file inso1_13.dat in Miss_gen at "},
    {"PlanetLimitsCutShort", Mission::convoy, "inso1_13.dat", "formation cost 1 level 1 5 5",
     "Miss_gen - bad data in inso1_13.dat: the file ends where a number should follow \"level\""},
    {"PriceRedirectWithoutName", Mission::convoy, "inso1_13.dat", "turn 1 formation",
     "Miss_gen - bad data in inso1_13.dat: no file name follows \"turn 1\""},
    {"AlienPriceRedirectToAMissingFile", Mission::alien_convoy, "asorb_10.dat", "turn 1 \"gone.dat\"",
     "Can't open file gone.dat in Miss_gen at "},
};

// Serves both TEST_P and TEST_F. GetParam may be called only from the TEST_P body, because a
// TEST_F has no parameter set.
struct DamagedTables : MissionsFixture, ::testing::WithParamInterface<DamagedCase> {
    void SetUp() override
    {
        MissionsFixture::SetUp();
        // Points straight back to dconvoy.dat. It matters only to RedirectLoop, whose dconvoy.dat
        // sends here, so the two files alternate until the limit of 8 changes is passed.
        write_table("loop.dat", "turn 0 \"dconvoy.dat\"");
        // Each draw gives the lower end of its range, so the levels and purchases do not depend on
        // a seed.
        random_set_range_source([](int a, int) { return a; });
    }
    void TearDown() override
    {
        // The source is set outside this object and would outlast the test, so it has to be taken
        // away here.
        random_set_range_source(nullptr);
        MissionsFixture::TearDown();
    }
};

TEST_P(DamagedTables, StopWithAMessageNamingTheFile)
{
    const DamagedCase& c = GetParam();
    // Tests the pointer and not the length: "" goes to write_table, and only remove_file leads to
    // the deletion.
    if (c.text)
        write_table(c.file, c.text);
    else
        std::filesystem::remove(missions() / c.file);
    if (c.mission == Mission::convoy) {
        // Turn 3 with no aliens about; the mission is type 3 in slot 0, with upn attacking earth.
        set_campaign(3, 0, 0);
        set_mission(0, 3, upn, earth, 99);
    } else {
        // Turn 6 with arrival on turn 4 makes the aliens' age 6 - 4 + 1 = 3, so the "turn 1"
        // redirect put into asorb_10.dat is already due.
        set_campaign(6, 4, 1);
        set_mission(0, 4, aliens, mars, 99);
    }
    // Both steps run inside the guarded call, so a case need not know which of them reads the
    // damaged table.
    const std::string message = expect_game_stop([] {
        missgen_load_tables(0);
        missgen_generate_forces(0);
    });
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, DamagedTables, ::testing::ValuesIn(damaged_cases),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST_F(DamagedTables, TheGeneratorWithoutItsFolderIsACheckStop)
{
    // Leaves out missgen_load_tables, which has to run before the generator, and expects the stop
    // from the generator itself.
    set_mission(0, 3, upn, earth, 99);
    EXPECT_EQ(expect_game_stop([] { missgen_generate_forces(0); }).rfind("Miss_gen ", 0), 0u);
}

TEST_F(DamagedTables, AMissingFolderStops)
{
    // With the whole folder gone, the message names the folder instead of one of its tables.
    std::filesystem::remove_all(missions());
    set_mission(0, 3, upn, earth, 99);
    EXPECT_EQ(expect_game_stop([] { missgen_load_tables(0); }).rfind("Can't open file missions in Miss_gen at ", 0),
              0u);
}

// A points table that is empty, cut short, random or without its "level" words is read as far as it
// goes: what it lacks is named on the error output and the sides buy with no points.
struct DamagedPointsCase {
    const char* name;
    std::string text;
    const char* lines;  // the error output
};

TEST_F(DamagedTables, DamagedPointsAreNamedAndTheForcesAreStillBought)
{
    // The lowest draws lead to level 1, and no text here has a line for it. In the cut short case
    // the lines for levels 3 and 4 are well formed, so they cause no second message. In the last
    // case "1 6" and "2 9" have no "level" before them, so all four numbers count as stray words.
    const DamagedPointsCase cases[] = {
        {"empty", "", "drov: points.dat: no line for level 1 (cut short or damaged?): the side keeps 0 points\n"},
        {"cut short", "level 3 13\nlevel 4 18\n",
         "drov: points.dat: no line for level 1 (cut short or damaged?): the side keeps 0 points\n"},
        {"random bytes", std::string("\x8f\x02q \xff\x10zz\n\x01\x7f", 11),
         "drov: points.dat: 3 words outside the \"level\" lines (damaged?): skipped\n"
         "drov: points.dat: no line for level 1 (cut short or damaged?): the side keeps 0 points\n"},
        {"numbers without their level word", "1 6\n2 9\n",
         "drov: points.dat: 4 words outside the \"level\" lines (damaged?): skipped\n"
         "drov: points.dat: no line for level 1 (cut short or damaged?): the side keeps 0 points\n"},
    };
    for (const DamagedPointsCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_table("points.dat", c.text);
        set_campaign(3, 0, 0);
        set_mission(0, 3, upn, earth, 99);
        missgen_load_tables(0);
        // Capturing starts after the tables are loaded, so the text compared below comes from the
        // generation alone.
        testing::internal::CaptureStderr();
        missgen_generate_forces(0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.lines);
        // Index 1 is the defender. Points carry over from one mission to the next, so this holds
        // only while no case supplies a level 1 line.
        EXPECT_EQ(missgen_points()[1], 0);
        // A budget is raised to at least 1, so a side with 0 points still buys a group for its
        // wave.
        EXPECT_EQ(describe(defender_force).rfind("level 1\nwave 1 budget 1:", 0), 0u) << describe(defender_force);
        missgen_free();
    }
}

TEST_F(DamagedTables, WordsTooLongOrOutsideTheGrammarArePassedOver)
{
    // One overlong word stands before the level and another inside it, before the wave. The role
    // words after PRIMARY are passed over as well, and none of this may disturb the units around
    // it.
    write_table("dconvoy.dat", std::string(200, 'x') + " level 1 " + std::string(100, 'w') +
                                   " wave 1 formation freighter 1 PRIMARY attacker core escort defender end_level");
    set_campaign(3, 0, 0);
    set_mission(0, 3, upn, earth, 99);
    missgen_load_tables(0);
    missgen_generate_forces(0);
    // The "!" marks the PRIMARY unit, and the groups after "+" are the ones bought. The single
    // wave gets the whole 6 points of level 1.
    EXPECT_EQ(describe(defender_force), "level 1\nwave 1 budget 6: {freighter!} + {delta delta}\n");
}
}  // namespace
