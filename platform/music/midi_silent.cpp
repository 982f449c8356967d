// The silent synthesiser of the headless backend: opens standard MIDI files and plays nothing; a
// track plays until it is paused, stopped or closed, so a headless run never depends on time.
#include <fluidsynth.h>

#include "platform/music/midi_backend.h"

namespace {
struct SilentState {
    DWORD mode = MCI_MODE_STOP;
};
SilentState silent;

MCIERROR open(const std::string& host_path)
{
    if (!fluid_is_midifile(host_path.c_str()))
        return MCIERR_INVALID_FILE;
    silent.mode = MCI_MODE_STOP;
    return 0;
}

void close() { silent.mode = MCI_MODE_STOP; }

MCIERROR play()
{
    silent.mode = MCI_MODE_PLAY;
    return 0;
}

MCIERROR pause()
{
    silent.mode = MCI_MODE_PAUSE;
    return 0;
}

MCIERROR seek_start()
{
    silent.mode = MCI_MODE_STOP;
    return 0;
}

MCIERROR mode(DWORD* out)
{
    *out = silent.mode;
    return 0;
}

void volume(DWORD) {}

void release() { silent.mode = MCI_MODE_STOP; }

const MidiOps ops = {"Silent MIDI", open, close, play, pause, seek_start, mode, volume, release};
}  // namespace

const MidiOps* midi_silent_ops() { return &ops; }
