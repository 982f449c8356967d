// PSound: plays as a Sound does, answers a play without a sample with its own id, and answers
// GUI_load and GUI_tidy without doing anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "gui/bench/gui_bench.h"
#include "gui/media/sound_fixture.h"
#include "gui/core/database.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/media/sound.h"
#include "gui/widgets/psound.h"
#include "platform/audio/qmix_record.h"
#include "platform/core/backend.h"
#include "test_support.h"

namespace {
// Loads PSound objects from script text on the sound bench and drives them by messages. One test
// takes a sample through its whole life, from the play to the end notice the listener gets; the
// other sends the load and tidy messages and checks that the sound's state stays as it was.
class PSoundTest : public SoundBench {
protected:
    void SetUp() override
    {
        SoundBench::SetUp();
        psound_declare_class();
    }
};

TEST_F(PSoundTest, PlaysAsASoundAndAnswersWithoutASample)
{
    load("PSound s ( :file BEEP.WAV ) PSound quiet ( :file nothing.wav )");
    const int32_t s = named("s");
    const int32_t listener = make_probe("listener");
    ASSERT_NE(sound_of(s)->handle, 0);
    EXPECT_EQ(send_message1(s, gui_sel.GUI_play, listener), 1);
    EXPECT_TRUE(database_is_active(manager, s));
    ASSERT_EQ(instances(s).size(), 1u);
    // The end travels in steps: the stage is updated with the instance playing, the instance is
    // finished, and the stage is updated again. The listener is told at the PSound's own update,
    // so the log is cleared just before it.
    sstage_update_replay();
    finish(instances(s)[0]);
    sstage_update_replay();
    probe_clear();
    EXPECT_EQ(send_message0(s, gui_sel.update), s);
    EXPECT_EQ(probe_lines({"GUI_sound_end"}),
              (std::vector<std::string>{"listener.GUI_sound_end " + std::to_string(s)}));
    // Without a sample nothing plays, and the answer is the PSound itself.
    const int32_t quiet = named("quiet");
    EXPECT_EQ(sound_of(quiet)->handle, 0);
    EXPECT_EQ(send_message1(quiet, gui_sel.GUI_play, listener), quiet);
    EXPECT_EQ(sound_of(quiet)->playing, nullptr);
}

TEST_F(PSoundTest, LoadAndTidyDoNothing)
{
    load("PSound s ( :file BEEP.WAV )");
    const int32_t s = named("s");
    const int32_t handle = sound_of(s)->handle;
    // The answer is nonzero only when both arguments are: 1 and 2 give it, while 0 and 2 or 3 and
    // 0 do not.
    struct Case {
        intptr_t first, second;
        bool answer;
    } const cases[] = {{1, 2, true}, {0, 2, false}, {3, 0, false}, {0, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(send_message2(s, getsym("GUI_load"), c.first, c.second) != 0, c.answer) << c.first << " " << c.second;
    EXPECT_NE(send_message0(s, gui_sel.GUI_tidy), 0);
    // The handle read before the messages must still be there, so neither one loaded again or
    // freed the sample.
    EXPECT_EQ(sound_of(s)->handle, handle);
    EXPECT_EQ(sound_of(s)->playing, nullptr);
}
}  // namespace
