// What a synthesiser backend provides to the MCI sequencer (platform/music/mci.cpp checks every
// command first): FluidSynth, the silent synthesiser and the fake one of the tests.
#pragma once

#include <string>

#include "platform/music/mci.h"

// A backend plays one track at a time; the front opens it only when no track is open and sends the
// other calls only while one is.
struct MidiOps {
    const char* device_name;  // for the output's capabilities, at most 31 characters
    // Loads a standard MIDI file by its host path, stopped at its start; 0 or an MCIERR code.
    MCIERROR (*open)(const std::string& host_path);
    void (*close)();
    MCIERROR (*play)();        // from the current position
    MCIERROR (*pause)();       // keeps the position
    MCIERROR (*seek_start)();  // stopped at the start
    // MCI_MODE_PLAY while the track sounds, MCI_MODE_PAUSE after a pause, otherwise MCI_MODE_STOP
    // (not started yet, or played to its end).
    MCIERROR (*mode)(DWORD* mode);
    // The output volume word, at open and whenever it changes while a track is open.
    void (*volume)(DWORD word);
    // Frees what the backend keeps between tracks (no track is open).
    void (*release)();
};

const MidiOps* midi_fluid_ops();
const MidiOps* midi_silent_ops();
const MidiOps* midi_fake_ops();
