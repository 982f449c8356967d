// Sound stage against the recording mixer: set-up, samples, channel choice by priority and distance,
// attenuation, listener flags, the per-frame update and failures.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "engine/base/memory.h"
#include "engine/sound/sstage.h"
#include "engine/files/fileio_fixture.h"
#include "platform/core/backend.h"
#include "platform/audio/qmix_record.h"
#include "engine/sound/wave_fixture.h"

namespace {
// A 16-bit mono PCM file of the given samples.
std::vector<uint8_t> pcm_wave(int samples)
{
    std::vector<uint8_t> out;
    put_tag(out, "RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data header make 36, plus two bytes a sample. 100 samples give 236.
    put_le(out, 36 + samples * 2, 4);
    put_tag(out, "WAVEfmt ");
    put_le(out, 16, 4);
    put_le(out, 1, 2);
    put_le(out, 1, 2);
    put_le(out, 22050, 4);
    // Bytes per second: 22050 samples of 2 bytes each.
    put_le(out, 44100, 4);
    put_le(out, 2, 2);
    put_le(out, 16, 2);
    put_tag(out, "data");
    put_le(out, samples * 2, 4);
    for (int i = 0; i < samples; ++i)
        put_le(out, static_cast<uint16_t>(i * 100), 2);
    return out;
}

// The log without the done tests of every update.
std::vector<std::string> calls()
{
    std::vector<std::string> out;
    for (const std::string& line : qmix_record_log())
        if (line.rfind("IsChannelDone", 0) != 0)
            out.push_back(line);
    return out;
}

// Compares whole lines, so a number printed in another form counts as not logged. The done tests
// can't be found this way, because calls() drops them.
bool logged(const std::string& line)
{
    const std::vector<std::string> all = calls();
    return std::find(all.begin(), all.end(), line) != all.end();
}

// Metres along the engine's z axis, in world units.
struct At {
    // The array sits in a struct so that metres_ahead can return it by value; the stage calls take
    // v as a pointer.
    int32_t v[3];
};
// One metre is 1024 units and the cast drops any fraction of a unit, so 0.5 m becomes 512.
At metres_ahead(double m) { return At{{0, 0, static_cast<int32_t>(m * 1024)}}; }

// Gives each test a running stage with one open sample and an empty mixer log. The order in SetUp
// matters: the recording mixer is selected before the stage starts, and the wave file is written
// before it is opened.
class SoundStage : public FileLayer {
protected:
    void SetUp() override
    {
        FileLayer::SetUp();
        qmix_select_backend(QMixBackend::recording);
        qmix_record_reset();
        // Stage state outlives a single test, so it is reset here as well as in TearDown; the ids
        // and error counts expected below start from that.
        sstage_reset_for_tests();
        ASSERT_EQ(vfs_set_current_folder(windows_folder(temp).c_str()), 1);
        write_bytes(temp / "wavs" / "beep.wav", pcm_wave(100));
        ASSERT_EQ(sstage_init(), 1);
        ASSERT_EQ(sstage_activate(), 1);
        // The upper-case name opens beep.wav, and the mixer log later shows the name as it was
        // spelled here.
        sample = sstage_open_file("BEEP.WAV");
        ASSERT_NE(sample, 0);
        // Drops the calls made by the set-up, so a test's log begins with its own.
        qmix_record_clear_log();
    }
    void TearDown() override
    {
        sstage_reset_for_tests();
        qmix_record_reset();
        FileLayer::TearDown();
    }

    // Makes an instance and starts it at once on the lowest free channel.
    int32_t play_now(int32_t priority, double metres = 0, int32_t loops = 0, uint32_t flags = 0, int32_t owner = 0)
    {
        const At at = metres_ahead(metres);
        const int32_t id = sstage_make_inst(sample, flags, owner, 1.0f, at.v, priority, loops);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be
        // used in a function that returns one.
        EXPECT_EQ(sstage_play_inst(id), id);
        return id;
    }

    int32_t sample = 0;
};

TEST_F(SoundStage, SetUpAndCloseCalls)
{
    // The fixture has already started the stage, so both sides are reset to log a start from its
    // very first call.
    sstage_reset_for_tests();
    qmix_record_reset();
    ASSERT_EQ(sstage_init(), 1);
    ASSERT_EQ(sstage_activate(), 1);
    std::vector<std::string> expected = {"ConfigureInit channels=8", "Activate 1"};
    for (int c = 0; c < 8; ++c)
        expected.push_back("OpenChannel " + std::to_string(c));
    // The mixer's axes are (x, z, y), so looking along the engine's z axis comes out as
    // front=(0,1,0).
    expected.push_back("ListenerOrientation front=(0,1,0) up=(0,0,1)");
    EXPECT_EQ(calls(), expected);
    qmix_record_clear_log();
    EXPECT_EQ(sstage_close(), 1);
    EXPECT_TRUE(logged("CloseChannel 7"));
    EXPECT_EQ(calls().back(), "CloseSession");
    EXPECT_EQ(sstage_activate(), 0);  // not before sstage_init again
    EXPECT_EQ(sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 5, 0), 0);
    EXPECT_EQ(sstage_init(), 1);
    EXPECT_EQ(sstage_activate(), 1);
}

TEST_F(SoundStage, StartSendsThePlayRecordAndTheChannelState)
{
    const At at = metres_ahead(0.5);
    // Volume 0.5 of 32767 is 16383.5, sent as 16383. The loop count -1 reaches the mixer as 65535,
    // its low 16 bits.
    const int32_t id = sstage_make_inst(sample, 0, 0, 0.5f, at.v, 5, -1);
    ASSERT_EQ(id, 1);
    EXPECT_TRUE(calls().empty());  // waits for a channel
    sstage_update_replay();
    // Position and velocity go out before the channel is enabled and played, and again after it,
    // because the refresh in the same update also covers an instance that has just started. 512
    // units logged as 5e-05 means a default attenuation end of 10,240,000 units, or 10,000 m.
    const std::vector<std::string> expected = {
        "Position 0 (0,5e-05,0)", "Velocity 0 (0,0,0)",
        "EnableChannel 0 mode=1", "Play 0 wave=wavs\\BEEP.WAV loops=65535 volume=16383",
        "Frequency 0 -1",         "Position 0 (0,5e-05,0)",
        "Velocity 0 (0,0,0)"};  // the same update's refresh
    EXPECT_EQ(calls(), expected);
    const sound_inst* const inst = sstage_inst_record(id);
    EXPECT_EQ(inst->playing, 1);
    EXPECT_EQ(inst->channel, 0);
    EXPECT_EQ(inst->last_volume, 16383);
    qmix_record_clear_log();
    sstage_update_replay();  // the refresh sends the volume only when it changes
    EXPECT_EQ(calls(), (std::vector<std::string>{"Position 0 (0,5e-05,0)", "Velocity 0 (0,0,0)"}));
}

// Which channel a waiting instance gets when all eight are taken. Attenuation from 10 m to 110 m, so
// an instance 60 m away has half its priority.
TEST_F(SoundStage, ChannelChoiceByPriorityAndDistance)
{
    // The defaults keep the table short: {8} is a one-shot of priority 8 at the listener, {8, 60}
    // the same 60 m away, and {3, 0, -1} a looping sound of priority 3.
    struct Holder {
        int32_t priority;
        double metres = 0;
        int32_t loops = 0;
    };
    // With attenuation from 10 m to 110 m, priority 8 at 60 m counts as 8 * (110 - 60) / 100 = 4.
    // As a holder it loses its channel to a newcomer of 5; as a newcomer it can't displace holders
    // of 5. At 200 m it counts as 0, so even priority 1 displaces it.
    const struct {
        const char* what;
        std::vector<Holder> holders;  // channels 0..7 in order
        Holder newcomer;
        int expected_channel;  // -1: none
        bool holder_waits_again = false;
    } cases[] = {
        {"equal priority never pre-empts", {{8}, {8}, {8}, {8}, {8}, {8}, {8}, {8}}, {8}, -1},
        {"lowest priority, lower channel on ties", {{5}, {3}, {7}, {3}, {8}, {8}, {8}, {8}}, {4}, 1},
        {"a looping holder goes back to waiting", {{5}, {3, 0, -1}, {7}, {3}, {8}, {8}, {8}, {8}}, {4}, 1, true},
        {"distance lowers a holder's priority", {{8}, {8}, {8}, {8}, {8}, {8}, {8, 60}, {8}}, {5}, 6},
        {"distance lowers the newcomer's priority", {{5}, {5}, {5}, {5}, {5}, {5}, {5}, {5}}, {8, 60}, -1},
        {"priority 9 is kept at any distance", {{8}, {8}, {8}, {8}, {8}, {8}, {8}, {8}}, {9, 5000}, 0},
        {"beyond the end a holder's priority is 0", {{1}, {1}, {1}, {1}, {8, 200}, {1}, {1}, {1}}, {1}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one stage. Since expected_channel is also used as an index into holders,
        // holder 0 must get channel 0 and so on, which needs all eight channels free at the start
        // of each case.
        sstage_kill_all();
        sstage_update_replay();
        sstage_set_attenuation(10 * 1024, 110 * 1024);
        std::vector<int32_t> holders;
        for (const Holder& h : c.holders)
            holders.push_back(play_now(h.priority, h.metres, h.loops));
        sstage_update_replay();
        qmix_record_clear_log();
        const At at = metres_ahead(c.newcomer.metres);
        // The newcomer is only made here, not started, so it is the update that looks for a
        // channel and decides whether a holder has to give way.
        const int32_t id = sstage_make_inst(sample, 0, 0, 1.0f, at.v, c.newcomer.priority, c.newcomer.loops);
        ASSERT_NE(id, 0);
        sstage_update_replay();
        if (c.expected_channel < 0) {
            EXPECT_EQ(sstage_inst_exists(id), 0);  // a one-shot without a channel is dropped
            continue;
        }
        const sound_inst* const inst = sstage_inst_record(id);
        ASSERT_NE(inst, nullptr);
        EXPECT_EQ(inst->channel, c.expected_channel);
        // Taking over a channel flushes it first, which stops the holder's sound.
        EXPECT_TRUE(logged("Flush " + std::to_string(c.expected_channel)));
        // A displaced one-shot ceases to exist, while a looping one keeps its id and waits with
        // playing at 0.
        const int32_t displaced = holders[c.expected_channel];
        EXPECT_EQ(sstage_inst_exists(displaced), c.holder_waits_again ? 1 : 0);
        if (c.holder_waits_again) {
            EXPECT_EQ(sstage_inst_record(displaced)->playing, 0);
        }
    }
}

TEST_F(SoundStage, LoopingInstanceWaitsForAChannel)
{
    for (int i = 0; i < 8; ++i)
        play_now(8);
    // All holders have the same priority as this instance, so it can't displace any of them. Being
    // a loop, it is kept through both updates, where a one-shot would be dropped.
    const int32_t looping = sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 8, -1);
    sstage_update_replay();
    sstage_update_replay();
    ASSERT_EQ(sstage_inst_exists(looping), 1);
    EXPECT_EQ(sstage_inst_record(looping)->playing, 0);
    // A single update both retires the finished instance on channel 3 and gives that channel to
    // the waiting loop.
    qmix_record_finish(3);
    sstage_update_replay();
    EXPECT_EQ(sstage_inst_record(looping)->channel, 3);
}

TEST_F(SoundStage, InstanceIdsRunOutAndComeBackOldestFirst)
{
    std::vector<int32_t> ids;
    // No update runs in this test, so the instances all stay waiting; a waiting instance holds an
    // id just as a playing one does.
    for (int i = 0; i < 63; ++i)
        ids.push_back(sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 1, 0));
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids.back(), 63);
    EXPECT_EQ(sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 1, 0), 0);
    // Ids 5 and 9 come back in the order they were freed. Two kills and two new instances leave
    // the use count at 63.
    EXPECT_EQ(sstage_kill_inst(5), 1);
    EXPECT_EQ(sstage_kill_inst(9), 1);
    EXPECT_EQ(sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 1, 0), 5);
    EXPECT_EQ(sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 1, 0), 9);
    EXPECT_EQ(sstage_handle_record(sample)->use_count, 63);
}

TEST_F(SoundStage, AttenuationBoundaries)
{
    // Between start and end both priority and volume scale with (end - distance) / (end - start):
    // at 60 m that is 50 / 100, so 8 becomes 4 and 32767 becomes 16383. Equal start and end would
    // make the divisor 0, so those cases pin down the result: full up to that distance and nothing
    // beyond. Priority 9 keeps its rank at 500 m, but its volume still falls to 0.
    const struct {
        const char* what;
        uint32_t start, end;  // metres
        double metres;
        int32_t priority;
        int32_t effective_priority;
        int32_t volume;
    } cases[] = {
        {"at the start: full volume", 10, 110, 10, 8, 8, 32767},
        {"half way", 10, 110, 60, 8, 4, 16383},
        {"at the end", 10, 110, 110, 8, 0, 0},
        {"beyond the end: silent", 10, 110, 111, 8, 0, 0},
        {"priority 9 beyond the end", 10, 110, 500, 9, 9, 0},
        {"equal start and end, at that distance", 20, 20, 20, 8, 8, 32767},
        {"equal start and end, beyond", 20, 20, 21, 8, 0, 0},
        {"end 0 at the listener", 0, 0, 0, 8, 8, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sstage_kill_all();
        sstage_update_replay();
        qmix_record_clear_log();
        sstage_set_attenuation(c.start * 1024, c.end * 1024);
        const int32_t id = play_now(c.priority, c.metres);
        const sound_inst* const inst = sstage_inst_record(id);
        EXPECT_EQ(inst->effective_priority, c.effective_priority);
        EXPECT_EQ(inst->last_volume, c.volume);
        // An instance of volume 0 is still sent to the mixer and played.
        EXPECT_TRUE(logged("Play 0 wave=wavs\\BEEP.WAV loops=0 volume=" + std::to_string(c.volume)));
    }
}

// Vectors reach the mixer as (x, z, y), positions divided by the attenuation end.
TEST_F(SoundStage, MixerAxesAndListener)
{
    sstage_set_attenuation(0, 100 * 1024);
    // The sound is exactly at the attenuation end, so its distance comes out as 1 on the mixer's
    // second axis.
    const int32_t id = play_now(5, 100);
    EXPECT_TRUE(logged("Position 0 (0,1,0)"));
    const int32_t up_there[3] = {0, 50 * 1024, 0};
    const int32_t moving[3] = {1024, 0, 2048};
    // The new place and speed are stored now and reach the mixer with the next update. Being 50 m
    // up puts 0.5 on the mixer's third axis and halves the volume to 16383.
    EXPECT_EQ(sstage_update_inst(id, up_there, moving, nullptr), 1);
    const int32_t listener_at[3] = {0, 0, 0};
    const int32_t front[3] = {0, 0, 4096};
    const int32_t up[3] = {0, 4096, 0};
    const int32_t listener_speed[3] = {1024, 0, 0};
    qmix_record_clear_log();
    sstage_set_listener(77, listener_at, front, up, listener_speed);
    // Only the orientation is sent at once, scaled from length 4096 to 1. The listener's speed
    // shows up in the velocities of the next update.
    EXPECT_EQ(calls(), (std::vector<std::string>{"ListenerOrientation front=(0,1,0) up=(0,0,1)"}));
    qmix_record_clear_log();
    sstage_update_replay();
    EXPECT_TRUE(logged("Position 0 (0,0,0.5)"));
    EXPECT_TRUE(logged("Velocity 0 (0,200,0)"));  // 2048 * 100 / 1024 along z, x cancelled by the listener
    EXPECT_TRUE(logged("Volume 0 16383"));
}

TEST_F(SoundStage, NonPositionalInstance)
{
    // At 5000 m the sound still plays at full volume and at the origin, since the flag takes it
    // out of the distance reckoning.
    play_now(5, 5000, 0, SOUND_NON_POSITIONAL);
    EXPECT_TRUE(logged("EnableChannel 0 mode=0"));
    EXPECT_TRUE(logged("Position 0 (0,0,0)"));
    EXPECT_TRUE(logged("Play 0 wave=wavs\\BEEP.WAV loops=0 volume=32767"));
    for (const std::string& line : calls())
        EXPECT_EQ(line.rfind("Velocity", 0), std::string::npos);
}

TEST_F(SoundStage, OwnerAndListenerFlags)
{
    const int32_t here[3] = {0, 0, 0};
    // 42 is the listener's object id; the two owner flags compare an instance's owner with it.
    sstage_set_listener(42, here, nullptr, nullptr, nullptr);
    const struct {
        uint32_t flags;
        int32_t owner;
        int32_t volume;
    } cases[] = {
        {SOUND_OWNER_ONLY, 42, 32767},
        {SOUND_OWNER_ONLY, 43, 0},
        {SOUND_NOT_OWNER, 42, 0},
        {SOUND_NOT_OWNER, 43, 32767},
        {0, 43, 32767},
    };
    // Nothing is killed between the cases, so each instance takes the next channel; the five cases
    // fit into the eight channels.
    int channel = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(channel);
        const int32_t id = play_now(5, 0, 0, c.flags, c.owner);
        EXPECT_EQ(sstage_inst_record(id)->channel, channel);  // silent ones still hold a channel
        EXPECT_EQ(sstage_inst_record(id)->last_volume, c.volume);
        ++channel;
    }
}

TEST_F(SoundStage, FrequencyAndVolumeLimits)
{
    const int32_t id = play_now(5);
    // The allowed range is 11025 to 44100 with both ends included. A value just outside it returns
    // 0.
    EXPECT_EQ(sstage_set_inst_frequency(id, 11024), 0);
    EXPECT_EQ(sstage_set_inst_frequency(id, 44101), 0);
    EXPECT_EQ(sstage_set_inst_frequency(id, 11025), 1);
    EXPECT_EQ(sstage_set_inst_frequency(id, 44100), 1);
    EXPECT_EQ(sstage_set_inst_frequency(0, 22050), 0);
    // After both out-of-range values the instance stands at 1.0, the volume it was made with.
    sstage_set_inst_volume(id, -0.5f);
    sstage_set_inst_volume(id, 1.5f);
    EXPECT_EQ(sstage_inst_record(id)->volume, 1.0f);
    // 0.25 * 32767 is 8191.75, sent as 8191. The expected log has one Frequency line, with the
    // value accepted last.
    sstage_set_inst_volume(id, 0.25f);
    qmix_record_clear_log();
    sstage_update_replay();
    EXPECT_EQ(calls(), (std::vector<std::string>{"Frequency 0 44100", "Position 0 (0,0,0)", "Velocity 0 (0,0,0)",
                                                 "Volume 0 8191"}));
    EXPECT_EQ(sstage_inst_record(id)->frequency, 44100);
}

TEST_F(SoundStage, FinishedAndKilledInstances)
{
    const int32_t first = play_now(5);
    const int32_t second = play_now(5);
    // Marks channel 0 as done. The stage learns of it when the update asks the mixer, and only
    // then does the id go away.
    qmix_record_finish(0);
    sstage_update_replay();
    EXPECT_EQ(sstage_inst_exists(first), 0);
    EXPECT_EQ(sstage_inst_exists(second), 1);
    qmix_record_clear_log();
    // A kill needs no update: the channel is flushed and the id is gone at once, so a second kill
    // returns 0.
    EXPECT_EQ(sstage_kill_inst(second), 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"Flush 1"}));
    EXPECT_EQ(sstage_inst_exists(second), 0);
    EXPECT_EQ(sstage_kill_inst(second), 0);
    // One instance is waiting and one playing, so sstage_kill_all has to reach both kinds for the
    // sample's use count to drop to 0.
    const int32_t waiting = sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 5, -1);
    play_now(5);
    EXPECT_EQ(sstage_kill_all(), 1);
    EXPECT_EQ(sstage_inst_exists(waiting), 0);
    EXPECT_EQ(sstage_handle_record(sample)->use_count, 0);
}

TEST_F(SoundStage, KilledIdTakenAgainBeforeTheUpdateKeepsItsNewInstance)
{
    const int32_t first = play_now(5);
    // 62 more instances use up all 63 ids, which forces the next one to take the id that has just
    // been killed.
    for (int i = 0; i < 62; ++i)
        ASSERT_NE(sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 1, 0), 0);
    ASSERT_EQ(sstage_kill_inst(first), 1);
    const int32_t reused = sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 5, -1);
    ASSERT_EQ(reused, first);  // the only free id
    // The channel that now reports done was played by the killed instance. The update must not
    // take this as the end of the new instance that has the same id.
    qmix_record_finish(0);
    sstage_update_replay();
    EXPECT_EQ(sstage_inst_exists(reused), 1);
}

TEST_F(SoundStage, HandleReleaseWaitsForItsInstances)
{
    const int32_t id = play_now(5);
    // With an instance still on the sample, the release is only queued and the call succeeds. The
    // handle goes in the first update that finds no instance left.
    EXPECT_EQ(sstage_free_handle(sample), 1);
    EXPECT_EQ(sstage_free_handle(sample), 1);  // queued once
    sstage_update_replay();
    ASSERT_NE(sstage_handle_record(sample), nullptr);
    EXPECT_NE(sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 5, 0), 0);  // still usable
    sstage_kill_all();
    // The channel is also marked done before the update that is expected to free the wave.
    qmix_record_finish(0);
    qmix_record_clear_log();
    sstage_update_replay();
    EXPECT_EQ(sstage_handle_record(sample), nullptr);
    EXPECT_TRUE(logged("FreeWave wavs\\BEEP.WAV"));
    EXPECT_EQ(sstage_inst_exists(id), 0);
    EXPECT_EQ(sstage_free_handle(sample), 0);
    // Handle ids end at 2047, so 5000 lies outside the table, while the call before it names a
    // handle already released.
    EXPECT_EQ(sstage_free_handle(5000), 0);
}

TEST_F(SoundStage, AdpcmSamples)
{
    // The block's header holds the first sample and the four codes give one each: 5 samples of 16
    // bits make the 10 decoded bytes.
    write_bytes(temp / "wavs" / "zap.wav", make_wave({.total = 5}, adpcm_block(0, 0, {1, 2, 3, 4})));
    const int32_t handle = sstage_open_adpcm_file("Zap.wav", 16);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"OpenWave memory " + std::to_string(handle) +
                                                 " rate=22050 channels=1 bytes=10"}));
    const sSound_handle* const record = sstage_handle_record(handle);
    EXPECT_EQ(record->open_flags, WMIX_MEMORY);
    EXPECT_STREQ(record->file_name, "wavs\\Zap.wav");
    EXPECT_EQ(record->decoded.length, 10u);

    // Errors are counted against this starting value. The plain PCM file and the 8 passed in place
    // of 16 add one each.
    const int errors = sstage_error_count();
    EXPECT_EQ(sstage_open_adpcm_file("beep.wav", 16), 0);  // plain PCM is refused
    EXPECT_STREQ(sstage_last_error(), "Failed to open/decode sample file beep.wav");
    EXPECT_EQ(sstage_open_adpcm_file("Zap.wav", 8), 0);
    EXPECT_EQ(sstage_error_count(), errors + 2);
}

TEST_F(SoundStage, SampleFolderAndNames)
{
    std::filesystem::create_directories(temp / "data" / "sfx");
    write_bytes(temp / "data" / "sfx" / "hum.wav", pcm_wave(10));
    // The full name is put together from the root folder, the path below it and the file name, in
    // place of the default wavs folder.
    fileio_root* const root = fileio_define_root((windows_folder(temp) + "data\\").c_str(), nullptr);
    fileio_path* const path = fileio_define_path("sfx", root);
    ASSERT_EQ(sstage_set_sample_dir(path), 1);
    const int32_t handle = sstage_open_file("hum.wav");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(sstage_handle_record(handle)->file_name, windows_folder(temp) + "data\\sfx\\hum.wav");
    EXPECT_EQ(sstage_set_sample_dir(nullptr), 0);

    const int errors = sstage_error_count();
    // 300 characters are too long for a sample name, and both ways of opening must refuse it and
    // count an error.
    const std::string long_name(300, 'a');
    EXPECT_EQ(sstage_open_file(long_name.c_str()), 0);
    EXPECT_EQ(sstage_open_adpcm_file(long_name.c_str(), 16), 0);
    EXPECT_EQ(sstage_open_file("missing.wav"), 0);
    EXPECT_STREQ(sstage_last_error(), "Failed to open sample file missing.wav");
    EXPECT_EQ(sstage_error_count(), errors + 3);
    // The failed opens gave their handle ids back.
    EXPECT_NE(sstage_open_file("hum.wav"), 0);
}

TEST_F(SoundStage, HandleIdsRunOut)
{
    int32_t last = 0;
    // The same file gets a new handle on every open. With the fixture's sample, 2046 opens use up
    // the 2047 ids.
    for (int i = 0; i < 2046; ++i)
        last = sstage_open_file("beep.wav");
    EXPECT_EQ(last, 2047);
    const int errors = sstage_error_count();
    EXPECT_EQ(sstage_open_file("beep.wav"), 0);
    EXPECT_EQ(sstage_error_count(), errors);  // no message
}

TEST_F(SoundStage, MixerFailures)
{
    EXPECT_EQ(sstage_make_inst(999, 0, 0, 1.0f, nullptr, 5, 0), 0);
    EXPECT_STREQ(sstage_last_error(), "Attempted to create instance with non-existant Sound handle 999");

    // The failure set here lasts until it is set back to MMSYSERR_NOERROR, so it also hits the
    // start made by the update below.
    qmix_record_fail("Play", MMSYSERR_NOMEM);
    const int32_t id = sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 5, 0);
    EXPECT_EQ(sstage_play_inst(id), 0);
    const std::string error = sstage_last_error();
    EXPECT_EQ(error.rfind("Sstage ", 0), 0u);
    // "out of memory" is 13 characters long; the text between the prefix and this ending is left
    // unchecked.
    EXPECT_EQ(error.substr(error.size() - 13), "out of memory");
    EXPECT_EQ(sstage_inst_exists(id), 1);  // stays until the caller kills it
    const int32_t next = sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 5, 0);
    sstage_update_replay();
    EXPECT_EQ(sstage_inst_exists(next), 0);  // a failed start in the update is discarded
    qmix_record_fail("Play", MMSYSERR_NOERROR);

    // The file itself decodes; it is the mixer that refuses the wave, and the caller gets the same
    // message as for a bad file.
    qmix_record_fail("OpenWave", MMSYSERR_NOMEM);
    write_bytes(temp / "wavs" / "zap.wav", make_wave({.total = 1}, adpcm_block(0, 0, {})));
    EXPECT_EQ(sstage_open_adpcm_file("zap.wav", 16), 0);
    EXPECT_STREQ(sstage_last_error(), "Failed to open/decode sample file zap.wav");
    qmix_record_fail("OpenWave", MMSYSERR_NOERROR);

    qmix_record_fail("CloseChannel", MMSYSERR_ERROR);
    // A channel that fails to close makes sstage_close report failure, yet the stage can be set up
    // again afterwards.
    EXPECT_EQ(sstage_close(), 0);
    EXPECT_EQ(sstage_init(), 1);
}

TEST_F(SoundStage, SetUpFailures)
{
    sstage_reset_for_tests();
    qmix_record_fail("ConfigureInit", MMSYSERR_NODRIVER);
    EXPECT_EQ(sstage_init(), 0);
    EXPECT_EQ(sstage_activate(), 0);
    EXPECT_EQ(sstage_open_file("beep.wav"), 0);
    // An update on a stage that never started must do nothing and return.
    sstage_update_replay();
    qmix_record_reset();

    sstage_reset_for_tests();
    // Here the set-up call succeeds and the failure comes later, with the first channel that is
    // opened. The count of 1 relies on the reset above having cleared earlier errors.
    qmix_record_fail("OpenChannel", MMSYSERR_ERROR);
    ASSERT_EQ(sstage_init(), 1);
    EXPECT_EQ(sstage_activate(), 0);
    EXPECT_EQ(sstage_error_count(), 1);
    qmix_record_reset();

    // Out of memory while activating: reported as failure, and the stage stays off.
    sstage_reset_for_tests();
    ASSERT_EQ(sstage_init(), 1);
    const uint32_t mode = set_memory_mode(1);  // every block straight from the system heap, which is full
    // With the limit set to what is already in use, the next block asked for can't be had.
    platform_set_heap_limit(platform_heap_in_use());
    EXPECT_EQ(sstage_activate(), 0);
    // The limit is lifted and the mode put back before the remaining checks, since the last
    // activation needs memory again. That it succeeds without another sstage_init shows that the
    // failed attempt left the set-up in place.
    platform_set_heap_limit(SIZE_MAX);
    set_memory_mode(mode);
    EXPECT_EQ(sstage_make_inst(sample, 0, 0, 1.0f, nullptr, 5, 0), 0);
    EXPECT_EQ(sstage_activate(), 1);
}

TEST(SoundStageMaths, FastDistance)
{
    // The distance is the largest component plus a quarter of each of the others, signs dropped: 8
    // + 4/4 + 2/4 = 9.5, where the true length is about 9.17. Along a single axis the result is
    // exact.
    const float a[3] = {-4, 8, 2};
    EXPECT_FLOAT_EQ(sstage_fast_distance(a), 8 + 1 + 0.5f);
    const float b[3] = {0, 0, -3};
    EXPECT_FLOAT_EQ(sstage_fast_distance(b), 3);
}
}  // namespace
