// The FluidSynth synthesiser rendered into memory: a sample track sounds, pauses, restarts, follows
// the output volume, ends by itself and falls silent when closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/vfs.h"
#include "platform/music/mci.h"
#include "platform/music/midi_fluid.h"
#include "test_support.h"

namespace {
// Lengths are counted in stereo frames, so this is a tenth of a second of sound. The fixture's
// tests move a track on by rendering it, not by waiting.
constexpr int TENTH = MIDI_FLUID_RATE / 10;
// Released notes and the reverb die away within this time.
constexpr int RELEASE_FRAMES = 2 * MIDI_FLUID_RATE;
// The sample tracks last well under a minute.
constexpr int LONGEST_TRACK_TENTHS = 600;

bool soundfont_installed()
{
    // One existing file from the list is enough. When none exists the tests skip instead of
    // failing.
    for (const char* const name : MIDI_FLUID_SOUNDFONTS)
        if (std::filesystem::exists(name))
            return true;
    return false;
}

// MCI takes the address of its parameter block as an integer and writes results back through it,
// so the block must live until the call returns.
DWORD_PTR fluid_params(void* parameters) { return reinterpret_cast<DWORD_PTR>(parameters); }

class FluidTrack : public testing::Test {
protected:
    void SetUp() override
    {
        mci_reset();
        if (!soundfont_installed())
            GTEST_SKIP() << "no General MIDI SoundFont installed";
        midi_select_backend(MidiBackend::fluidsynth);
        // Without a device the test itself draws the sound through midi_fluid_render. This comes
        // before the open, where a track would get an output of its own.
        midi_fluid_use_device(0);
        element = vfs_windows_path(source_path("data/game/gui_data/sound/midi/gui3_gm.mid").c_str());
        // MCI_OPEN_TYPE_ID makes the type field carry a numeric id instead of a name, hence the
        // integer cast to a pointer.
        MCI_OPEN_PARMS open{0, 0, reinterpret_cast<const char*>(uintptr_t{MCI_DEVTYPE_SEQUENCER}), element.c_str(),
                            nullptr};
        // A fatal failure here skips the test body, while TearDown still runs.
        ASSERT_EQ(
            mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT, fluid_params(&open)), 0u);
        device = open.wDeviceID;
    }
    void TearDown() override { mci_reset(); }

    // The loudest sample of the next frames.
    int peak(int frames)
    {
        // Each frame holds a left and a right sample, so 10 frames need 20 values.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        // Rendering also advances the track, which is why some callers ignore the peak and use the
        // call just to let time pass.
        EXPECT_EQ(midi_fluid_render(out.data(), frames), 1);
        int loudest = 0;
        // Widening to int lets -32768 count as 32768, which int16_t cannot hold.
        for (const int16_t sample : out)
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        return loudest;
    }

    MCIERROR send(UINT message, DWORD_PTR flags = 0)
    {
        MCI_GENERIC_PARMS generic{};
        return mciSendCommandA(device, message, flags, fluid_params(&generic));
    }

    DWORD mode()
    {
        MCI_STATUS_PARMS status{0, 0, MCI_STATUS_MODE, 0};
        EXPECT_EQ(mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM, fluid_params(&status)), 0u);
        return static_cast<DWORD>(status.dwReturn);
    }

    std::string element;
    MCIDEVICEID device = 0;
};

TEST_F(FluidTrack, SoundsWhilePlayingAndFallsSilentWhenPausedOrClosed)
{
    EXPECT_EQ(peak(TENTH), 0);  // opened, not started
    ASSERT_EQ(send(MCI_PLAY), 0u);
    EXPECT_EQ(mode(), MCI_MODE_PLAY);
    EXPECT_GT(peak(MIDI_FLUID_RATE), 1000);

    ASSERT_EQ(send(MCI_PAUSE), 0u);
    EXPECT_EQ(mode(), MCI_MODE_PAUSE);
    // The tail of the notes is rendered and thrown away first, since the next check demands exact
    // silence.
    peak(RELEASE_FRAMES);
    EXPECT_EQ(peak(MIDI_FLUID_RATE), 0);

    ASSERT_EQ(send(MCI_PLAY), 0u);
    EXPECT_EQ(mode(), MCI_MODE_PLAY);
    EXPECT_GT(peak(MIDI_FLUID_RATE), 1000);

    ASSERT_EQ(send(MCI_CLOSE), 0u);
    peak(RELEASE_FRAMES);
    EXPECT_EQ(peak(MIDI_FLUID_RATE), 0);
}

TEST_F(FluidTrack, FollowsTheLeftOutputVolume)
{
    ASSERT_EQ(send(MCI_PLAY), 0u);
    const int full = peak(MIDI_FLUID_RATE);
    ASSERT_GT(full, 1000);
    // The low word is the left volume and the high word the right. Here the right is at full, so
    // silence shows that the left word alone decides.
    ASSERT_EQ(midiOutSetVolume(nullptr, 0xFFFF0000), MMSYSERR_NOERROR);  // left silent
    peak(RELEASE_FRAMES);                                                // the reverb of what sounded before dies away
    EXPECT_EQ(peak(MIDI_FLUID_RATE), 0);
    // 0x4000 is a quarter of the range, with the right at zero. The limit of half leaves room for
    // comparing different passages of the track.
    ASSERT_EQ(midiOutSetVolume(nullptr, 0x00004000), MMSYSERR_NOERROR);
    const int quarter = peak(MIDI_FLUID_RATE);
    EXPECT_GT(quarter, 0);
    EXPECT_LT(quarter, full / 2);
}

TEST_F(FluidTrack, EndsByItselfAndPlaysAgainFromTheStart)
{
    ASSERT_EQ(send(MCI_PLAY), 0u);
    int tenths = 0;
    // The cap of 600 tenths, one minute of sound, keeps a track that never stops from hanging the
    // test.
    while (mode() == MCI_MODE_PLAY && tenths < LONGEST_TRACK_TENTHS) {
        peak(TENTH);
        ++tenths;
    }
    EXPECT_EQ(mode(), MCI_MODE_STOP);
    // Sixteen seconds are 160 tenths, so 50 is a loose floor that catches a track stopping far too
    // early.
    EXPECT_GT(tenths, 50);  // eight bars at 120 beats a minute: 16 seconds
    EXPECT_LT(tenths, LONGEST_TRACK_TENTHS);
    peak(RELEASE_FRAMES);
    EXPECT_EQ(peak(TENTH), 0);

    // Seeking only rewinds: the mode stays stopped until a separate play.
    ASSERT_EQ(send(MCI_SEEK, MCI_SEEK_TO_START), 0u);
    EXPECT_EQ(mode(), MCI_MODE_STOP);
    ASSERT_EQ(send(MCI_PLAY), 0u);
    EXPECT_EQ(mode(), MCI_MODE_PLAY);
    EXPECT_GT(peak(MIDI_FLUID_RATE), 1000);
}
}  // namespace

namespace {
// The device path on SDL's dummy audio driver: the track opens with an output of its own, which
// then owns the rendering.
TEST(FluidDevice, TrackOpensWithAnAudioOutputThatOwnsTheRendering)
{
    mci_reset();
    if (!soundfont_installed())
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    // SDL reads this variable when its audio starts, so it is set before the track opens.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    midi_select_backend(MidiBackend::fluidsynth);
    const std::string element = vfs_windows_path(source_path("data/game/gui_data/sound/midi/gui1_gm.mid").c_str());
    MCI_OPEN_PARMS open{0, 0, reinterpret_cast<const char*>(uintptr_t{MCI_DEVTYPE_SEQUENCER}), element.c_str(),
                        nullptr};
    ASSERT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT, fluid_params(&open)),
              0u);
    MCI_GENERIC_PARMS generic{};
    EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_PLAY, 0, fluid_params(&generic)), 0u);
    int16_t frames[2 * 16];
    // The result 0 means the caller was given no rendering, unlike the 1 that peak expects, so the
    // buffer is not examined.
    EXPECT_EQ(midi_fluid_render(frames, 16), 0);
    EXPECT_EQ(midiOutSetVolume(nullptr, 0x80008000), MMSYSERR_NOERROR);
    EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_PAUSE, 0, fluid_params(&generic)), 0u);
    EXPECT_EQ(mciSendCommandA(open.wDeviceID, MCI_CLOSE, 0, fluid_params(&generic)), 0u);
    mci_reset();
    unsetenv("SDL_AUDIODRIVER");
}
}  // namespace
