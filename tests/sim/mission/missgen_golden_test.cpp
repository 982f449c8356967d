// Golden runs of the generator over the sample tables with a scripted random source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scripted_random.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "game/texts/genstr.h"
#include "missions_fixture.h"

namespace {
using Draw = ScriptedRandom::Draw;

struct GoldenRun : MissionsFixture {
    // Runs the generator's first two steps of a mission start and describes both forces.
    std::string generate(int16_t slot)
    {
        // The tables must be loaded first, and both steps get the same slot so that they work on
        // the same mission.
        missgen_load_tables(slot);
        missgen_generate_forces(slot);
        return "attacker " + describe(attacker_force) + "defender " + describe(defender_force);
    }
};

// Carries the bounds of the draw along with its value, so a case spells out the range of each step
// and not just the number that comes out.
Draw d(int a, int b, int value) { return ScriptedRandom::in_range(a, b, value); }

constexpr int16_t mercury = 0;
constexpr int16_t deep_space = 98, asteroid_belt = 99;

// Each run: the level draw, then for the attacker and then the defender every wave's budget draws
// followed by every wave's pick among the candidates.
struct GoldenCase {
    const char* name;
    // Together these give the aliens' age: turn 12 with arrival on turn 6 makes 12 - 6 + 1 = 7.
    int16_t turn, alien_arrival;
    int32_t alien_state;
    // The mission is the key offer when key_offer equals slot, as in the case where both are 2; -1
    // matches no slot.
    int16_t key_offer, slot, type, attacker, defender, location;
    // Goes into the global alien_choice; 0 leaves the arrivals to the tables.
    int32_t cheat_alien_choice;
    std::vector<Draw> draws;
    const char* forces;
};

// In the first case 30 is the level draw, 2 the budget draw of the only wave and 1 the pick from a
// single candidate. The upn attacker has no waves and uses no draws. The second case takes eight:
// the level, three budget draws and two picks for the attacker's two waves, then one of each for
// the defender. The third repeats those draws with the cheat choice set, so the changed alien
// kinds, such as banger in place of spitter, come from that choice alone.
const GoldenCase golden_cases[] = {
    {"AttackConvoyAgainstEarthOnTurnThree",
     3,
     0,
     0,
     -1,
     0,
     3,
     upn,
     earth,
     asteroid_belt,
     0,
     {d(5, 30, 30), d(1, 4, 2), d(1, 1, 1)},
     "attacker level -1\n"
     "defender level 2\n"
     "wave 1 budget 9: {freighter! freighter! onedin!} {delta delta} + {delta delta} {catapult}\n"},
    {"DefendConvoyAgainstYoungAliensAsTheKeyOffer",
     6,
     4,
     1,
     2,
     2,
     4,
     aliens,
     mars,
     asteroid_belt,
     0,
     {d(20, 50, 35), d(1, 4, 1), d(1, 2, 1), d(1, 4, 3), d(1, 1, 1), d(1, 1, 1), d(1, 4, 4), d(1, 1, 1)},
     "attacker level 2\n"
     "wave 1 budget 4: {blob blob blob} {maggis maggis} + {spitter spitter}\n"
     "wave 2 budget 6: {maggis} + {spitter spitter}\n"
     "defender level 1\n"
     "wave 1 budget 6: {freighter! freighter! onedin!} + {delta delta}\n"},
    {"DefendConvoyWithTheCheatScreensArrivals",
     6,
     4,
     1,
     2,
     2,
     4,
     aliens,
     mars,
     asteroid_belt,
     1,
     {d(20, 50, 35), d(1, 4, 1), d(1, 2, 1), d(1, 4, 3), d(1, 1, 1), d(1, 1, 1), d(1, 4, 4), d(1, 1, 1)},
     "attacker level 2\n"
     "wave 1 budget 4: {blob blob blob} {maggis maggis} + {banger banger}\n"
     "wave 2 budget 6: {thunderer} + {banger banger}\n"
     "defender level 1\n"
     "wave 1 budget 6: {freighter! freighter! onedin!} + {delta delta}\n"},
    {"ReconOnTheModifiersTurn",
     6,
     4,
     1,
     -1,
     18,
     10,
     upn,
     aliens,
     deep_space,
     0,
     {d(20, 50, 20), d(1, 4, 2), d(1, 2, 2), d(1, 4, 1), d(1, 1, 1), d(1, 1, 1)},
     "attacker level -1\n"
     "defender level 1\n"
     "wave 1 budget 4: {glowball spitter blob blob} {maggis} {slugger!} {glowball!} + {maggis maggis}\n"
     "wave 2 budget 2: {maggis} {glowball!} + {maggis maggis}\n"},
    {"DefendMineAgainstOlderAliensFollowsTheRedirect",
     12,
     6,
     1,
     -1,
     1,
     1,
     aliens,
     mercury,
     12,
     0,
     {d(30, 65, 40), d(1, 4, 2), d(1, 2, 1), d(1, 4, 2), d(1, 1, 1), d(1, 1, 1), d(1, 4, 1), d(1, 2, 2), d(1, 4, 3),
      d(1, 1, 1), d(1, 1, 1)},
     "attacker level 2\n"
     "wave 1 budget 5: {spitter spitter spitter} {banger banger} + {banger banger}\n"
     "wave 2 budget 4: {burrower burrower slugger} + {banger banger}\n"
     "defender level 1\n"
     "wave -1 budget 2: {pd_cannon pd_cannon} {l_cupola} + {delta delta}\n"
     "wave 1 budget 4: {delta} + {delta delta}\n"},
    {"PirateBaseOnTheFirstTurnIsCappedAtLevelOne",
     1,
     0,
     0,
     0,
     0,
     6,
     upn,
     pirates,
     asteroid_belt,
     0,
     {d(0, 20, 20), d(1, 4, 4), d(1, 2, 1), d(1, 4, 1), d(1, 1, 1), d(1, 1, 1)},
     "attacker level -1\n"
     "defender level 1\n"
     "wave -1 budget 4: {sd_mines sd_mines sd_mines sd_mines sd_mines sd_mines sd_mines sd_mines sd_mines sd_mines}"
     " + {hornisse hornisse}\n"
     "wave 1 budget 2: {gamma gamma hornisse} + {hornisse hornisse}\n"},
    {"CaptureMineInDeepSpaceBetweenPlanets",
     20,
     0,
     0,
     -1,
     4,
     2,
     venus,
     earth,
     deep_space,
     0,
     {d(30, 65, 60), d(1, 4, 3), d(1, 2, 2), d(1, 4, 3), d(1, 1, 1), d(1, 1, 1), d(1, 4, 2), d(1, 1, 1)},
     "attacker level 2\n"
     "wave 1 budget 5: {delta delta} {catapult} + {delta delta} {catapult}\n"
     "wave 2 budget 4: {delta} + {delta delta} {catapult}\n"
     "defender level 3\n"
     "wave 1 budget 13: {space_station} {defense_sat1 defense_sat1 defense_sat2} {delta delta} + {astrofortress}\n"},
};

// Adds the parameter to GoldenRun, so that these cases and the single tests below share generate.
struct GoldenRuns : GoldenRun, ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenRuns, GiveTheseForces)
{
    const GoldenCase& c = GetParam();
    set_campaign(c.turn, c.alien_arrival, c.alien_state, c.key_offer);
    set_mission(c.slot, c.type, c.attacker, c.defender, c.location);
    // Assigned in every run, also when it is 0, so no choice is left over from the case before.
    alien_choice = c.cheat_alien_choice;
    {
        // The scripted source lives only in this block and is gone before the levels are compared
        // and the tables freed.
        ScriptedRandom random(c.draws);
        EXPECT_EQ(generate(c.slot), c.forces);
    }
    // The picked levels are held in two places, which must agree; index 0 is the attacker and 1
    // the defender.
    EXPECT_EQ(attacker_force_level, missgen_levels()[0]);
    EXPECT_EQ(defender_force_level, missgen_levels()[1]);
    // Has to release the waves of both forces and close the missions folder. The null pointers
    // checked below are how later code can tell that nothing is loaded.
    missgen_free();
    EXPECT_EQ(attacker_force.waves, nullptr);
    EXPECT_EQ(defender_force.waves, nullptr);
    EXPECT_EQ(missfile_folder(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SampleTables, GoldenRuns, ::testing::ValuesIn(golden_cases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

TEST_F(GoldenRun, TheRedirectedWaveFileIsOpenedDirectlyByLaterMissionsOfTheRun)
{
    // The aliens' age is 7 here, old enough for aalp_1_4.dat to send the reader on to
    // aalp_5_9.dat.
    set_campaign(12, 6, 1);
    set_mission(1, 1, aliens, mercury, 12);
    {
        // The level draw, three budget draws and two picks for the attacker, then the same five
        // for the defender's two waves.
        ScriptedRandom random(std::vector<int>{40, 2, 1, 2, 1, 1, 1, 2, 3, 1, 1});
        generate(1);
    }
    missgen_free();
    // Checked after missgen_free on purpose: the remembered name must survive the release of the
    // tables.
    EXPECT_STREQ(missgen_remembered_name("aalp_1_4.dat"), "aalp_5_9.dat");
    // A new campaign whose aliens are young again still gets the later file, its late kinds deferred.
    set_campaign(3, 3, 1);
    {
        ScriptedRandom random(std::vector<int>{20, 2, 1, 2, 1, 1, 1, 2, 3, 1, 1});
        const std::string forces = generate(1);
        // Keeps only the attacker's part, the side whose wave file was redirected.
        EXPECT_EQ(forces.substr(0, forces.find("defender")),
                  "attacker level 1\n"
                  "wave 1 budget 4: {spitter spitter} {spitter spitter} + {maggis maggis}\n"
                  "wave 2 budget 2: {burrower burrower spitter} + {maggis maggis}\n");
    }
    // A file that sent the reader nowhere is remembered under its own name.
    EXPECT_STREQ(missgen_remembered_name("dmoonsi.dat"), "dmoonsi.dat");
}

TEST_F(GoldenRun, ThePointsOfALevelWithoutALineAreKeptFromTheLastMission)
{
    set_campaign(3, 0, 0);
    set_mission(0, 3, upn, earth, asteroid_belt);
    {
        // Draw 30 gives the defender level 2, whose line in the sample table is worth 9 points.
        ScriptedRandom random(std::vector<int>{30, 2, 1});
        generate(0);
    }
    missgen_free();
    EXPECT_EQ(missgen_points()[1], 9);
    // Written after missgen_free, so that the second run reads a table that lacks the line for
    // level 2.
    write_table("points.dat", "level 1 4\n");
    {
        ScriptedRandom random(std::vector<int>{30, 2, 1});
        generate(0);
    }
    // Shows that the second run again picked level 2. Without this check, the 9 points below could
    // not be told from a change of level.
    EXPECT_EQ(missgen_levels()[1], 2);
    EXPECT_EQ(missgen_points()[1], 9);
    EXPECT_EQ(missgen_points()[0], 0);
}

TEST_F(GoldenRun, AnAttackOnAnInfestationByTheUpnBuysNothingForTheAttacker)
{
    set_campaign(8, 4, 1);
    // For the level pick type 5 has two sides, but with upn attacking there is no wave file for
    // the attacker.
    set_mission(0, 5, upn, aliens, 12);
    {
        // After the level draw, the three budget draws and two picks all belong to the defender.
        ScriptedRandom random(std::vector<int>{30, 2, 1, 3, 1, 1});
        const std::string forces = generate(0);
        EXPECT_EQ(forces.substr(0, forces.find("defender")), "attacker level -1\n");
    }
    EXPECT_EQ(attacker_force.waves, nullptr);
    // The attacker's price list stays empty too, so there is nothing a purchase could draw on.
    EXPECT_EQ(missgen_price_lists()[0].groups, nullptr);
}
}  // namespace

namespace {
// Every kind of offer the campaign makes, on every turn of a long campaign and with the aliens
// arriving on turn 4, generates from the sample tables without a stop, whatever the draws.
TEST_F(GoldenRun, EveryOfferOfTheCampaignGeneratesFromTheSampleTables)
{
    // Covers the types 1 to 12, several of them with more than one pair of sides, because the
    // sides decide which wave files and price lists are read.
    const struct {
        int16_t type, attacker, defender, location;
    } offers[] = {
        {1, mars, earth, 12},     {1, aliens, earth, 12},  {1, pirates, venus, 3},  {2, venus, earth, 12},
        {2, venus, earth, 98},    {3, upn, earth, 99},     {3, upn, pirates, 99},   {4, mars, earth, 99},
        {4, aliens, mercury, 99}, {4, pirates, venus, 99}, {5, earth, aliens, 12},  {5, upn, aliens, 12},
        {6, upn, pirates, 99},    {7, upn, mars, 99},      {7, upn, aliens, 99},    {7, upn, pirates, 99},
        {8, upn, aliens, 112},    {8, upn, venus, 112},    {9, earth, aliens, 112}, {10, upn, aliens, 98},
        {11, upn, aliens, 98},    {12, upn, aliens, 98},
    };
    // 30 turns, 22 offers and 3 seeds make 1980 missions.
    for (int16_t turn = 1; turn <= 30; ++turn)
        for (const auto& offer : offers)
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                // The alien state turns to 1 on turn 4, the arrival turn. The key offer and the
                // slot are both seed % 2, so each of these missions is the key offer, in slot 1, 0
                // and 1.
                set_campaign(turn, 4, turn >= 4 ? 1 : 0, static_cast<int16_t>(seed % 2));
                set_mission(static_cast<int16_t>(seed % 2), offer.type, offer.attacker, offer.defender, offer.location);
                // Turns stay far below 7919, so no two pairs of seed and turn share a number, and
                // a failure can be repeated from its turn and seed.
                random_seed(seed * 7919 + static_cast<uint32_t>(turn));
                SCOPED_TRACE("turn " + std::to_string(turn) + " type " + std::to_string(offer.type));
                missgen_load_tables(static_cast<int16_t>(seed % 2));
                missgen_generate_forces(static_cast<int16_t>(seed % 2));
                const int16_t sides[2] = {offer.attacker, offer.defender};
                const force_table* const forces[2] = {&attacker_force, &defender_force};
                for (int side = 0; side < 2; ++side) {
                    // Every wave of a side that buys has bought one group.
                    const bool buys = sides[side] != upn && forces[side]->waves;
                    // list_next with a null item gives the first entry. Sides without waves, and
                    // upn, start at null and skip the loop.
                    for (void* item = buys ? list_next(nullptr, forces[side]->waves) : nullptr; item;
                         item = list_next(item, forces[side]->waves))
                        EXPECT_GT(list_count(static_cast<orbat_wave*>(item)->bought), 0);
                }
                // Releases this mission before the next pass loads its own tables.
                missgen_free();
            }
    // Puts the generator back to a fixed seed, so later tests do not depend on where this loop
    // ended.
    random_seed(1);
}
}  // namespace

namespace {
TEST_F(GoldenRun, TheAliensPriceListSendsToItsLaterFileForTheRestOfTheRun)
{
    // Always the lowest draw: only the file names and the list matter here, not the forces.
    random_set_range_source([](int a, int) { return a; });
    set_campaign(12, 4, 1);  // alien age 9: the first list
    set_mission(0, 4, aliens, mars, asteroid_belt);
    generate(0);
    EXPECT_STREQ(missgen_remembered_name("asorb_10.dat"), "asorb_10.dat");
    set_campaign(13, 4, 1);  // alien age 10
    generate(0);
    // One turn later the redirect is due. The entry stays under the first name, which is the name
    // the mission code asks for.
    EXPECT_STREQ(missgen_remembered_name("asorb_10.dat"), "asorb_20.dat");
    // The later list's cheapest group is two blobs.
    const price_list& prices = missgen_price_lists()[0];
    // Stops the test here if there is no list, because the lines below read through its first
    // group.
    ASSERT_NE(prices.groups, nullptr);
    const price_group* const first = static_cast<const price_group*>(list_next(nullptr, prices.groups));
    EXPECT_EQ(first->cost, 1);
    EXPECT_EQ(static_cast<const price_line*>(list_next(nullptr, first->lines))->count, 2);
    // Turn 3 is before the arrival on turn 4, so the aliens are younger than on either earlier
    // run, yet the later file stays in use.
    set_campaign(3, 4, 1);
    generate(0);
    EXPECT_STREQ(missgen_remembered_name("asorb_10.dat"), "asorb_20.dat");
    // The redirect belongs to one name; the other price list keeps its own file.
    EXPECT_STREQ(missgen_remembered_name("pisuporb.dat"), "pisuporb.dat");
    random_set_range_source(nullptr);
}
}  // namespace
