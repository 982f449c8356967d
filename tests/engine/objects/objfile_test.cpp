// Objects data files and replay streams: snapshot text and round trip, recorded takes played back.
#include <algorithm>
#include <array>
#include <sstream>

#include "engine/world/world_fixture.h"

namespace {
// Builds small worlds with known ids and feeds hand-written text to the snapshot and replay
// readers. The expected texts spell out literal ids, so the order in which a test creates its
// objects matters.
class ObjFileTest : public WorldTest {
protected:
    int32_t make_mobile(Vector3 position, const char* name = nullptr)
    {
        const int32_t id = make_probe();
        mobile_instance* const m = mobile_of(id);
        world_set_position(m, position);
        if (name) {
            // The link runs both ways: the object holds its symbol, and the symbol's value holds
            // the object's id. Loading a snapshot has to restore both.
            m->name = getsym(name);
            getsym(name)->value = cell_object(id);
        }
        return id;
    }

    // Each record opens with one parenthesis, so counting them counts records, as long as no name
    // in the text contains one.
    static int count_records(const std::string& text)
    {
        return static_cast<int>(std::count(text.begin(), text.end(), '('));
    }

    // Starts playing the stream text from a file.
    void play(const std::string& text)
    {
        write_file("t.rep", text);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(open_replay_play("t.rep"), nullptr);
    }
};

TEST_F(ObjFileTest, SnapshotHoldsOneRecordPerId)
{
    const int32_t a = make_mobile({1, 2, -3}, "alpha");
    mobile_instance* const m = mobile_of(a);
    m->shape = stub_get_shape("ship.fsd");
    world_set_radius(m, 80);
    m->value = 7;
    m->velocity = {4, 5, 6};
    m->rotation_rates = {-1, 0, 1};
    m->previous_position = {9, 8, 7};
    m->speed = 12;
    const int32_t b = new_object(world_class);
    const int32_t gone = make_probe(false);
    const int32_t d = new_object(base_class);
    // Deleted after id 4 was made, so id 3 stays a hole in the middle and must be written as a NIL
    // record.
    delete_object(gone);
    ASSERT_EQ(d, 4);
    ASSERT_EQ(write_objects_file("take.sav"), 1);
    const std::string text = read_file("take.sav");
    EXPECT_EQ(text.substr(0, 4), "100\n");
    // The header is one more than the last id: 100 stands for records 1 to 99, with unused ids
    // written as NIL.
    EXPECT_EQ(count_records(text), 99);
    EXPECT_NE(text.find("(3 NIL )\n(4 Base nil\n0 0 0\n0\n)\n(5 NIL )\n"), std::string::npos);
    // Each class appends to what its parent writes. The position and the first 80 are the Base
    // part, the matrix through the shape name is what World adds, and the last four lines are the
    // previous position, rotation rates, velocity and speed.
    const std::string record1 =
        "(1 Probe alpha\n1 2 -3\n80\n4096 0 0 0 4096 0 0 0 4096\n80\n0\n7\n\"ship.fsd\"\n"
        "9 8 7\n-1 0 1\n4 5 6\n12\n)\n";
    // Skips the four characters of the header line.
    EXPECT_EQ(text.substr(4, record1.size()), record1);
    EXPECT_NE(text.find("(2 World nil\n0 0 0\n0\n4096 0 0 0 4096 0 0 0 4096\n0\n0\n0\n\"\"\n)\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 10), "(99 NIL )\n");
    (void)b;
}

TEST_F(ObjFileTest, SnapshotReadsBackAtTheSameIds)
{
    make_mobile({1, 2, 3}, "alpha");
    new_object(world_class);
    const int32_t gone = new_object(world_class);
    const int32_t d = make_mobile({-5, 0, 5});
    delete_object(gone);
    ASSERT_EQ(write_objects_file("take.sav"), 1);
    clear_world();
    reset_objects_to_mark();  // the mark is 1: every object goes
    ASSERT_EQ(highest_object_id(), 1);
    // Cleared so that the check on this symbol below can pass only if loading set it again.
    getsym("alpha")->value = nil_cell;

    ASSERT_EQ(read_objects_file("take.sav"), 1);
    EXPECT_EQ(object_handle_of(1)->klass, probe);
    EXPECT_EQ(object_handle_of(2)->klass, world_class);
    EXPECT_EQ(object_handle_of(3), nullptr);
    EXPECT_EQ(object_handle_of(d)->klass, probe);
    EXPECT_EQ(highest_object_id(), 4);
    EXPECT_EQ(mobile_of(1)->position.z, 3);
    EXPECT_EQ(mobile_of(d)->position.x, -5);
    EXPECT_EQ(getsym("alpha")->value.datum, 1);
    EXPECT_EQ(base_of(1)->flags & BASE_MOBILE, BASE_MOBILE);
    EXPECT_EQ(world_ids(), (std::vector<int32_t>{1, 2, 4}));  // load_state attached them
    // Loading also has to leave the free ids right: the hole at 3 is handed out first, then 5, the
    // one after the highest id.
    EXPECT_EQ(new_object(world_class), 3);
    EXPECT_EQ(new_object(world_class), 5);
}

TEST_F(ObjFileTest, ObjectsOutsideTheSnapshotKeepTheirIds)
{
    const int32_t a = make_mobile({1, 1, 1});
    ASSERT_EQ(write_objects_file("take.sav"), 1);
    // Moved after the snapshot, so finding 1 again shows that the saved state replaced the live
    // one.
    world_position_edit(mobile_of(a))->x = 50;
    const int32_t gui = new_object(base_class);  // made after the snapshot: its record is NIL
    // Lies beyond the 99 ids the snapshot covers, so loading must neither remove it nor lower the
    // highest id.
    const int32_t high = new_object_at(150, base_class);
    world_log.clear();
    ASSERT_EQ(read_objects_file("take.sav"), 1);
    EXPECT_EQ(world_log, std::vector<std::string>{"destroy " + std::to_string(a)});  // replaced, not leaked
    EXPECT_EQ(mobile_of(a)->position.x, 1);
    EXPECT_EQ(object_handle_of(gui)->klass, base_class);
    EXPECT_EQ(object_handle_of(high)->klass, base_class);
    EXPECT_EQ(highest_object_id(), 150);
    const int32_t next = new_object(world_class);
    EXPECT_NE(next, gui);
    EXPECT_NE(next, a);
    // Id 1 was reloaded and id 2 is still in use, so the lowest free id is 3, even though the
    // highest is 150.
    EXPECT_EQ(next, 3);
}

TEST_F(ObjFileTest, BadSnapshotsStop)
{
    // One complete record, used where the header promises 99.
    const std::string good_head = "100\n(1 World nil\n0 0 0\n0\n4096 0 0 0 4096 0 0 0 4096\n0\n0\n0\n\"\"\n)\n";
    // The message names the class being read when things went wrong. In the "(2 NIL )" case the
    // record is well formed, but id 2 stands where id 1 is due. Errors in the header, or a class
    // name that is too long, leave no class to name.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "Error reading objects data file\n"},
        {"abc", "Error reading objects data file\n"},
        {"0\n", "Error reading objects data file\n"},
        {"-5\n", "Error reading objects data file\n"},
        {"99999999999\n", "Error reading objects data file\n"},
        {"2000000000\n", "Error reading objects data file\n"},
        {good_head, "Error reading objects data file\n"},  // 98 records missing
        {"100\n(2 NIL )\n", "Error reading objects data file after NIL\n"},
        {"100\n(1 World nil\n0 x 0\n", "Error reading objects data file after World\n"},
        {"100\n(1 World nil\n0 0 0\n0\n4096 0 0 0 4096 0 0 0 4096\n0\n0\n0\n\"unended\n",
         "Error reading objects data file after World\n"},
        {"100\n(1 NIL ", "Error reading objects data file after NIL\n"},
        {"100\n(1 " + std::string(40, 'W') + " )", "Error reading objects data file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        write_file("bad.sav", c.text);
        EXPECT_EQ(expect_exit([] { read_objects_file("bad.sav"); }), c.message);
        // The file has to be closed even when the reader stops the program.
        EXPECT_EQ(fileio_open_file_count(), 0);
    }
    // A file that is not there is reported with 0 and does not stop the program, unlike a damaged
    // one.
    EXPECT_EQ(read_objects_file("missing.sav"), 0);
}

TEST_F(ObjFileTest, ARecordedTakePlaysBackFrameByFrame)
{
    const int32_t a = make_mobile({0, 0, 0}, "lead");
    const int32_t b = make_mobile({1000, 0, 0});
    // Taken before recording starts, because the stream holds only what changes afterwards and
    // playback needs the same starting world.
    ASSERT_EQ(write_objects_file("take.sav"), 1);
    ASSERT_NE(open_replay_record("take.rep"), nullptr);
    std::vector<std::map<int32_t, std::array<int32_t, 4>>> recorded;  // per frame: id -> x, y, z, m[0][1]
    int32_t c = 0;
    for (int32_t frame = 1; frame <= 6; ++frame) {
        EXPECT_EQ(replay_write_frame(frame), 1);
        world_position_edit(mobile_of(a))->z += 100 * frame;
        mobile_of(a)->orientation.m[0][1] = frame;
        if (object_handle_of(b))
            world_position_edit(mobile_of(b))->x -= 7;
        if (frame == 3) {
            c = make_mobile({5, 5, 5});
            // The new object is not in the snapshot, so the stream has to carry its creation
            // before any of its motion.
            replay_record_create(c);
        }
        if (c && object_handle_of(c))
            world_position_edit(mobile_of(c))->y += 3;
        if (frame == 4) {
            // Recorded while b still exists. The flush then removes it at once, so frame 4 is
            // already compared without it.
            replay_record_kill(b);
            schedule_kill(b);
            flush_world_lists();
        }
        // Comes after all of the frame's changes, so what is written matches the positions
        // collected just below. For the lead, z is 100 after frame 1, 300 after frame 2 and 2100
        // after frame 6.
        EXPECT_EQ(replay_record_objects(), 1);
        std::map<int32_t, std::array<int32_t, 4>> positions;
        for (const int32_t id : world_ids())
            positions[id] = {mobile_of(id)->position.x, mobile_of(id)->position.y, mobile_of(id)->position.z,
                             mobile_of(id)->matrix->m[0][1]};
        recorded.push_back(positions);
    }
    EXPECT_EQ(close_replay(), 1);
    EXPECT_EQ(close_replay(), 0);

    clear_world();
    reset_objects_to_mark();
    ASSERT_EQ(read_objects_file("take.sav"), 1);
    ASSERT_NE(open_replay_play("take.rep"), nullptr);
    EXPECT_TRUE(replay_playing);
    for (int32_t frame = 1; frame <= 6; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(replay_read_frame(), frame);
        // Reading a frame only queues the kills; the flush carries them out, as it did when
        // recording.
        flush_world_lists();
        update_world();  // drives nothing while playing
        std::map<int32_t, std::array<int32_t, 4>> positions;
        for (const int32_t id : world_ids())
            positions[id] = {mobile_of(id)->position.x, mobile_of(id)->position.y, mobile_of(id)->position.z,
                             mobile_of(id)->matrix->m[0][1]};
        // Comparing whole maps also catches an object that is missing or should already be gone.
        EXPECT_EQ(positions, recorded[static_cast<size_t>(frame - 1)]);
    }
    EXPECT_FALSE(std::count(world_log.begin(), world_log.end(), "update " + std::to_string(a)));
    EXPECT_EQ(replay_read_frame(), 0);  // the end of the stream closes it
    EXPECT_FALSE(replay_playing);
    EXPECT_EQ(close_replay(), 0);
}

TEST_F(ObjFileTest, FramesTellSilentAndKilledObjects)
{
    const int32_t a = make_probe();
    const int32_t b = make_probe();
    // Frame 7 is empty and frame 8 holds one kill record, which is the object's id made negative.
    play("\n(7\n)\n(8\n(-" + std::to_string(b) + ")\n)\n");
    EXPECT_EQ(replay_read_frame(), 7);
    EXPECT_EQ(world_log,
              (std::vector<std::string>{"video_silent " + std::to_string(a), "video_silent " + std::to_string(b)}));
    world_log.clear();
    EXPECT_EQ(replay_read_frame(), 8);
    // The killed object is also reported silent, since the kill is only queued and it is still in
    // the world when the frame ends.
    EXPECT_EQ(world_log,
              (std::vector<std::string>{"video_kill " + std::to_string(b), "video_silent " + std::to_string(a),
                                        "video_silent " + std::to_string(b)}));
    EXPECT_EQ(list_count(kill_list), 1);
}

// Id 9 has no object, so the reader takes the next word as a class name. Here that is the "1" of
// the position, and no class has that name.
TEST_F(ObjFileTest, AMotionRecordForADeadIdIsACreationRecord)
{
    make_probe();
    play("(1\n(9\n1 2 3\n4096 0 0 0 4096 0 0 0 4096\n)\n)\n");
    EXPECT_EQ(expect_exit([] { replay_read_frame(); }), "Failed to create 9 (1)\n");
}

TEST_F(ObjFileTest, MalformedFramesEndThePlayback)
{
    // Everything in a creation record after its id, with the closing of the frame, so that each
    // case can put its own id in front.
    const std::string creation =
        " Probe nil\n0 0 0\n0\n4096 0 0 0 4096 0 0 0 4096\n0\n0\n0\n\"\"\n0 0 0\n0 0 0\n0 0 0\n0\n)\n)\n";
    const struct {
        std::string text;
        // The frame number, or 0 when the frame was bad and playback has ended.
        int32_t result;
        int32_t live;  // the highest id after the frame
    } cases[] = {
        {"(5\n(0" + creation, 0, 1},
        {"(5\n(2000000" + creation, 0, 1},
        {"(5\n(-2147483648)\n)\n", 5, 1},  // a kill record for no object
        {"(5\n(1\n1 2 3\n", 0, 1},
        {"(5\n(40 NIL )\n)\n", 5, 1},
        {"(5\n(40" + creation, 5, 40},
        {"(5\n(40" + creation.substr(0, 30), 0, 40},
        {"5)", 0, 1},
        {"", 0, 1},
    };
    // The most negative id has no positive counterpart in 32 bits, yet its frame is still read
    // through. In the case cut after 30 characters the text ends inside the matrix: playback ends,
    // but object 40 already exists because it is made before its fields are read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        clear_world();
        reset_objects_to_mark();
        // Takes id 1, so the highest id stays 1 unless the frame creates something.
        make_probe();
        play(c.text);
        EXPECT_EQ(replay_read_frame(), c.result);
        EXPECT_EQ(replay_playing, c.result != 0);
        EXPECT_EQ(highest_object_id(), c.live);
        // Ends playback for the cases whose frame was good, before the next case opens its stream.
        close_replay();
    }
}
}  // namespace
