/*
 * Tests the steps of the mission generator one at a time, in the order a mission takes them:
 * picking both sides' levels, choosing wave files and price lists, replacing alien kinds that have
 * not yet arrived, and spending points on groups. The fixtures write small tables into the
 * missions folder and parse them with the generator's own readers. These readers fill state that
 * the step under test then uses, so reading always comes first. Most random draws are scripted or
 * pinned to one end of their range, which lets the expected results be worked out by hand.
 */
#include "sim/mission/missgen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scripted_random.h"
#include "missions_fixture.h"
#include "sim/mission/arrivals.h"
#include "sim/mission/diflevel.h"

namespace {
// ---- Levels

// The draw is always 30; every type's key-offer addend is 20 and its other addend 0; the friendly
// addend is -25. Sums up to 5 give level 0, up to 30 level 3, up to 50 level 4.
constexpr const char* level_tables =
    "9999 30 30 -1\n"
    "20 0  20 0  20 0  20 0  20 0  20 0  20 0  20 0  20 0  20 0  20 0  20 0\n"
    "-25\n"
    "5 0  30 3  50 4  99999 5 -1\n";

struct MissgenLevelCase {
    int32_t turn, type;
    // Selects the first addend of the type's pair; otherwise the second counts.
    bool key_offer;
    // -1 stands for a side that gets no level because the type has only an enemy.
    int32_t attacker, defender;
};

struct MissionLevels : MissionsFixture, ::testing::WithParamInterface<MissgenLevelCase> {
    // Fills the level tables that missgen_pick_levels later uses without being handed them, so it
    // must run before any pick.
    void read_tables(const std::string& text)
    {
        write_table("diflevel.dat", text);
        // The folder has to be open before a table in it can be opened by name.
        missfile_open_folder();
        fileio_file* const file = missfile_open("diflevel.dat", __LINE__);
        missgen_read_diflevel(file, "diflevel.dat");
        sfclose(file);
    }
};

TEST_P(MissionLevels, FollowTheTablesTheTypeAndTheFirstTurns)
{
    read_tables(level_tables);
    const MissgenLevelCase& c = GetParam();
    int32_t levels[2];
    {
        // The only turn row is "9999 30 30", so the draw has nowhere to go but 30.
        ScriptedRandom random(std::vector<ScriptedRandom::Draw>{ScriptedRandom::in_range(30, 30, 30)});
        missgen_pick_levels(c.type, c.turn, c.key_offer, levels);
    }
    EXPECT_EQ(levels[0], c.attacker);
    EXPECT_EQ(levels[1], c.defender);
}

// For {3, 3, false} the sum is 30 + 0 = 30, level 3; as key offer it is 30 + 20 = 50, level 4. In
// {3, 1, false} the attacker has 30 and the friendly defender 30 - 25 = 5, which gives levels 3
// and 0. In {3, 4, true} the sums are 50 and 25, levels 4 and 3. For {2, 4, true} the same sums
// are held to 2 and 2 by the second turn.
const MissgenLevelCase level_cases[] = {
    // Enemy only: the defender is the enemy.
    {3, 3, false, -1, 3},
    {3, 3, true, -1, 4},
    {3, 6, false, -1, 3},
    {3, 7, false, -1, 3},
    {3, 8, false, -1, 3},
    {3, 10, false, -1, 3},
    {3, 11, false, -1, 3},
    {3, 12, false, -1, 3},
    // The first turn gives level 1, the second at most 2.
    {1, 3, false, -1, 1},
    {2, 3, true, -1, 2},
    // Both sides: defend mine and defend convoy make the attacker the enemy.
    {3, 1, false, 3, 0},
    {3, 4, true, 4, 3},
    {3, 2, false, 0, 3},
    {3, 5, true, 3, 4},
    {3, 9, false, 0, 3},
    // Level 0 and -1 are never raised.
    {1, 1, false, 1, 0},
    {2, 4, true, 2, 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, MissionLevels, ::testing::ValuesIn(level_cases));

TEST_F(MissionLevels, TheFirstRowCoveringTheTurnGivesTheDrawRange)
{
    // Three turn rows, up to turns 2, 6 and 9, then 25 zeros for the twelve pairs of addends and
    // the friendly addend, and one threshold row that covers any of the draws.
    read_tables("2 1 5  6 10 20  9 40 40 -1  0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0  99 1 -1");
    // Takes the last turn of each row and the first one after it, so a row that ended one turn
    // early or late would show up.
    const int turns[] = {0, 2, 3, 6, 7, 9};
    const std::pair<int, int> ranges[] = {{1, 5}, {1, 5}, {10, 20}, {10, 20}, {40, 40}, {40, 40}};
    for (size_t i = 0; i < std::size(turns); ++i) {
        int32_t levels[2];
        // The low end of the expected range is a valid draw. The test then compares the range that
        // was asked for, not the level.
        ScriptedRandom random(std::vector<int>{ranges[i].first});
        missgen_pick_levels(3, turns[i], false, levels);
        EXPECT_EQ(random.ranges().at(0), ranges[i]) << "turn " << turns[i];
    }
}

TEST_F(MissionLevels, ATurnOrSumNoRowCoversStops)
{
    // The turn table ends at turn 2 and the thresholds at 3. Turn 3 therefore finds no range to
    // draw from, while on turn 1 the draw of 5 with addends of 0 exceeds the last threshold.
    read_tables("2 1 5 -1  0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0  3 1 -1");
    int32_t levels[2];
    EXPECT_EQ(expect_game_stop([&] { missgen_pick_levels(3, 3, false, levels); }),
              "Miss_gen - bad data in diflevel.dat: no row of the turn table covers turn 3");
    EXPECT_EQ(expect_game_stop([&] {
                  ScriptedRandom random(std::vector<int>{5});
                  missgen_pick_levels(3, 1, false, levels);
              }),
              "Miss_gen - bad data in diflevel.dat: no row of the threshold table covers 5");
}

TEST_F(MissionLevels, ATypeOutsideOneToTwelveIsACheckStop)
{
    // Valid tables are loaded first, so that the type alone can cause the stop.
    read_tables(level_tables);
    int32_t levels[2];
    for (const int32_t type : {0, 13, -1})
        EXPECT_EQ(expect_game_stop([&] { missgen_pick_levels(type, 3, false, levels); }).rfind("Miss_gen ", 0), 0u);
}

TEST_F(MissionLevels, TheSampleTablesCoverEveryTurnAndEveryDraw)
{
    // Reads the diflevel.dat that the fixture provides, without writing one over it.
    missfile_open_folder();
    fileio_file* const file = missfile_open("diflevel.dat", __LINE__);
    missgen_read_diflevel(file, "diflevel.dat");
    sfclose(file);
    // The two ends of a range are enough. A threshold row covers sums up to its bound, so when the
    // highest sum finds a row, the lower ones do too.
    for (int32_t turn = 0; turn <= 60; ++turn)
        for (int32_t type = 1; type <= 12; ++type)
            for (const bool key : {false, true})
                for (const int end : {0, 1}) {
                    int32_t levels[2];
                    // Draw the lowest or the highest number of the row.
                    random_set_range_source(end ? [](int, int b) { return b; } : [](int a, int) { return a; });
                    missgen_pick_levels(type, turn, key, levels);
                    // Taken away within each pass, so the next one starts without a fixed source.
                    random_set_range_source(nullptr);
                    // The sample tables must not yield level 0, although the tables written by the
                    // tests above can.
                    for (const int32_t level : levels)
                        EXPECT_TRUE(level == -1 || (level >= 1 && level <= 4)) << turn << " " << type;
                }
}

// ---- Wave files, price lists

struct WaveFileCase {
    int16_t type, attacker, defender, location;
    // Null for a side that brings no waves, as with upn attacking.
    const char* attacker_file;
    const char* defender_file;
};

// Needs no missions folder, because the choice yields file names and opens nothing.
struct WaveFileChoice : ::testing::TestWithParam<WaveFileCase> {};

TEST_P(WaveFileChoice, FollowsTheTypeTheTeamsAndTheLocation)
{
    const WaveFileCase& c = GetParam();
    const char* files[2];
    // Entry 0 is the attacker's file and entry 1 the defender's.
    missgen_choose_wave_files({c.type, c.attacker, c.defender, c.location}, files);
    EXPECT_STREQ(files[0], c.attacker_file);
    EXPECT_STREQ(files[1], c.defender_file);
}

// Several rows differ in one value to show what that value decides. Type 2 at location 98 gives
// the defender dmoonspi.dat but at 12 dmoonsi.dat. Type 5 gives earth sponcore.dat and upn
// nothing. Type 7 takes the aconvoy files of type 4, but for the defender.
const WaveFileCase wave_file_cases[] = {
    {1, aliens, earth, 12, "aalp_1_4.dat", "dmoonsi.dat"},
    {1, pirates, earth, 12, "amoon_s.dat", "dmoonsi.dat"},
    {1, mars, earth, 12, "amoon_s.dat", "dmoonsi.dat"},
    {2, venus, earth, 98, "sponcore.dat", "dmoonspi.dat"},
    {2, venus, earth, 12, "sponcore.dat", "dmoonsi.dat"},
    {3, upn, earth, 99, nullptr, "dconvoy.dat"},
    {4, pirates, earth, 99, "aconvoyp.dat", "dconvoy.dat"},
    {4, aliens, earth, 99, "aconvoya.dat", "dconvoy.dat"},
    {4, mars, earth, 99, "aconvoyi.dat", "dconvoy.dat"},
    {5, earth, aliens, 12, "sponcore.dat", "da.dat"},
    {5, upn, aliens, 12, nullptr, "da.dat"},
    {9, earth, aliens, 112, "sponcore.dat", "da.dat"},
    {6, upn, pirates, 99, nullptr, "dbasep.dat"},
    {7, upn, pirates, 99, nullptr, "aconvoyp.dat"},
    {7, upn, aliens, 99, nullptr, "aconvoya.dat"},
    {7, upn, mars, 99, nullptr, "aconvoyi.dat"},
    {8, upn, aliens, 112, nullptr, "aals_1_4.dat"},
    {8, upn, venus, 112, nullptr, "dinterm.dat"},
    {10, upn, aliens, 98, nullptr, "dafrecon.dat"},
    {11, upn, aliens, 98, nullptr, "ardrecon.dat"},
    {12, upn, aliens, 98, nullptr, "dafrecon.dat"},
};
INSTANTIATE_TEST_SUITE_P(Types, WaveFileChoice, ::testing::ValuesIn(wave_file_cases));

TEST(MissionWaveFiles, ATypeOutsideOneToTwelveIsACheckStop)
{
    // The two values next to the valid range of 1 to 12.
    for (const int16_t type : {0, 13}) {
        const char* files[2];
        EXPECT_EQ(expect_game_stop([&] {
                      missgen_choose_wave_files({type, upn, earth, 99}, files);
                  }).rfind("Miss_gen ", 0),
                  0u);
    }
}

TEST(MissionPriceLists, FollowTheTeam)
{
    // Null means that the team has no price list at all.
    EXPECT_EQ(missgen_price_list_file(1), nullptr);
    EXPECT_STREQ(missgen_price_list_file(2), "asorb_10.dat");
    EXPECT_STREQ(missgen_price_list_file(3), "pisuporb.dat");
    // Teams 4 to 7 share one file and are told apart by the column they read in it.
    for (const int32_t team : {4, 5, 6, 7})
        EXPECT_STREQ(missgen_price_list_file(team), "inso1_13.dat");
}

// ---- Substitution by date

struct MissionDeferrals : MissionsFixture {
    // Loads both tables, since replacing a kind needs the arrival turns as well as the chains of
    // substitutes.
    void read(const std::string& arrivals, const std::string& deferrals)
    {
        write_table("arrivals.dat", arrivals);
        write_table("deferals.dat", deferrals);
        missfile_open_folder();
        fileio_file* file = missfile_open("arrivals.dat", __LINE__);
        missgen_read_arrivals(file, "arrivals.dat");
        sfclose(file);
        file = missfile_open("deferals.dat", __LINE__);
        missgen_read_deferrals(file, "deferals.dat");
        sfclose(file);
    }
    static int32_t defer(const char* word, int16_t alien_age)
    {
        // With arrival on turn 1 the aliens' age equals the turn, so the age can be passed
        // straight in as the turn.
        set_campaign(alien_age, 1, 1);
        int32_t kind = missgen_keyword_index(word);
        // Replaces the kind in place; a kind that may stay is left unchanged.
        missgen_defer_unit(kind);
        return kind;
    }
};

TEST_F(MissionDeferrals, ReplaceKindsThatHaveNotArrived)
{
    // Each kind takes the turn named before it, so maggis comes at 4 and spitter at 6. A chain
    // runs up to the word "list", and its first kind is the one to be replaced.
    read("crystal turn 1 blob humper turn 4 maggis turn 6 gobbler banger spitter turn 9 mother",
         "gobbler banger spitter list  spitter blob list  banger maggis list  mother list  delta gamma list");
    // Gobbler at age 3 takes two chains: banger and spitter both arrive at 6, so the first chain
    // ends on spitter, whose own chain then leads to blob, there since turn 1. Banger at age 5
    // reaches maggis, which arrived at 4.
    const struct {
        const char* kind;
        int16_t age;
        const char* becomes;
    } rows[] = {
        {"delta", 1, "delta"},        // not an alien kind: never touched
        {"ishigaki", 1, "ishigaki"},  // nor any kind after the aliens
        {"gobbler", 6, "gobbler"},    // arrived
        {"slider", 1, "slider"},      // no arrival row: always there
        {"crystal", 0, "crystal"},    // named before the first turn: there from age 0
        {"banger", 5, "maggis"},      // the first substitute that has arrived
        {"banger", 3, "maggis"},      // none has: the chain's last kind all the same
        {"gobbler", 3, "blob"},       // the chain's last kind, spitter, starts a later chain
        {"mother", 3, "mother"},      // a chain of one kind
    };
    for (const auto& row : rows)
        EXPECT_STREQ(missgen_keyword_word(defer(row.kind, row.age)), row.becomes) << row.kind << " at " << row.age;
}

TEST_F(MissionDeferrals, TheTablesKeepFileOrderAndTheirTurns)
{
    // The "#" hides the rest of its line, so this maggis gets no entry, and "level" and "cost" are
    // skipped as foreign words. Empty lists leave no chain, the second humper is kept, and gamma
    // forms a chain although no "list" closes it.
    read("blob turn 2 humper # maggis\n turn 5 level spitter", "list humper blob humper cost maggis list list gamma");
    std::vector<std::pair<int32_t, int32_t>> arrivals;
    for (void* item = list_next(nullptr, missgen_arrivals()); item; item = list_next(item, missgen_arrivals()))
        arrivals.emplace_back(static_cast<arrival_entry*>(item)->turn, static_cast<arrival_entry*>(item)->kind);
    EXPECT_EQ(arrivals, (std::vector<std::pair<int32_t, int32_t>>{{0, MK_BLOB}, {2, MK_HUMPER}, {5, MK_SPITTER}}));
    std::vector<std::vector<int32_t>> chains;
    for (void* item = list_next(nullptr, missgen_deferrals()); item; item = list_next(item, missgen_deferrals())) {
        // Each chain owns a list of its own, so a second walk with the same list_next pattern is
        // needed inside the first.
        ListNode* const kinds = static_cast<deferral_chain*>(item)->kinds;
        chains.emplace_back();
        for (void* kind = list_next(nullptr, kinds); kind; kind = list_next(kind, kinds))
            chains.back().push_back(static_cast<deferral_kind*>(kind)->kind);
    }
    EXPECT_EQ(chains, (std::vector<std::vector<int32_t>>{{MK_HUMPER, MK_BLOB, MK_HUMPER, MK_MAGGIS}, {MK_GAMMA}}));
}

TEST_F(MissionDeferrals, AnAlienKindWithoutTheTablesIsACheckStop)
{
    // No table has been read at this point. Delta passes because it is not an alien kind, so the
    // tables are never needed for it.
    int32_t kind = MK_DELTA;
    missgen_defer_unit(kind);
    EXPECT_EQ(kind, MK_DELTA);
    kind = MK_BLOB;
    EXPECT_EQ(expect_game_stop([&] { missgen_defer_unit(kind); }).rfind("Miss_gen ", 0), 0u);
}

TEST_F(MissionDeferrals, AnAlienKindInTheFileOfAMissionWithoutAliensStops)
{
    // The blob stands in a wave of level 1, the level the lowest draws lead to. With no aliens in
    // the mission the arrival tables are not loaded, and its replacement must stop instead of
    // letting the kind through.
    write_table("dconvoy.dat", "level 1 wave 1 formation freighter 1 blob 1 end_level level 2 end_level");
    set_campaign(3, 0, 0);
    set_mission(0, 3, upn, earth, 99);
    random_set_range_source([](int a, int) { return a; });
    missgen_load_tables(0);
    EXPECT_EQ(expect_game_stop([] { missgen_generate_forces(0); }).rfind("Miss_gen ", 0), 0u);
    random_set_range_source(nullptr);
}

// The cheat screen builds any type between any sides in the single mission slot: a recon between Earth
// and the pirates flies the recon's alien waves, whose kinds need the tables though neither side is
// the aliens.
TEST_F(MissionDeferrals, TheSingleMissionReadsTheTablesWhateverItsSides)
{
    // The slot alone makes the loader read the arrival tables here, as none of the pairs below
    // includes the aliens.
    constexpr int16_t single_slot = 18;
    for (const auto& [attacker, defender] : {std::pair{earth, pirates}, {earth, mars}, {upn, pirates}}) {
        SCOPED_TRACE(std::to_string(attacker) + " against " + std::to_string(defender));
        set_campaign(3, 3, 0);
        set_mission(single_slot, MISSION_RECON, attacker, defender, 98);
        random_set_range_source([](int a, int) { return a; });
        missgen_load_tables(single_slot);
        missgen_generate_forces(single_slot);
        random_set_range_source(nullptr);
        // At least one wave shows that the alien kinds got through the replacement without a stop.
        EXPECT_NE(list_next(nullptr, defender_force.waves), nullptr);
        missgen_free();
    }
}

// ---- Price lists and the purchase

struct MissionPurchase : MissionsFixture {
    // Reads the list for one level and one team into prices. The tests that read in a loop rely on
    // each call starting a new list.
    void read_prices(const std::string& text, int32_t level, int32_t team)
    {
        write_table("prices.dat", text);
        missfile_open_folder();
        // Written afresh on each call, because a redirect overwrites it with the name of the later
        // file.
        std::snprintf(name, sizeof name, "prices.dat");
        fileio_file* file = missfile_open(name, __LINE__);
        // Gets the address of the file pointer and a name it can change, since following a
        // redirect swaps both. The close below therefore applies to whichever file is open at the
        // end.
        missgen_read_price_list(&file, name, level, team, &prices);
        sfclose(file);
    }
    // The groups as "cost/limit: kind*count ..." lines.
    std::string groups() const
    {
        std::string text;
        for (void* item = list_next(nullptr, prices.groups); item; item = list_next(item, prices.groups)) {
            const price_group* const group = static_cast<const price_group*>(item);
            text += std::to_string(group->cost) + "/" + std::to_string(group->limit) + ":";
            for (void* line = list_next(nullptr, group->lines); line; line = list_next(line, group->lines)) {
                const price_line* const unit = static_cast<const price_line*>(line);
                text += std::string(" ") + missgen_keyword_word(unit->kind) + "*" + std::to_string(unit->count);
            }
            text += "\n";
        }
        return text;
    }
    // A force table of n waves with nothing in them.
    void make_waves(int n)
    {
        // For n = 2 the text is "level 1 wave 1 wave 2 end_level". It goes through the real wave
        // loader, so the table is built the same way as in a mission. The missions folder must
        // already be open, which read_prices or the test itself takes care of.
        std::string text = "level 1";
        for (int i = 1; i <= n; ++i)
            text += " wave " + std::to_string(i);
        write_table("waves.dat", text + " end_level");
        char waves_name[MISSION_FILE_NAME_SIZE] = "waves.dat";
        fileio_file* file = missfile_open(waves_name, __LINE__);
        load_coreorbat_table(&file, 1, &defender_force, waves_name, 3);
        sfclose(file);
    }
    // The budget of each wave in list order, which is also the order in which waves are paid for.
    std::vector<int32_t> budgets() const
    {
        std::vector<int32_t> out;
        for (void* item = list_next(nullptr, defender_force.waves); item; item = list_next(item, defender_force.waves))
            out.push_back(static_cast<orbat_wave*>(item)->budget);
        return out;
    }
    void TearDown() override
    {
        // Frees what the readers built before the base class clears up. Some tests have already
        // freed the waves, so the second call must also cope with an emptied table.
        free_orbat_table(&prices);
        free_wave_table(&defender_force);
        MissionsFixture::TearDown();
    }

    char name[MISSION_FILE_NAME_SIZE] = {};
    price_list prices = {};
};

// After "level" come the level number and one limit for each of the teams 4 to 7. In the last line
// the word "wave" closes the group, so the five deltas, the cost of 9 and its limits belong to
// nothing.
constexpr const char* planet_prices =
    "formation cost 1 level 1 5 6 7 8 level 2 1 1 1 1 delta 1\n"
    "formation cost 2 level 1 0 3 0 3 catapult 2 flat_top 1\n"
    "formation cost 3 level 1 4 4 4 4 delta 1 wave delta 5 cost 9 level 1 9 9 9 9\n";

TEST_F(MissionPurchase, EachPlanetReadsItsOwnColumnAndGroupsWithoutALimitGo)
{
    // Team 5 reads the second column and gets the limits 6, 3 and 4, while team 4 finds 5, 0 and 4
    // and loses the middle group. At level 2 only the cost-1 group has a line, so it alone
    // remains.
    const struct {
        int32_t team, level;
        const char* groups;
    } rows[] = {
        {4, 1, "1/5: delta*1\n3/4: delta*1\n"},
        {5, 1, "1/6: delta*1\n2/3: catapult*2 flat_top*1\n3/4: delta*1\n"},
        {6, 1, "1/7: delta*1\n3/4: delta*1\n"},
        {7, 1, "1/8: delta*1\n2/3: catapult*2 flat_top*1\n3/4: delta*1\n"},
        {6, 2, "1/1: delta*1\n"},
        {3, 1, "1/5: delta*1\n2/0: catapult*2 flat_top*1\n3/4: delta*1\n"},
    };
    for (const auto& row : rows) {
        read_prices(planet_prices, row.level, row.team);
        if (row.team == 3)  // one column: the zero of the cost-2 group drops it
            EXPECT_EQ(groups(), "1/5: delta*1\n3/4: delta*1\n");
        else
            EXPECT_EQ(groups(), row.groups) << "team " << row.team << " level " << row.level;
    }
}

TEST_F(MissionPurchase, UnitLinesOutsideAGroupAreSkipped)
{
    // The cost of 3 stands before "formation" and does not count, which leaves the first group at
    // cost 0. The hornisse after "wave" are outside any group until the next "formation".
    read_prices("gamma 4 cost 3 formation level 1 2 gamma 1 wave hornisse 2 formation cost 2 level 1 1 ishigaki 1", 1,
                3);
    EXPECT_EQ(groups(), "0/2: gamma*1\n2/1: ishigaki*1\n");
}

TEST_F(MissionPurchase, ARedirectIsFollowedOnceTheAliensAreOldEnough)
{
    write_table("later.dat", "formation cost 1 level 1 3 gamma 2");
    // The redirect sits between two groups. Once it is due, the group before it is kept, the one
    // after it is never read, and the later file supplies the rest.
    const std::string text =
        "formation cost 2 level 1 1 hornisse 1 turn 5 \"later.dat\" formation cost 4 level 1 1 "
        "ishigaki 1";
    set_campaign(7, 4, 1);  // alien age 4
    read_prices(text, 1, 3);
    EXPECT_EQ(groups(), "2/1: hornisse*1\n4/1: ishigaki*1\n");
    EXPECT_STREQ(name, "prices.dat");
    set_campaign(8, 4, 1);  // alien age 5
    read_prices(text, 1, 3);
    EXPECT_EQ(groups(), "2/1: hornisse*1\n1/3: gamma*2\n");
    // The caller's buffer now holds the name of the file actually in use.
    EXPECT_STREQ(name, "later.dat");
}

TEST_F(MissionPurchase, TenPointsOverFourWavesMoveAroundTheBaseAndTheLastTakesTheRest)
{
    // Ten points over four waves make a base of 2 with 2 left over. The budgets need not add up to
    // the points: the rows come to 11, 13, 10 and 10. In the second row the first three waves stay
    // at 2 and the last ends up with 7.
    const struct {
        std::vector<int> draws;  // each wave's one or two budget draws
        std::vector<int32_t> budgets;
    } rows[] = {
        {{1, 1, 2, 4, 2, 1, 2}, {2, 3, 3, 3}},
        {{1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 7}},
        {{3, 3, 3, 3, 3, 3, 3}, {3, 3, 3, 1}},
        {{2, 2, 1, 3, 2, 4, 2}, {3, 1, 3, 3}},
    };
    for (const auto& row : rows) {
        read_prices("formation cost 1 level 1 99 gamma 1", 1, 3);
        // Set by hand, as no points table is read in these tests.
        prices.points = 10;
        make_waves(4);
        std::vector<int> draws = row.draws;
        // The picks come after all the budget draws, one for each wave, and each has a single
        // candidate.
        draws.insert(draws.end(), {1, 1, 1, 1});
        {
            ScriptedRandom random(draws);
            missgen_purchase(&defender_force, &prices);
        }
        EXPECT_EQ(budgets(), row.budgets);
        // Releases the waves so that the next row builds its table from nothing.
        free_wave_table(&defender_force);
    }
}

TEST_F(MissionPurchase, AGroupWithLimitOneIsBoughtTwiceThenGoes)
{
    // Each wave buys from the dearest cost it can afford, so a budget of 3 goes to the cost-2
    // group and leaves the cheap gamma alone.
    read_prices("formation cost 1 level 1 99 gamma 1 formation cost 2 level 1 1 hornisse 1 ishigaki 2", 1, 3);
    prices.points = 6;
    make_waves(3);
    {
        // Base 2, rest 0: budgets 3, 3, then 2 - 2 = 0, raised to 1.
        ScriptedRandom random(std::vector<int>{2, 1, 2, 1, 2, 1, 1, 1});
        missgen_purchase(&defender_force, &prices);
    }
    EXPECT_EQ(budgets(), (std::vector<int32_t>{3, 3, 1}));
    EXPECT_EQ(describe(defender_force),
              "level -1\n"
              "wave 1 budget 3: + {hornisse} {ishigaki ishigaki}\n"
              "wave 2 budget 3: + {hornisse} {ishigaki ishigaki}\n"
              "wave 3 budget 1: + {gamma}\n");
    // The cost-2 group has left the list after its second sale. The gamma group was bought once
    // and still shows its full limit of 99.
    EXPECT_EQ(groups(), "1/99: gamma*1\n");
}

TEST_F(MissionPurchase, CandidatesOfTheDearestAffordableCostStandInReverseOrder)
{
    for (const int pick : {1, 2, 3}) {
        // Three groups share cost 2, and the group at cost 5 is beyond the 4 points, so the pick
        // is among three.
        read_prices(
            "formation cost 2 level 1 9 gamma 1 formation cost 5 level 1 9 ishigaki 1 "
            "formation cost 2 level 1 9 hornisse 1 formation cost 2 level 1 9 gamma 2",
            1, 3);
        prices.points = 4;
        make_waves(1);
        {
            // The second range, 1 to 3, is the number of candidates; a group wrongly let in or
            // left out would change it.
            ScriptedRandom random(std::vector<ScriptedRandom::Draw>{ScriptedRandom::in_range(1, 4, 1),
                                                                    ScriptedRandom::in_range(1, 3, pick)});
            missgen_purchase(&defender_force, &prices);
        }
        // Pick 1 is the last cost-2 group in the file, the pair of gammas, and pick 3 the first.
        const char* const bought[] = {"{gamma gamma}", "{hornisse}", "{gamma}"};
        // Budget 3 and the rest of 1: 4 buys among the cost-2 groups.
        EXPECT_EQ(describe(defender_force), "level -1\nwave 1 budget 4: + " + std::string(bought[pick - 1]) + "\n");
        free_wave_table(&defender_force);
    }
}

TEST_F(MissionPurchase, AWaveThatCanAffordNoGroupStops)
{
    // With 3 points the group at cost 5 is too dear, and the one at cost 0 does not count as
    // something to buy, so the wave finds no candidate.
    read_prices("formation cost 5 level 1 9 ishigaki 1 formation cost 0 level 1 9 gamma 1", 1, 3);
    prices.points = 3;
    make_waves(1);
    random_set_range_source([](int a, int) { return a; });
    EXPECT_EQ(expect_game_stop([&] { missgen_purchase(&defender_force, &prices); }),
              "MISS_GEN - FATAL ERROR - unable to purchase 3 point unit (or less)\n");
    random_set_range_source(nullptr);
}

TEST_F(MissionPurchase, NothingIsBoughtWithoutWavesOrWithoutAList)
{
    // Opened here because read_prices, which otherwise does it, is not called and make_waves needs
    // the folder.
    missfile_open_folder();
    // Here both the waves and the list are missing; the second call has waves but still no list.
    missgen_purchase(&defender_force, &prices);
    make_waves(2);
    missgen_purchase(&defender_force, &prices);
    // The budgets stay at 0 and are not raised to 1, so the purchase ends before it shares out any
    // points.
    EXPECT_EQ(budgets(), (std::vector<int32_t>{0, 0}));
}
}  // namespace
