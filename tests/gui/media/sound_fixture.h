// The sound stage on the recording mixer with a short PCM sample, for the tests of the GUI's sound classes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "engine/sound/sstage.h"
#include "gui/bench/gui_bench.h"
#include "gui/manager/guiinit.h"
#include "gui/media/sound.h"
#include "platform/audio/qmix_record.h"
#include "platform/core/backend.h"

// A 16-bit mono PCM file of a few samples.
inline std::string pcm_wave()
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

class SoundBench : public GuiTest {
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
