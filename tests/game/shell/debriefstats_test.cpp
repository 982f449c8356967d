// The debrief statistics from sim_result blocks: the bars (clamped, empty counts giving 0), the
// primary targets by mission type, the time, crew and score lines, the arcade names, and one
// hall-of-fame entry per debrief however often the screen is entered.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "game/arcade/optionset.h"
#include "game/game_folders.h"
#include "game/screens/halloffame.h"
#include "game/shell/debriefstats.h"
#include "game/strategy/offers.h"
#include "game/texts/guitext.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "game/utils/simresult.h"
#include "fake_guiport.h"

namespace {
// sim_result offsets of the fixture's fields.
constexpr size_t time_ms = 0;
// These hit and shot counters lie two bytes apart and are written with sim_result_write_i16. A
// 32-bit write to one of them would also overwrite its neighbour.
constexpr size_t laser_shots = 76, laser_hits = 78, rocket_shots = 80, rocket_hits = 82, missile_shots = 84,
                 missile_hits = 86;
constexpr size_t player_enemy_kills = 88, player_friendly_kills = 90, friendlies = 92, enemies = 94,
                 friendlies_left = 96, enemies_left = 98;
constexpr size_t primaries = 100, destroyed = 102, escaped = 104, captured = 106;
constexpr size_t result_text = 110;
// Unlike the counters above, these lie four bytes apart and are written as 32-bit values. Each
// count is paired with a sum, from which the debrief works out a mean.
constexpr size_t detections = 162, detection_sum = 166, lock_ons = 170, lock_on_sum = 174;

// The campaign names without a prefix. SetUp registers them with and without "arc_deb_", and the
// arcade test walks the same list to prove that no plain name is touched.
const char* const object_names[] = {
    "enemy_kills_bar",
    "enemy_kills_own_bar",
    "friendly_kills_bar",
    "friendly_kills_own_bar",
    "laser_hits_bar",
    "missile_hits_bar",
    "rocket_hits_bar",
    "primary_targets_bar",
    "primary_targets_totals",
    "enemy_kills_totals",
    "friendly_kills_totals",
    "laser_hits_totals",
    "missile_hits_totals",
    "rocket_hits_totals",
    "mission_time_min",
    "mission_time_sec",
    "wso_lock_on_time",
    "wso_detection_range",
    "wso_status",
    "wingman_status",
    "mision_score",
    "game_score",
    "mission_result",
    "success",
    "failed",
    "first_place",
};

// Gives each test a work folder, a fake GUI port that records what is sent to objects, and a known
// state in the globals the debrief reads. A test then writes the fields it needs, calls
// debrief_statistics() and reads the recorded calls back through bar(), enabled() and
// port.text_of().
class DebriefStatistics : public testing::Test {
protected:
    void SetUp() override
    {
        GameFolders::make_folders(folders.work(), {"main"});
        main_root = fileio_define_root("main", nullptr);
        ASSERT_NE(main_root, nullptr);
        // Both forms of each name are registered, so a call to the wrong set is recorded rather
        // than lost, and a test can tell which set was addressed.
        for (const char* const name : object_names) {
            port.add({name});
            port.add({("arc_deb_" + std::string(name)).c_str()});
        }
        // The label names do not follow the loop's pattern: the arcade form of "debrief_pri_lost"
        // is "arc_deb_pri_lost", without "debrief_", so both forms are spelled out.
        port.add({"debrief_pri_lost", "debrief_pri_capt", "debrief_pri_scan", "arc_deb_pri_lost", "arc_deb_pri_capt",
                  "arc_deb_pri_scan"});
        // Static, because the global text table is still in use after SetUp returns; plain local
        // arrays would be gone by the time the debrief reads them.
        static char none[] = "none", fit[] = "fit", killed[] = "killed", injured[] = "injured";
        static char lost[] = "lost", kept[] = "kept", got_away[] = "escaped", shot_down[] = "destroyed";
        // Texts 19 to 22 serve the crew lines. "none" also stands in for the lock-on time and the
        // detection range when there is nothing to average.
        gui_texts.text[19] = none;
        gui_texts.text[20] = fit;
        gui_texts.text[21] = killed;
        gui_texts.text[22] = injured;
        gui_texts.text[GUI_TEXT_PRIMARIES_LOST] = lost;
        gui_texts.text[GUI_TEXT_PRIMARIES_KEPT] = kept;
        gui_texts.text[GUI_TEXT_PRIMARIES_ESCAPED] = got_away;
        gui_texts.text[GUI_TEXT_PRIMARIES_DESTROYED] = shot_down;
        gui_texts.loaded = 1;
        // Selects the object names without a prefix. It is set again before each test because the
        // arcade test changes this global and does not put it back.
        option_set = OPTION_SET_CAMPAIGN;
        campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "Pilot");
        // The default flight is a successful convoy attack. Tests that never call fly() depend on
        // it, for example for the "destroyed" label and the enabled "success" object.
        fly(SLOT_SINGLE, MISSION_ATTACK_CONVOY, RESULT_SUCCESS);
        // The debrief remembers that it has already made its hall-of-fame entry. Without the
        // reset, that memory would pass from one test to the next within the same process.
        debrief_statistics_reset();
    }
    void TearDown() override
    {
        gui_texts = {};  // the strings are the test's own
        debrief_statistics_reset();
        fame_free();
        // The result block is global and most tests write only a few of its fields. The zeros keep
        // one test's counts out of the next, and the test of empty counts relies on them.
        std::memset(sim_result, 0, SIM_RESULT_SIZE);
    }

    // The flown record: its slot, type and result.
    static void fly(int16_t slot, int16_t type, int32_t result)
    {
        campaign_write_i16(CS_SELECTED_MISSION_SLOT, slot);
        // The single mission has a record of its own, while other slots are found in the table of
        // current offers. The type and the result must go to the record of the selected slot, as
        // that is the one the debrief reports on.
        const size_t record = slot == SLOT_SINGLE ? CS_SINGLE_MISSION : mission_record_offset(CS_CURRENT_OFFERS, slot);
        campaign_write_i16(record + MR_TYPE, type);
        campaign_write_i32(record + MR_RESULT, result);
    }
    // The last percentage sent to a bar, -1 when none was.
    int bar(const std::string& name) const
    {
        intptr_t value = -1;
        // The loop does not stop at the first match, so a later percentage replaces an earlier
        // one. The starting -1 lies outside 0 to 100 and cannot pass for a real bar value.
        for (const FakeGuiCall& call : port.calls_to(name))
            if (call.selector == "set_barchart_percentage")
                value = call.value;
        return static_cast<int>(value);
    }
    // True if the object was enabled at any time since the call log was last cleared. Tests that
    // run several debriefs must clear port.calls in between, or an earlier debrief's label still
    // counts.
    bool enabled(const std::string& name) const { return port.was_sent(name, "GUI_enable"); }

    GameFolders folders;
    FakeGuiPort port;
};

TEST_F(DebriefStatistics, EmptyCountsGiveZeroAndNotADivisionFault)
{
    // No count has been written, so each share would divide by zero if the debrief did not catch
    // it.
    debrief_statistics();
    for (const char* const name :
         {"enemy_kills_bar", "enemy_kills_own_bar", "friendly_kills_bar", "friendly_kills_own_bar", "laser_hits_bar",
          "missile_hits_bar", "rocket_hits_bar", "primary_targets_bar"})
        EXPECT_EQ(bar(name), 0) << name;
    EXPECT_EQ(port.text_of("enemy_kills_totals"), "0");
    EXPECT_EQ(port.text_of("friendly_kills_totals"), "0");
    EXPECT_EQ(port.text_of("laser_hits_totals"), "0%");
    // The field widths are part of the check: target counts take two places, minutes three padded
    // with spaces, and seconds two padded with a zero.
    EXPECT_EQ(port.text_of("primary_targets_totals"), " 0/ 0");
    EXPECT_EQ(port.text_of("mission_time_min"), "  0");
    EXPECT_EQ(port.text_of("mission_time_sec"), "00");
    EXPECT_EQ(port.text_of("wso_lock_on_time"), "none");
    EXPECT_EQ(port.text_of("wso_detection_range"), "none");
}

TEST_F(DebriefStatistics, SharesTotalsTimeAndMeansComeFromTheResultBlock)
{
    // 125,500 ms is 125 whole seconds, shown as 2 minutes and 05 seconds; the half second is
    // dropped.
    sim_result_write_i32(time_ms, 125'500);
    sim_result_write_i16(laser_shots, 10);
    sim_result_write_i16(laser_hits, 4);
    sim_result_write_i16(missile_shots, 3);
    sim_result_write_i16(missile_hits, 3);
    // 1 hit in 7 shots is 14.28 percent, expected as 14 in both the bar and the total.
    sim_result_write_i16(rocket_shots, 7);
    sim_result_write_i16(rocket_hits, 1);
    // 8 enemies with 2 left gives 6 lost, so 75 percent. The player's own 4 kills are measured
    // against all 8 enemies and not against the 6 lost, which gives 50.
    sim_result_write_i16(enemies, 8);
    sim_result_write_i16(enemies_left, 2);
    sim_result_write_i16(player_enemy_kills, 4);
    sim_result_write_i16(friendlies, 4);
    sim_result_write_i16(friendlies_left, 3);
    sim_result_write_i16(player_friendly_kills, 1);
    sim_result_write_i16(primaries, 5);
    sim_result_write_i16(destroyed, 2);
    // The mean is 3,700 / 2 = 1,850 ms, shown in seconds as "1.8": the further digit is cut and
    // not rounded up.
    sim_result_write_i32(lock_ons, 2);
    sim_result_write_i32(lock_on_sum, 3'700);
    // The mean is 2,048,000 / 2 = 1,024,000, shown as "1000", so the stored sum is in units 1,024
    // times finer than the figure on the screen.
    sim_result_write_i32(detections, 2);
    sim_result_write_i32(detection_sum, 2'048'000);
    // The campaign total does not yet include this flight: the game score shown is 5000 + 1234 =
    // 6234.
    sim_result_write_i32(SR_MISSION_SCORE, 1234);
    campaign_write_i32(CS_SCORE_TOTAL, 5000);
    // The 17 bytes are the 16 characters of the text and its terminating zero.
    std::memcpy(sim_result + result_text, "Convoy destroyed", 17);
    debrief_statistics();
    EXPECT_EQ(bar("enemy_kills_bar"), 75);
    EXPECT_EQ(bar("enemy_kills_own_bar"), 50);
    EXPECT_EQ(bar("friendly_kills_bar"), 25);
    EXPECT_EQ(bar("friendly_kills_own_bar"), 25);
    EXPECT_EQ(bar("laser_hits_bar"), 40);
    EXPECT_EQ(bar("missile_hits_bar"), 100);
    EXPECT_EQ(bar("rocket_hits_bar"), 14);
    EXPECT_EQ(bar("primary_targets_bar"), 40);
    EXPECT_EQ(port.text_of("primary_targets_totals"), " 2/ 5");
    EXPECT_EQ(port.text_of("enemy_kills_totals"), "6");
    EXPECT_EQ(port.text_of("friendly_kills_totals"), "1");
    EXPECT_EQ(port.text_of("laser_hits_totals"), "40%");
    EXPECT_EQ(port.text_of("rocket_hits_totals"), "14%");
    EXPECT_EQ(port.text_of("mission_time_min"), "  2");
    EXPECT_EQ(port.text_of("mission_time_sec"), "05");
    EXPECT_EQ(port.text_of("wso_lock_on_time"), "1.8");
    EXPECT_EQ(port.text_of("wso_detection_range"), "1000");
    EXPECT_EQ(port.text_of("mision_score"), "   1234");
    EXPECT_EQ(port.text_of("game_score"), "   6234");
    EXPECT_EQ(port.text_of("mission_result"), "Convoy destroyed");
    EXPECT_TRUE(enabled("success"));
    EXPECT_FALSE(enabled("failed"));
    EXPECT_TRUE(enabled("debrief_pri_lost")) << "the label that names what became of the targets";
    EXPECT_EQ(port.text_of("debrief_pri_lost"), "destroyed");
    for (const char* const label : {"debrief_pri_capt", "debrief_pri_scan"})
        EXPECT_FALSE(enabled(label)) << label;
}

TEST_F(DebriefStatistics, BarsAndTotalsStayInRangeWhenUnitsJoinDuringTheFlight)
{
    // 4 - 14 would give -10 kills, so the bar and the total must both stop at 0. At the other end,
    // 9 own kills out of 4 enemies would be 225 percent and must stop at 100.
    sim_result_write_i16(enemies, 4);
    sim_result_write_i16(enemies_left, 14);  // more left than there were
    sim_result_write_i16(player_enemy_kills, 9);
    sim_result_write_i16(friendlies, 2);
    sim_result_write_i16(friendlies_left, 3);
    debrief_statistics();
    EXPECT_EQ(bar("enemy_kills_bar"), 0);
    EXPECT_EQ(bar("enemy_kills_own_bar"), 100);
    EXPECT_EQ(bar("friendly_kills_bar"), 0);
    EXPECT_EQ(port.text_of("enemy_kills_totals"), "0") << "no negative count";
    EXPECT_EQ(port.text_of("friendly_kills_totals"), "0");
}

// The primary-target line says what became of the targets, as the flight's counts hold them: a defence
// what it lost, or that it kept them all; an attack what it destroyed, or that they got away; an
// intercept without primaries what it stopped of the units that came.
TEST_F(DebriefStatistics, PrimaryTargetsByMissionType)
{
    // The rows below fill this by position, so the order of the fields must stay as it is.
    struct Counts {
        int16_t primaries, destroyed, escaped, captured, enemies, enemies_left;
    };
    struct Case {
        int16_t type;
        int32_t result;
        Counts counts;
        const char* label;  // none: no label
        const char* fate;   // the word of debrief_pri_lost when that is the label
        const char* totals;
        int bar;
    };
    // Four primaries, two destroyed, none escaped, one captured. The counts differ from each
    // other, so a mission type that reads the wrong one gives a different total. A defence loses 2
    // + 1 = 3 of 4, a capture gains 1 of 4, an attack destroys 2 of 4.
    const Counts mixed{4, 2, 0, 1, 0, 0};
    // Recon, R&D recon and the final encounter ignore the counts and show 1/1 or 0/1 by result
    // alone. A failed attack with escaped targets counts those: 2 of 3 gives 66. An intercept
    // without primaries falls back on the enemies: 5 - 1 = 4 of 5, so 80.
    const Case cases[] = {
        {MISSION_DEFEND_MINE, RESULT_SUCCESS, mixed, "debrief_pri_lost", "lost", " 3/ 4", 75},
        {MISSION_DEFEND_CONVOY, RESULT_FAILED, mixed, "debrief_pri_lost", "lost", " 3/ 4", 75},
        {MISSION_DEFEND_MINE, RESULT_FAILED, {18, 0, 0, 0, 7, 7}, "debrief_pri_lost", "kept", "18/18", 100},
        {MISSION_DEFEND_CONVOY, RESULT_SUCCESS, {3, 0, 2, 0, 4, 4}, "debrief_pri_lost", "kept", " 3/ 3", 100},
        {MISSION_CAPTURE_MINE, RESULT_SUCCESS, mixed, "debrief_pri_capt", nullptr, " 1/ 4", 25},
        {MISSION_ATTACK_INFESTATION, RESULT_FAILED, mixed, "debrief_pri_capt", nullptr, " 1/ 4", 25},
        {MISSION_INTERCEPT_INFESTATION, RESULT_SUCCESS, mixed, "debrief_pri_capt", nullptr, " 1/ 4", 25},
        {MISSION_RECON, RESULT_SUCCESS, mixed, "debrief_pri_scan", nullptr, "1/1", 100},
        {MISSION_RECON, RESULT_FAILED, mixed, "debrief_pri_scan", nullptr, "0/1", 0},
        {MISSION_R_AND_D_RECON, RESULT_SUCCESS, mixed, "debrief_pri_capt", nullptr, "1/1", 100},
        {MISSION_R_AND_D_RECON, RESULT_FAILED, mixed, "debrief_pri_capt", nullptr, "0/1", 0},
        {MISSION_FINAL_ENCOUNTER, RESULT_SUCCESS, mixed, nullptr, nullptr, "1/1", 100},
        {MISSION_FINAL_ENCOUNTER, RESULT_FAILED, mixed, nullptr, nullptr, "0/1", 0},
        {MISSION_ATTACK_PIRATE_BASE, RESULT_SUCCESS, mixed, "debrief_pri_lost", "destroyed", " 2/ 4", 50},
        {MISSION_ATTACK_CONVOY, RESULT_FAILED, {3, 0, 3, 0, 9, 9}, "debrief_pri_lost", "escaped", " 3/ 3", 100},
        {MISSION_ATTACK_CONVOY, RESULT_FAILED, {3, 1, 2, 0, 9, 8}, "debrief_pri_lost", "escaped", " 2/ 3", 66},
        {MISSION_ATTACK_CONVOY, RESULT_SUCCESS, {3, 2, 1, 0, 9, 6}, "debrief_pri_lost", "destroyed", " 2/ 3", 66},
        {MISSION_INTERCEPT_MINE, RESULT_FAILED, {1, 0, 0, 0, 3, 3}, "debrief_pri_lost", "destroyed", " 0/ 1", 0},
        {MISSION_INTERCEPT_CONVOY, RESULT_SUCCESS, {0, 0, 0, 0, 5, 1}, "debrief_pri_lost", "destroyed", " 4/ 5", 80},
        {MISSION_INTERCEPT_CONVOY, RESULT_FAILED, {0, 0, 0, 0, 5, 5}, "debrief_pri_lost", "destroyed", " 0/ 5", 0},
    };
    for (const Case& c : cases) {
        // Labels enabled for the previous row would otherwise still be found by enabled().
        port.calls.clear();
        sim_result_write_i16(primaries, c.counts.primaries);
        sim_result_write_i16(destroyed, c.counts.destroyed);
        sim_result_write_i16(escaped, c.counts.escaped);
        sim_result_write_i16(captured, c.counts.captured);
        sim_result_write_i16(enemies, c.counts.enemies);
        sim_result_write_i16(enemies_left, c.counts.enemies_left);
        // Slot 3 makes the debrief read the record from the table of offers, where the other tests
        // use the single mission.
        fly(3, c.type, c.result);
        debrief_statistics();
        EXPECT_EQ(port.text_of("primary_targets_totals"), c.totals) << c.type;
        EXPECT_EQ(bar("primary_targets_bar"), c.bar) << c.type;
        // At most one label may be enabled. The null check comes first because a std::string must
        // not be built from a null pointer, and the final encounter has no label.
        for (const char* const label : {"debrief_pri_lost", "debrief_pri_capt", "debrief_pri_scan"})
            EXPECT_EQ(enabled(label), c.label && std::string(c.label) == label) << c.type << " " << label;
        if (c.fate) {
            EXPECT_EQ(port.text_of("debrief_pri_lost"), c.fate) << c.type;
        }
        EXPECT_EQ(enabled("success"), c.result == RESULT_SUCCESS) << c.type;
        EXPECT_EQ(enabled("failed"), c.result != RESULT_SUCCESS) << c.type;
    }
}

TEST_F(DebriefStatistics, CrewStatusTexts)
{
    struct Case {
        int16_t wso, wingman;
        int32_t wingman_flew;
        const char* wso_text;
        const char* wingman_text;
    };
    // 0 reads as fit, -1 as killed and the positive values 2 and 3 as injured. In the last row the
    // wingman did not fly, so "none" wins over his status of -1.
    const Case cases[] = {
        {0, 0, 1, "fit", "fit"},
        {-1, 3, 1, "killed", "injured"},
        {2, -1, 1, "injured", "killed"},
        {0, -1, 0, "fit", "none"},
    };
    for (const Case& c : cases) {
        sim_result_write_i16(SR_WSO_STATUS, c.wso);
        sim_result_write_i16(SR_WINGMAN_STATUS, c.wingman);
        campaign_write_i32(CS_WINGMAN_FLAG, c.wingman_flew);
        debrief_statistics();
        EXPECT_EQ(port.text_of("wso_status"), c.wso_text) << c.wso;
        EXPECT_EQ(port.text_of("wingman_status"), c.wingman_text) << c.wingman;
    }
}

TEST_F(DebriefStatistics, TheArcadeDebriefNamesItsObjectsWithItsPrefix)
{
    // With this value in place of OPTION_SET_CAMPAIGN, the debrief addresses the "arc_deb_"
    // objects.
    option_set = 0;
    fly(SLOT_SINGLE, MISSION_RECON, RESULT_FAILED);
    sim_result_write_i16(laser_shots, 2);
    sim_result_write_i16(laser_hits, 1);
    sim_result_write_i32(SR_MISSION_SCORE, 50);
    debrief_statistics();
    EXPECT_EQ(bar("arc_deb_laser_hits_bar"), 50);
    EXPECT_EQ(port.text_of("arc_deb_primary_targets_totals"), "0/1");
    EXPECT_TRUE(enabled("arc_deb_pri_scan"));
    EXPECT_TRUE(enabled("arc_deb_failed"));
    EXPECT_TRUE(enabled("arc_deb_first_place"));
    for (const char* const name : object_names)
        EXPECT_TRUE(port.calls_to(name).empty()) << name;
}

TEST_F(DebriefStatistics, EnteringTheScreenAgainMakesNoSecondHallOfFameEntry)
{
    sim_result_write_i32(SR_MISSION_SCORE, 300);
    campaign_write_i16(CS_CAMPAIGN_TURN, 4);
    debrief_statistics();
    EXPECT_TRUE(enabled("first_place"));
    char name[FAME_NAME_SIZE];
    int32_t score = 0, turn = 0;
    ASSERT_EQ(fame_get_entry(0, name, &score, &turn), 1);
    EXPECT_STREQ(name, "Pilot");
    EXPECT_EQ(score, 300);
    EXPECT_EQ(turn, 4);
    fame_free();

    const std::filesystem::path hof = folders.work() / "main" / "save" / FAME_FILE;
    // With the file gone, its presence after the next debrief can only mean that an entry was
    // written again.
    std::filesystem::remove(hof);
    port.calls.clear();
    debrief_statistics();  // the same debrief shown again
    EXPECT_FALSE(std::filesystem::exists(hof)) << "entered a second time";
    EXPECT_TRUE(enabled("first_place"));

    // No reset is called here: the changed score and total alone must make the debrief count as a
    // new one. The total of 300 is what the first flight left behind, so this flight brings it to
    // 500.
    sim_result_write_i32(SR_MISSION_SCORE, 200);  // the next flight's debrief
    campaign_write_i32(CS_SCORE_TOTAL, 300);
    debrief_statistics();
    EXPECT_TRUE(std::filesystem::exists(hof));
}
}  // namespace

// "NEW BEST SCORE" only for a flight that scored and put the total at the top of the hall of fame: not
// for a flight of no score or a loss, even when the total (with points won between flights) stands at the
// top, nor for a total that only ties the best.
TEST_F(DebriefStatistics, ANewBestScoreOnlyForAFlightThatScoredToTheTop)
{
    struct Case {
        int32_t best;  // the hall of fame's best, this game's; 0 for an empty hall
        int32_t total_before, mission;
        bool shown;
    };
    // 7500 + 300 passes the best and is shown. 12000 - 3000 = 9000 is also above it, but the
    // flight lost points. 4500 + 3000 only ties, and 4000 + 3000 falls short.
    const Case cases[] = {
        {0, 0, 300, true},      {7500, 7500, 300, true}, {7500, 7500, 0, false},    {7500, 12000, -3000, false},
        {7500, 9000, 0, false}, {0, 0, -3000, false},    {7500, 4500, 3000, false}, {7500, 4000, 3000, false},
    };
    for (const Case& c : cases) {
        // The hall is cleared both on disk and in memory, and the debrief's own memory with it, so
        // that no row sees the best score of the row before.
        std::filesystem::remove(folders.work() / "main" / "save" / FAME_FILE);
        fame_free();
        debrief_statistics_reset();
        // The best score is set up by a debrief of its own, from a total of 0, and so enters the
        // hall in the usual way. A best of 0 skips this and leaves the hall empty.
        if (c.best > 0) {
            campaign_write_i32(CS_SCORE_TOTAL, 0);
            sim_result_write_i32(SR_MISSION_SCORE, c.best);
            campaign_write_i16(CS_CAMPAIGN_TURN, 2);
            debrief_statistics();
            fame_free();
        }
        // The debrief that set up the best score enabled "first_place" itself; that call must go
        // before the flight under test is judged.
        port.calls.clear();
        campaign_write_i16(CS_CAMPAIGN_TURN, 3);
        campaign_write_i32(CS_SCORE_TOTAL, c.total_before);
        sim_result_write_i32(SR_MISSION_SCORE, c.mission);
        debrief_statistics();
        EXPECT_EQ(enabled("first_place"), c.shown) << c.best << " " << c.total_before << " " << c.mission;
    }
}

// A best score the hall of fame could not keep (its file cannot be written) is no "NEW BEST SCORE": the
// debrief shows it only for an entry the file holds.
TEST_F(DebriefStatistics, ABestScoreThatCouldNotBeWrittenIsNotShownAsOne)
{
    sim_result_write_i32(SR_MISSION_SCORE, 300);
    const std::filesystem::path save = folders.work() / "main" / "save";
    // A folder that bears the name of the temporary file keeps that file from being opened for
    // writing, whatever rights the user running the test has.
    std::filesystem::create_directories(save / (std::string(FAME_FILE) + ".tmp"));
    testing::internal::CaptureStderr();
    debrief_statistics();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("drov.hof: could not be written"), std::string::npos);
    EXPECT_FALSE(enabled("first_place"));
    EXPECT_FALSE(std::filesystem::exists(save / FAME_FILE));
    // The failure must also be kept for the program to ask about, apart from the line on the error
    // output.
    EXPECT_TRUE(fame_take_write_failure());
    std::filesystem::remove(save / (std::string(FAME_FILE) + ".tmp"));
}
