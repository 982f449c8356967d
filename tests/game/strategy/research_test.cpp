// Research: progress from the contribution, recon bonuses, completion, chaining, wrap and the funding pool.
#include <gtest/gtest.h>

#include <vector>

#include "game/strategy/research.h"
#include "game/utils/readdata.h"
#include "game/utils/campstate.h"
#include "strategy_world.h"

namespace {
// Mission type values written to MR_TYPE; the table of bonuses below shows that these two earn
// different amounts on different turns.
constexpr int16_t recon = 10;
constexpr int16_t rd_recon = 11;

// Every test starts from a reset campaign with empty news lists and a contribution of 0, so
// progress moves just by what the test itself sets up: allocation times contribution, plus any
// recon bonus.
class Research : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_game_state();
        clear_news();
        set_quiet_planets();
        // Has to follow set_quiet_planets, which clears PL_SECEDED on every planet and would bring
        // Venus and the later planets back into the total.
        set_contribution(0);
    }
    void TearDown() override { reset_game_state(); }

    // Only Mercury is live (stability 15 over 5, no mines), so the total contribution is contrib[0][14].
    static void set_contribution(int total)
    {
        // Starts at Venus so that Mercury stays live; the seceded planets drop out of the sum,
        // which leaves the single contrib entry below as the whole total.
        for (int planet = PLANET_VENUS; planet < INNER_PLANET_COUNT; ++planet)
            campaign_write_i16(planet_offset(planet) + PL_SECEDED, 1);
        contrib[0][14] = static_cast<int16_t>(total);
    }
    // A project with one cost for every turn.
    static void set_project(int project, uint8_t flags, int cost, int allocation, int news = 70)
    {
        // Progress, remaining and previous remaining are left as they were, so a test that sets
        // the same project up twice must clear its progress itself.
        const size_t record = rd_project_offset(project);
        campaign_write_u8(record + RD_FLAGS, flags);
        // With the cost equal on every turn, the turn index handed to rd_update_progress does not
        // matter unless a test overwrites one entry afterwards. Entries are 16 bits wide, hence
        // the step of 2.
        for (int turn = 0; turn < RD_COST_TURNS; ++turn)
            campaign_write_i16(record + RD_COST + 2 * static_cast<size_t>(turn), static_cast<int16_t>(cost));
        campaign_write_i16(record + RD_ALLOCATION, static_cast<int16_t>(allocation));
        campaign_write_i16(record + RD_NEWS, static_cast<int16_t>(news));
    }
    // Read as unsigned, since progress runs up to 65535 before it wraps; the remaining amounts are
    // signed.
    static int progress(int project) { return campaign_read_u16(rd_project_offset(project) + RD_PROGRESS); }
    static int remaining(int project) { return campaign_read_i16(rd_project_offset(project) + RD_REMAINING); }
    static int previous(int project) { return campaign_read_i16(rd_project_offset(project) + RD_PREVIOUS_REMAINING); }
    static uint8_t flags(int project) { return campaign_read_u8(rd_project_offset(project) + RD_FLAGS); }
    static int pool() { return campaign_read_i16(CS_RESEARCH_POOL); }

    // The aliens present since arrival_turn, on campaign turn turn, and the flown current offer 2 a
    // success of the type.
    static void flown_success(int16_t type, int arrival_turn, int turn)
    {
        campaign_write_i32(CS_ALIEN_STATE, 1);
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, static_cast<int16_t>(arrival_turn));
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(turn));
        // The record index and the selected slot written below must both be 2, because the update
        // finds the flown mission through the slot.
        const size_t record = mission_record_offset(CS_CURRENT_OFFERS, 2);
        campaign_write_i16(record + MR_TYPE, type);
        // A result of 3 counts as a success; the test without a bonus uses 0 for the opposite.
        campaign_write_i32(record + MR_RESULT, 3);
        campaign_write_i16(CS_SELECTED_MISSION_SLOT, 2);
    }
};

TEST_F(Research, AResetStartsEveryProjectAndLeavesThePoolShortFiveForEachInDevelopment)
{
    set_project(0, RD_IN_DEVELOPMENT, 900, 40);
    set_project(1, RD_IN_DEVELOPMENT | RD_ALIENS_ONLY, 700, 40);  // not counted while no aliens are present
    set_project(2, RD_IN_DEVELOPMENT, 500, 40);
    set_project(3, RD_COMPLETE, 300, 40);
    // Non-zero leftovers, so that the zeros expected after the reset show that the fields were
    // really written.
    campaign_write_u16(rd_project_offset(0) + RD_PROGRESS, 123);
    campaign_write_i16(rd_project_offset(0) + RD_PREVIOUS_REMAINING, 9);
    // A non-zero first argument restarts every project, whatever its flags, instead of advancing
    // it; the second is the turn index whose cost becomes the remaining amount.
    rd_update_progress(1, 0);
    for (int project = 0; project < RD_PROJECT_COUNT; ++project) {
        EXPECT_EQ(campaign_read_i16(rd_project_offset(project) + RD_ALLOCATION), 5);
        EXPECT_EQ(progress(project), 0);
        EXPECT_EQ(previous(project), 0);
    }
    EXPECT_EQ(remaining(0), 900);
    // 100 less 5 each for projects 0 and 2; project 1 joins them once the aliens are present,
    // giving 85.
    EXPECT_EQ(pool(), 90);
    campaign_write_i32(CS_ALIEN_STATE, 1);
    rd_update_progress(1, 0);
    EXPECT_EQ(pool(), 85);
}

TEST_F(Research, ProgressIsTheShareTimesTheContributionAndRemainingFollowsTheTurnsCost)
{
    set_contribution(20);
    set_project(4, RD_IN_DEVELOPMENT, 5000, 30);
    set_project(5, 0, 5000, 30);  // not in development: untouched
    campaign_write_i16(rd_project_offset(4) + RD_REMAINING, 4400);
    campaign_write_i16(rd_project_offset(4) + RD_COST + 2 * 3, 2000);  // turn index 3 costs less
    rd_update_progress(0, 3);
    // Allocation 30 times contribution 20 is 600. The old remaining 4400 moves to the previous
    // field, and the new one is turn 3's cost less progress, 2000 - 600 = 1400.
    EXPECT_EQ(progress(4), 600);
    EXPECT_EQ(previous(4), 4400);
    EXPECT_EQ(remaining(4), 1400);
    EXPECT_EQ(progress(5), 0);
    EXPECT_EQ(flags(4), RD_IN_DEVELOPMENT);
    // Just the 30 of project 4 is taken from 100; the allocation of project 5 stays out because it
    // is not in development.
    EXPECT_EQ(pool(), 70);
    EXPECT_EQ(research_cost_percent, 100);
}

TEST_F(Research, CostsRiseByTenPercentFrom52AndFifteenFrom58)
{
    struct Case {
        int contribution;
        int percent;
    };
    for (const Case c : {Case{51, 100}, Case{52, 110}, Case{57, 110}, Case{58, 115}, Case{90, 115}}) {
        SCOPED_TRACE(c.contribution);
        set_contribution(c.contribution);
        // Progress lands exactly on the raised cost: it completes; one short of it: it does not.
        const int cost = 2000;
        // For a contribution of 52 this is 2000 * 110 / 100 = 2200. Project 0 starts at 2148 and
        // its allocation of 1 adds 52, reaching 2200 exactly, while project 1 ends at 2199.
        const int needed = cost * c.percent / 100;
        // Set up again for each case, since completing the project in the previous one replaced
        // its in-development flag.
        set_project(0, RD_IN_DEVELOPMENT, cost, 1);
        set_project(1, RD_IN_DEVELOPMENT, cost, 1);
        campaign_write_u16(rd_project_offset(0) + RD_PROGRESS, static_cast<uint16_t>(needed - c.contribution));
        campaign_write_u16(rd_project_offset(1) + RD_PROGRESS, static_cast<uint16_t>(needed - c.contribution - 1));
        rd_update_progress(0, 0);
        EXPECT_EQ(research_cost_percent, c.percent);
        EXPECT_EQ(flags(0), RD_COMPLETE);
        EXPECT_EQ(flags(1), RD_IN_DEVELOPMENT);
    }
}

TEST_F(Research, ACompletedProjectPostsItsNewsAndAChainedOneStartsTheNextWithoutProgress)
{
    set_contribution(10);
    set_project(6, RD_IN_DEVELOPMENT | RD_CHAINED | RD_BONUS_B, 100, 10, 71);
    set_project(7, RD_BONUS_B, 0, 10, 72);  // costs nothing, yet is not tested in the pass that starts it
    rd_update_progress(0, 0);
    // Completion swaps the in-development flag for the complete one and keeps the chain and bonus
    // flags.
    EXPECT_EQ(flags(6), RD_COMPLETE | RD_CHAINED | RD_BONUS_B);
    EXPECT_EQ(flags(7), RD_IN_DEVELOPMENT | RD_BONUS_B);
    EXPECT_EQ(progress(7), 0);
    EXPECT_EQ(queued_news(), (Numbers{71}));
    // Project 6 gives its 10 back on completing, but the newly started project 7 now holds 10 of
    // its own.
    EXPECT_EQ(pool(), 90);
    rd_update_progress(0, 1);
    EXPECT_EQ(flags(7), RD_COMPLETE | RD_BONUS_B);
    EXPECT_EQ(progress(7), 100);
    EXPECT_EQ(queued_news(), (Numbers{71, 72}));
    EXPECT_EQ(pool(), 100);
}

TEST_F(Research, TheLastProjectsChainStartsNothingPastTheProjects)
{
    set_contribution(10);
    set_project(17, RD_IN_DEVELOPMENT | RD_CHAINED, 50, 10);
    const size_t after = rd_project_offset(RD_PROJECT_COUNT);
    // A marker where the flags of a project past the end would lie; starting a next project there
    // would alter it.
    campaign_write_u8(after + RD_FLAGS, 0x11);
    rd_update_progress(0, 0);
    EXPECT_EQ(flags(17), RD_COMPLETE | RD_CHAINED);
    EXPECT_EQ(campaign_read_u8(after + RD_FLAGS), 0x11);
}

TEST_F(Research, AChainIntoACompletedProjectLeavesItComplete)
{
    set_contribution(10);
    set_project(10, RD_IN_DEVELOPMENT | RD_CHAINED, 100, 10, 71);
    set_project(11, RD_COMPLETE, 0, 10, 72);
    set_project(12, RD_IN_DEVELOPMENT, 0, 10, 73);
    rd_update_progress(0, 0);
    EXPECT_EQ(flags(11), RD_COMPLETE);
    EXPECT_EQ(flags(12), RD_COMPLETE);  // the project after the skipped one is tested as usual
    // News 72 is missing because project 11 was complete already, so the chain neither restarts it
    // nor announces it again.
    EXPECT_EQ(queued_news(), (Numbers{71, 73}));
    EXPECT_EQ(pool(), 100);
}

TEST_F(Research, ProgressWrapsAt65536)
{
    set_contribution(50);
    set_project(8, RD_IN_DEVELOPMENT, 32000, 20);
    campaign_write_u16(rd_project_offset(8) + RD_PROGRESS, 65000);
    rd_update_progress(0, 0);
    // Allocation 20 times contribution 50 adds 1000, and 66000 wraps to 464. Completion is judged
    // on the wrapped value, so the project stays in development although 65000 was already above
    // its cost.
    EXPECT_EQ(progress(8), (65000 + 1000) - 65536);
    EXPECT_EQ(remaining(8), 32000 - 464);
    EXPECT_EQ(flags(8), RD_IN_DEVELOPMENT);
}

TEST_F(Research, ASuccessfulReconOnTheAliensFifthTurnAddsToClassesCAndA)
{
    // Arrival on turn 6 and campaign turn 10 make this the fifth turn, counting the arrival turn
    // as the first.
    flown_success(recon, 6, 10);
    set_project(0, RD_IN_DEVELOPMENT | RD_BONUS_C, 30000, 0);
    set_project(1, RD_IN_DEVELOPMENT | RD_BONUS_B, 30000, 0);
    set_project(2, RD_IN_DEVELOPMENT | RD_BONUS_A, 8000, 0);  // allocation 0: the bonus alone completes it
    set_project(3, RD_IN_DEVELOPMENT | RD_NO_BONUS, 30000, 0);
    set_project(4, RD_BONUS_A, 30000, 0);  // not in development: no bonus
    rd_update_progress(0, 9);
    EXPECT_EQ(progress(0), 800);
    EXPECT_EQ(progress(1), 0);
    EXPECT_EQ(progress(2), 8000);
    EXPECT_EQ(remaining(2), 8000);  // remaining is taken before the bonus
    EXPECT_EQ(flags(2), RD_COMPLETE | RD_BONUS_A);
    EXPECT_EQ(progress(3), 0);
    EXPECT_EQ(progress(4), 0);
}

TEST_F(Research, ReconBonusesByTypeAndTurnsSinceArrival)
{
    struct Case {
        int16_t type;
        // The turn of the aliens' stay, with the arrival turn as 1; a, b and c are the progress
        // expected for a project of each bonus class.
        int g;
        int a, b, c;
    };
    const Case cases[] = {
        {recon, 1, 800, 800, 0},       {recon, 2, 800, 800, 0},       {recon, 3, 8000, 0, 800},
        {recon, 10, 8000, 0, 800},     {recon, 11, 0, 800, 800},      {rd_recon, 2, 0, 0, 0},
        {rd_recon, 3, 0, 1600, 1600},  {rd_recon, 5, 0, 1600, 1600},  {rd_recon, 6, 0, 0, 0},
        {rd_recon, 11, 1600, 0, 1600}, {rd_recon, 13, 1600, 0, 1600}, {rd_recon, 23, 0, 1800, 1800},
        {rd_recon, 25, 0, 1800, 1800}, {rd_recon, 26, 0, 0, 0},       {3, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " g " << c.g);
        // With arrival on turn 2, campaign turn g + 1 is the g-th turn: g = 3 gives turn 4, and
        // turns 2, 3 and 4 make three.
        flown_success(c.type, 2, c.g + 1);
        // The cost of 30000 lies above the largest bonus, 8000, so no project completes during the
        // table.
        set_project(0, RD_IN_DEVELOPMENT | RD_BONUS_A, 30000, 0);
        set_project(1, RD_IN_DEVELOPMENT | RD_BONUS_B, 30000, 0);
        set_project(2, RD_IN_DEVELOPMENT | RD_BONUS_C, 30000, 0);
        // Bonuses add to what is there, so without this each row would carry the sum of the rows
        // before it.
        for (int project = 0; project < 3; ++project)
            campaign_write_u16(rd_project_offset(project) + RD_PROGRESS, 0);
        rd_update_progress(0, 0);
        EXPECT_EQ(progress(0), c.a);
        EXPECT_EQ(progress(1), c.b);
        EXPECT_EQ(progress(2), c.c);
    }
}

TEST_F(Research, NoBonusWithoutAFlownSuccessOrWithoutTheAliens)
{
    set_project(0, RD_IN_DEVELOPMENT | RD_BONUS_A, 30000, 0);
    flown_success(recon, 6, 10);
    // Each part below spoils one condition of an otherwise valid success. Project 0 is not cleared
    // in between, so a bonus slipping through early would also upset the final 8000.
    campaign_write_i32(mission_record_offset(CS_CURRENT_OFFERS, 2) + MR_RESULT, 0);
    rd_update_progress(0, 0);
    EXPECT_EQ(progress(0), 0);

    flown_success(recon, 6, 10);
    campaign_write_i32(CS_ALIEN_STATE, 0);
    rd_update_progress(0, 0);
    EXPECT_EQ(progress(0), 0);

    flown_success(recon, 6, 10);
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, 8);  // a last-list slot is no flown record
    rd_update_progress(0, 0);
    EXPECT_EQ(progress(0), 0);

    flown_success(recon, 6, 10);
    // Slot 18 takes its record from CS_SINGLE_MISSION instead of the current offers, so type and
    // result are written there too.
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, 18);
    campaign_write_i16(CS_SINGLE_MISSION + MR_TYPE, recon);
    campaign_write_i32(CS_SINGLE_MISSION + MR_RESULT, 3);
    rd_update_progress(0, 0);
    EXPECT_EQ(progress(0), 8000);
}

TEST_F(Research, TurnIndexesPastTheCostsUseTheLastTurnsCost)
{
    set_contribution(1);
    set_project(0, RD_IN_DEVELOPMENT, 30000, 1);
    // Index 29 is the last cost entry. Index 31 falls back to it, giving 100 - 1 = 99, where any
    // other entry would give 29999.
    campaign_write_i16(rd_project_offset(0) + RD_COST + 2 * 29, 100);
    rd_update_progress(0, 31);
    EXPECT_EQ(remaining(0), 99);
}

TEST_F(Research, TheNthActiveProjectCountsFromOneInIndexOrder)
{
    set_project(2, RD_IN_DEVELOPMENT, 1, 0);
    set_project(5, RD_COMPLETE, 1, 0);
    set_project(9, RD_IN_DEVELOPMENT, 1, 0);
    EXPECT_EQ(rd_nth_active(1), 2);
    EXPECT_EQ(rd_nth_active(2), 9);
    // Asking past the last active project gives -1, and so does 0, since counting starts at 1.
    EXPECT_EQ(rd_nth_active(3), -1);
    EXPECT_EQ(rd_nth_active(0), -1);
}
TEST(ResearchSample, TheSampleProjectsStartWithTheirPoolShortFiveForEachInDevelopment)
{
    // Must come before the read: its constructor copies the sample tree into the working folder
    // and reads the folder settings from there.
    SampleWorld world;
    gamedata_read_all();
    rd_update_progress(1, 0);
    // Seven projects start in development; two of them count only while the aliens are present.
    EXPECT_EQ(campaign_read_i16(CS_RESEARCH_POOL), 75);
    EXPECT_EQ(rd_nth_active(5), 5);
    EXPECT_EQ(rd_nth_active(6), 9);
    // Seven projects are found although the pool counted five, so this lookup goes by the
    // in-development flag and includes those waiting for the aliens.
    EXPECT_EQ(rd_nth_active(7), 14);
    EXPECT_EQ(rd_nth_active(8), -1);
    EXPECT_EQ(campaign_read_i16(rd_project_offset(9) + RD_REMAINING), 5000);
    campaign_write_i32(CS_ALIEN_STATE, 1);
    rd_update_progress(1, 0);
    // All seven now count, 100 - 7 * 5 = 65, against 100 - 5 * 5 = 75 before.
    EXPECT_EQ(campaign_read_i16(CS_RESEARCH_POOL), 65);
}
}  // namespace
