/*
 * Checks per-stage timing from the measured counts to the text saved when the game exits. The
 * timing tests set a fixed counter step and a frame number first, then hand each stage_start value
 * to stage_add, so the sums are exact. The text tests fill the global stage_profile table
 * directly. The expected values rely on the table and the totals being zero when a test begins.
 */
#include "sim/frame/stageprof.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kit/simkit.h"
#include "sim/input/simacts.h"
#include "engine/app/framework.h"

namespace {
using StageProfile = SimTest;

TEST_F(StageProfile, CountsAreAddedToTheRowOfTheFrameCounterBelow100Only)
{
    set_counter_step(7);
    kit_set_frame_count(3);
    uint64_t start = stage_start();
    stage_add(STAGE_SOUND, start);
    start = stage_start();
    stage_add(STAGE_SOUND, start);
    // Each start and add pair measures one counter step, so two pairs give 2 x 7 = 14.
    EXPECT_EQ(stage_profile[3][STAGE_SOUND], 14u);
    kit_set_frame_count(100);
    start = stage_start();
    stage_add(STAGE_SIM, start);
    // Every row is searched, so a count for frame 100 that wrapped round to an earlier row would
    // show up too.
    for (const auto& row : stage_profile)
        EXPECT_EQ(row[STAGE_SIM], 0u);
}

TEST_F(StageProfile, TotalsSumEveryFrameTheFileOnlyItsFirstHundred)
{
    set_counter_step(5);
    for (const uint32_t frame : {0u, 99u, 100u, 5000u}) {
        kit_set_frame_count(frame);
        // The casts give the braced list the single element type that the loop needs to deduce it.
        for (const int stage : {int{STAGE_SIM}, int{STAGE_HUD_DRAW}, STAGE_PRESENT}) {
            const uint64_t start = stage_start();
            stage_add(stage, start);
        }
    }
    // Four frames of one 5-count step each make 20, frames 100 and 5000 included.
    EXPECT_EQ(stage_totals[STAGE_SIM], 20u);
    EXPECT_EQ(stage_totals[STAGE_HUD_DRAW], 20u);
    EXPECT_EQ(stage_totals[STAGE_PRESENT], 20u);
    EXPECT_EQ(stage_profile[99][STAGE_SIM], 5u) << "the file keeps its first hundred frames";
    clear_stage_totals();
    for (const uint64_t total : stage_totals)
        EXPECT_EQ(total, 0u);
}

TEST_F(StageProfile, TextHasPaddedColumnsTheSignedRestAndRoundedAverages)
{
    // Other is Sim less the remaining stages: 100 - 80 - 30 = -10 here, and 11 - 2 = 9 in the next
    // row.
    stage_profile[0][STAGE_SIM] = 100;
    stage_profile[0][STAGE_SOUND] = 30;
    stage_profile[0][STAGE_DRAW_WORLD] = 80;
    stage_profile[1][STAGE_SIM] = 11;
    stage_profile[1][STAGE_UPDATE_WORLD] = 2;
    // Labels right-aligned in four characters (longer ones whole) and a blank, numbers and a blank,
    // each stage filled out to column 15 x (its place + 1).
    const std::string expected =
        "Frame :  0  Sim 100  UpW 0     DrH 80         DrW 0          DrV 0          Gnd 0           IV 0           "
        "Ht 0          Snd 30        Other -10 \r\n"
        "Frame :  1  Sim 11  UpW 2      DrH 0          DrW 0          DrV 0          Gnd 0           IV 0           "
        "Ht 0          Snd 0         Other 9 \r\n"
        "\r\n"
        "Frames :  2  Sim 56  UpW 1     DrH 40         DrW 0          DrV 0          Gnd 0           IV 0           "
        "Ht 0          Snd 15        \r\n";
    // The average line divides by the two frames and rounds halves up: Sim is 111 / 2 = 55.5,
    // printed as 56.
    EXPECT_EQ(profile_text(2), expected);
}

TEST_F(StageProfile, WithoutFramesOnlyTheAverageLineOfSums)
{
    EXPECT_EQ(profile_text(0),
              "\r\nFrames :  0  Sim 0  UpW 0      DrH 0          DrW 0          DrV 0          Gnd 0           IV 0    "
              "       Ht 0          Snd 0         \r\n");
    // A counter past the table gives its 100 rows.
    const std::string text = profile_text(250);
    // 100 rows, the blank line and the average line make 102 line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 102);
}

TEST_F(StageProfile, ExitActionQuitsAndWritesTheFileIntoSave)
{
    stage_profile[0][STAGE_SIM] = 5;
    kit_set_frame_count(1);
    sim_exit_game();
    EXPECT_EQ(app_quit, 1);
    // Binary mode keeps the \r\n pairs unchanged for the comparison with profile_text.
    std::ifstream in(temp / "save" / "profile.dat", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, profile_text(1));
    EXPECT_FALSE(std::filesystem::exists(temp / "save" / "profile.dat.tmp"));
}

TEST_F(StageProfile, ExitActionWritesNoFileWhenNoFrameWasRecorded)
{
    // A flight started after the table's hundred frames records nothing.
    set_counter_step(9);
    kit_set_frame_count(PROFILE_FRAMES + 20);
    const uint64_t start = stage_start();
    stage_add(STAGE_SIM, start);
    EXPECT_FALSE(profile_holds_counts());
    sim_exit_game();
    EXPECT_EQ(app_quit, 1);
    EXPECT_FALSE(std::filesystem::exists(temp / "save" / "profile.dat"));
    EXPECT_FALSE(std::filesystem::exists(temp / "save" / "profile.dat.tmp"));
    // One count in the last row, outside the Sim column, is enough.
    stage_profile[PROFILE_FRAMES - 1][STAGE_SOUND] = 1;
    EXPECT_TRUE(profile_holds_counts());
}
}  // namespace
