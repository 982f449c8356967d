// MIDI player on the fake synthesiser: the state table, volume words, track ends with and without
// looping, failures, the output volume at shut-down and the bank manager of the AWE mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/memory.h"
#include "engine/files/fileio.h"
#include "game/music/awebank.h"
#include "game/music/midi.h"
#include "platform/core/vfs.h"
#include "platform/music/mci.h"
#include "platform/music/midi_fake.h"
#include "platform/win32/dynlib.h"
#include "platform/win32/msgbox.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
// ---- a fake bank manager ----

struct ManagerCall {
    uint32_t handle;
    uint32_t command;
    // Its meaning depends on the command: for an open it is the address that receives the handle,
    // for a clear or a load it is the bank number.
    intptr_t first;
    uint32_t record_kind;   // of a bank load
    // A copy of the text, so a test can still read it after the load call and its record are gone.
    std::string bank_path;  // of a bank load
};

struct FakeManager {
    std::vector<ManagerCall> calls;
    // Only the clear command answers with this; every other command answers 0.
    int32_t clear_result = 0;
};
FakeManager manager;

constexpr uint32_t MANAGER_HANDLE = 77;

// Takes the place of the library's entry point, so its parameter list has to match the one the
// player calls through. An open writes the handle through the first argument, a load keeps the
// fields of its record, and each command is logged in the order it arrives.
int32_t fake_manager(uint32_t handle, uint32_t command, intptr_t first, intptr_t second)
{
    ManagerCall call{handle, command, first, 0, {}};
    if (command == AWE_COMMAND_OPEN)
        *reinterpret_cast<uint32_t*>(first) = MANAGER_HANDLE;
    if (command == AWE_COMMAND_LOAD_BANK) {
        const auto* const record = reinterpret_cast<const awe_bank_record*>(second);
        call.record_kind = record->kind;
        call.bank_path = record->path;
    }
    // The log stores a copy of the call, so the record's fields must be filled in before this
    // step.
    manager.calls.push_back(call);
    return command == AWE_COMMAND_CLEAR_BANK ? manager.clear_result : 0;
}

std::vector<uint32_t> manager_commands()
{
    std::vector<uint32_t> commands;
    for (const ManagerCall& call : manager.calls)
        commands.push_back(call.command);
    return commands;
}

void install_manager()
{
    dynlib_register(AWE_LIBRARY_NAME, {{AWE_ENTRY_NAME, reinterpret_cast<FARPROC>(fake_manager)}});
}

// ---- the player's fixture ----

struct Callbacks {
    int calls = 0;
    // While this is null the callback only counts.
    const char* next = nullptr;  // a track the callback plays, if any
};
Callbacks callbacks;

// Hands itself on as the callback of the track it starts, so a chain of tracks goes on counting,
// one call for each track that ends.
void count_call()
{
    ++callbacks.calls;
    if (callbacks.next)
        play_midi(callbacks.next, 0, count_call);
}

// The low 16 bits are the left channel and the high 16 bits the right one, so the tests compare
// both halves at once.
DWORD output_volume()
{
    DWORD volume = 0;
    EXPECT_EQ(midiOutGetVolume(nullptr, &volume), MMSYSERR_NOERROR);
    return volume;
}

// Compares whole log lines, so an "Open" is only counted when its path is given too.
int count_lines(const std::string& line)
{
    int count = 0;
    for (const std::string& logged : midi_fake_log())
        count += logged == line;
    return count;
}

class MidiPlayer : public testing::Test {
protected:
    void SetUp() override
    {
        setup_memory();
        mci_reset();
        // The fake is chosen before midi_init, so that no test reaches a real synthesiser.
        midi_select_backend(MidiBackend::fake);
        // Both records are globals that outlive a test, so each test starts from fresh ones.
        manager = FakeManager{};
        callbacks = Callbacks{};
        temp = make_temp_dir();
        // The files hold just four letters, enough for the player to find them. The last name has
        // no dot on purpose: it is the bank name that the long track name above it is cut down to.
        for (const char* const name :
             {"gui1_fm.mid", "gui2_fm.mid", "gui2_awe.mid", "gui2_awe.sf2", "abcdefghijklmnop.mid", "abcdefghijSF2"})
            std::ofstream(fs::path(temp) / name) << "MThd";
        folder = fileio_define_path((vfs_windows_path(temp.c_str()) + "\\").c_str(), nullptr);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(folder, nullptr);
        midi_init();
        midi_set_folder(folder);
    }
    void TearDown() override
    {
        // Shut-down comes first, while the registered library is still there: with a bank loaded
        // it still sends commands to the bank manager.
        tidyup_midi();
        midi_set_awe_mode(0);
        dynlib_reset();
        mci_reset();
        // The player keeps the folder: let it go before the folder is freed.
        midi_set_folder(nullptr);
        fileio_free_path(folder);
        fs::remove_all(temp);
    }

    std::string temp;
    fileio_path* folder = nullptr;
};

TEST_F(MidiPlayer, StatesMoveFromClosedToPlayingPausedAndBackAndFailedOnAMissingFile)
{
    EXPECT_EQ(midi_state, MIDI_CLOSED);
    // The upper-case name finds the lower-case file, as the path in the log below shows.
    EXPECT_EQ(play_midi("GUI1_FM.MID", 0, nullptr), 1);
    EXPECT_EQ(midi_state, MIDI_PLAYING);
    EXPECT_EQ(pause_midi(), 1);
    EXPECT_EQ(midi_state, MIDI_PAUSED);
    EXPECT_EQ(resume_midi(), 1);
    EXPECT_EQ(midi_state, MIDI_PLAYING);
    EXPECT_EQ(stop_midi(), 1);
    EXPECT_EQ(midi_state, MIDI_CLOSED);
    EXPECT_EQ(stop_midi(), 0);  // nothing open
    EXPECT_EQ(midi_state, MIDI_CLOSED);

    EXPECT_EQ(play_midi("absent.mid", 0, nullptr), 0);
    EXPECT_EQ(midi_state, MIDI_FAILED);
    // Nothing is open after a failed play, so the stop answers 0, yet it still moves the state
    // from failed to closed.
    EXPECT_EQ(stop_midi(), 0);
    EXPECT_EQ(midi_state, MIDI_CLOSED);
    EXPECT_EQ(play_midi("absent.mid", 0, nullptr), 0);
    EXPECT_EQ(play_midi(nullptr, 0, nullptr), 0);
    EXPECT_EQ(midi_state, MIDI_FAILED);
    EXPECT_EQ(play_midi("gui1_fm.mid", 0, nullptr), 1);
    EXPECT_EQ(midi_state, MIDI_PLAYING);

    // The missing file and the null name leave no line at all: they fail before the device is
    // asked. Each successful play logs two volume words, first the one standing before it
    // (0xFFFFFFFF, then the 0 left by the earlier play) and then the player's own step 0.
    const std::vector<std::string> expected = {
        "Open " + temp + "/gui1_fm.mid", "Volume 0xFFFFFFFF", "Volume 0x00000000", "Play", "Pause", "Play", "Close",
        "Open " + temp + "/gui1_fm.mid", "Volume 0x00000000", "Volume 0x00000000", "Play"};
    EXPECT_EQ(midi_fake_log(), expected);
}

// A paused track counts as open too: it gets one "Close", and the new track starts playing, not
// paused.
TEST_F(MidiPlayer, PlayingAgainClosesTheOpenTrackFirst)
{
    ASSERT_EQ(play_midi("gui1_fm.mid", 0, nullptr), 1);
    ASSERT_EQ(pause_midi(), 1);
    EXPECT_EQ(play_midi("gui2_fm.mid", 1, nullptr), 1);
    EXPECT_EQ(midi_state, MIDI_PLAYING);
    EXPECT_EQ(count_lines("Close"), 1);
    EXPECT_EQ(midi_fake_log().back(), "Play");
}

TEST_F(MidiPlayer, PauseTwiceAndResumeOncePlaysAgain)
{
    EXPECT_EQ(resume_midi(), 1);  // nothing paused: nothing sent
    EXPECT_EQ(pause_midi(), 1);   // nothing playing
    EXPECT_EQ(midi_state, MIDI_CLOSED);
    ASSERT_EQ(play_midi("gui1_fm.mid", 0, nullptr), 1);
    // Resuming a track that is already playing answers 1 but sends nothing, which keeps the "Play"
    // count below at two: the first play and the one real resume.
    EXPECT_EQ(resume_midi(), 1);
    EXPECT_EQ(pause_midi(), 1);
    EXPECT_EQ(pause_midi(), 1);
    EXPECT_EQ(resume_midi(), 1);
    EXPECT_EQ(midi_state, MIDI_PLAYING);
    EXPECT_EQ(count_lines("Pause"), 1);
    EXPECT_EQ(count_lines("Play"), 2);
}

// The state follows the request and not the device's answer; only the return value of 0 tells the
// caller of the failure.
TEST_F(MidiPlayer, FailedPauseAndResumeStillChangeTheState)
{
    ASSERT_EQ(play_midi("gui1_fm.mid", 0, nullptr), 1);
    midi_fake_fail("Pause", MCIERR_HARDWARE);
    EXPECT_EQ(pause_midi(), 0);
    EXPECT_EQ(midi_state, MIDI_PAUSED);
    EXPECT_EQ(midi_update(), 0);  // paused
    midi_fake_fail("Play", MCIERR_HARDWARE);
    EXPECT_EQ(resume_midi(), 0);
    EXPECT_EQ(midi_state, MIDI_PLAYING);
}

// The step's low three bits times 0x2000 fill each 16-bit half. Step 9 becomes 1 and gives
// 0x20002000; step -1 becomes 7 and gives 0xE000E000, where a plain C++ remainder would stay at
// -1. The loudest word is therefore 0xE000E000, not 0xFFFFFFFF.
TEST_F(MidiPlayer, VolumeTakesTheStepModuloEightInBothHalves)
{
    struct Case {
        int32_t step;
        DWORD word;
    };
    const Case cases[] = {{0, 0}, {1, 0x20002000}, {4, 0x80008000}, {7, 0xE000E000},
                          {8, 0}, {9, 0x20002000}, {-1, 0xE000E000}};
    // A track has to be open first, since a volume set while closed is not sent until the next
    // play.
    ASSERT_EQ(play_midi("gui1_fm.mid", 1, nullptr), 1);
    for (const Case& c : cases) {
        midi_set_volume(c.step);
        EXPECT_EQ(output_volume(), c.word) << c.step;
    }
}

TEST_F(MidiPlayer, VolumeWhileClosedWaitsForTheNextPlay)
{
    midi_set_volume(3);
    EXPECT_EQ(output_volume(), 0xFFFFFFFFu);
    ASSERT_EQ(play_midi("gui1_fm.mid", 0, nullptr), 1);
    // Step 3 gives 3 * 0x2000 = 0x6000 in each half.
    EXPECT_EQ(output_volume(), 0x60006000u);
}

// With the loop flag set the callback is accepted but not used. The update that notices an end
// seeks to the start, plays again and answers 1; the next one answers 0 because the track is
// running.
TEST_F(MidiPlayer, LoopingTrackRestartsAndNeverCallsBack)
{
    ASSERT_EQ(play_midi("gui1_fm.mid", 1, count_call), 1);
    EXPECT_EQ(midi_update(), 0);  // still playing
    for (int end = 0; end < 3; ++end) {
        midi_fake_end_track();
        EXPECT_EQ(midi_update(), 1);
        EXPECT_EQ(midi_state, MIDI_PLAYING);
        EXPECT_EQ(midi_update(), 0);
    }
    EXPECT_EQ(callbacks.calls, 0);
    EXPECT_EQ(count_lines("Seek start"), 3);
    EXPECT_EQ(count_lines("Close"), 0);
}

// The 0 here is the same answer as for a track still playing, and the state stays playing as well,
// so a caller cannot tell the two apart.
TEST_F(MidiPlayer, LoopRestartFailureReturnsZero)
{
    ASSERT_EQ(play_midi("gui1_fm.mid", 1, nullptr), 1);
    midi_fake_fail("Seek start", MCIERR_HARDWARE);
    midi_fake_end_track();
    EXPECT_EQ(midi_update(), 0);
    EXPECT_EQ(midi_state, MIDI_PLAYING);
}

TEST_F(MidiPlayer, TrackWithoutLoopCallsBackExactlyOnceAndCloses)
{
    ASSERT_EQ(play_midi("gui1_fm.mid", 0, count_call), 1);
    EXPECT_EQ(midi_update(), 0);
    midi_fake_end_track();
    EXPECT_EQ(midi_update(), 1);
    EXPECT_EQ(callbacks.calls, 1);
    EXPECT_EQ(midi_state, MIDI_CLOSED);
    // With the player closed, update keeps answering 1 and must not call back again.
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(midi_update(), 1);
    EXPECT_EQ(callbacks.calls, 1);
    EXPECT_EQ(count_lines("Close"), 1);
}

// The callback runs inside midi_update, so the old track has to be closed before the call, and the
// update must not touch the state after it, or the new track would be lost.
TEST_F(MidiPlayer, CallbackMayPlayTheNextTrack)
{
    callbacks.next = "gui2_fm.mid";
    ASSERT_EQ(play_midi("gui1_fm.mid", 0, count_call), 1);
    midi_fake_end_track();
    EXPECT_EQ(midi_update(), 1);
    EXPECT_EQ(midi_state, MIDI_PLAYING);
    EXPECT_EQ(count_lines("Open " + temp + "/gui2_fm.mid"), 1);
    // The second track carries the same callback, so its end brings the count to two.
    midi_fake_end_track();
    midi_update();
    EXPECT_EQ(callbacks.calls, 2);
}

TEST_F(MidiPlayer, FailedNextTrackIsNotRetriedEveryFrame)
{
    callbacks.next = "absent.mid";
    ASSERT_EQ(play_midi("gui1_fm.mid", 0, count_call), 1);
    midi_fake_end_track();
    midi_update();
    EXPECT_EQ(midi_state, MIDI_FAILED);
    EXPECT_EQ(callbacks.calls, 1);
    // Emptied here so that the check below sees only what the later updates send, which must be
    // nothing in the failed state.
    midi_fake_clear_log();
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(midi_update(), 1);
    EXPECT_EQ(callbacks.calls, 1);
    EXPECT_TRUE(midi_fake_log().empty());
}

// The last good answer was "playing", so an end that falls while the query fails goes unnoticed.
// It is not lost: the first query that works again reports it, and the callback runs then.
TEST_F(MidiPlayer, FailedModeQueryKeepsTheLastKnownMode)
{
    ASSERT_EQ(play_midi("gui1_fm.mid", 0, count_call), 1);
    EXPECT_EQ(midi_update(), 0);  // the query answered "playing"
    midi_fake_fail("Mode", MCIERR_HARDWARE);
    midi_fake_end_track();
    EXPECT_EQ(midi_update(), 0);
    EXPECT_EQ(midi_state, MIDI_PLAYING);
    EXPECT_EQ(callbacks.calls, 0);
    // An error code of 0 takes the failure away again.
    midi_fake_fail("Mode", 0);
    EXPECT_EQ(midi_update(), 1);
    EXPECT_EQ(callbacks.calls, 1);
}

TEST_F(MidiPlayer, FailedOpenOrPlayLeavesTheFailedStateAndNoDeviceOpen)
{
    midi_fake_fail("Open", MCIERR_HARDWARE);
    EXPECT_EQ(play_midi("gui1_fm.mid", 0, nullptr), 0);
    EXPECT_EQ(midi_state, MIDI_FAILED);
    midi_fake_fail("Open", 0);
    midi_fake_fail("Play", MCIERR_HARDWARE);
    EXPECT_EQ(play_midi("gui1_fm.mid", 0, nullptr), 0);
    EXPECT_EQ(midi_state, MIDI_FAILED);
    // Here the open had worked before "Play" failed, so the device has to be closed again.
    EXPECT_EQ(midi_fake_log().back(), "Close");
    midi_fake_fail("Play", 0);
    EXPECT_EQ(play_midi("gui1_fm.mid", 0, nullptr), 1);
    EXPECT_EQ(midi_state, MIDI_PLAYING);
}

// The volume to restore is the one found before the player's first change. The later step 5 must
// not replace it with the player's own 0x40004000.
TEST_F(MidiPlayer, ShutDownRestoresTheOutputVolumeFoundBeforeTheFirstChange)
{
    ASSERT_EQ(midiOutSetVolume(nullptr, 0x12345678), MMSYSERR_NOERROR);
    midi_set_volume(2);
    ASSERT_EQ(play_midi("gui1_fm.mid", 0, nullptr), 1);
    EXPECT_EQ(output_volume(), 0x40004000u);
    midi_set_volume(5);
    // TearDown shuts the player down once more, so a second shut-down must leave a closed player
    // as it is.
    tidyup_midi();
    EXPECT_EQ(midi_state, MIDI_CLOSED);
    EXPECT_EQ(output_volume(), 0x12345678u);
}

TEST_F(MidiPlayer, ShutDownWithoutAnyChangeLeavesTheOutputVolume)
{
    ASSERT_EQ(midiOutSetVolume(nullptr, 0x11112222), MMSYSERR_NOERROR);
    tidyup_midi();
    EXPECT_EQ(output_volume(), 0x11112222u);
}

// ---- the AWE mode ----

TEST_F(MidiPlayer, AweModeWithoutTheBankManagerSwitchesItselfOff)
{
    // The missing library is only noticed at the play: the mode reads 1 until then, drops to 0,
    // and the track plays all the same.
    midi_set_awe_mode(1);
    EXPECT_EQ(midi_get_awe_mode(), 1);
    EXPECT_EQ(play_midi("gui2_awe.mid", 0, nullptr), 1);
    EXPECT_EQ(midi_get_awe_mode(), 0);
    EXPECT_EQ(midi_state, MIDI_PLAYING);
}

// The order matters: the open supplies the handle for the later commands, and the user bank is
// emptied before the new one goes in.
TEST_F(MidiPlayer, AweTrackLoadsItsBankIntoTheUserBankBeforePlaying)
{
    install_manager();
    midi_set_awe_mode(1);
    ASSERT_EQ(play_midi("gui2_awe.mid", 0, nullptr), 1);
    EXPECT_EQ(midi_get_awe_mode(), 1);
    const std::vector<uint32_t> expected = {AWE_COMMAND_OPEN, AWE_COMMAND_CLEAR_BANK, AWE_COMMAND_LOAD_BANK};
    ASSERT_EQ(manager_commands(), expected);
    EXPECT_EQ(manager.calls[1].handle, MANAGER_HANDLE);
    EXPECT_EQ(manager.calls[1].first, MIDI_USER_BANK);
    const ManagerCall& load = manager.calls[2];
    EXPECT_EQ(load.first, MIDI_USER_BANK);
    EXPECT_EQ(load.record_kind, AWE_BANK_RECORD_KIND);
    EXPECT_TRUE(vfs_file_exists(load.bank_path.c_str())) << load.bank_path;
    // The manager gets a Windows path, so it is turned into a host path before the comparison.
    EXPECT_EQ(fs::path(vfs_host_path(load.bank_path.c_str())), fs::path(temp) / "gui2_awe.sf2");
    EXPECT_EQ(dynlib_load_count(AWE_LIBRARY_NAME), 1);
}

// The track name is cut to 13 characters, "abcdefghijklm", and the last three of those give way to
// "SF2", which makes "abcdefghijSF2" without a dot.
TEST_F(MidiPlayer, AweBankNameKeepsThirteenCharactersOfTheTrack)
{
    install_manager();
    midi_set_awe_mode(1);
    ASSERT_EQ(play_midi("abcdefghijklmnop.mid", 0, nullptr), 1);
    ASSERT_EQ(manager.calls.size(), 3u);
    EXPECT_EQ(fs::path(vfs_host_path(manager.calls[2].bank_path.c_str())), fs::path(temp) / "abcdefghijSF2");
}

// The user bank is still cleared, so no sounds of an earlier track stay behind. The play without a
// name then adds no command.
TEST_F(MidiPlayer, AweTrackWithoutABankFileLoadsNothing)
{
    install_manager();
    midi_set_awe_mode(1);
    ASSERT_EQ(play_midi("gui1_fm.mid", 0, nullptr), 1);
    EXPECT_EQ(play_midi(nullptr, 0, nullptr), 0);  // no name: no bank either
    const std::vector<uint32_t> expected = {AWE_COMMAND_OPEN, AWE_COMMAND_CLEAR_BANK};
    EXPECT_EQ(manager_commands(), expected);
}

// The bank is cleared before the manager is closed, and the library's load count must fall back to
// 0. Both ways run in one test, so each round installs the manager and loads the bank anew.
TEST_F(MidiPlayer, LeavingTheAweFormatOrShuttingDownClearsTheBankAndFreesTheLibrary)
{
    const struct {
        const char* name;
        void (*leave)();
    } ways[] = {
        {"the next play without the AWE mode",
         [] {
             midi_set_awe_mode(0);
             ASSERT_EQ(play_midi("gui2_fm.mid", 0, nullptr), 1);
         }},
        {"shut-down", [] { tidyup_midi(); }},
    };
    for (const auto& way : ways) {
        install_manager();
        midi_set_awe_mode(1);
        ASSERT_EQ(play_midi("gui2_awe.mid", 0, nullptr), 1);
        // Drops the open, clear and load of the preparation, so only the commands of leaving
        // remain.
        manager.calls.clear();
        way.leave();
        const std::vector<uint32_t> expected = {AWE_COMMAND_CLEAR_BANK, AWE_COMMAND_CLOSE};
        EXPECT_EQ(manager_commands(), expected) << way.name;
        EXPECT_EQ(dynlib_load_count(AWE_LIBRARY_NAME), 0) << way.name;
        // The first way leaves a track playing and the second leaves nothing open; this brings
        // both to the closed state.
        stop_midi();
    }
}

TEST_F(MidiPlayer, FailedBankClearShowsItsMessage)
{
    install_manager();
    manager.clear_result = 1;
    // Only the difference is checked, so boxes shown earlier do not matter.
    const int boxes = headless_msgbox_last().count;
    midi_set_awe_mode(1);
    // The failed clear is reported in a box but does not stop the track from playing.
    EXPECT_EQ(play_midi("gui2_awe.mid", 0, nullptr), 1);
    EXPECT_EQ(headless_msgbox_last().count, boxes + 1);
    EXPECT_EQ(headless_msgbox_last().text, "Error clearing user bank");
    EXPECT_EQ(headless_msgbox_last().caption, "Error");
    EXPECT_EQ(headless_msgbox_last().flags, MB_OK | MB_ICONERROR);
    // Set back so that the clear sent by the shut-down in TearDown succeeds.
    manager.clear_result = 0;
}
}  // namespace
