// A won mission carried through the game program: a headless run starts a new campaign, launches the
// defend-convoy offer of the asteroid belt and leaves the ship untouched until the convoy has got through
// (the mission's success), jumps out, and continues from the debrief into the next turn. The sample's raids
// are built to take a convoy that its pilot leaves alone, which a script cannot defend: the run flies the
// sample with a raid that cannot take the convoy in place of the sample's. The effects are read from the
// files the run leaves: the flight's result in the next turn's autosave, the hall of fame's entry for the
// flight's score, and the turn that was dealt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/simresult.h"
#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

constexpr int asteroid_belt_row = 0;
// The convoy cruises at about 33 m/s and leaves the battle area some 18 km from where it starts (the near
// edge of the placement area): about nine minutes; the pilot jumps out after twelve, and the jump ends the
// flight two seconds after the gate is passed.
constexpr int convoy_frames = 36000;
constexpr int jump_frames = 600;
// The closing text of a jump out after success.
constexpr const char* jumped_out_won = "Jumped out - mission complete";
constexpr size_t sr_closing_text = 110;
// The raid files of a convoy defence, one for each side that raids: a planet, the pirates, the aliens; and
// the levels each holds.
constexpr const char* convoy_raid_files[] = {"aconvoyi.dat", "aconvoyp.dat", "aconvoya.dat"};
constexpr int raid_levels = 4;

// The sample's raids board a convoy that meets them, so a convoy left alone gets through only in the
// campaigns whose battle happens to let it pass. The run's raids are one freighter on every level, written
// over the run folder's: it has no guns and carries no boarders (under the raid's order to take the convoy
// a transport stops to put its troops down), and the fighters its wave buys stay by it as its escort, so the
// convoy leaves the battle area whole whatever the clock and the placement of the waves (it did in each of
// 72 campaigns flown so, on two placement tables).
void write_harmless_raids(const fs::path& folder)
{
    std::string text = "# The run's raid: one unarmed freighter on every level\n";
    for (int level = 1; level <= raid_levels; ++level)
        text +=
            "level " + std::to_string(level) + "\n    wave 1\n        formation\n            freighter 1\nend_level\n";
    for (const char* name : convoy_raid_files) {
        const fs::path file = folder / "data" / "missions" / name;
        ASSERT_TRUE(fs::exists(file)) << "the sample's raid file " << name;
        std::ofstream(file, std::ios::binary) << text;
    }
}

// The new campaign's last offer of the asteroid belt (on the headless runs' clock the sample campaign's
// first turn deals a defend convoy there last) is launched and its loading screen left; nothing is
// touched until the convoy is through, then J jumps out. F12 grabs the flight just before the jump and the debrief; the debrief's "continue"
// plays the next turn.
Script won_road()
{
    Script s;
    const int f = launch_last_offer(s, {asteroid_belt_row});
    const int jump = f + 52 + convoy_frames;
    s.key(jump - 10, "F12");
    s.key(jump, "J");
    s.key(jump + jump_frames, "F12");
    s.click(jump + jump_frames + 20, debrief_continue_x, debrief_continue_y);
    s.frame = jump + jump_frames + 120;
    return s;
}

TEST(GameWonFlightRun, TheDebriefEntersTheScoreInTheHallOfFameAndTheNextTurnIsDealt)
{
    const fs::path folder = game_folder();
    write_harmless_raids(folder);
    if (!HasFailure())
        play_game(folder, won_road());
    if (HasFailure())
        return;
    const std::string saved = read_file(folder / "save" / "autosave.sav");
    const std::string fame = read_file(folder / "save" / "drov.hof");
    fs::remove_all(folder);
    ASSERT_EQ(saved.size(), CAMPAIGN_STATE_SIZE);
    // The autosave is read through the campaign's own accessors, and the state is cleared again after.
    struct Cleared {
        ~Cleared()
        {
            std::memset(campaign_state, 0, CAMPAIGN_STATE_SIZE);
            std::memset(sim_result, 0, SIM_RESULT_SIZE);
        }
    } cleared;
    std::memcpy(campaign_state, saved.data(), CAMPAIGN_STATE_SIZE);
    std::memcpy(sim_result, campaign_state + CS_SIM_RESULT, SIM_RESULT_SIZE);
    const std::string closing(reinterpret_cast<const char*>(sim_result) + sr_closing_text);
    const int32_t score = sim_result_read_i32(SR_MISSION_SCORE);

    // The flight was won: the convoy got through while the ship waited, and the jump after it ended the
    // flight with the success, which the last turn's defend convoy of the asteroid belt carries.
    EXPECT_EQ(sim_result_read_i16(SR_OUTCOME), RESULT_SUCCESS) << closing;
    EXPECT_EQ(closing, jumped_out_won);
    EXPECT_GT(score, 0);
    bool won_convoy = false;
    for (int k = 0; k < OFFER_LIST_LENGTH; ++k) {
        const size_t record = mission_record_offset(CS_LAST_OFFERS, k);
        won_convoy |= campaign_read_i16(record + MR_TYPE) == MISSION_DEFEND_CONVOY &&
                      campaign_read_i16(record + MR_LOCATION) == LOCATION_ASTEROID_BELT &&
                      campaign_read_i32(record + MR_RESULT) == RESULT_SUCCESS;
    }
    EXPECT_TRUE(won_convoy) << "the flown defend convoy's record holds the success";

    // The debrief entered the player's score (the campaign's total before the flight, 0, and the flight's
    // score) and turn into the hall of fame.
    const FameEntry first = first_fame_entry(fame);
    EXPECT_EQ(first.name, "Tester");
    EXPECT_EQ(first.score, score);
    EXPECT_EQ(first.turn, 1);

    // Leaving the debrief dealt the second turn, which added the flight's score to the campaign's.
    EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), 2);
    EXPECT_EQ(campaign_read_i32(CS_SCORE_TOTAL), score);
    bool offered = false;
    for (int slot = 0; slot < OFFER_LIST_LENGTH; ++slot)
        offered |= campaign_read_i16(mission_slot_record(slot) + MR_TYPE) != MISSION_EMPTY;
    EXPECT_TRUE(offered) << "the new turn offers missions";
}
#endif
}  // namespace
