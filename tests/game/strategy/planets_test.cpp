// Planets, moons and mines: the readers on the sample data, dealing the mines, stability and its news,
// secession, strength and contribution, and the mine and moon operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/strategy/news.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "scripted_random.h"
#include "strategy_world.h"

namespace {
using PlanetDraws = std::vector<int>;

// A "planets.dat" with the given mine counts per inner planet and, per outer planet, the number of major
// and minor sites; moon names are "M<n>" except that moon mimas_at is "Mimas" and dione_at "Dione".
struct SmallPlanets {
    // Each pair is the major count, then the minor count. The defaults ask for five mines of each
    // kind in all, against the seven sites of each kind in the next array, so a normal deal leaves
    // sites over.
    int mines[4][2] = {{1, 1}, {1, 1}, {1, 1}, {2, 2}};
    // Moons are numbered straight through all five planets, a planet's major sites before its
    // minor ones. With these defaults Jupiter holds 0 to 3, Saturn 4 to 7, Uranus 8 and 9, Neptune
    // 10 and 11, Pluto 12 and 13, and the major sites are 0, 1, 4, 5, 8, 10 and 12.
    int sites[5][2] = {{2, 2}, {2, 2}, {1, 1}, {1, 1}, {1, 1}};
    int mimas_at = 2;
    int dione_at = 0;

    std::string text() const
    {
        const char* const inner[] = {"Mercury", "Venus", "Earth", "Mars"};
        const char* const outer[] = {"Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};
        std::string out;
        for (int p = 0; p < 4; ++p)
            out += std::string(inner[p]) + " \"about " + inner[p] + "\" " + std::to_string(mines[p][0]) + " " +
                   std::to_string(mines[p][1]) + " 0\n";
        // The counter is not reset per planet, so "M<n>" names stay unique and n equals the index
        // moon_find returns.
        int moon = 0;
        for (int k = 0; k < 5; ++k) {
            out += std::string(outer[k]) + " \"about " + outer[k] + "\" " + std::to_string(sites[k][0]) + " " +
                   std::to_string(sites[k][1]) + "\n";
            for (int i = 0; i < sites[k][0] + sites[k][1]; ++i, ++moon) {
                const std::string name = moon == mimas_at   ? "Mimas"
                                         : moon == dione_at ? "Dione"
                                                            : "M" + std::to_string(moon);
                out += "  " + name + " \"moon " + std::to_string(moon) + "\"\n";
            }
        }
        return out;
    }
};

// Relative to the test world's folders. Writing here replaces the sample planets file for the next
// planets_read.
const char* const planets_place = "data/language/english/planets.dat";

class Planets : public ::testing::Test {
protected:
    // Runs after the world member is built. The tests count on this start: the news queue is
    // empty, so queued_news holds just what the test caused, and the planets stand at stability
    // 15, from which results such as 14 and 13 below are derived.
    void SetUp() override
    {
        clear_news();
        set_quiet_planets();
    }
    // Reads the stored 16-bit value directly, without the rules the accessors apply: a seceded
    // planet reads 0 through planet_stability while its field keeps the old number. Offsets are in
    // bytes, so entry n of a list or history is at 2 * n.
    int16_t field(int planet, size_t offset) const { return campaign_read_i16(planet_offset(planet) + offset); }
    // The planet's stability as recorded for the current turn.
    void record(int planet) { planet_record_history(planet); }

    SampleWorld world;
};

TEST_F(Planets, ReadingTheSamplePlanetsSetsNamesThresholdsMoonsAndTexts)
{
    charts_read();
    contrib_read();
    EXPECT_EQ(charts[CHART_THRESHOLDS][0], 3);
    EXPECT_EQ(charts[CHART_THRESHOLDS][9], 6);
    {
        // One draw per inner planet, in file order, picks the column of the threshold chart.
        // Mercury draws 9, and column 9 holds 6, hence its threshold of 6 below.
        ScriptedRandom random({ScriptedRandom::in_range(0, 9, 9), ScriptedRandom::in_range(0, 9, 0),
                               ScriptedRandom::in_range(0, 9, 5), ScriptedRandom::in_range(0, 9, 2)});
        planets_read();
    }
    char name[PL_NAME_SIZE];
    campaign_read_text(planet_offset(PLANET_MARS) + PL_NAME, PL_NAME_SIZE, name);
    EXPECT_STREQ(name, "Mars");
    EXPECT_EQ(field(PLANET_MERCURY, PL_THRESHOLD), 6);
    // Threshold 6 starts at 10, four above, while the next test has threshold 9 starting at 12,
    // three above: the gap is not constant.
    EXPECT_EQ(field(PLANET_MERCURY, PL_STABILITY), 10);
    EXPECT_EQ(field(PLANET_VENUS, PL_CHART_MODIFIER), 1);
    EXPECT_EQ(field(PLANET_MARS, PL_CHART_MODIFIER), -1);
    EXPECT_EQ(field(PLANET_EARTH, PL_MAJOR_MINES), 4);
    EXPECT_EQ(field(PLANET_EARTH, PL_MINOR_MINES), 7);
    // Entry 29 is the last of the thirty turns; -1 marks a turn not yet recorded.
    EXPECT_EQ(field(PLANET_EARTH, PL_STABILITY_HISTORY + 2 * 29), -1);
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // "begins with".
    EXPECT_EQ(std::string(planet_description(PLANET_EARTH)).rfind("The old home world", 0), 0u);

    EXPECT_EQ(outer_planet_find("SATURN"), 1);
    // An unknown outer planet gives -1, whereas an unknown moon name stops the game. Both searches
    // ignore case.
    EXPECT_EQ(outer_planet_find("Vulcan"), -1);
    const int mimas = moon_find("MIMAS");
    const int dione = moon_find("dione");
    EXPECT_EQ(moon_site_kind(mimas), MINE_MINOR);
    EXPECT_EQ(moon_site_kind(dione), MINE_MAJOR);
    EXPECT_EQ(moon_outer_planet(mimas), 1);
    EXPECT_EQ(moon_mine_slot(mimas), MOON_NO_MINE);
    // Jupiter holds moons 0 to 12 in file order, the rest of its list free.
    EXPECT_EQ(campaign_read_i16(outer_planet_offset(0) + OP_MOON_LIST), 0);
    EXPECT_EQ(campaign_read_i16(outer_planet_offset(0) + OP_MOON_LIST + 2 * 12), 12);
    EXPECT_EQ(campaign_read_i16(outer_planet_offset(0) + OP_MOON_LIST + 2 * 13), -1);
    EXPECT_EQ(moon_find("Io"), 0);
    EXPECT_EQ(moon_site_kind(moon_find("Himalia")), MINE_MINOR);
    // Pluto's last moon is the last of the file's 56; the two places after it offer no site.
    EXPECT_EQ(moon_find("Styx"), 55);
    EXPECT_EQ(moon_site_kind(56), 0);
    EXPECT_EQ(moon_site_kind(57), 0);
    EXPECT_STREQ(outer_planet_description(4), "At the edge of the system Pluto and its moons watch the dark beyond.");
    EXPECT_EQ(std::string(moon_description(mimas)).rfind("Mimas:", 0), 0u);
}

TEST_F(Planets, AThresholdOfNineStartsAtTwelve)
{
    // A hundred zeros fill the rows before the threshold chart and the ten nines fill that chart,
    // so the threshold is 9 whichever column is drawn.
    std::string charts_text;
    for (int i = 0; i < 100; ++i)
        charts_text += "0 ";
    for (int i = 0; i < 10; ++i)
        charts_text += "9 ";
    world.write("data/strategy/charts.dat", charts_text);
    charts_read();
    ScriptedRandom random(PlanetDraws{3, 3, 3, 3});
    planets_read();
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        EXPECT_EQ(field(planet, PL_THRESHOLD), 9);
        EXPECT_EQ(field(planet, PL_STABILITY), 12);
    }
}

TEST_F(Planets, DescriptionsAreKeptFromTheFirstReading)
{
    charts_read();
    {
        ScriptedRandom random(PlanetDraws{0, 0, 0, 0});
        planets_read();
    }
    // This file describes Earth as "about Earth". The old text surviving the second reading shows
    // that descriptions are kept, while finding "M1" shows that the names did come from the new
    // file.
    world.write(planets_place, SmallPlanets{}.text());
    ScriptedRandom random(PlanetDraws{0, 0, 0, 0});
    planets_read();
    EXPECT_EQ(std::string(planet_description(PLANET_EARTH)).rfind("The old home world", 0), 0u);
    EXPECT_EQ(moon_find("M1"), 1);
}

TEST_F(Planets, BadPlanetFilesStopNamingTheFile)
{
    charts_read();
    SmallPlanets too_many;
    // One major and 18 minor sites make 19. Items are counted over the whole file, so Uranus is
    // item 7: four inner planets, Jupiter, Saturn, Uranus. The inner planets come first, which is
    // why all four draws are scripted although the reading fails.
    too_many.sites[2][1] = 18;  // Uranus with 19 moons
    world.write(planets_place, too_many.text());
    {
        ScriptedRandom random(PlanetDraws{0, 0, 0, 0});
        EXPECT_EQ(expect_game_stop(planets_read),
                  "planets.dat 7\nplanets.dat: item 7: 19 moons, more than the 18 a planet holds");
    }
    SmallPlanets past_the_block;
    // Twelve moons per planet stay under the limit of 18, so the other check is the one reached.
    // Four planets take 48 rows, and Pluto, item 9, would need 60 of the 58.
    for (auto& sites : past_the_block.sites)
        sites[0] = sites[1] = 6;  // 60 moons
    world.write(planets_place, past_the_block.text());
    {
        ScriptedRandom random(PlanetDraws{0, 0, 0, 0});
        EXPECT_EQ(expect_game_stop(planets_read),
                  "planets.dat 9\nplanets.dat: item 9: its moons reach past the 58 rows of the moon table");
    }
    world.write(planets_place, "Mercury \"text\" 1");
    {
        // The file ends before Mercury's second number, so the reading stops before any threshold
        // is drawn and the script is empty.
        ScriptedRandom random(PlanetDraws{});
        EXPECT_EQ(expect_game_stop(planets_read),
                  "planets.dat 1\nplanets.dat: item 1: cut short: a number was expected, and the file ends there");
    }
    std::filesystem::remove(world.folders().work() / "data/strategy/contrib.dat");
    EXPECT_EQ(expect_game_stop(contrib_read).rfind("Can't open file contrib.dat in strategy\\planets at ", 0), 0u);
}

TEST_F(Planets, MinesAreDealtFromTheSitesInDescendingMoonOrder)
{
    world.write(planets_place, SmallPlanets{}.text());
    charts_read();
    {
        // These draws belong to the thresholds. They have their own block so that the script for
        // the dealing starts with the first site drawn.
        ScriptedRandom random(PlanetDraws{0, 0, 0, 0});
        planets_read();
    }
    planets_clear_lists();
    // Major sites without Dione (moon 0): 1, 4, 5, 8, 10, 12; minor sites without Mimas (moon 2): 3, 6, 7,
    // 9, 11, 13.
    ScriptedRandom random({ScriptedRandom::in_range(1, 6, 1), ScriptedRandom::in_range(1, 6, 6),
                           ScriptedRandom::in_range(1, 5, 2), ScriptedRandom::in_range(1, 5, 5),
                           ScriptedRandom::in_range(1, 4, 1), ScriptedRandom::in_range(1, 4, 1),
                           ScriptedRandom::in_range(1, 3, 3), ScriptedRandom::in_range(1, 3, 3)});
    allocate_mines();
    auto owner_of_moon = [](int moon) { return mine_owner(moon_mine_slot(moon)); };
    // Mars receives Mimas and Dione without a draw. They count towards its two minor and two major
    // mines, so one of each kind is left to draw for it.
    EXPECT_EQ(owner_of_moon(2), PLANET_MARS);  // Mimas
    EXPECT_EQ(owner_of_moon(0), PLANET_MARS);  // Dione
    EXPECT_EQ(owner_of_moon(12), PLANET_MERCURY);
    EXPECT_EQ(owner_of_moon(3), PLANET_MERCURY);
    EXPECT_EQ(owner_of_moon(8), PLANET_VENUS);
    EXPECT_EQ(owner_of_moon(6), PLANET_VENUS);
    EXPECT_EQ(owner_of_moon(10), PLANET_EARTH);
    EXPECT_EQ(owner_of_moon(13), PLANET_EARTH);
    EXPECT_EQ(owner_of_moon(1), PLANET_MARS);
    EXPECT_EQ(owner_of_moon(7), PLANET_MARS);
    EXPECT_EQ(moon_mine_slot(11), MOON_NO_MINE);
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        const int expected = planet == PLANET_MARS ? 2 : 1;
        EXPECT_EQ(field(planet, PL_MAJOR_MINES), expected) << planet;
        EXPECT_EQ(field(planet, PL_MINOR_MINES), expected) << planet;
        // A major mine counts 2 and a minor one 1: one of each gives 3, and the two of each on
        // Mars give 6.
        EXPECT_EQ(planet_mine_strength(planet), 3 * expected) << planet;
    }
}

TEST_F(Planets, DealingStopsWhenTheSitesRunOut)
{
    SmallPlanets few;
    // Mercury and Venus use two of the six sites, which leaves four for Earth's seven. The eight
    // draws are a major and a minor for each of the first two planets and four majors for Earth;
    // the fifth finds no site.
    few.mines[PLANET_EARTH][0] = 7;  // six major sites besides Dione
    world.write(planets_place, few.text());
    charts_read();
    {
        ScriptedRandom random(PlanetDraws{0, 0, 0, 0});
        planets_read();
    }
    planets_clear_lists();
    ScriptedRandom random(PlanetDraws{1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(expect_game_stop(allocate_mines), "allocate_mines - Oh bugger ! - run out of major mines");
}

TEST_F(Planets, AnUnknownMoonNameStops)
{
    EXPECT_EQ(expect_game_stop([] { moon_find("Vulcan"); }).rfind("strategy\\planets ", 0), 0u);
}

TEST_F(Planets, AStabilityAboveTwentyIsCutWithoutNews)
{
    // A value's position in the list is its chart's number, and a flat chart has the same value in
    // all columns, so the draw does not affect the change.
    set_flat_charts({0, 0, 0, 0, 0, 4});
    set_planet(PLANET_MERCURY, 19, 5);
    record(PLANET_MERCURY);
    ScriptedRandom random({ScriptedRandom::in_range(0, 9, 3)});
    // The return value is the chart's change, not the change that took effect: 19 + 4 is cut to
    // 20, yet 4 is returned.
    EXPECT_EQ(planet_change_stability(PLANET_MERCURY, CHART_MISSION_SUCCEEDED), 4);
    EXPECT_EQ(planet_stability(PLANET_MERCURY), 20);
    EXPECT_TRUE(queued_news().empty());
}

TEST_F(Planets, RecoveryNewsComesBeforeTheLevelNews)
{
    set_flat_charts({0, 0, 0, 0, 0, 1});
    // Stability 6 over threshold 4 is in the danger zone, which reaches two above the threshold.
    // It must be recorded before the change, because recovery is judged against the recorded
    // value. The rise to 7 leaves the zone and posts 65, then 44 as the level news for three
    // above.
    set_planet(PLANET_MERCURY, 6, 4);
    record(PLANET_MERCURY);
    ScriptedRandom random(PlanetDraws{0});
    planet_change_stability(PLANET_MERCURY, CHART_MISSION_SUCCEEDED);
    EXPECT_EQ(planet_stability(PLANET_MERCURY), 7);
    EXPECT_EQ(queued_news(), (std::vector<int>{65, 44}));
}

TEST_F(Planets, TheModifierMovesTheColumnWithinTheChart)
{
    // Column c holds c + 1, so the change returned tells which column was read.
    for (int column = 0; column < CHART_COLUMNS; ++column)
        charts[CHART_MINE_GAINED][column] = static_cast<int16_t>(column + 1);
    // The column is draw plus modifier, held within 0 to 9: 3 + 2 reads column 5 and gives 6, 1 -
    // 2 is raised to column 0 and gives 1, and 9 + 3 is lowered to column 9 and gives 10.
    const int cases[][3] = {{0, 3, 4}, {2, 3, 6}, {-2, 1, 1}, {3, 9, 10}, {-1, 0, 1}};  // modifier, draw, change
    for (const auto& c : cases) {
        set_planet(PLANET_VENUS, 10, 2, c[0]);
        ScriptedRandom random(PlanetDraws{c[1]});
        EXPECT_EQ(planet_change_stability(PLANET_VENUS, CHART_MINE_GAINED), c[2]) << c[0] << " " << c[1];
    }
}

TEST_F(Planets, EachLevelPostsItsPlanetsWarning)
{
    struct Case {
        int recorded, stability;
        int news[4];  // Mercury, Venus, Earth, Mars; 0 none
    };
    const Case cases[] = {
        {10, 6, {8, 7, 5, 6}},        // entered the danger zone this turn
        {6, 6, {37, 36, 34, 35}},     // still in it
        {10, 9, {44, 42, 43, 45}},    // at most five above the threshold
        {10, 11, {40, 131, 39, 41}},  // at most seven above
        {10, 12, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
            clear_news();
            set_planet(planet, c.recorded, 4);
            record(planet);
            // Setting the stability posts the warning itself, with no chart draw. The threshold is
            // 4 throughout, so 6 is two above it, 9 five, 11 seven, and 12 lies beyond the last
            // warning.
            planet_set_stability(planet, c.stability);
            const std::vector<int> expected = c.news[planet] ? std::vector<int>{c.news[planet]} : std::vector<int>{};
            EXPECT_EQ(queued_news(), expected) << planet << " at " << c.stability;
        }
}

TEST_F(Planets, EarthAboveTwelvePostsItsContentNews)
{
    set_flat_charts({1});
    // The rise to 13 is nine above the threshold, too far for a level warning, so 38 stands alone.
    set_planet(PLANET_EARTH, 12, 4);
    record(PLANET_EARTH);
    ScriptedRandom random(PlanetDraws{0});
    planet_change_stability(PLANET_EARTH, CHART_MINE_GAINED);
    EXPECT_EQ(queued_news(), (std::vector<int>{38}));
}

TEST_F(Planets, SecessionLowersTheOthersAndSkipsTheSeceded)
{
    set_flat_charts({0, 0, 0, 0, 0, 0, -1});
    // Standing exactly on the threshold is enough to secede.
    set_planet(PLANET_MERCURY, 5, 5);
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        record(planet);
    {
        ScriptedRandom random(PlanetDraws{0, 0, 0});  // Venus, Earth, Mars
        EXPECT_EQ(planet_check_secession(PLANET_MERCURY), 1);
    }
    EXPECT_EQ(field(PLANET_MERCURY, PL_SECEDED), 1);
    EXPECT_EQ(planet_stability(PLANET_MERCURY), 0);
    EXPECT_EQ(field(PLANET_VENUS, PL_STABILITY), 14);
    // Asking again reports the secession without repeating its effect: Earth ends at 13, one point
    // lost for each of the two secessions.
    EXPECT_EQ(planet_check_secession(PLANET_MERCURY), 1);
    EXPECT_EQ(planet_check_secession(PLANET_EARTH), 0);
    // A number that is no inner planet counts as seceded.
    EXPECT_EQ(planet_check_secession(7), 1);

    planet_set_stability(PLANET_VENUS, 5);
    {
        // Mercury is skipped and takes no draw, so two suffice, and its stored stability stays at
        // 5.
        ScriptedRandom random(PlanetDraws{0, 0});  // Earth, Mars
        EXPECT_EQ(planet_check_secession(PLANET_VENUS), 1);
    }
    EXPECT_EQ(field(PLANET_MERCURY, PL_STABILITY), 5);
    EXPECT_EQ(field(PLANET_EARTH, PL_STABILITY), 13);
    const std::vector<int> news = queued_news();
    // The queue covers both secessions. Mercury's news is at the front, but Venus's is searched
    // for, since the stability changes in between may post news of their own.
    EXPECT_EQ(news.front(), 4);
    EXPECT_NE(std::find(news.begin(), news.end(), 3), news.end());
}

TEST_F(Planets, StrengthContributionAndHistory)
{
    const int moon = 3;
    const int major = mine_add(PLANET_EARTH, moon, MINE_MAJOR);
    const int minor = mine_add(PLANET_EARTH, moon + 1, MINE_MINOR);
    planet_set_bonus(PLANET_EARTH, -1);
    EXPECT_EQ(planet_mine_strength(PLANET_EARTH), 3);
    EXPECT_EQ(planet_strength(PLANET_EARTH), 2);
    // A single step of infestation already takes a mine out of the strength, long before it is
    // overrun; the major mine alone leaves 2.
    mine_infest(minor);
    EXPECT_EQ(planet_mine_strength(PLANET_EARTH), 2);
    EXPECT_EQ(mine_working_size(major), MINE_MAJOR);

    for (int row = 0; row < CONTRIB_SIZE; ++row)
        for (int column = 0; column < CONTRIB_SIZE; ++column)
            contrib[row][column] = static_cast<int16_t>(100 * row + column);
    // Strength and stability count from 1 in the table, so this reads row 0, column 14. A value of
    // 0 is raised to the first entry.
    EXPECT_EQ(planet_contribution(PLANET_EARTH), 14);  // strength 1, stability 15
    set_planet(PLANET_MARS, 0, 0);
    EXPECT_EQ(planet_contribution(PLANET_MARS), 0);  // strength 0 and stability 0 read the first value
    // The entry was 0, which could also mean that nothing was read. Changing it to 7 proves that
    // the table is used.
    contrib[0][0] = 7;
    EXPECT_EQ(planet_contribution(PLANET_MARS), 7);
    // Mars stands not more than two above its threshold: it gives nothing to the total.
    EXPECT_EQ(strat_total_contribution(), 3 * 14);

    // Turns count from 1, so turn 4 goes to entry 3.
    campaign_write_i16(CS_CAMPAIGN_TURN, 4);
    planet_record_history(PLANET_EARTH);
    EXPECT_EQ(field(PLANET_EARTH, PL_STRENGTH_BONUS), 0);
    EXPECT_EQ(field(PLANET_EARTH, PL_STABILITY_HISTORY + 2 * 3), 15);
    EXPECT_EQ(field(PLANET_EARTH, PL_STRENGTH_HISTORY + 2 * 3), 2);  // the bonus was cleared first
    campaign_write_i16(CS_CAMPAIGN_TURN, 31);
    planet_record_history(PLANET_EARTH);  // past the thirty turns the histories hold: nothing recorded
    EXPECT_EQ(field(PLANET_EARTH, PL_MINE_LIST), major);
}

TEST_F(Planets, InfestationOverrunsMajorMinesAtFiveAndMinorAtThree)
{
    const int major = mine_add(PLANET_VENUS, 0, MINE_MAJOR);
    const int minor = mine_add(PLANET_VENUS, 1, MINE_MINOR);
    // The result is 1 on the step that overruns the mine and 0 on the steps before it.
    for (int step = 1; step <= 5; ++step)
        EXPECT_EQ(mine_infest(major), step == 5 ? 1 : 0) << step;
    for (int step = 1; step <= 3; ++step)
        EXPECT_EQ(mine_infest(minor), step == 3 ? 1 : 0) << step;
    EXPECT_TRUE(mine_is_infested(major));
    mine_clear_infestation(major);
    EXPECT_FALSE(mine_is_infested(major));
    // A slot without a mine and a negative slot are both ignored with 0.
    EXPECT_EQ(mine_infest(40), 0);
    EXPECT_EQ(mine_infest(-1), 0);
}

TEST_F(Planets, ADestroyedMineLeavesItsOwnerAndMarksItsMoon)
{
    set_flat_charts({0, -2});
    const int moon = 9;
    const int mine = mine_add(PLANET_MARS, moon, MINE_MAJOR);
    // The checks below rest on this being the first slot, so the test ends here if it is not.
    ASSERT_EQ(mine, 0);
    EXPECT_EQ(moon_mine_slot(moon), mine);
    EXPECT_EQ(mine_moon(mine), moon);
    ScriptedRandom random(PlanetDraws{0});
    EXPECT_EQ(mine_destroy(mine), MINE_MAJOR);
    EXPECT_EQ(mine_owner(mine), -1);
    // The moon keeps a mark of its own for a destroyed mine, different from never having had one.
    // The loss also costs Mars the flat -2, from 15 to 13.
    EXPECT_EQ(moon_mine_slot(moon), MOON_MINE_DESTROYED);
    EXPECT_EQ(field(PLANET_MARS, PL_MAJOR_MINES), 0);
    EXPECT_EQ(field(PLANET_MARS, PL_MINE_LIST), -1);
    EXPECT_EQ(field(PLANET_MARS, PL_STABILITY), 13);
    // The mine has no owner any more, so a second destruction returns 0 and needs no further draw.
    EXPECT_EQ(mine_destroy(mine), 0);
}

TEST_F(Planets, AMineOnAnotherKindOfSiteLeavesTheMoonUnlinked)
{
    campaign_write_i16(moon_offset(5) + MN_SITE_KIND, MINE_MAJOR);
    campaign_write_i16(moon_offset(5) + MN_MINE_SLOT, MOON_NO_MINE);
    // The kinds differ, so the mine exists and has an owner, but the moon does not point back to
    // it.
    const int mine = mine_add(PLANET_EARTH, 5, MINE_MINOR);
    EXPECT_EQ(mine_owner(mine), PLANET_EARTH);
    EXPECT_EQ(moon_mine_slot(5), -1);
    // Inner planets run from 0 to 3 and moons from 0 to 57, so 4 and 58 are the first numbers
    // refused.
    EXPECT_EQ(mine_add(4, 5, MINE_MINOR), -1);
    EXPECT_EQ(mine_add(PLANET_EARTH, 58, MINE_MINOR), -1);
}

TEST_F(Planets, AFullMineListDropsTheNewMine)
{
    for (int i = 0; i < PLANET_MINE_LIST_LENGTH; ++i)
        ASSERT_EQ(mine_add(PLANET_VENUS, i, MINE_MINOR), i);
    // The dropped mine is reported on stderr, so capturing has to start before the call.
    testing::internal::CaptureStderr();
    EXPECT_EQ(mine_add(PLANET_VENUS, 40, MINE_MINOR), -1);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    // Slot 30 would have been the next one taken. It stays without an owner, and the planet's
    // count stays at 30.
    EXPECT_EQ(mine_owner(30), -1);
    EXPECT_EQ(field(PLANET_VENUS, PL_MINOR_MINES), 30);
    EXPECT_EQ(planet_add_mine(PLANET_VENUS, 31), 0);
}

TEST_F(Planets, MoonsShowTheOffersAtTheirMines)
{
    // Moons 0 and 1 belong to outer planet 0, moon 2 to outer planet 1.
    for (int moon = 0; moon < 3; ++moon) {
        campaign_write_i16(moon_offset(moon) + MN_OUTER_PLANET, moon < 2 ? 0 : 1);
        campaign_write_i16(moon_offset(moon) + MN_SITE_KIND, MINE_MAJOR);
    }
    planets_clear_lists();
    campaign_write_i16(outer_planet_offset(0) + OP_MOON_LIST, 0);
    campaign_write_i16(outer_planet_offset(0) + OP_MOON_LIST + 2, 1);
    campaign_write_i16(outer_planet_offset(1) + OP_MOON_LIST, 2);
    const int mine_on_1 = mine_add(PLANET_EARTH, 1, MINE_MAJOR);
    const int mine_on_2 = mine_add(PLANET_EARTH, 2, MINE_MAJOR);
    // A non-zero type makes the record count as filled; the location is a mine slot, not a moon.
    auto offer = [](size_t list, int index, int location) {
        campaign_write_i16(mission_record_offset(list, index) + MR_TYPE, 1);
        campaign_write_i16(mission_record_offset(list, index) + MR_LOCATION, static_cast<int16_t>(location));
    };
    offer(CS_NEXT_OFFERS, 0, mine_on_1);
    EXPECT_EQ(moon_mission_state(1), 1);
    EXPECT_EQ(outer_planet_activity(0), 1);
    // Location 98 is no mine of this test. It makes the search pass over a filled record that does
    // not match before it reaches the one for moon 1.
    offer(CS_CURRENT_OFFERS, 0, 98);
    offer(CS_CURRENT_OFFERS, 1, mine_on_1);
    // The mine is now in both lists, and the current offer's 2 takes precedence over the 1 for
    // next turn's offer.
    EXPECT_EQ(moon_mission_state(1), 2);
    // Moon 0 shows 0 and moon 1 shows 2, and their planet shows the 2.
    EXPECT_EQ(outer_planet_activity(0), 2);
    EXPECT_EQ(moon_mission_state(0), 0);
    // A list is read only to its first empty record.
    offer(CS_CURRENT_OFFERS, 3, mine_on_2);
    EXPECT_EQ(moon_mission_state(2), 0);
    EXPECT_EQ(outer_planet_activity(1), 0);
    // The outer planets are numbered 0 to 4; a number past them gives 0.
    EXPECT_EQ(outer_planet_activity(5), 0);
}
}  // namespace
