// The 3D sound mixer: QSWaveMix-shaped calls over eight OpenAL Soft sources, or a recording mixer.
//
// Positions and velocities arrive already relative to the listener (who stays at the origin) and
// already scaled by the caller, in the mixer's axes: x right, y forward, z up. The mixer adds no
// distance attenuation of its own and no Doppler shift; volume is 0..32767 per channel.
#pragma once

#include <cstdint>

#include "platform/audio/audio.h"
#include "platform/win32/win32types.h"

struct QMixSession;
using HQMIXER = QMixSession*;
struct QMixWave;
using LPMIXWAVE = QMixWave*;
struct IDirectSound;
using LPDIRECTSOUND = IDirectSound*;
using MMRESULT = UINT;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT WAVERR_BADFORMAT = 32;

// Open flags of QSWaveMixOpenWave.
constexpr DWORD WMIX_FILE = 0x0001;    // the source is a file name (Windows spelling)
constexpr DWORD WMIX_MEMORY = 0x0008;  // the source is a QMIXWAVEDATA descriptor
// Channel flags of QSWaveMixOpenChannel and QSWaveMixCloseChannel.
constexpr DWORD WMIX_ALL = 0x0001;  // every channel; the channel number is ignored
// Play flags.
constexpr DWORD WMIX_CLEARQUEUE = 0x0001;  // start now, replacing what the channel plays
// Loop count that plays for ever.
constexpr WORD QMIX_LOOP_FOREVER = 0xFFFF;
// Channel modes of QSWaveMixEnableChannel.
constexpr int QMIX_CHANNEL_STEREO = 0;  // heard at the listener
constexpr int QMIX_CHANNEL_3D = 1;      // placed by its source position

constexpr int QMIX_MAX_CHANNELS = 8;
constexpr int QMIX_MAX_VOLUME = 32767;

#pragma pack(push, 1)
// Session set-up: only the channel count has a meaning here (at most QMIX_MAX_CHANNELS).
struct QMIXCONFIG {
    WORD size;  // 20
    DWORD flags;
    WORD output;
    WORD sampling;
    DWORD reserved;
    WORD channels;
    WORD math;
    WORD latency;
};
#pragma pack(pop)
static_assert(sizeof(QMIXCONFIG) == 20);

struct QSVECTOR {
    float x, y, z;
};

// A sample in memory for WMIX_MEMORY: 8- or 16-bit PCM, mono or stereo. The mixer copies the data.
struct QMIXWAVEDATA {
    const PCMWAVEFORMAT* format;
    const void* data;
    DWORD length;  // bytes
    WORD id;
};

// What QSWaveMixPlay starts. Holds pointers, so it is a plain in-memory record (size = its sizeof).
struct QMIXPLAYPARAMS {
    WORD size;
    HQMIXER mixer;
    int channel;
    LPMIXWAVE wave;
    HWND notify;  // unused
    DWORD flags;
    WORD loops;  // 0 plays once, n plays n + 1 times, QMIX_LOOP_FOREVER for ever
    int volume;  // initial volume 0..32767
    int end;     // -1: to the end of the wave
    DWORD reserved[4];
};

// Null when no output can be opened (QSWaveMixGetLastError tells why).
HQMIXER QSWaveMixConfigureInit(const QMIXCONFIG* config);
MMRESULT QSWaveMixActivate(HQMIXER mixer, BOOL activate);
MMRESULT QSWaveMixOpenChannel(HQMIXER mixer, int channel, DWORD flags);
MMRESULT QSWaveMixCloseChannel(HQMIXER mixer, int channel, DWORD flags);
// Ends the session: its channels stop and every wave it opened is freed.
MMRESULT QSWaveMixCloseSession(HQMIXER mixer);
MMRESULT QSWaveMixSetListenerOrientation(HQMIXER mixer, const QSVECTOR* front, const QSVECTOR* up, DWORD flags);
// source: a file name (WMIX_FILE; RIFF WAVE, PCM or ADPCM; resolved as the file layer resolves
// Windows names) or a QMIXWAVEDATA (WMIX_MEMORY). Null on failure.
LPMIXWAVE QSWaveMixOpenWave(HQMIXER mixer, const void* source, int instance, DWORD flags);
MMRESULT QSWaveMixFreeWave(HQMIXER mixer, LPMIXWAVE wave);
// The result of the last call (MMSYSERR_NOERROR when it succeeded) and the text of an error code.
MMRESULT QSWaveMixGetLastError();
MMRESULT QSWaveMixGetErrorText(MMRESULT error, char* text, UINT size);
MMRESULT QSWaveMixEnableChannel(HQMIXER mixer, int channel, DWORD flags, int mode);
MMRESULT QSWaveMixPlay(const QMIXPLAYPARAMS* params);
// hz: the playback rate, or -1 for the wave's own.
MMRESULT QSWaveMixSetFrequency(HQMIXER mixer, int channel, DWORD flags, int hz);
MMRESULT QSWaveMixSetSourcePosition(HQMIXER mixer, int channel, DWORD flags, const QSVECTOR* position);
MMRESULT QSWaveMixSetSourceVelocity(HQMIXER mixer, int channel, DWORD flags, const QSVECTOR* velocity);
MMRESULT QSWaveMixSetVolume(HQMIXER mixer, int channel, DWORD flags, int volume);
// Nonzero when the channel plays nothing: never started, played to its end, or flushed.
BOOL QSWaveMixIsChannelDone(HQMIXER mixer, int channel);
MMRESULT QSWaveMixFlushChannel(HQMIXER mixer, int channel, DWORD flags);
// There is no DirectSound here: always MMSYSERR_NOTSUPPORTED and a null object.
MMRESULT QSWaveMixGetDirectSound(HQMIXER mixer, LPDIRECTSOUND* out);

// Which mixer sessions made from now on use: OpenAL Soft (the desktop default) or the recording
// mixer, which plays nothing and logs every call (the headless default; platform/qmix_record.h).
enum class QMixBackend { openal, recording };
void qmix_select_backend(QMixBackend backend);
