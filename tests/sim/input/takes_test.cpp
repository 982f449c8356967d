/*
 * Checks flight takes from start to playback: a snapshot of the objects, a stream of numbered
 * frames and an id file, written to the test's temp folder. Tests place objects, start a take, run
 * passes that write a frame header before the objects, then stop and read the files back.
 * Recording state lives in globals such as take_recording and take_frame_number, so the fixture
 * clears what a test leaves behind. Failure cases put a directory where a file should go.
 */
#include "sim/input/takes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/objects/object.h"
#include "engine/objects/objfile.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "game/shell/gamehooks.h"
#include "input/sendlog.h"
#include "kit/simkit.h"

namespace fs = std::filesystem;

namespace {
class FlightTakes : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        sendlog_declare({});
    }
    void TearDown() override
    {
        sendlog_reset();
        // The counter is a global that outlives the test, so it goes back to zero for the next
        // one.
        take_frame_number = 0;
        SimTest::TearDown();
    }

    // Reads in binary so the bytes arrive unaltered. A file that can't be opened gives an empty
    // string, not an error.
    std::string file_text(const char* name) const
    {
        std::ifstream in(temp / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void place(int32_t id, int32_t x, int32_t y, int32_t z)
    {
        world_instance* const w = world_of(id);
        world_set_position(w, {x, y, z});
    }

    static Vector3 position(int32_t id) { return world_of(id)->position; }

    // One main-loop pass of a recorded flight: the pre-input hook's frame header, then the frame's
    // objects.
    static void recorded_pass()
    {
        do_pre_input_frame();
        replay_record_objects();
    }
};

TEST_F(FlightTakes, ARecordedTakePlaysBackFrameByFrame)
{
    const int32_t ship = sendlog_new("ship");
    const int32_t rock = sendlog_new("rock");
    place(ship, 1000, 2000, 3000);
    place(rock, -5, 0, 5);

    start_record(take_name);
    EXPECT_EQ(take_recording, 1);
    EXPECT_EQ(take_frame_number, 2) << "the start wrote frame header 1";
    // Frame 1 already has its header from the start, so only its objects are recorded here; a full
    // pass would first run the header hook again.
    replay_record_objects();
    place(ship, 1100, 2000, 3000);
    recorded_pass();
    place(ship, 1200, 2000, 3000);
    stop_record();
    EXPECT_EQ(take_recording, 0);
    // The frame after the stop records its objects and closes the stream.
    recorded_pass();
    close_replay();

    const std::string stream = file_text("quelmvid.rep");
    // The newlines on both sides make the whole line match, so "(1" is not found inside "(10".
    for (const char* header : {"\n(1\n", "\n(2\n", "\n(3\n"})
        EXPECT_NE(stream.find(header), std::string::npos) << "frame header" << header;
    EXPECT_EQ(stream.find("\n(4\n"), std::string::npos);

    // Moves the ship off its recorded place, so that only reading the snapshot can bring x back to
    // 1000.
    place(ship, 0, 0, 0);
    ASSERT_EQ(read_objects_file("quelmvid.sav"), 1);
    EXPECT_EQ(position(ship).x, 1000) << "the snapshot puts the ship back where the take began";
    EXPECT_EQ(position(rock).z, 5);
    ASSERT_NE(open_replay_play("quelmvid.rep"), nullptr);
    const int32_t xs[] = {1000, 1100, 1200};
    for (int32_t frame = 1; frame <= 3; ++frame) {
        EXPECT_EQ(replay_read_frame(), frame);
        EXPECT_EQ(position(ship).x, xs[frame - 1]) << "frame " << frame;
        EXPECT_EQ(position(rock).x, -5) << "frame " << frame;
    }
    EXPECT_EQ(replay_read_frame(), 0) << "the stream has ended";
}

TEST_F(FlightTakes, TheIdFileHoldsTheHighestIdRoundedUpToTheNextHundred)
{
    // A multiple of a hundred moves up as well: 300 gives 400, just as 399 does. The ids must
    // ascend, because each new object has to be the highest one.
    const std::pair<int32_t, const char*> cases[] = {{237, "300\n"}, {300, "400\n"}, {399, "400\n"}};
    for (const auto& [id, text] : cases) {
        ASSERT_EQ(new_object_at(id, find_class("sendlog")), id);
        ASSERT_EQ(highest_object_id(), id);
        stop_record();
        EXPECT_EQ(file_text("quelmvid.hwm"), text) << "highest id " << id;
    }
    EXPECT_FALSE(fs::exists(temp / "quelmvid.hwm.tmp"));
}

TEST_F(FlightTakes, StopWithoutATakeStillWritesTheIdFile)
{
    // Sets the flag by hand, so the stop runs with no stream ever opened.
    take_recording = 1;
    stop_record();
    EXPECT_EQ(take_recording, 0);
    EXPECT_TRUE(fs::exists(temp / "quelmvid.hwm"));
    EXPECT_FALSE(fs::exists(temp / "quelmvid.rep"));
}

TEST_F(FlightTakes, AFailedSnapshotOrStreamLeavesNoTakeRunning)
{
    fs::create_directory(temp / "quelmvid.sav");
    start_record(take_name);
    EXPECT_EQ(take_recording, 0);
    EXPECT_FALSE(fs::exists(temp / "quelmvid.rep")) << "no stream without a snapshot";
    EXPECT_EQ(replay_write_frame(1), 0);

    // With the snapshot's path free again, the stream's path is blocked instead, which tests the
    // second step on its own.
    fs::remove(temp / "quelmvid.sav");
    fs::create_directory(temp / "quelmvid.rep");
    start_record(take_name);
    EXPECT_EQ(take_recording, 0);
    EXPECT_EQ(replay_write_frame(1), 0);
}

TEST_F(FlightTakes, AStartWhileRecordingLeavesTheTakeAsItIs)
{
    const int32_t ship = sendlog_new("ship");
    place(ship, 1, 2, 3);
    start_record(take_name);
    replay_record_objects();
    recorded_pass();
    const std::string snapshot = file_text("quelmvid.sav");
    // Moves the ship after the snapshot is read, so a second snapshot would differ from the first.
    place(ship, 7, 8, 9);
    start_record(take_name);
    // The start wrote header 1 and the pass header 2, so 3 comes next; a restarted take would show
    // 2.
    EXPECT_EQ(take_frame_number, 3);
    EXPECT_EQ(file_text("quelmvid.sav"), snapshot);
    recorded_pass();
    stop_record();
    close_replay();
    EXPECT_NE(file_text("quelmvid.rep").find("\n(3\n"), std::string::npos);
}

TEST_F(FlightTakes, TheStopLeavesTheFlightsIdMarkWhereItWas)
{
    mark_object_ids();
    // Made after the mark, so the reset must remove it; had the stop moved the mark past it, it
    // would survive.
    const int32_t late = sendlog_new("made during the flight");
    start_record(take_name);
    stop_record();
    close_replay();
    reset_objects_to_mark();
    EXPECT_EQ(object_instance(late), nullptr) << "objects of the flight are still above the mark";
}

TEST_F(FlightTakes, AnIdFileThatCannotBeWrittenStops)
{
    // The directory takes the temporary file's name, yet the expected message names the final
    // file.
    fs::create_directory(temp / "quelmvid.hwm.tmp");
    EXPECT_EQ(expect_game_stop([] { stop_record(); }), "Can't open file quelmvid.hwm in takes.cpp at 75");
}
}  // namespace
