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
#include "gui/core/database.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/media/sound.h"
#include "gui/widgets/psound.h"
#include "platform/audio/qmix_record.h"
#include "platform/core/backend.h"
#include "test_support.h"

namespace {
// A 16-bit mono PCM file of a few samples.
std::string pcm_wave()
{
    std::string out;
    const auto le = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>(v >> (8 * i)));
    };
    constexpr uint32_t samples = 64;
    out += "RIFF";
    le(36 + samples * 2, 4);
    out += "WAVEfmt ";
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(22050, 4);
    le(44100, 4);
    le(2, 2);
    le(16, 2);
    out += "data";
    le(samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i)
        le(i * 100, 2);
    return out;
}

class PSoundTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        qmix_select_backend(QMixBackend::recording);
        qmix_record_reset();
        sstage_reset_for_tests();
        ASSERT_EQ(sstage_init(), 1);
        ASSERT_EQ(sstage_activate(), 1);
        gui_sound_path = current_path;
        sound_declare_class();
        psound_declare_class();
        write_file("beep.wav", pcm_wave());
    }
    void TearDown() override
    {
        gui_sound_path = nullptr;
        sstage_reset_for_tests();
        qmix_record_reset();
        GuiTest::TearDown();
    }
    // The ids of the plays' instances, oldest first.
    static std::vector<int32_t> instances(int32_t sound)
    {
        std::vector<int32_t> out;
        const sound_instance* const s = sound_of(sound);
        for (void* item = list_first(s->playing); item; item = list_next(item, s->playing))
            out.push_back(static_cast<gui_sound_play*>(item)->instance);
        return out;
    }
    // Marks the started instance's channel as played to its end.
    static void finish(int32_t instance)
    {
        const sound_inst* const record = sstage_inst_record(instance);
        ASSERT_NE(record, nullptr);
        ASSERT_GE(record->channel, 0);
        qmix_record_finish(record->channel);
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
    struct Case {
        intptr_t first, second;
        bool answer;
    } const cases[] = {{1, 2, true}, {0, 2, false}, {3, 0, false}, {0, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(send_message2(s, getsym("GUI_load"), c.first, c.second) != 0, c.answer) << c.first << " " << c.second;
    EXPECT_NE(send_message0(s, gui_sel.GUI_tidy), 0);
    EXPECT_EQ(sound_of(s)->handle, handle);
    EXPECT_EQ(sound_of(s)->playing, nullptr);
}
}  // namespace
