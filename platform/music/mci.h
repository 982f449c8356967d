// MIDI music: the MCI sequencer commands and the MIDI output calls, over a software synthesiser.
//
// One sequencer device can be open at a time (as the system's sequencer is not shareable). It plays
// a standard MIDI file by its Windows name; the MIDI output volume is one process-wide word (left
// channel in the low 16 bits, right in the high 16 bits) that the synthesiser follows.
#pragma once

#include <cstdint>

#include "platform/audio/qmix.h"
#include "platform/win32/win32types.h"

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;
using DWORD_PTR = uintptr_t;
using UINT_PTR = uintptr_t;
struct MidiOutRecord;
using HMIDIOUT = MidiOutRecord*;

// Commands.
constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_SEEK = 0x0807;
constexpr UINT MCI_PAUSE = 0x0809;
constexpr UINT MCI_STATUS = 0x0814;

// Flags.
constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;
constexpr DWORD MCI_OPEN_SHAREABLE = 0x00000100;
constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
constexpr DWORD MCI_OPEN_ALIAS = 0x00000400;
constexpr DWORD MCI_OPEN_TYPE_ID = 0x00001000;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
constexpr DWORD MCI_SEEK_TO_START = 0x00000100;
constexpr DWORD MCI_STATUS_ITEM = 0x00000100;

constexpr DWORD MCI_STATUS_MODE = 4;
constexpr UINT MCI_DEVTYPE_SEQUENCER = 523;

// Modes that MCI_STATUS_MODE reports.
constexpr DWORD MCI_MODE_STOP = 525;
constexpr DWORD MCI_MODE_PLAY = 526;
constexpr DWORD MCI_MODE_PAUSE = 529;

// Results: 0 is success.
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_HARDWARE = 262;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_DEVICE_OPEN = 265;
constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = 266;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
constexpr MCIERROR MCIERR_DEVICE_TYPE_REQUIRED = 287;
constexpr MCIERROR MCIERR_INVALID_FILE = 296;
constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = 297;

// The parameter records hold pointers, so they are plain in-memory records.
struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};
// With MCI_OPEN_TYPE_ID the device type is a number (MCI_DEVTYPE_SEQUENCER) in place of the pointer;
// with MCI_OPEN_TYPE alone it is the name "sequencer".
struct MCI_OPEN_PARMS {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;  // set by a successful open
    const char* lpstrDeviceType;
    const char* lpstrElementName;
    const char* lpstrAlias;
};
struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};
struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
};
struct MCI_SEEK_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTo;
};

// The sequencer commands: MCI_OPEN (MCI_OPEN_ELEMENT and a sequencer type), MCI_PLAY from the
// current position, MCI_PAUSE (keeps the position), MCI_SEEK with MCI_SEEK_TO_START (stopped at the
// start), MCI_STATUS of MCI_STATUS_MODE and MCI_CLOSE. There are no notifications: MCI_NOTIFY, and
// MCI_FROM or MCI_TO on play, answer MCIERR_UNSUPPORTED_FUNCTION.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);

// The MIDI outputs: one device, the synthesiser. Its id 0 or MIDI_MAPPER may stand in for a handle.
constexpr UINT MIDI_MAPPER = 0xFFFFFFFFu;
constexpr WORD MOD_SWSYNTH = 7;
constexpr DWORD MIDICAPS_VOLUME = 0x0001;
constexpr DWORD MIDICAPS_LRVOLUME = 0x0002;
struct MIDIOUTCAPSA {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    char szPname[32];
    WORD wTechnology;
    WORD wVoices;
    WORD wNotes;
    WORD wChannelMask;
    DWORD dwSupport;
};
static_assert(sizeof(MIDIOUTCAPSA) == 52);

UINT midiOutGetNumDevs();
MMRESULT midiOutGetDevCapsA(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size);
MMRESULT midiOutGetVolume(HMIDIOUT device, DWORD* volume);
MMRESULT midiOutSetVolume(HMIDIOUT device, DWORD volume);

// Which synthesiser devices opened from now on use: FluidSynth (the desktop default), the silent
// one (the headless default: plays nothing and opens no audio device; a track plays until it is
// paused, stopped or closed) or the fake one of the tests (platform/music/midi_fake.h).
enum class MidiBackend { fluidsynth, silent, fake };
void midi_select_backend(MidiBackend backend);

// Tests: closes an open device, sets the output volume back to full, frees what the backends keep
// and forgets the chosen backend.
void mci_reset();
