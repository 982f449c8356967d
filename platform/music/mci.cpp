// MIDI music: the MCI sequencer commands and the MIDI output calls, over a software synthesiser.
//
// This file checks every command, keeps the one open device and the output volume, and finds the
// file on the host; the backend plays.
#include "platform/music/mci.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "platform/core/backend.h"
#include "platform/core/vfs.h"
#include "platform/music/midi_backend.h"

namespace {
constexpr DWORD FULL_VOLUME = 0xFFFFFFFFu;
constexpr WORD SYNTH_VOICES = 256;
constexpr WORD ALL_CHANNELS = 0xFFFF;

struct MciState {
    bool backend_chosen = false;
    MidiBackend backend = MidiBackend::fluidsynth;
    const MidiOps* open_ops = nullptr;  // the backend of the open device, none when closed
    MCIDEVICEID open_id = 0;
    MCIDEVICEID last_id = 0;  // ids are never reused, so a closed device's id stays invalid
    DWORD volume = FULL_VOLUME;
};
MciState mci;

const MidiOps* chosen_ops()
{
    const MidiBackend backend = mci.backend_chosen    ? mci.backend
                                : platform_headless() ? MidiBackend::silent
                                                      : MidiBackend::fluidsynth;
    switch (backend) {
    case MidiBackend::silent: return midi_silent_ops();
    case MidiBackend::fake: return midi_fake_ops();
    default: return midi_fluid_ops();
    }
}

template <typename Record>
Record* record_of(DWORD_PTR parameters)
{
    return reinterpret_cast<Record*>(parameters);
}

bool is_sequencer_type(DWORD_PTR flags, const char* type)
{
    if (flags & MCI_OPEN_TYPE_ID)
        return (reinterpret_cast<uintptr_t>(type) & 0xFFFF) == MCI_DEVTYPE_SEQUENCER;
    return type && strcasecmp(type, "sequencer") == 0;
}

MCIERROR open_device(DWORD_PTR flags, MCI_OPEN_PARMS* open)
{
    if (!open)
        return MCIERR_NULL_PARAMETER_BLOCK;
    if (flags & (MCI_NOTIFY | MCI_OPEN_ALIAS | MCI_OPEN_SHAREABLE))
        return MCIERR_UNSUPPORTED_FUNCTION;
    if (!(flags & MCI_OPEN_TYPE))
        return MCIERR_DEVICE_TYPE_REQUIRED;
    if (!is_sequencer_type(flags, open->lpstrDeviceType))
        return MCIERR_INVALID_DEVICE_NAME;
    if (!(flags & MCI_OPEN_ELEMENT) || !open->lpstrElementName)
        return MCIERR_MISSING_PARAMETER;
    if (mci.open_ops)
        return MCIERR_DEVICE_OPEN;
    const std::string host_path = vfs_host_path(open->lpstrElementName);
    if (host_path.empty() || !vfs_file_exists(open->lpstrElementName))
        return MCIERR_FILE_NOT_FOUND;
    const MidiOps* const ops = chosen_ops();
    const MCIERROR opened = ops->open(host_path);
    if (opened != 0)
        return opened;
    ops->volume(mci.volume);
    mci.open_ops = ops;
    mci.open_id = ++mci.last_id;
    open->wDeviceID = mci.open_id;
    return 0;
}

MCIERROR close_device()
{
    mci.open_ops->close();
    mci.open_ops = nullptr;
    mci.open_id = 0;
    return 0;
}

MCIERROR play_device(DWORD_PTR flags)
{
    if (flags & (MCI_NOTIFY | MCI_FROM | MCI_TO))
        return MCIERR_UNSUPPORTED_FUNCTION;
    return mci.open_ops->play();
}

MCIERROR seek_device(DWORD_PTR flags)
{
    if (!(flags & MCI_SEEK_TO_START) || (flags & MCI_NOTIFY))
        return MCIERR_UNSUPPORTED_FUNCTION;
    return mci.open_ops->seek_start();
}

MCIERROR device_status(DWORD_PTR flags, MCI_STATUS_PARMS* status)
{
    if (!status)
        return MCIERR_NULL_PARAMETER_BLOCK;
    if (!(flags & MCI_STATUS_ITEM))
        return MCIERR_MISSING_PARAMETER;
    if (status->dwItem != MCI_STATUS_MODE || (flags & MCI_NOTIFY))
        return MCIERR_UNSUPPORTED_FUNCTION;
    DWORD mode = MCI_MODE_STOP;
    const MCIERROR result = mci.open_ops->mode(&mode);
    if (result == 0)
        status->dwReturn = mode;
    return result;
}

// Handles stand in for device ids here: only the synthesiser (0) and the mapper exist.
bool is_output(uintptr_t device) { return device == 0 || device == MIDI_MAPPER || device == UINTPTR_MAX; }
}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters)
{
    if (message == MCI_OPEN)
        return open_device(flags, record_of<MCI_OPEN_PARMS>(parameters));
    if (!mci.open_ops || device != mci.open_id)
        return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
    case MCI_CLOSE: return close_device();
    case MCI_PLAY: return play_device(flags);
    case MCI_PAUSE: return (flags & MCI_NOTIFY) ? MCIERR_UNSUPPORTED_FUNCTION : mci.open_ops->pause();
    case MCI_SEEK: return seek_device(flags);
    case MCI_STATUS: return device_status(flags, record_of<MCI_STATUS_PARMS>(parameters));
    default: return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

UINT midiOutGetNumDevs() { return 1; }

MMRESULT midiOutGetDevCapsA(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size)
{
    if (!is_output(device))
        return MMSYSERR_BADDEVICEID;
    if (!caps || size < sizeof(MIDIOUTCAPSA))
        return MMSYSERR_INVALPARAM;
    *caps = MIDIOUTCAPSA{};
    std::strncpy(caps->szPname, chosen_ops()->device_name, sizeof caps->szPname - 1);
    caps->wTechnology = MOD_SWSYNTH;
    caps->wVoices = SYNTH_VOICES;
    caps->wNotes = SYNTH_VOICES;
    caps->wChannelMask = ALL_CHANNELS;
    caps->dwSupport = MIDICAPS_VOLUME | MIDICAPS_LRVOLUME;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutGetVolume(HMIDIOUT device, DWORD* volume)
{
    if (!is_output(reinterpret_cast<uintptr_t>(device)))
        return MMSYSERR_INVALHANDLE;
    if (!volume)
        return MMSYSERR_INVALPARAM;
    *volume = mci.volume;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutSetVolume(HMIDIOUT device, DWORD volume)
{
    if (!is_output(reinterpret_cast<uintptr_t>(device)))
        return MMSYSERR_INVALHANDLE;
    mci.volume = volume;
    if (mci.open_ops)
        mci.open_ops->volume(volume);
    return MMSYSERR_NOERROR;
}

void midi_select_backend(MidiBackend backend)
{
    mci.backend = backend;
    mci.backend_chosen = true;
}

void mci_reset()
{
    if (mci.open_ops)
        close_device();
    for (const MidiOps* const ops : {midi_fluid_ops(), midi_silent_ops(), midi_fake_ops()})
        ops->release();
    mci.backend_chosen = false;
    mci.volume = FULL_VOLUME;
}
