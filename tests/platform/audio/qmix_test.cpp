// 3D mixer: the OpenAL Soft mixer on the loopback output, and the recording mixer's log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/qmix.h"
#include "platform/audio/qmix_record.h"
#include "platform/core/vfs.h"
#include "test_support.h"

namespace {
// Drives the QSWaveMix calls against two backends chosen by qmix_select_backend. With OpenAL,
// output goes to a loopback that the tests pull themselves through render_peak, so playing time
// passes by rendered frames and loudness can be measured as a peak. With the recording backend
// nothing is rendered: the tests compare a text log of the calls and end sounds by hand. The
// backend has to be selected before QSWaveMixConfigureInit, and tests that switch to OpenAL switch
// back to recording afterwards. This configuration gives channels 0 to 7.
constexpr QMIXCONFIG eight_channels{20, 0x20, 2, 11, 0, 8, 1, 50};

std::vector<int16_t> sine(int frames, int rate, double hz)
{
    // The peak of 16000 is about half the 16-bit range, which keeps the tone clear of clipping and
    // gives the loudness checks a known level.
    std::vector<int16_t> out(frames);
    for (int i = 0; i < frames; ++i)
        out[i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * hz * i / rate));
    return out;
}

// OpenAL Soft applies a stop, and a change of gain, at its next mixing update, with a short fade.
constexpr int settle_frames = 4096;

// The loudest sample of the next frames of the mix.
int render_peak(int frames)
{
    // The mix is stereo, two interleaved samples per frame. Each call also moves playback forward
    // by that many frames, so tests call it just to let time pass and ignore the result.
    std::vector<int16_t> mix(static_cast<size_t>(frames) * 2);
    EXPECT_EQ(audio_render(mix.data(), frames), 1);
    int peak = 0;
    for (const int16_t s : mix)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

QMIXPLAYPARAMS play_params(HQMIXER mixer, int channel, LPMIXWAVE wave, WORD loops, int volume)
{
    return QMIXPLAYPARAMS{sizeof(QMIXPLAYPARAMS), mixer, channel, wave, nullptr,
                          WMIX_CLEARQUEUE,        loops, volume,  -1,   {}};
}

class OpenAlMixer : public testing::Test {
protected:
    void SetUp() override
    {
        // Backend and loopback are set before the session opens, because opening it is what takes
        // the output.
        qmix_select_backend(QMixBackend::openal);
        audio_use_loopback(true);
        mixer = QSWaveMixConfigureInit(&eight_channels);
        ASSERT_NE(mixer, nullptr) << "no OpenAL loopback output";
        ASSERT_EQ(QSWaveMixActivate(mixer, TRUE), MMSYSERR_NOERROR);
        ASSERT_EQ(QSWaveMixOpenChannel(mixer, 0, WMIX_ALL), MMSYSERR_NOERROR);
        samples = sine(4410, 22050, 440);  // 0.2 s
        // The wave data points into the fixture's format and samples, so samples must be filled
        // first and not resized afterwards. Its size is in bytes: 4410 samples make 8820.
        data = {&format, samples.data(), static_cast<DWORD>(samples.size() * 2), 7};
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and then there may be no session
        // to close.
        if (mixer) {
            EXPECT_EQ(QSWaveMixCloseChannel(mixer, 0, WMIX_ALL), MMSYSERR_NOERROR);
            EXPECT_EQ(QSWaveMixCloseSession(mixer), MMSYSERR_NOERROR);
        }
        // The closed session must have given up its hold on the output; this is checked before the
        // loopback is switched off.
        EXPECT_EQ(audio_user_count(), 0);
        audio_use_loopback(false);
        qmix_select_backend(QMixBackend::recording);
    }

    HQMIXER mixer = nullptr;
    // Mono 16-bit sound: 2 bytes per sample, hence 22050 × 2 = 44100 bytes per second.
    PCMWAVEFORMAT format{{WAVE_FORMAT_PCM, 1, 22050, 44100, 2}, 16};
    std::vector<int16_t> samples;
    QMIXWAVEDATA data{};
};

TEST_F(OpenAlMixer, PlaysToTheEndAndReportsDone)
{
    LPMIXWAVE const wave = QSWaveMixOpenWave(mixer, &data, 0, WMIX_MEMORY);
    ASSERT_NE(wave, nullptr);
    EXPECT_TRUE(QSWaveMixIsChannelDone(mixer, 3));  // nothing started yet
    const QMIXPLAYPARAMS params = play_params(mixer, 3, wave, 0, QMIX_MAX_VOLUME);
    ASSERT_EQ(QSWaveMixPlay(&params), MMSYSERR_NOERROR);
    EXPECT_FALSE(QSWaveMixIsChannelDone(mixer, 3));
    EXPECT_GT(render_peak(2205), 8000);
    render_peak(AUDIO_LOOPBACK_RATE / 4);  // past the 0.2 s of the wave
    EXPECT_TRUE(QSWaveMixIsChannelDone(mixer, 3));
    // The channel already counts as done, but the mix may still hold the end of a fade, so those
    // frames are thrown away before silence is measured. A peak of 1 is allowed for rounding.
    render_peak(settle_frames);
    EXPECT_LE(render_peak(1000), 1);
    EXPECT_EQ(QSWaveMixFreeWave(mixer, wave), MMSYSERR_NOERROR);
}

TEST_F(OpenAlMixer, FlushStopsAtOnceAndReportsDone)
{
    LPMIXWAVE const wave = QSWaveMixOpenWave(mixer, &data, 0, WMIX_MEMORY);
    const QMIXPLAYPARAMS params = play_params(mixer, 0, wave, QMIX_LOOP_FOREVER, QMIX_MAX_VOLUME);
    ASSERT_EQ(QSWaveMixPlay(&params), MMSYSERR_NOERROR);
    // Half a second is two and a half passes of the 0.2 s wave, so a channel that ignored the loop
    // count would be done by now.
    render_peak(AUDIO_LOOPBACK_RATE / 2);  // longer than the wave: it loops
    EXPECT_FALSE(QSWaveMixIsChannelDone(mixer, 0));
    EXPECT_EQ(QSWaveMixFlushChannel(mixer, 0, 0), MMSYSERR_NOERROR);
    // Done must be reported before anything more is rendered, although the fade is heard only in
    // later frames.
    EXPECT_TRUE(QSWaveMixIsChannelDone(mixer, 0));
    render_peak(settle_frames);
    EXPECT_LE(render_peak(1000), 1);
}

// Volume scales the gain; positions are not attenuated by distance (the caller does that).
TEST_F(OpenAlMixer, VolumeAndNoDistanceAttenuation)
{
    LPMIXWAVE const wave = QSWaveMixOpenWave(mixer, &data, 0, WMIX_MEMORY);
    const QMIXPLAYPARAMS params = play_params(mixer, 1, wave, QMIX_LOOP_FOREVER, QMIX_MAX_VOLUME);
    ASSERT_EQ(QSWaveMixEnableChannel(mixer, 1, 0, QMIX_CHANNEL_3D), MMSYSERR_NOERROR);
    ASSERT_EQ(QSWaveMixPlay(&params), MMSYSERR_NOERROR);
    // Both points lie in the same direction, so only the distance differs, by a factor of 100000.
    // Any distance attenuation would push the second peak outside the 10 percent allowed.
    const QSVECTOR near_point{0, 0.01f, 0};
    const QSVECTOR far_point{0, 1000, 0};
    QSWaveMixSetSourcePosition(mixer, 1, 0, &near_point);
    const int near_peak = render_peak(4410);
    QSWaveMixSetSourcePosition(mixer, 1, 0, &far_point);
    const int far_peak = render_peak(4410);
    EXPECT_NEAR(far_peak, near_peak, near_peak / 10);
    QSWaveMixSetVolume(mixer, 1, 0, 0);
    render_peak(settle_frames);
    EXPECT_LE(render_peak(1000), 1);
}

// File waves are named in Windows spelling and found without regard to case.
TEST_F(OpenAlMixer, OpensFilesByWindowsNames)
{
    if (std::system("command -v sox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    const std::filesystem::path dir = make_temp_dir();
    std::filesystem::create_directories(dir / "Wavs");
    for (const char* encoding : {"-e signed-integer -b 16", "-e unsigned-integer -b 8", "-e ima-adpcm"}) {
        SCOPED_TRACE(encoding);
        // Each encoding overwrites the same file, so the wave is freed at the end of every pass
        // and the next open has to read the new contents.
        const std::filesystem::path file = dir / "Wavs" / "Beep.wav";
        ASSERT_EQ(
            std::system(("sox -n -r 11025 -c 1 " + std::string(encoding) + " " + file.string() + " synth 0.1 sine 500")
                            .c_str()),
            0);
        const std::string name = vfs_windows_path(dir.c_str()) + "\\WAVS\\beep.WAV";
        LPMIXWAVE const wave = QSWaveMixOpenWave(mixer, name.c_str(), 0, WMIX_FILE);
        ASSERT_NE(wave, nullptr);
        const QMIXPLAYPARAMS params = play_params(mixer, 2, wave, 0, QMIX_MAX_VOLUME);
        ASSERT_EQ(QSWaveMixPlay(&params), MMSYSERR_NOERROR);
        EXPECT_GT(render_peak(2000), 1000);
        // Only 2000 frames of the 0.1 s tone have been rendered, so the wave is freed while still
        // playing. That must end its channel at once, without a flush.
        EXPECT_EQ(QSWaveMixFreeWave(mixer, wave), MMSYSERR_NOERROR);
        EXPECT_TRUE(QSWaveMixIsChannelDone(mixer, 2));
    }
    EXPECT_EQ(QSWaveMixOpenWave(mixer, "C:\\no\\such\\file.wav", 0, WMIX_FILE), nullptr);
    EXPECT_NE(QSWaveMixGetLastError(), MMSYSERR_NOERROR);
    std::filesystem::remove_all(dir);
}

TEST_F(OpenAlMixer, RefusedArguments)
{
    PCMWAVEFORMAT bad = format;
    bad.wBitsPerSample = 4;
    const QMIXWAVEDATA bad_data{&bad, samples.data(), 100, 1};
    EXPECT_EQ(QSWaveMixOpenWave(mixer, &bad_data, 0, WMIX_MEMORY), nullptr);
    EXPECT_EQ(QSWaveMixGetLastError(), WAVERR_BADFORMAT);
    // With eight channels the last valid number is 7, so 8 is the first one refused.
    EXPECT_EQ(QSWaveMixSetVolume(mixer, 8, 0, 100), MMSYSERR_INVALPARAM);
    EXPECT_EQ(QSWaveMixSetVolume(nullptr, 0, 0, 100), MMSYSERR_INVALHANDLE);
    // A pointer that this mixer never returned from an open must be refused as a wave.
    const QMIXPLAYPARAMS foreign = play_params(mixer, 0, reinterpret_cast<LPMIXWAVE>(&bad), 0, 100);
    EXPECT_EQ(QSWaveMixPlay(&foreign), MMSYSERR_INVALPARAM);
    // Starts as a non-null pointer so that the check below shows the failing call clearing it.
    LPDIRECTSOUND sound = reinterpret_cast<LPDIRECTSOUND>(&bad);
    EXPECT_NE(QSWaveMixGetDirectSound(mixer, &sound), MMSYSERR_NOERROR);
    EXPECT_EQ(sound, nullptr);
    char text[256];
    EXPECT_EQ(QSWaveMixGetErrorText(WAVERR_BADFORMAT, text, sizeof text), MMSYSERR_NOERROR);
    EXPECT_STREQ(text, "unsupported wave format");
}

TEST(AudioOutput, FailedOpenIsReported)
{
    qmix_select_backend(QMixBackend::openal);
    // Armed before the session is configured, since that is the call that opens the output. The
    // error is then read without any mixer handle.
    audio_fail_next_open();
    EXPECT_EQ(QSWaveMixConfigureInit(&eight_channels), nullptr);
    EXPECT_EQ(QSWaveMixGetLastError(), MMSYSERR_NODRIVER);
    qmix_select_backend(QMixBackend::recording);
}

TEST(RecordingMixer, LogsCallsAndInjectsFailures)
{
    qmix_select_backend(QMixBackend::recording);
    qmix_record_reset();
    HQMIXER const mixer = QSWaveMixConfigureInit(&eight_channels);
    ASSERT_NE(mixer, nullptr);
    QSWaveMixOpenChannel(mixer, 0, WMIX_ALL);
    std::vector<int16_t> samples(100);
    const PCMWAVEFORMAT format{{WAVE_FORMAT_PCM, 1, 22050, 44100, 2}, 16};
    const QMIXWAVEDATA data{&format, samples.data(), 200, 9};
    LPMIXWAVE const wave = QSWaveMixOpenWave(mixer, &data, 0, WMIX_MEMORY);
    // Drops the setup calls so that the expected log can start at Play.
    qmix_record_clear_log();
    // The volume of 40000 is above the maximum and appears in the log as 32767.
    const QMIXPLAYPARAMS params = play_params(mixer, 5, wave, 0, 40000);
    EXPECT_EQ(QSWaveMixPlay(&params), MMSYSERR_NOERROR);
    EXPECT_FALSE(QSWaveMixIsChannelDone(mixer, 5));
    // Takes the place of rendering to the end: the recording mixer reports the channel as playing
    // until this call.
    qmix_record_finish(5);
    EXPECT_TRUE(QSWaveMixIsChannelDone(mixer, 5));
    const QSVECTOR v{0.5f, -1, 1e-3f};
    QSWaveMixSetSourcePosition(mixer, 5, 0, &v);
    // The injected error is returned and kept as the last error, yet the failed Play still appears
    // in the log.
    qmix_record_fail("Play", MMSYSERR_NOMEM);
    EXPECT_EQ(QSWaveMixPlay(&params), MMSYSERR_NOMEM);
    EXPECT_EQ(QSWaveMixGetLastError(), MMSYSERR_NOMEM);
    const std::vector<std::string> expected = {"Play 5 wave=memory 9 loops=0 volume=32767", "IsChannelDone 5 0",
                                               "IsChannelDone 5 1", "Position 5 (0.5,-1,0.001)",
                                               "Play 5 wave=memory 9 loops=0 volume=32767"};
    EXPECT_EQ(qmix_record_log(), expected);
    // Clears the log but leaves the session, its channels and its wave open, so what follows is
    // the closing alone. Each channel is flushed and then closed, in rising order, before the wave
    // is freed.
    qmix_record_reset();
    EXPECT_EQ(QSWaveMixCloseSession(mixer), MMSYSERR_NOERROR);
    EXPECT_EQ(qmix_record_log(),
              (std::vector<std::string>{"Flush 0", "CloseChannel 0", "Flush 1", "CloseChannel 1", "Flush 2",
                                        "CloseChannel 2", "Flush 3", "CloseChannel 3", "Flush 4", "CloseChannel 4",
                                        "Flush 5", "CloseChannel 5", "Flush 6", "CloseChannel 6", "Flush 7",
                                        "CloseChannel 7", "FreeWave memory 9", "CloseSession"}));
}
}  // namespace

// A long run keeps only the most recent calls: the log stays bounded and ends with the last call.
TEST(RecordingMixer, LogStaysBoundedOverALongRun)
{
    qmix_select_backend(QMixBackend::recording);
    qmix_record_reset();
    HQMIXER const mixer = QSWaveMixConfigureInit(&eight_channels);
    ASSERT_NE(mixer, nullptr);
    QSWaveMixOpenChannel(mixer, 0, WMIX_ALL);
    // Five times the kept amount, so an untrimmed log would break the limit of twice that amount
    // well before the loop ends.
    constexpr int calls = 5 * static_cast<int>(QMIX_RECORD_LOG_KEPT);
    for (int i = 0; i < calls; ++i) {
        QSWaveMixSetVolume(mixer, 0, 0, i % QMIX_MAX_VOLUME);
        // The log may grow to twice the kept amount, which leaves room for trimming in batches and
        // not at every call.
        ASSERT_LE(qmix_record_log().size(), 2 * QMIX_RECORD_LOG_KEPT);
    }
    EXPECT_GE(qmix_record_log().size(), QMIX_RECORD_LOG_KEPT);
    EXPECT_EQ(qmix_record_log().back(), "Volume 0 " + std::to_string((calls - 1) % QMIX_MAX_VOLUME));
    QSWaveMixCloseSession(mixer);
    qmix_record_reset();
}
