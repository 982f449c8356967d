// MCI sequencer and MIDI output: command checks, the one open device, the output volume, the silent
// synthesiser of the headless backend and the fake one's log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/vfs.h"
#include "platform/music/mci.h"
#include "platform/music/midi_fake.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
// Sends sequencer commands through mciSendCommandA and calls the MIDI output functions, checking
// result codes, the reported mode and the fake synthesiser's log. The fixture puts a real MIDI
// file and a text file into a temporary folder; open, send and mode wrap the three kinds of
// command. One device can be open at a time, and the output volume is shared state, so mci_reset
// runs before and after each test. Tests that need the fake synthesiser select it before they open
// a track.
constexpr DWORD_PTR OPEN_FLAGS = MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT;
// With MCI_OPEN_TYPE_ID the type field carries a number in place of a string, so this pointer must
// not be read through.
const char* const SEQUENCER = reinterpret_cast<const char*>(static_cast<uintptr_t>(MCI_DEVTYPE_SEQUENCER));

// The record is passed as an integer holding its address, so it must live until the command
// returns.
DWORD_PTR record(void* parameters) { return reinterpret_cast<DWORD_PTR>(parameters); }

// The volume functions also take a device id cast to a handle, without the output being opened.
HMIDIOUT output(uintptr_t id) { return reinterpret_cast<HMIDIOUT>(id); }

class Sequencer : public testing::Test {
protected:
    void SetUp() override
    {
        mci_reset();
        temp = make_temp_dir();
        const std::string track = source_path("data/game/gui_data/sound/midi/gui1_fm.mid");
        fs::copy_file(track, fs::path(temp) / "Track.MID");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test opens it.
        std::ofstream(fs::path(temp) / "text.mid") << "not a MIDI file";
        folder = vfs_windows_path(temp.c_str()) + "\\";
    }
    void TearDown() override
    {
        // Some tests end with their track still open, so the device is reset before its file is
        // deleted.
        mci_reset();
        fs::remove_all(temp);
    }

    // Copies the id back on failure too, when it is whatever the command left in the record, which
    // starts at 0. The path is kept in a member and so outlives the call.
    MCIERROR open(const std::string& name, MCIDEVICEID* device, DWORD_PTR flags = OPEN_FLAGS,
                  const char* type = SEQUENCER)
    {
        element = folder + name;
        MCI_OPEN_PARMS parameters{0, 0, type, element.c_str(), nullptr};
        const MCIERROR result = mciSendCommandA(0, MCI_OPEN, flags, record(&parameters));
        *device = parameters.wDeviceID;
        return result;
    }

    DWORD mode(MCIDEVICEID device)
    {
        MCI_STATUS_PARMS status{0, 0, MCI_STATUS_MODE, 0};
        EXPECT_EQ(mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM, record(&status)), 0u);
        return static_cast<DWORD>(status.dwReturn);
    }

    // The generic record holds only the callback, which is enough for commands whose flags name no
    // further field.
    MCIERROR send(MCIDEVICEID device, UINT message, DWORD_PTR flags = 0)
    {
        MCI_GENERIC_PARMS generic{};
        return mciSendCommandA(device, message, flags, record(&generic));
    }

    std::string temp, folder, element;
};

TEST_F(Sequencer, HeadlessOutputIsTheSilentSynthesiser)
{
    MIDIOUTCAPSA caps{};
    EXPECT_EQ(midiOutGetNumDevs(), 1u);
    ASSERT_EQ(midiOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Silent MIDI");
    EXPECT_EQ(caps.wTechnology, MOD_SWSYNTH);
    EXPECT_EQ(caps.dwSupport & MIDICAPS_LRVOLUME, MIDICAPS_LRVOLUME);
    EXPECT_EQ(midiOutGetDevCapsA(MIDI_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
    // With a single device, 0 is the only valid index besides the mapper.
    EXPECT_EQ(midiOutGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(midiOutGetDevCapsA(0, nullptr, sizeof caps), MMSYSERR_INVALPARAM);
}

TEST_F(Sequencer, SilentTrackPlaysPausesAndRestartsUntilClosed)
{
    MCIDEVICEID device = 0;
    ASSERT_EQ(open("track.mid", &device), 0u);  // found without regard to case
    EXPECT_NE(device, 0u);
    EXPECT_EQ(mode(device), MCI_MODE_STOP);
    EXPECT_EQ(send(device, MCI_PLAY), 0u);
    EXPECT_EQ(mode(device), MCI_MODE_PLAY);
    EXPECT_EQ(send(device, MCI_PAUSE), 0u);
    EXPECT_EQ(mode(device), MCI_MODE_PAUSE);
    EXPECT_EQ(send(device, MCI_PLAY), 0u);
    EXPECT_EQ(mode(device), MCI_MODE_PLAY);
    // Seeking to the start also stops the playing track, as the mode shows next.
    EXPECT_EQ(send(device, MCI_SEEK, MCI_SEEK_TO_START), 0u);
    EXPECT_EQ(mode(device), MCI_MODE_STOP);
    EXPECT_EQ(send(device, MCI_CLOSE), 0u);
    MCI_STATUS_PARMS status{0, 0, MCI_STATUS_MODE, 0};
    EXPECT_EQ(mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM, record(&status)), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(Sequencer, OpenRefusesBadRequests)
{
    MCIDEVICEID device = 0;
    EXPECT_EQ(open("absent.mid", &device), MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(open("text.mid", &device), MCIERR_INVALID_FILE);
    EXPECT_EQ(open("track.mid", &device, MCI_OPEN_ELEMENT), MCIERR_DEVICE_TYPE_REQUIRED);
    // A type number other than the sequencer's.
    EXPECT_EQ(open("track.mid", &device, OPEN_FLAGS, reinterpret_cast<const char*>(uintptr_t{514})),
              MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(open("track.mid", &device, OPEN_FLAGS | MCI_NOTIFY), MCIERR_UNSUPPORTED_FUNCTION);
    // The record does contain a path here; without MCI_OPEN_ELEMENT in the flags it does not
    // count.
    EXPECT_EQ(open("track.mid", &device, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID), MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, OPEN_FLAGS, 0), MCIERR_NULL_PARAMETER_BLOCK);

    // The type by name; a second open of the one sequencer is refused.
    ASSERT_EQ(open("track.mid", &device, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, "Sequencer"), 0u);
    MCIDEVICEID second = 0;
    EXPECT_EQ(open("track.mid", &second), MCIERR_DEVICE_OPEN);
    // Only the id handed out by the open is accepted, even while a device is open.
    EXPECT_EQ(send(device + 1, MCI_PLAY), MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(send(device, MCI_PLAY, MCI_NOTIFY), MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(send(device, MCI_PLAY, MCI_FROM), MCIERR_UNSUPPORTED_FUNCTION);
    // A seek needs a flag that says where to.
    EXPECT_EQ(send(device, MCI_SEEK), MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(send(device, 0x0899), MCIERR_UNRECOGNIZED_COMMAND);
    MCI_STATUS_PARMS status{0, 0, MCI_STATUS_MODE, 0};
    EXPECT_EQ(mciSendCommandA(device, MCI_STATUS, 0, record(&status)), MCIERR_MISSING_PARAMETER);
    status.dwItem = 1;
    EXPECT_EQ(mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM, record(&status)), MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM, 0), MCIERR_NULL_PARAMETER_BLOCK);

    // A closed device's id stays invalid after the next open.
    EXPECT_EQ(send(device, MCI_CLOSE), 0u);
    ASSERT_EQ(open("track.mid", &second), 0u);
    EXPECT_NE(second, device);
    EXPECT_EQ(send(device, MCI_PLAY), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(Sequencer, OutputVolumeIsOneWordThatTheOpenTrackFollows)
{
    midi_select_backend(MidiBackend::fake);
    DWORD volume = 0;
    ASSERT_EQ(midiOutGetVolume(output(0), &volume), MMSYSERR_NOERROR);
    // The low word is the left channel and the high word the right; 0xFFFF in both is full volume,
    // and 0x4000 about a quarter of it.
    EXPECT_EQ(volume, 0xFFFFFFFFu);
    EXPECT_EQ(midiOutSetVolume(output(0), 0x40004000), MMSYSERR_NOERROR);
    // The mapper reads back what was set through device 0, as both share one volume.
    EXPECT_EQ(midiOutGetVolume(output(MIDI_MAPPER), &volume), MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0x40004000u);
    EXPECT_EQ(midiOutSetVolume(output(3), 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiOutGetVolume(output(0), nullptr), MMSYSERR_INVALPARAM);

    MCIDEVICEID device = 0;
    ASSERT_EQ(open("track.mid", &device), 0u);
    EXPECT_EQ(midiOutSetVolume(output(0), 0x20002000), MMSYSERR_NOERROR);
    EXPECT_EQ(send(device, MCI_CLOSE), 0u);
    EXPECT_EQ(midiOutSetVolume(output(0), 0), MMSYSERR_NOERROR);  // no track: the synthesiser is not told
    // The volume set before the open reaches the synthesiser only once the track is open, then the
    // change made during it follows. The final 0 is missing because the track was closed. The path
    // carries the file's real spelling, although it was opened as track.mid.
    const std::vector<std::string> expected = {"Open " + temp + "/Track.MID", "Volume 0x40004000", "Volume 0x20002000",
                                               "Close"};
    EXPECT_EQ(midi_fake_log(), expected);
}

TEST_F(Sequencer, FakeTrackEndsWhenToldAndFailsOnRequest)
{
    midi_select_backend(MidiBackend::fake);
    MCIDEVICEID device = 0;
    midi_fake_fail("Open", MCIERR_HARDWARE);
    EXPECT_EQ(open("track.mid", &device), MCIERR_HARDWARE);
    // A requested failure stays in force until it is cleared with 0. The failed open left no
    // device behind, or the next one would be refused.
    midi_fake_fail("Open", 0);
    ASSERT_EQ(open("track.mid", &device), 0u);
    midi_fake_end_track();  // not playing: nothing to end
    EXPECT_EQ(send(device, MCI_PLAY), 0u);
    EXPECT_EQ(mode(device), MCI_MODE_PLAY);
    midi_fake_end_track();
    // A track that ends by itself stops but stays open, so its id can still be queried.
    EXPECT_EQ(mode(device), MCI_MODE_STOP);

    midi_fake_fail("Mode", MCIERR_HARDWARE);
    // The 1234 is a marker in dwReturn that shows whether the failed query wrote to it.
    MCI_STATUS_PARMS status{0, 1234, MCI_STATUS_MODE, 0};
    EXPECT_EQ(mciSendCommandA(device, MCI_STATUS, MCI_STATUS_ITEM, record(&status)), MCIERR_HARDWARE);
    EXPECT_EQ(status.dwReturn, 1234u);  // a failed query leaves the record alone
    midi_fake_fail("Pause", MCIERR_HARDWARE);
    EXPECT_EQ(send(device, MCI_PAUSE), MCIERR_HARDWARE);
}
}  // namespace
