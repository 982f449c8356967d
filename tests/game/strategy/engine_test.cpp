// The campaign turn engine: the rules of a turn on a scripted generator, the turn's order, and the end of a campaign.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "game/arcade/arcmissions.h"
#include "game/arcade/optionset.h"
#include "game/strategy/engine.h"
#include "game/strategy/offers.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/readdata.h"
#include "game/utils/simresult.h"
#include "scripted_random.h"
#include "strategy_world.h"

namespace {
namespace fs = std::filesystem;

// Checks the campaign turn engine at three levels: single rules called directly on hand-written
// state, whole turns run through update_strat, and the reset done before the arcade missions load.
// The state is global: tests write campaign fields by offset, along with sim_result, wso_table and
// the charts, call one engine function, then read the fields and the queued news back. Because
// cases in a loop share that state, each loop puts back what an earlier case may have changed.
// Rules that draw random numbers get a scripted draw, while whole turns reseed the real generator
// so that their results repeat.
class TurnRules : public ::testing::Test {
protected:
    // Leaves no mission in the slots and no planet news, so that a rule under test sees just what
    // its test writes. The loop's bound is inclusive, which clears the single mission's slot too.
    void SetUp() override
    {
        clear_news();
        set_quiet_planets();
        for (int slot = 0; slot <= SLOT_SINGLE; ++slot)
            mission_record_clear(mission_slot_record(slot));
        // -1 names no slot. A test that sets no priority therefore has its offers judged as
        // ordinary ones, slot 0 included, which a 0 here would turn into the priority.
        campaign_write_i16(CS_PRIORITY_SLOT, -1);
        campaign_write_i16(CS_SELECTED_MISSION_SLOT, -1);
        campaign_write_i16(CS_PREEMPTED_SLOT, -1);
    }
    // Fills one record of the list that starts at the given offset and returns the record's own
    // offset, ready to pass to apply_mission_results. Only these seven arguments' fields are
    // touched; other fields, such as MR_STABILITY_EFFECT, keep what they held.
    static size_t offer(size_t list, int index, int type, int sponsor, int attacker, int defender, int location,
                        int32_t result)
    {
        const size_t record = mission_record_offset(list, index);
        campaign_write_i16(record + MR_TYPE, static_cast<int16_t>(type));
        campaign_write_i16(record + MR_SPONSOR, static_cast<int16_t>(sponsor));
        campaign_write_i16(record + MR_ATTACKER, static_cast<int16_t>(attacker));
        campaign_write_i16(record + MR_DEFENDER, static_cast<int16_t>(defender));
        campaign_write_i16(record + MR_LOCATION, static_cast<int16_t>(location));
        // The result is a 32-bit field, unlike the 16-bit ones above it; a 16-bit write would
        // leave the other half of an earlier result in place.
        campaign_write_i32(record + MR_RESULT, result);
        return record;
    }
    static int stability(int planet) { return campaign_read_i16(planet_offset(planet) + PL_STABILITY); }

    SampleWorld world;
};

TEST_F(TurnRules, SponsorStabilityMovesByTheChartRowOfTheResultAndPriority)
{
    // The cases below read these values by position: index 2 is a failed priority (-2), 3 a won
    // priority (3), 4 another offer failed (-1) and 5 another offer won (2). The four values
    // differ, so a wrong column shows up as a wrong change.
    set_flat_charts({0, 0, -2, 3, -1, 2});
    struct Case {
        int32_t result;
        bool priority;
        int change;
    };
    // An offer still at RESULT_OFFERED, never flown, costs its sponsor the same as one flown and
    // lost: -1 in both rows.
    const Case cases[] = {{RESULT_SUCCESS, true, 3},
                          {RESULT_SUCCESS, false, 2},
                          {RESULT_FAILED, true, -2},
                          {RESULT_FAILED, false, -1},
                          {RESULT_OFFERED, false, -1}};
    for (const Case& c : cases) {
        // Stability goes back to 15 for each case, since the previous call moved it and the
        // expectation is counted from 15.
        set_planet(PLANET_VENUS, 15, 5);
        // The offer sits in slot 2, so a priority slot of 2 marks it as the priority and 4 points
        // at a different slot.
        campaign_write_i16(CS_PRIORITY_SLOT, c.priority ? 2 : 4);
        const size_t record = offer(CS_CURRENT_OFFERS, 2, MISSION_RECON, PLANET_VENUS, SIDE_UPN, SIDE_PIRATES,
                                    LOCATION_DEEP_SPACE, c.result);
        apply_mission_results(2, record);
        EXPECT_EQ(stability(PLANET_VENUS), 15 + c.change) << c.result << " " << c.priority;
        // The change is also recorded in the mission's record, so it has to agree with the move of
        // the planet's stability.
        EXPECT_EQ(campaign_read_i16(record + MR_STABILITY_EFFECT), c.change);
    }
}

// The steps build on each other: one mine passes from Earth to Mars, is infested, cleared and then
// taken by Venus. Reordering them changes the owner and infestation that the later steps start
// from.
TEST_F(TurnRules, MissionTypesApplyTheirOutcome)
{
    set_flat_charts({1});
    const int mine = mine_add(PLANET_EARTH, 5, MINE_MAJOR);
    // The returned number serves as the location of the mine missions below, so a negative one
    // must stop the test before it is written into a record.
    ASSERT_GE(mine, 0);
    // A lost Defend_Mine against Mars hands the mine over.
    apply_mission_results(
        0, offer(CS_CURRENT_OFFERS, 0, MISSION_DEFEND_MINE, SIDE_UPN, PLANET_MARS, PLANET_EARTH, mine, RESULT_FAILED));
    EXPECT_EQ(mine_owner(mine), PLANET_MARS);
    // The owner and the per-planet mine counts are separate data; the handover must move both,
    // Mars going up to 1 and Earth down to 0.
    EXPECT_EQ(campaign_read_i16(planet_offset(PLANET_MARS) + PL_MAJOR_MINES), 1);
    EXPECT_EQ(campaign_read_i16(planet_offset(PLANET_EARTH) + PL_MAJOR_MINES), 0);
    // The mine's new owner is the planet whose stability is checked, although the mission's
    // sponsor is SIDE_UPN.
    EXPECT_EQ(stability(PLANET_MARS), 16);
    // A lost Defend_Mine against the aliens infests it.
    apply_mission_results(
        0, offer(CS_CURRENT_OFFERS, 0, MISSION_DEFEND_MINE, SIDE_UPN, SIDE_ALIENS, PLANET_MARS, mine, RESULT_FAILED));
    // Infestation is kept apart from ownership: Mars still owns the mine while the aliens hold it,
    // which lets the next step clear it without a change of owner.
    EXPECT_EQ(mine_owner(mine), PLANET_MARS);
    EXPECT_TRUE(mine_is_infested(mine));
    apply_mission_results(0, offer(CS_CURRENT_OFFERS, 0, MISSION_ATTACK_INFESTATION, SIDE_UPN, SIDE_UPN, SIDE_ALIENS,
                                   mine, RESULT_SUCCESS));
    EXPECT_FALSE(mine_is_infested(mine));
    // A won Capture_Mine goes to the sponsor.
    apply_mission_results(0, offer(CS_CURRENT_OFFERS, 0, MISSION_CAPTURE_MINE, PLANET_VENUS, PLANET_VENUS, PLANET_MARS,
                                   mine, RESULT_SUCCESS));
    EXPECT_EQ(mine_owner(mine), PLANET_VENUS);
    apply_mission_results(0, offer(CS_CURRENT_OFFERS, 0, MISSION_DEFEND_CONVOY, SIDE_UPN, SIDE_PIRATES, PLANET_MERCURY,
                                   LOCATION_DEEP_SPACE, RESULT_FAILED));
    // The penalty for a lost convoy falls on the defender, Mercury, and not on the side that
    // sponsored the mission.
    EXPECT_EQ(campaign_read_i16(planet_offset(PLANET_MERCURY) + PL_STRENGTH_BONUS), -4);
    // An attack on the pirate base that is merely left unflown raises the pirate level, here from
    // 0 to 1.
    campaign_write_i16(CS_PIRATE_LEVEL, 0);
    apply_mission_results(0, offer(CS_CURRENT_OFFERS, 0, MISSION_ATTACK_PIRATE_BASE, SIDE_UPN, SIDE_UPN, SIDE_PIRATES,
                                   LOCATION_ASTEROID_BELT, RESULT_OFFERED));
    EXPECT_EQ(campaign_read_i16(CS_PIRATE_LEVEL), 1);
    campaign_write_i16(CS_CAMPAIGN_TURN, 16);
    campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, 13);
    apply_mission_results(0, offer(CS_CURRENT_OFFERS, 0, MISSION_R_AND_D_RECON, SIDE_UPN, SIDE_UPN, SIDE_ALIENS,
                                   LOCATION_DEEP_SPACE, RESULT_FAILED));
    // The current turn is 16, so a failed recon brings the next one on turn 17. The success below
    // moves it to 24 instead and is the one of the two that adds to CS_RECON_SUCCESSES.
    EXPECT_EQ(campaign_read_i16(CS_RD_RECON_TURN), 17);
    apply_mission_results(0, offer(CS_CURRENT_OFFERS, 0, MISSION_R_AND_D_RECON, SIDE_UPN, SIDE_UPN, SIDE_ALIENS,
                                   LOCATION_DEEP_SPACE, RESULT_SUCCESS));
    EXPECT_EQ(campaign_read_i16(CS_RD_RECON_TURN), 24);
    EXPECT_EQ(campaign_read_i16(CS_RECON_SUCCESSES), 1);
}

TEST_F(TurnRules, ARecordWithoutTypeStops)
{
    // SetUp cleared this record, so its type is the empty one. The game stops with a message, and
    // the text is searched for a part of it so that other wording around it does not matter.
    EXPECT_NE(expect_game_stop([] {
                  apply_mission_results(0, mission_record_offset(CS_CURRENT_OFFERS, 0));
              }).find("apply_mission_results - have mission with null type"),
              std::string::npos);
}

TEST_F(TurnRules, AliensArriveByTurnAndDraw)
{
    struct Case {
        int turn, draw;
        bool arrives;
    };
    // The draw is from 1 to 12 and the aliens come when it is at or under the turn's limit: 3 on
    // turn 12 and 8 on turn 13, each tested on both sides. On turn 14 even the highest draw, 12,
    // brings them.
    const Case cases[] = {{12, 3, true}, {12, 4, false}, {13, 8, true}, {13, 9, false}, {14, 12, true}};
    campaign_write_text(moon_offset(0) + MN_NAME, MN_NAME_SIZE, "Mimas");
    campaign_write_text(moon_offset(1) + MN_NAME, MN_NAME_SIZE, "Dione");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn * 100 + c.draw);
        // An arrival leaves the state at ALIENS_ARRIVED, so it is reset or the next case would
        // start with the aliens already there.
        campaign_write_i32(CS_ALIEN_STATE, ALIENS_NONE);
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(c.turn));
        ScriptedRandom random({ScriptedRandom::in_range(1, 12, c.draw)});
        aliens_check_arrival();
        EXPECT_EQ(campaign_read_i32(CS_ALIEN_STATE), c.arrives ? ALIENS_ARRIVED : ALIENS_NONE);
        // The two turn fields are checked only after an arrival; in a case without one they may
        // still hold values from an earlier case. For an arrival on turn 12 the first recon falls
        // on turn 14.
        if (c.arrives) {
            EXPECT_EQ(campaign_read_i16(CS_ALIEN_ARRIVAL_TURN), c.turn);
            EXPECT_EQ(campaign_read_i16(CS_RD_RECON_TURN), c.turn + 2);
        }
    }
}

TEST_F(TurnRules, MinesLostPostTheirNews)
{
    struct Case {
        int lost, news;
    };
    const Case cases[] = {{7, 49}, {12, 50}, {18, 51}};
    for (const Case& c : cases) {
        // The news is emptied per case because the whole queue is compared below: a leftover item,
        // or a second item posted for the same count, would fail the test.
        clear_news();
        campaign_write_i32(CS_ALIEN_STATE, ALIENS_PRESENT);
        campaign_write_i16(CS_MINES_LOST, static_cast<int16_t>(c.lost));
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, -20);
        aliens_spread();
        EXPECT_EQ(queued_news(), std::vector<int>{c.news});
    }
}

TEST_F(TurnRules, AlienAttacksComeFromTheChartColumnOfTheDrawShiftedWhenFewMinesAreInfested)
{
    // Each cell holds ten times its column number, so the attack count read back tells which
    // column was used: 80 means column 8.
    for (int column = 0; column < CHART_COLUMNS; ++column)
        charts[CHART_ALIEN_ATTACKS][column] = static_cast<int16_t>(column * 10);
    struct Case {
        int infested, draw, column;
    };
    // Up to one infested mine moves the column by the count + 2, held to the last column.
    const Case cases[] = {{0, 5, 7}, {1, 5, 8}, {1, 9, 9}, {2, 5, 5}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infested * 100 + c.draw);
        // Without this the mines of the earlier cases would stay and their infested ones would add
        // to the count. Three mines exist in each case; just the number infested varies.
        planets_clear_lists();
        for (int i = 0; i < 3; ++i) {
            const int mine = mine_add(PLANET_EARTH, i, MINE_MAJOR);
            if (i < c.infested)
                mine_infest(mine);
        }
        ScriptedRandom random({ScriptedRandom::in_range(0, 9, c.draw)});
        aliens_plan_attacks();
        // With one infested mine the shift is 3: a draw of 5 reads column 8 and gives 80, while a
        // draw of 9 would reach 12 and is held to column 9, giving 90. With two infested mines a
        // draw of 5 stays at column 5.
        EXPECT_EQ(campaign_read_i16(CS_ALIEN_ATTACKS), c.column * 10);
    }
}

TEST_F(TurnRules, TheEndCheckTakesTheFinalEncounterThenSecessionThenStabilityThenTheCrew)
{
    struct Case {
        const char* name;
        int32_t final_result;  // -1: no final encounter on offer
        std::vector<int> seceded;
        int stability[INNER_PLANET_COUNT];
        int threshold;
        bool crew_left;
        int32_t end_state;
        std::vector<int> news;
    };
    // Several cases meet two conditions at once to pin the order. The first has a won final
    // encounter and two seceded planets, and victory must win; the sacked case also has no crew
    // left, and stability must win. The news differs by which pair of planets seceded, 68 or 72,
    // though the end state is the same.
    const Case cases[] = {
        {"a won final encounter outweighs secession",
         3,
         {PLANET_EARTH, PLANET_MARS},
         {15, 15, 15, 15},
         5,
         true,
         END_VICTORY,
         {66}},
        {"a lost final encounter", 0, {}, {15, 15, 15, 15}, 5, true, END_ALIENS, {75}},
        {"Earth and Mars secede", -1, {PLANET_EARTH, PLANET_MARS}, {15, 15, 15, 15}, 5, true, END_SECESSION, {68}},
        {"Mercury and Venus secede",
         -1,
         {PLANET_MERCURY, PLANET_VENUS},
         {15, 15, 15, 15},
         5,
         true,
         END_SECESSION,
         {72}},
        {"every planet at 6 or less sacks the player", -1, {}, {6, 2, 6, 5}, 1, false, END_SACKED, {74}},
        {"every planet at 9 or less warns", -1, {}, {9, 7, 9, 8}, 1, true, END_RUNNING, {32}},
        {"one seceded and another near its threshold", -1, {PLANET_MARS}, {15, 7, 15, 15}, 5, true, END_RUNNING, {33}},
        {"no crew member fit", -1, {}, {15, 15, 15, 15}, 5, false, END_NO_CREW, {73}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_news();
        // A case with -1 writes no offer, so without this it would find the final encounter of an
        // earlier case.
        mission_record_clear(mission_record_offset(CS_CURRENT_OFFERS, 0));
        if (c.final_result >= 0)
            offer(CS_CURRENT_OFFERS, 0, MISSION_FINAL_ENCOUNTER, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE,
                  c.final_result);
        for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
            set_planet(planet, c.stability[planet], c.threshold);
        // The flags go in after set_planet. Nothing else in this loop resets PL_SECEDED, so the
        // cases depend on set_planet to clear the flags of the case before.
        for (const int planet : c.seceded)
            campaign_write_i16(planet_offset(planet) + PL_SECEDED, 1);
        // An injury of -1 means killed, which leaves nobody fit to fly; 0 means unhurt.
        for (wso_record& crew : wso_table)
            crew.injury = c.crew_left ? 0 : -1;
        // The check has to start from a running campaign, as the previous case may have left an
        // end state behind.
        campaign_write_i32(CS_END_STATE, END_RUNNING);
        strat_check_end();
        EXPECT_EQ(campaign_read_i32(CS_END_STATE), c.end_state);
        EXPECT_EQ(queued_news(), c.news);
    }
}

TEST_F(TurnRules, CrewRecoversAndAKilledWsoIsReplacedButNeverByTheWingman)
{
    for (wso_record& crew : wso_table)
        crew.injury = 0;
    // Crew members 2 and 3 are hurt with 2 and 1 turns to go. One call takes each down by one, so
    // 3 is fit again at its end and 2 is not.
    wso_table[2].injury = 2;
    wso_table[3].injury = 1;
    campaign_write_i16(CS_WSO_INDEX, 0);
    campaign_write_i32(CS_WINGMAN_FLAG, 1);
    campaign_write_i16(CS_WINGMAN_INDEX, 1);
    sim_result_write_i16(SR_WSO_STATUS, -1);
    sim_result_write_i16(SR_WINGMAN_STATUS, 0);
    crew_recover();
    EXPECT_EQ(wso_table[0].injury, -1);
    EXPECT_EQ(wso_table[2].injury, 1);
    EXPECT_EQ(wso_table[3].injury, 0);
    // The replacement is the first one free to fly: 0 has just been killed, 1 is the wingman and 2
    // still has a turn to go. Crew member 3 qualifies because the injuries count down before the
    // choice is made.
    EXPECT_EQ(campaign_read_i16(CS_WSO_INDEX), 3);  // crew member 1 flies as the wingman
    EXPECT_EQ(campaign_read_i32(CS_WINGMAN_FLAG), 1);
    EXPECT_EQ(queued_news(), (std::vector<int>{94, 57 + 2}));
    // The wingman hurt: the flag drops; the dead WSO never counts down.
    clear_news();
    // The second call goes on from the state the first one left, with 3 now flying as the WSO.
    campaign_write_i16(CS_WSO_INDEX, 3);
    sim_result_write_i16(SR_WSO_STATUS, 0);
    sim_result_write_i16(SR_WINGMAN_STATUS, 3);
    crew_recover();
    // A new injury keeps its full length in the turn it is received: the wingman's status of 3 is
    // stored as 3 and not yet counted down.
    EXPECT_EQ(wso_table[1].injury, 3);
    EXPECT_EQ(wso_table[0].injury, -1);
    EXPECT_EQ(campaign_read_i32(CS_WINGMAN_FLAG), 0);
    EXPECT_EQ(campaign_read_i16(CS_WINGMAN_INDEX), -1);
}

TEST_F(TurnRules, SecededSponsorsAreDroppedByMovingTheLastOfferIn)
{
    offer(CS_CURRENT_OFFERS, 0, MISSION_RECON, PLANET_MARS, SIDE_UPN, SIDE_PIRATES, LOCATION_DEEP_SPACE, 1);
    offer(CS_CURRENT_OFFERS, 1, MISSION_RECON, PLANET_EARTH, SIDE_UPN, SIDE_PIRATES, LOCATION_DEEP_SPACE, 1);
    offer(CS_CURRENT_OFFERS, 2, MISSION_RECON, PLANET_MARS, SIDE_UPN, SIDE_PIRATES, LOCATION_DEEP_SPACE, 1);
    offer(CS_CURRENT_OFFERS, 3, MISSION_RECON, PLANET_VENUS, SIDE_UPN, SIDE_PIRATES, LOCATION_DEEP_SPACE, 1);
    // A stability of 3 under a threshold of 5 makes Mars count as seceded, which affects the
    // offers in slots 0 and 2.
    set_planet(PLANET_MARS, 3, 5);
    offers_drop_seceded(CS_CURRENT_OFFERS);
    std::vector<int> sponsors;
    // The list starts as Mars, Earth, Mars, Venus. Dropping slot 0 moves Venus in from the end,
    // leaving Venus, Earth, Mars; then the last Mars goes. The scan covers the full list, so a
    // copy of Venus left behind in slot 3 would be found.
    for (int i = 0; i < OFFER_LIST_LENGTH; ++i)
        if (campaign_read_i16(mission_record_offset(CS_CURRENT_OFFERS, i) + MR_TYPE) != 0)
            sponsors.push_back(campaign_read_i16(mission_record_offset(CS_CURRENT_OFFERS, i) + MR_SPONSOR));
    EXPECT_EQ(sponsors, (std::vector<int>{PLANET_VENUS, PLANET_EARTH}));
}

// Whole turns on the sample data and the real generator.
class CampaignTurns : public ::testing::Test {
protected:
    // The generator is seeded before the campaign starts, because starting one also plays its
    // first turn. Tests of this fixture thus begin on turn 1 with an autosave already written.
    void SetUp() override
    {
        arcade_set_mode(OPTION_SET_CAMPAIGN);
        random_seed(2024);
        update_strat(UPDATE_NEW_CAMPAIGN);
    }
    // The file has one fixed name and each played turn overwrites it, so it has to be read before
    // the next turn.
    fs::path autosave() const { return world.folders().work() / "save" / AUTOSAVE_FILE; }
    SampleWorld world;
};

TEST_F(CampaignTurns, ANewCampaignPlaysItsFirstTurnWithBothOfferListsAndAnAutosave)
{
    EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), 1);
    EXPECT_NE(campaign_read_i16(mission_record_offset(CS_CURRENT_OFFERS, 0) + MR_TYPE), 0);
    EXPECT_NE(campaign_read_i16(mission_record_offset(CS_NEXT_OFFERS, 0) + MR_TYPE), 0);
    EXPECT_EQ(campaign_read_i32(CS_SCORE_TOTAL), 0);
    EXPECT_EQ(campaign_read_i32(CS_TURN_PENDING), 0);
    EXPECT_EQ(campaign_read_i16(hud_slot_offset(0, 0) + HUD_TYPE), 4);  // the front radar
    EXPECT_TRUE(fs::exists(autosave()));
    EXPECT_FALSE(queued_news().empty());  // the autosave holds the turn's news, filler included
    // Kept from memory before the load replaces the state, to show that the file holds the seed
    // the turn ended with.
    const int32_t seed = campaign_read_i32(CS_SEED);
    EXPECT_EQ(campaign_state_load(AUTOSAVE_FILE), 1);
    EXPECT_EQ(campaign_read_i32(CS_SEED), seed);
}

// The mission an arcade game leaves in slot 18, selected and flown, does not reach a new campaign's first
// turn: the same seed gives the same planets and news as a campaign started from nothing.
TEST_F(CampaignTurns, ANewCampaignIgnoresTheMissionAnArcadeGameLeftSelected)
{
    // These are the results of the campaign SetUp started from seed 2024, copied before the second
    // start replaces them.
    std::vector<int> clean_stabilities;
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        clean_stabilities.push_back(campaign_read_i16(planet_offset(planet) + PL_STABILITY));
    const std::vector<int> clean_news = queued_news();

    // The single mission is not part of an offer list, so its constant is used directly as the
    // record's offset. If this won capture reached the first turn, it could move a mine, the
    // stabilities and the news.
    const size_t record = CS_SINGLE_MISSION;
    campaign_write_i16(record + MR_TYPE, MISSION_CAPTURE_MINE);
    campaign_write_i16(record + MR_SPONSOR, PLANET_MARS);
    campaign_write_i16(record + MR_ATTACKER, PLANET_MARS);
    campaign_write_i16(record + MR_DEFENDER, PLANET_EARTH);
    campaign_write_i16(record + MR_LOCATION, 0);
    campaign_write_i32(record + MR_RESULT, RESULT_SUCCESS);
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, SLOT_SINGLE);
    campaign_write_i16(CS_PREEMPTED_SLOT, SLOT_NEXT_FIRST);
    // The same seed as in SetUp gives both campaigns the same draws, so that the planted mission
    // is the one thing that could make them differ.
    random_seed(2024);
    update_strat(UPDATE_NEW_CAMPAIGN);

    std::vector<int> stabilities;
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        stabilities.push_back(campaign_read_i16(planet_offset(planet) + PL_STABILITY));
    EXPECT_EQ(stabilities, clean_stabilities);
    EXPECT_EQ(queued_news(), clean_news);
}

TEST_F(CampaignTurns, TwoSecededPlanetsEndTheCampaignWithoutOffersOrAutosave)
{
    // SetUp's first turn wrote this file; it must be gone beforehand for its absence below to
    // prove that the ending turn saved nothing.
    fs::remove(autosave());
    // Stabilities of 1 under thresholds of 5 make both planets secede during the next turn, and
    // two seceded planets end the campaign.
    set_planet(PLANET_MARS, 1, 5);
    set_planet(PLANET_VENUS, 1, 5);
    update_strat(UPDATE_NEXT_TURN);
    EXPECT_EQ(campaign_read_i32(CS_END_STATE), END_SECESSION);
    EXPECT_FALSE(fs::exists(autosave()));
    // No turn follows an end state.
    const int16_t turn = campaign_read_i16(CS_CAMPAIGN_TURN);
    update_strat(UPDATE_NEXT_TURN);
    EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), turn);
    // The refused turn must not stay pending either.
    EXPECT_EQ(campaign_read_i32(CS_TURN_PENDING), 0);
}

TEST_F(CampaignTurns, TheMissionScoreCountsFromTheSecondTurn)
{
    // The first turn, played in SetUp, left the total at 0. This score is in place before the
    // second turn runs, which is the one that adds it.
    sim_result_write_i32(SR_MISSION_SCORE, 250);
    update_strat(UPDATE_NEXT_TURN);
    EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), 2);
    EXPECT_EQ(campaign_read_i32(CS_SCORE_TOTAL), 250);
}
}  // namespace

namespace {
// The arcade game's missions are read into a new campaign: the one a campaign starts from, whatever ran
// before in the process.
TEST(ArcadeStart, TheArcadeMissionsStartFromANewCampaign)
{
    // A plain test has no fixture, so it sets up its own sample data before touching the state.
    SampleWorld world;
    arcade_set_mode(OPTION_SET_ARCADE);
    // These writes, down to the selected slot, leave values that differ from a new campaign's, so
    // a field that the load fails to reset is caught by its check below.
    campaign_write_i32(CS_SCORE_TOTAL, 700);
    campaign_write_i16(CS_PIRATE_LEVEL, 0);
    campaign_write_i32(CS_END_STATE, END_NO_CREW);
    wso_table[1].injury = -1;
    // A turn's offers and its selected mission, as a campaign played before leaves them.
    campaign_write_i16(mission_record_offset(CS_CURRENT_OFFERS, 0) + MR_TYPE, MISSION_CAPTURE_MINE);
    campaign_write_i16(mission_record_offset(CS_NEXT_OFFERS, 0) + MR_TYPE, MISSION_CAPTURE_MINE);
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, 2);
    load_arcade_missions();
    EXPECT_GT(arcade_mission_count(), 0);
    EXPECT_EQ(campaign_read_i16(mission_record_offset(CS_CURRENT_OFFERS, 0) + MR_TYPE), MISSION_EMPTY);
    EXPECT_EQ(campaign_read_i16(mission_record_offset(CS_NEXT_OFFERS, 0) + MR_TYPE), MISSION_EMPTY);
    EXPECT_EQ(campaign_read_i16(CS_SELECTED_MISSION_SLOT), -1);
    EXPECT_EQ(campaign_read_i32(CS_SCORE_TOTAL), 0);
    EXPECT_EQ(campaign_read_i16(CS_PIRATE_LEVEL), -1);
    EXPECT_EQ(campaign_read_i32(CS_END_STATE), END_RUNNING);
    EXPECT_EQ(wso_table[1].injury, 0);
    // Each planet must start above its threshold, as one below it would count as seceded from the
    // outset.
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        const int threshold = campaign_read_i16(planet_offset(planet) + PL_THRESHOLD);
        EXPECT_GT(threshold, 0) << planet;
        EXPECT_GT(campaign_read_i16(planet_offset(planet) + PL_STABILITY), threshold) << planet;
    }
}

// FNV-1a, 64 bits: a stable hash of a file's bytes.
uint64_t fnv1a(const std::string& bytes)
{
    // This and the multiplier below are the standard 64-bit FNV offset basis and prime. Changing
    // either, or the order of the xor and the multiplication, invalidates all the stored hashes.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would widen to a negative number and flip the
        // upper bits of the hash too. The cast keeps the hash the same on every platform.
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string read_engine_bytes(const fs::path& file)
{
    // Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty
    // string, so a missing golden file shows up as a mismatch and not as an error here.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The debrief of a scripted flight: every current offer counts as won except the recons (so the final
// encounter waits for the last turns) and, on turns that are multiples of 5, the one flown (the first);
// the WSO is hurt now and then, killed once.
void fly_turn(int turn)
{
    const bool won = turn % 5 != 0;
    bool offered = false;
    // The offers are packed from the front, so the first empty record ends the list.
    for (int i = 0; i < OFFER_LIST_LENGTH; ++i) {
        const size_t record = mission_record_offset(CS_CURRENT_OFFERS, i);
        if (campaign_read_i16(record + MR_TYPE) == 0)
            break;
        offered = true;
        const int type = campaign_read_i16(record + MR_TYPE);
        const bool recon = type == MISSION_RECON || type == MISSION_R_AND_D_RECON;
        // On turn 10 the first offer fails and the others succeed, recons excepted; on turn 11 the
        // first succeeds as well unless it is a recon.
        campaign_write_i32(record + MR_RESULT, (i == 0 && !won) || recon ? RESULT_FAILED : RESULT_SUCCESS);
    }
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, offered ? 0 : -1);
    // Clears what the previous flight reported, so that just the fields written below carry a
    // value.
    std::memset(sim_result, 0, sizeof sim_result);
    sim_result_write_i32(SR_MISSION_SCORE, 100 * turn);
    sim_result_write_i16(SR_OUTCOME, won ? 3 : 0);
    // Turn 20 kills the WSO; turns 7, 14, 21 and 28 report an injury of 2.
    sim_result_write_i16(SR_WSO_STATUS, static_cast<int16_t>(turn == 20 ? -1 : turn % 7 == 0 ? 2 : 0));
}
}  // namespace

// A scripted 31-turn campaign on the real generator: the autosave of every turn, hashed, against the
// hashes checked in beside this test. DROV_UPDATE_GOLDEN=1 writes them anew (review the campaign with
// tools/campaign_block.py dump before checking new ones in).
TEST_F(CampaignTurns, GoldenCampaign)
{
    const fs::path golden = source_path("tests/game/strategy/golden_campaign.txt");
    std::ostringstream hashes;
    for (int turn = 1; turn <= 31; ++turn) {
        // SetUp has already played turn 1, so its autosave is hashed as it stands. From then on
        // the flight of the turn before is reported first, as the engine reads it while playing
        // the next turn: 30 flights for 31 turns.
        if (turn > 1) {
            fly_turn(turn - 1);
            update_strat(UPDATE_NEXT_TURN);
        }
        // The loop's turn and the engine's are both written, so a campaign that ends early shows
        // as a played number that stops rising. The switch back to decimal matters because
        // std::hex persists: turn 10 would otherwise print as "a".
        hashes << "turn " << turn << " played " << campaign_read_i16(CS_CAMPAIGN_TURN) << " end "
               << campaign_read_i32(CS_END_STATE) << " autosave " << std::hex << fnv1a(read_engine_bytes(autosave()))
               << std::dec << "\n";
    }
    if (std::getenv("DROV_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << hashes.str();
        // Skipping keeps a run that has just written the file from counting as a passed comparison
        // with it.
        GTEST_SKIP() << "golden hashes written to " << golden;
    }
    EXPECT_EQ(hashes.str(), read_engine_bytes(golden));
    // The last autosave, an ended campaign, loads; no turn follows it.
    ASSERT_EQ(campaign_state_load(AUTOSAVE_FILE), 1);
    const int16_t last_turn = campaign_read_i16(CS_CAMPAIGN_TURN);
    // The end state now comes from the loaded file, so this shows that a saved ended campaign
    // still refuses further turns.
    update_strat(UPDATE_NEXT_TURN);
    EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), last_turn);
}
