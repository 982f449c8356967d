// The fake synthesiser of the tests: plays nothing, logs every call and ends a track when told.
#include "platform/music/midi_fake.h"

#include <cstdio>
#include <map>

#include "platform/music/midi_backend.h"

namespace {
// Calls enter through the ops table and go to record, which logs them and looks up an injected
// failure; the result then decides whether the one shared FakeState changes. A failed call is thus
// still logged, but leaves the mode and the open flag as they were. Tests work from the other
// side: they inject failures by call name, end the playing track and read the log.
struct FakeState {
    std::vector<std::string> log;
    std::map<std::string, MCIERROR> failures;
    bool open = false;
    DWORD mode = MCI_MODE_STOP;
};
FakeState fake;

// Logs the call and answers its injected failure, or 0.
MCIERROR record(const std::string& call, const std::string& line)
{
    fake.log.push_back(line);
    const auto failure = fake.failures.find(call);
    return failure == fake.failures.end() ? 0 : failure->second;
}

// For calls without arguments the log line and the failure key are the same text.
MCIERROR record(const std::string& call) { return record(call, call); }

MCIERROR open(const std::string& host_path)
{
    // The path goes into the log line only; a failure is looked up under plain "Open", so it hits
    // whatever the path is.
    const MCIERROR result = record("Open", "Open " + host_path);
    if (result == 0) {
        fake.open = true;
        fake.mode = MCI_MODE_STOP;
    }
    return result;
}

void close()
{
    // The result is dropped: a close cannot fail, so the state is reset in any case.
    record("Close");
    fake.open = false;
    fake.mode = MCI_MODE_STOP;
}

// Sets the mode when the call succeeds.
MCIERROR change_mode(const std::string& call, DWORD mode)
{
    const MCIERROR result = record(call);
    if (result == 0)
        fake.mode = mode;
    return result;
}

MCIERROR play() { return change_mode("Play", MCI_MODE_PLAY); }

MCIERROR pause() { return change_mode("Pause", MCI_MODE_PAUSE); }

MCIERROR seek_start() { return change_mode("Seek start", MCI_MODE_STOP); }

MCIERROR mode(DWORD* out)
{
    const MCIERROR result = record("Mode");
    if (result == 0)
        *out = fake.mode;
    return result;
}

void volume(DWORD word)
{
    char line[32];
    // The line takes 17 characters and the terminator, well within the 32.
    std::snprintf(line, sizeof line, "Volume 0x%08X", static_cast<unsigned>(word));
    record("Volume", line);
}

void release()
{
    // The log goes too, so a test has to read it before the backend is released.
    fake.log.clear();
    fake.failures.clear();
    fake.open = false;
    fake.mode = MCI_MODE_STOP;
}

const MidiOps ops = {"Fake MIDI", open, close, play, pause, seek_start, mode, volume, release};
}  // namespace

const MidiOps* midi_fake_ops() { return &ops; }

const std::vector<std::string>& midi_fake_log() { return fake.log; }

void midi_fake_clear_log() { fake.log.clear(); }

void midi_fake_end_track()
{
    // A paused or stopped track keeps its mode, as it cannot reach its end.
    if (fake.open && fake.mode == MCI_MODE_PLAY)
        fake.mode = MCI_MODE_STOP;
}

void midi_fake_fail(const std::string& call, MCIERROR code)
{
    if (code == 0)
        fake.failures.erase(call);
    else
        fake.failures[call] = code;
}
