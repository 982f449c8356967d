// Target scoring, the choice of targets per hardpoint, and the readers of "firing.dat" and
// "weaponfx.dat".
#include "sim/ai/firing.h"

#include "ai/target_fixture.h"

namespace {
// Weapon 0 reaches 128 x 10000 units: k % of its reach is 12800 x k units, a whole number of the
// coarse distance's 128-unit steps.
constexpr int32_t REACH = 1280000;
constexpr int32_t PERCENT = REACH / 100;

// Places a point on the z axis. The fixture's unit stands at the origin, so the coordinate is the
// whole distance: at_percent(10) lies 128000 units away, a tenth of weapon 0's reach.
Vector3 at_percent(int32_t percent) { return {0, 0, percent * PERCENT}; }

// Fixture whose tests share global weapon and weight tables. SetUp fills them anew for each test,
// so a test may change any entry without putting it back.
class Firing : public TargetTest {
protected:
    void SetUp() override
    {
        TargetTest::SetUp();
        // The reset stands before the writes below, so that the values the tests count on are the
        // last ones stored.
        firing_reset_for_tests();
        set_weapon(0, 128, 10000);
        set_weapon(1, 128, 1000);  // reaches 128000 units
        set_weapon(2, 0, 10000);   // no speed: no reach
        // The first five weights score the range bands, nearest first. The others are zero, so a
        // candidate's score is its range score alone until a test raises one of them.
        const int32_t weights[FIRING_WEIGHT_COUNT] = {50, 40, 30, 20, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(firing_weights, weights, sizeof weights);
        unit = make_unit(1, {0, 0, 0});
    }
    // Undoes SetUp in reverse: the firing module is reset while the base fixture's world still
    // exists.
    void TearDown() override
    {
        firing_reset_for_tests();
        TargetTest::TearDown();
    }

    // Reach is the product of entries 7 and 8, so 128 x 1000 gives weapon 1 its 128000 units and a
    // zero speed gives no reach at all.
    static void set_weapon(int weapon, uint32_t speed, uint32_t lifetime)
    {
        weapon_table[weapon].value[7] = speed;
        weapon_table[weapon].value[8] = lifetime;
    }
    // The WEIGHT_ numbers count from 1 while the array starts at 0, hence the subtraction.
    static void set_weight(int number, int32_t value) { firing_weights[number - 1] = value; }

    int32_t unit = 0;
};

// The cases sit on both sides of each band's border. A share equal to the border belongs to the
// farther band: 19 % still scores 50, 20 % scores 40. From 150 % on the candidate is not eligible.
TEST_F(Firing, RangeScoreFollowsTheShareOfTheWeaponsReach)
{
    const struct {
        int32_t percent;
        int16_t score;
    } cases[] = {
        {0, 50},  {19, 50}, {20, 40},  {39, 40},  {40, 30},  {59, 30},
        {60, 20}, {99, 20}, {100, 10}, {149, 10}, {150, -1}, {200, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        const int32_t candidate = make_unit(2, at_percent(c.percent));
        EXPECT_EQ(firing_score_target(unit, candidate, 0, team_list[1]), c.score);
    }
}

// -1 means not eligible and differs from 0, which is a valid score. The last check scores the same
// enemy with a working weapon, which shows that the -1 results before it come from the weapon and
// not from the candidate.
TEST_F(Firing, CandidatesThatCannotBeScoredAreNotEligible)
{
    const int32_t enemy = make_unit(2, at_percent(10));
    const int32_t friend_unit = make_unit(1, at_percent(10));
    // 5000000 units is about 390 % of weapon 0's reach, well past the 150 % limit.
    const int32_t far_away = make_unit(2, {0, 0, 5000000});
    const int32_t gone = make_unit(2, at_percent(10));
    delete_object(gone);
    EXPECT_EQ(firing_score_target(unit, unit, 0, nullptr), -1);
    EXPECT_EQ(firing_score_target(unit, friend_unit, 0, nullptr), -1);
    EXPECT_EQ(firing_score_target(unit, far_away, 0, nullptr), -1);
    EXPECT_EQ(firing_score_target(unit, gone, 0, nullptr), -1);
    EXPECT_EQ(firing_score_target(unit, 0, 0, nullptr), -1);
    // A weapon without reach scores nothing, and neither does a weapon number out of the table.
    EXPECT_EQ(firing_score_target(unit, enemy, 2, nullptr), -1);
    EXPECT_EQ(firing_score_target(unit, enemy, -1, nullptr), -1);
    EXPECT_EQ(firing_score_target(unit, enemy, WEAPON_COUNT, nullptr), -1);
    EXPECT_EQ(firing_score_target(unit, enemy, 0, nullptr), 50);
}

// A primary object is eligible when it is the argument of order 13, or of order 105 if the scoring
// unit is also the wingman. Order 12 does not admit it even with the right argument.
TEST_F(Firing, APrimaryObjectCountsOnlyAsTheOrderedTarget)
{
    const int32_t primary = make_unit(2, at_percent(10));
    target_unit(primary)->primary = 1;
    target_test_unit* const u = target_unit(unit);
    const struct {
        int32_t order;
        bool is_target;
        bool wingman;
        int16_t score;
    } cases[] = {
        {0, false, false, -1},  {13, false, false, -1}, {12, true, false, -1}, {13, true, false, 50},
        {105, true, false, -1}, {105, true, true, 50},  {13, true, true, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        u->order = c.order;
        u->order_arg = c.is_target ? primary : 0;
        wingman_id = c.wingman ? unit : 0;
        EXPECT_EQ(firing_score_target(unit, primary, 0, team_list[2]), c.score);
    }
}

// The candidate stands at 10 %, so its range score is 50, and the weight under test is 7. A result
// of 57 means the bonus was added once, 64 twice and 50 not at all.
TEST_F(Firing, BonusesAddTheirWeights)
{
    const int32_t candidate = make_unit(2, at_percent(10));
    const int32_t defended = make_unit(1, {100000, 0, 0});
    // A candidate missing from this list counts as a new target. It is therefore listed here, and
    // only the "new target" case empties the list to earn that bonus.
    ListNode* const previous = list_create();
    list_push_back(target_item(candidate), previous);
    target_test_unit* const u = target_unit(unit);
    target_test_unit* const c = target_unit(candidate);
    const struct {
        const char* name;
        int weight;
        std::function<void()> arrange;
        int16_t score;
    } cases[] = {
        {"player close", WEIGHT_PLAYER_CLOSE, [&] { player_ship_id = candidate; }, 57},
        {"player far", WEIGHT_PLAYER_CLOSE,
         [&] {
             // The limit becomes 128000 units, exactly the candidate's distance. A player ship at
             // the limit is no longer close, so the bonus is not given.
             player_ship_id = candidate;
             set_weight(WEIGHT_PLAYER_DISTANCE, 10 * PERCENT);
         },
         50},
        {"targets us", WEIGHT_TARGETS_US, [&] { list_push_back(target_item(unit), c->targets); }, 57},
        {"new target", WEIGHT_NEW_TARGET, [&] { list_clear(previous); }, 57},
        {"chosen already", WEIGHT_CHOSEN_ALREADY, [&] { list_push_back(target_item(candidate), u->targets); }, 57},
        {"ordered ENG", WEIGHT_ORDERED_TARGET,
         [&] {
             u->order = 13;
             u->order_arg = candidate;
         },
         57},
        {"ordered 105", WEIGHT_ORDERED_TARGET,
         [&] {
             // Order 105 earns this bonus without the unit being the wingman, unlike the rule that
             // makes a primary object eligible.
             u->order = 105;
             u->order_arg = candidate;
         },
         57},
        {"ENG another", WEIGHT_ORDERED_TARGET,
         [&] {
             u->order = 13;
             u->order_arg = defended;
         },
         50},
        {"targets the defended", WEIGHT_TARGETS_DEFENDED,
         [&] {
             // Order 11 makes its argument the defended unit. The candidate earns the bonus by
             // having that unit in its own target list.
             u->order = 11;
             u->order_arg = defended;
             list_push_back(target_item(defended), c->targets);
         },
         57},
        {"attacks the defended", WEIGHT_ATTACKS_DEFENDED,
         [&] {
             u->order = 11;
             u->order_arg = defended;
             target_unit(defended)->attacker = candidate;
         },
         57},
        {"wingman: attacks the defended twice", WEIGHT_ATTACKS_DEFENDED,
         [&] {
             // As the wingman the unit counts the same bonus twice: 50 + 7 + 7 = 64.
             u->order = 11;
             u->order_arg = defended;
             target_unit(defended)->attacker = candidate;
             wingman_id = unit;
         },
         64},
        {"wingman: targets the defended twice", WEIGHT_TARGETS_DEFENDED,
         [&] {
             u->order = 11;
             u->order_arg = defended;
             list_push_back(target_item(defended), c->targets);
             wingman_id = unit;
         },
         64},
        {"attacks, not defending", WEIGHT_ATTACKS_DEFENDED,
         [&] {
             // The candidate is the attacker as before, but order 12 defends nobody, so only the
             // range score remains.
             u->order = 12;
             u->order_arg = defended;
             target_unit(defended)->attacker = candidate;
         },
         50},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // All cases work on the same units and lists. Everything an earlier arrange may have
        // changed is put back here, or its bonus would leak into the next score.
        firing_reset_for_tests();
        // The seventh entry is the distance within which the player counts as close. At 1024000
        // units it easily covers the candidate's 128000.
        const int32_t weights[FIRING_WEIGHT_COUNT] = {50, 40, 30, 20, 10, 0, 1000 * 1024, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(firing_weights, weights, sizeof weights);
        set_weight(test.weight, 7);
        u->order = 0;
        u->order_arg = 0;
        list_clear(u->targets);
        list_clear(c->targets);
        list_clear(previous);
        list_push_back(target_item(candidate), previous);
        target_unit(defended)->attacker = 0;
        player_ship_id = 0;
        wingman_id = 0;
        // Runs after the defaults and the weight are in place, because the arrangements build on
        // them and "player far" overwrites a weight itself.
        test.arrange();
        EXPECT_EQ(firing_score_target(unit, candidate, 0, previous), test.score);
    }
    list_destroy(previous);
}

// The sum is first cut to 16 bits and only then raised to 0 if negative. A bad total thus never
// turns into -1, and the candidate stays eligible.
TEST_F(Firing, ScoresAreSixteenBitAndNeverNegative)
{
    const int32_t candidate = make_unit(2, at_percent(10));
    const struct {
        int32_t range;
        int32_t new_target;
        int16_t score;
    } cases[] = {
        {50, -100, 0},          // a negative total becomes 0
        {20000, 12767, 32767},  // the largest 16-bit score
        {30000, 30000, 0},      // 60000 wraps to -5536, then becomes 0
        {40000, 40000, 14464},  // 80000 wraps to 14464
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        set_weight(WEIGHT_RANGE_20, c.range);
        // This weight counts in each case because the call below passes no previous list, which
        // makes the candidate a new target.
        set_weight(WEIGHT_NEW_TARGET, c.new_target);
        EXPECT_EQ(firing_score_target(unit, candidate, 0, nullptr), c.score);
    }
}

// Fixed answers for the draw that settles a tie: 0 lets the later candidate replace the earlier
// one, 1 keeps the earlier.
int answer_zero(int, int) { return 0; }
int firing_answer_one(int, int) { return 1; }

TEST_F(Firing, AnEqualScoreReplacesTheEarlierCandidateOneTimeInThree)
{
    const int32_t hardpoint = add_hardpoint(unit, 0);
    const int32_t first = make_unit(2, at_percent(10));
    // 10 % and 15 % fall in the same range band, so both candidates score 50 and the draw alone
    // decides.
    const int32_t second = make_unit(3, at_percent(15));
    random_set_range_source(firing_answer_one);
    EXPECT_EQ(firing_pick_target(unit, hardpoint, nullptr), first);
    random_set_range_source(answer_zero);
    EXPECT_EQ(firing_pick_target(unit, hardpoint, nullptr), second);
    // Over the real generator the later one wins about a third of the time.
    random_set_range_source(nullptr);
    // A fixed seed makes the run repeatable. Of 3000 draws about 1000 should go to the later
    // candidate, and the bounds of 750 and 1250 leave ample room around that.
    random_seed(12345);
    int later = 0;
    constexpr int draws = 3000;
    for (int i = 0; i < draws; ++i)
        later += firing_pick_target(unit, hardpoint, nullptr) == second;
    EXPECT_GT(later, draws / 4);
    EXPECT_LT(later, draws * 5 / 12);
}

// The candidates score 10, 50 and 20 in the order they are made. The best is neither first nor
// last made and has the highest team number, so neither order can explain its win.
TEST_F(Firing, TheHigherScoreWinsWhateverTheScanOrder)
{
    const int32_t hardpoint = add_hardpoint(unit, 0);
    make_unit(0, at_percent(120));
    const int32_t near = make_unit(7, at_percent(5));
    make_unit(3, at_percent(70));
    EXPECT_EQ(firing_pick_target(unit, hardpoint, nullptr), near);
    EXPECT_EQ(best_target_score, 50);
}

// The target is at 50 % of weapon 0's reach but 500 % of weapon 1's. The second and third
// hardpoints could not have chosen it themselves, so their entries must be copies of the first
// one's choice.
TEST_F(Firing, AFighterGivesEveryHardpointTheFirstOnesTarget)
{
    const int32_t fighter = make_unit(1, {0, 0, 0}, 20480, fighter_class);
    add_hardpoint(fighter, 0);
    add_hardpoint(fighter, 1);
    add_hardpoint(fighter, 1);
    const int32_t target = make_unit(2, at_percent(50));  // beyond weapon 1's reach
    // Choosing gives the unit a different list, so a pointer to the targets taken before the call
    // must not be used after it.
    ListNode* const old_targets = target_unit(fighter)->targets;
    EXPECT_EQ(firing_choose_targets(fighter), 30);
    EXPECT_NE(target_unit(fighter)->targets, old_targets);
    EXPECT_EQ(target_ids(target_unit(fighter)->targets), (std::vector<int32_t>{target, target, target}));
}

// With the weights turned round, weapon 0 scores near 10 and far 100, while weapon 1 scores near
// 30 and cannot reach far. The result of 100 is the first hardpoint's score, not the last one's.
TEST_F(Firing, OtherUnitsChooseForEachHardpointInOrder)
{
    add_hardpoint(unit, 0);
    add_hardpoint(unit, 1);
    set_weight(WEIGHT_RANGE_20, 10);
    set_weight(WEIGHT_RANGE_100, 100);
    const int32_t near = make_unit(2, {0, 0, 64000});  // 5 % of weapon 0, 50 % of weapon 1
    const int32_t far = make_unit(2, at_percent(80));  // beyond weapon 1's reach
    EXPECT_EQ(firing_choose_targets(unit), 100);
    EXPECT_EQ(target_ids(target_unit(unit)->targets), (std::vector<int32_t>{far, near}));
}

// The first hardpoint takes far for 100. For the second, far is worth 100 plus the weight against
// 10 for near: -95 leaves 5 and near wins, -85 leaves 15 and far wins. Choices from an earlier
// round do not count, or the first hardpoint would lose far too.
TEST_F(Firing, AnotherHardpointsChoiceCountsInTheSameRound)
{
    add_hardpoint(unit, 0);
    add_hardpoint(unit, 0);
    set_weight(WEIGHT_RANGE_20, 10);
    set_weight(WEIGHT_RANGE_100, 100);
    const int32_t far = make_unit(2, at_percent(70));
    const int32_t near = make_unit(2, at_percent(5));
    const struct {
        int32_t chosen_already;
        std::vector<int32_t> targets;
    } cases[] = {{0, {far, far}}, {-1000, {far, near}}, {-95, {far, near}}, {-85, {far, far}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen_already);
        set_weight(WEIGHT_CHOSEN_ALREADY, c.chosen_already);
        EXPECT_EQ(firing_choose_targets(unit), 100);
        EXPECT_EQ(target_ids(target_unit(unit)->targets), c.targets);
    }
}

// The enemy is at 900 % of weapon 1's reach. The list still gets one entry for each hardpoint,
// with 0 for no target, so positions keep matching the hardpoints.
TEST_F(Firing, NothingInRangeGivesZerosAndMinusOne)
{
    add_hardpoint(unit, 1);
    add_hardpoint(unit, 1);
    make_unit(2, at_percent(90));
    EXPECT_EQ(firing_choose_targets(unit), -1);
    EXPECT_EQ(target_ids(target_unit(unit)->targets), (std::vector<int32_t>{0, 0}));
}

// Two results must be told apart: -1 for a unit with no hardpoints, whose list stays untouched,
// and 0 for an id that has no unit record, such as a hardpoint or 0.
TEST_F(Firing, UnitsWithoutHardpointsOrRecordsChooseNothing)
{
    make_unit(2, at_percent(10));
    ListNode* const targets = target_unit(unit)->targets;
    EXPECT_EQ(firing_choose_targets(unit), -1);
    EXPECT_EQ(target_unit(unit)->targets, targets);
    const int32_t hardpoint = add_hardpoint(unit, 0);
    EXPECT_EQ(firing_choose_targets(hardpoint), 0);
    EXPECT_EQ(firing_choose_targets(0), 0);
}

// ---- "firing.dat" and "weaponfx.dat".

std::string fx_rows(const std::string& first, int count = WEAPON_COUNT)
{
    std::string text = "# weapon effects\n" + first + "\n";
    // Starts at 1 because the caller's row is the first of the count. Passing WEAPON_COUNT - 1
    // therefore gives a file one row short.
    for (int i = 1; i < count; ++i)
        text += "\"shot.fsd\" NULL \"\" \"\" 1 2 3 NULL 0\n";
    return text;
}

std::vector<std::string> loaded_sounds;
int32_t record_sound(const char* name)
{
    loaded_sounds.emplace_back(name);
    // Handles start at 41, so a loaded sound cannot be mistaken for the 0 that an empty name
    // gives. They follow the load order, which shows that the first name is loaded first.
    return static_cast<int32_t>(loaded_sounds.size()) + 40;
}
int32_t fire_test(int32_t, int32_t, int32_t) { return 99; }

// The seventh weight is a distance, stored as 1024 units to the metre: 7 becomes 7168. The others
// are stored as written, negative ones included.
TEST_F(Firing, FiringWeightsAreReadWithTheDistanceInMetres)
{
    write_data("firing.dat", "# weights\n1 2 3 4 5 6 7 8 -9 10 11 12 13 14\n");
    firing_load();
    const int32_t expected[FIRING_WEIGHT_COUNT] = {1, 2, 3, 4, 5, 6, 7 * 1024, 8, -9, 10, 11, 12, 13, 14};
    for (int i = 0; i < FIRING_WEIGHT_COUNT; ++i)
        EXPECT_EQ(firing_weights[i], expected[i]) << i;
}

TEST_F(Firing, AMissingOrShortFiringFileStops)
{
    // Must come before any write_data call, since it relies on the file not being there.
    EXPECT_NE(expect_exit([] { firing_load(); }).find("Can't open file firing.dat in firing at"), std::string::npos);
    write_data("firing.dat", "1 2 3 4 5 6 7 8 9 10 11 12 13\n");
    const std::string message = expect_exit([] { firing_load(); });
    // The module's line first, then the file and what is wrong with it.
    EXPECT_EQ(message.rfind("firing ", 0), 0u) << message;
    EXPECT_NE(message.find("\nfiring.dat: holds 13 of its 14 weights (cut short, or a word among the numbers)"),
              std::string::npos)
        << message;
}

TEST_F(Firing, WeaponEffectRowsAreReadFieldByField)
{
    // The hooks are set before weapons_start runs, as it loads the sounds and fills the fire
    // function table from them.
    sim_class_link.sound_load = record_sound;
    for (auto& fire : sim_class_link.fire_functions)
        fire = fire_test;
    // Colours are stored in reverse order with 255 as the fourth byte, and each number keeps its
    // low byte: 256 257 -1 becomes 255, 1, 0. The flash size keeps 16 bits, so 70000 becomes 4464.
    // The upper-case words NULL and NIL give no flags and a trail of -1.
    const struct {
        const char* row;
        weapon_fx_row expected;
    } cases[] = {
        {"\"NATIONAL\" LF \"zap\" \"hum\" 10 20 30 YELLOW 4",
         {"NATIONAL", nullptr, 8, 1, 41, 42, {30, 20, 10, 255}, 1, 4}},
        {"\"bolt.fsd\" taFx \"\" \"\" 256 257 -1 WAVE 70000",
         {"bolt.fsd", nullptr, 0, 7, 0, 0, {255, 1, 0, 255}, 7, 4464}},
        {"\"ball.fsd\" NIL \"\" \"\" 0 0 0 NIL 0", {"ball.fsd", nullptr, 0, 0, 0, 0, {0, 0, 0, 255}, -1, 0}},
        // Lower-case "null" is read letter by letter: its l sets the light.
        {"\"ball.fsd\" null \"\" \"\" 0 0 0 NULL 0", {"ball.fsd", nullptr, 8, 0, 0, 0, {0, 0, 0, 255}, -1, 0}},
        // A name longer than the field keeps its first 13 characters.
        {"\"abcdefghijklmnopq\" L \"\" \"\" 0 0 0 NULL 0",
         {"abcdefghijklm", nullptr, 8, 0, 0, 0, {0, 0, 0, 255}, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Handles are numbered from this list's size, so it is emptied to make each row's sounds
        // 41 and 42 again.
        loaded_sounds.clear();
        write_data("weaponfx.dat", fx_rows(c.row));
        EXPECT_EQ(weapons_start(), 1);
        const weapon_fx_row& row = weapon_fx[0];
        EXPECT_STREQ(row.name, c.expected.name);
        EXPECT_EQ(row.flags_a, c.expected.flags_a);
        EXPECT_EQ(row.flags_b, c.expected.flags_b);
        EXPECT_EQ(row.first_sound, c.expected.first_sound);
        EXPECT_EQ(row.second_sound, c.expected.second_sound);
        EXPECT_EQ(0, std::memcmp(row.colour, c.expected.colour, 4));
        EXPECT_EQ(row.trail, c.expected.trail);
        EXPECT_EQ(row.flash_size, c.expected.flash_size);
        // The filler rows hold the colour 1 2 3, so a 3 in front shows that reading went on to the
        // last row.
        EXPECT_EQ(weapon_fx[WEAPON_COUNT - 1].colour[0], 3);
    }
    // Kinds ROTARY to HARPCAPT get the munitions' fire functions; NULL, DECOY, RECON and CLOAK none.
    for (int kind = 0; kind < FIRE_KIND_COUNT; ++kind)
        EXPECT_EQ(fire_function_table[kind] != nullptr, kind >= 1 && kind <= 6) << kind;
}

TEST_F(Firing, DamagedWeaponEffectFilesStop)
{
    EXPECT_NE(expect_exit([] { weapons_start(); }).find("Can't open file weaponfx.dat in weapons at"),
              std::string::npos);
    // Messages count rows from 1, so the last row bears the number WEAPON_COUNT itself.
    const std::string last_row = "row " + std::to_string(WEAPON_COUNT) + " of " + std::to_string(WEAPON_COUNT);
    const std::string trail = "row 1 of " + std::to_string(WEAPON_COUNT) + ": the trail is none of";
    const struct {
        std::string text;
        std::string fault;  // the second line after the file's name
    } bad[] = {
        {fx_rows("\"a.fsd\" L \"\" \"\" 1 2 3 yellow 0"), trail},  // trail words are exact case
        {fx_rows("\"a.fsd\" L \"\" \"\" 1 2 3 GREEN 0"), trail},
        {fx_rows("\"a.fsd\" L \"\" \"\" 1 2 3 NULL 0", WEAPON_COUNT - 1),  // a row short
         last_row + ": the quoted name is missing"},
        {fx_rows("a.fsd L \"\" \"\" 1 2 3 NULL 0"), "row 1 of"},  // an unquoted name
        {fx_rows("\"a.fsd\" L \"\" \"\" 1 2 NULL 0"), "row 1 of " + std::to_string(WEAPON_COUNT) + ": a number"},
    };
    for (const auto& c : bad) {
        // The text is a whole table; its first 60 characters are enough to show the row that
        // differs.
        SCOPED_TRACE(c.text.substr(0, 60));
        write_data("weaponfx.dat", c.text);
        const std::string message = expect_exit([] { weapons_start(); });
        EXPECT_EQ(message.rfind("weapons ", 0), 0u) << message;
        EXPECT_NE(message.find("\nweaponfx.dat: " + c.fault), std::string::npos) << message;
    }
}
}  // namespace
