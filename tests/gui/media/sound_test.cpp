// Sound: the required sample, plays at once, end notices newest first, the manager's active set, and
// instances that the stage has ended are not released again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "gui/bench/gui_bench.h"
#include "gui/media/sound_fixture.h"
#include "gui/core/database.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/media/sound.h"
#include "engine/files/fileio.h"
#include "platform/audio/qmix_record.h"
#include "platform/core/backend.h"
#include "test_support.h"

namespace {
using SoundTest = SoundBench;

// A sound block without ':file' stops the program while the script is being read. expect_exit()
// runs the lambda and returns the text the program stopped with, and the test searches it for a
// part, so text around the sentence does not matter.
TEST_F(SoundTest, WithoutFileStops)
{
    const std::string message = expect_exit([this] { load("Sound quiet ( :volume 3 )"); });
    EXPECT_NE(message.find("Sound quiet MUST have ':file'"), std::string::npos) << message;
}

TEST_F(SoundTest, AMissingSamplePlaysNothing)
{
    // A sample that cannot be opened does not stop the load. The object exists with handle 0, and
    // a play then returns 0 and puts nothing in the playing list.
    load("Sound s ( :file nothing.wav )");
    const int32_t s = named("s");
    EXPECT_EQ(sound_of(s)->handle, 0);
    EXPECT_EQ(send_message1(s, gui_sel.GUI_play, 0), 0);
    EXPECT_EQ(send_message0(s, gui_sel.update), 0);
    EXPECT_EQ(sound_of(s)->playing, nullptr);
}

TEST_F(SoundTest, EndsAreToldNewestFirstAndTheSoundLeavesTheActiveSetAfterTheLast)
{
    load("Sound s ( :file BEEP.WAV )");
    const int32_t s = named("s");
    const int32_t first = make_probe("first");
    const int32_t second = make_probe("second");
    const int32_t third = make_probe("third");
    ASSERT_NE(sound_of(s)->handle, 0);
    EXPECT_EQ(send_message1(s, gui_sel.GUI_play, first), 1);
    EXPECT_TRUE(database_is_active(manager, s));
    EXPECT_EQ(send_message1(s, gui_sel.GUI_play, second), 1);
    EXPECT_EQ(send_message1(s, gui_sel.GUI_play, third), 1);
    ASSERT_EQ(instances(s).size(), 3u);
    // The ids are copied before anything ends, because the update takes ended plays out of the
    // list. Oldest first, started[0] belongs to first and started[2] to third.
    const std::vector<int32_t> started = instances(s);
    // finish() asserts that the instance has a channel, so the stage gets a pass between the play
    // and finish(). A second pass lets the stage notice the end before the sound is updated.
    sstage_update_replay();
    finish(started[0]);
    finish(started[1]);
    sstage_update_replay();
    probe_clear();
    // With the mixer's log emptied here, a "Stop" line found below can only come from the sound's
    // update.
    qmix_record_clear_log();
    EXPECT_EQ(send_message0(s, gui_sel.update), s);
    EXPECT_EQ(probe_lines({"GUI_sound_end"}), (std::vector<std::string>{"second.GUI_sound_end " + std::to_string(s),
                                                                        "first.GUI_sound_end " + std::to_string(s)}));
    // The ended instances belong to the stage alone now: nothing was stopped.
    for (const std::string& line : qmix_record_log())
        EXPECT_EQ(line.rfind("Stop", 0), std::string::npos) << line;
    EXPECT_TRUE(database_is_active(manager, s));
    EXPECT_EQ(instances(s).size(), 1u);
    finish(started[2]);
    sstage_update_replay();
    probe_clear();
    // The update that ends the last play still returns the sound, and the next one, with nothing
    // left to do, returns 0.
    EXPECT_EQ(send_message0(s, gui_sel.update), s);
    EXPECT_EQ(probe_lines({"GUI_sound_end"}), (std::vector<std::string>{"third.GUI_sound_end " + std::to_string(s)}));
    EXPECT_EQ(sound_of(s)->playing, nullptr);
    EXPECT_FALSE(database_is_active(manager, s));
    EXPECT_EQ(send_message0(s, gui_sel.update), 0);
}

TEST_F(SoundTest, AnInstanceThatTookAnEndedOnesIdIsNotStopped)
{
    load("Sound s ( :file beep.wav ) Sound t ( :file beep.wav )");
    const int32_t s = named("s");
    const int32_t t = named("t");
    EXPECT_EQ(send_message1(s, gui_sel.GUI_play, 0), 1);
    // The id is kept as a plain number, since the stage gives the instance up while s still lists
    // it.
    const int32_t ended = instances(s).front();
    sstage_update_replay();
    finish(ended);
    sstage_update_replay();
    EXPECT_EQ(sstage_inst_exists(ended), 0);
    // Another sound's play may get the same instance id before this sound's update.
    EXPECT_EQ(send_message1(t, gui_sel.GUI_play, 0), 1);
    // If s stopped its ended play by id here, it could hit the instance that t has just started.
    EXPECT_EQ(send_message0(s, gui_sel.update), s);
    EXPECT_EQ(sstage_inst_exists(instances(t).front()), 1);
    delete_object(s);
    EXPECT_EQ(sstage_inst_exists(instances(t).front()), 1);
    // Destroying a sound stops what it still plays.
    const int32_t still = instances(t).front();
    // The id was read beforehand because instances() needs the living object.
    delete_object(t);
    EXPECT_EQ(sstage_inst_exists(still), 0);
}

TEST_F(SoundTest, WithoutAManagerItPlaysButIsNeverActivated)
{
    // The object is made directly and not by a script, so no manager takes it and no ':file' is
    // read. The test therefore sets the sample directory and opens the handle itself before it
    // plays.
    const int32_t s = new_object(sound_class);
    sstage_set_sample_dir(current_path);
    sound_of(s)->handle = sstage_open_file("beep.wav");
    ASSERT_NE(sound_of(s)->handle, 0);
    EXPECT_EQ(send_message1(s, gui_sel.GUI_play, 0), 1);
    EXPECT_EQ(send_message1(s, gui_sel.GUI_play, 0), 1);
    EXPECT_EQ(instances(s).size(), 2u);
    EXPECT_FALSE(database_is_active(manager, s));
    delete_object(s);
}
}  // namespace
