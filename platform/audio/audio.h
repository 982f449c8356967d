// Shared audio output: one OpenAL Soft device and context for every sound user, and the PCM format record.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

#pragma pack(push, 1)
struct WAVEFORMAT {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
};
struct PCMWAVEFORMAT {
    WAVEFORMAT wf;
    WORD wBitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMAT) == 14);
static_assert(sizeof(PCMWAVEFORMAT) == 16);

constexpr WORD WAVE_FORMAT_PCM = 1;

// Opens the shared output for its first user, or counts one more user; 1 on success, 0 when no
// device can be opened. The output's context is made current, so OpenAL calls may follow at once.
// Desktop: the default playback device. Headless: a loopback device that renders only when asked
// (audio_render), 44100 Hz 16-bit stereo, so nothing depends on a sound card or on real time.
int audio_acquire();
// One user fewer; the last one closes the context and the device.
void audio_release();
int audio_user_count();

// Headless (loopback) output only: mixes the next frames into out (interleaved stereo, 16-bit) and
// advances every playing source by that much. 0 when the output is not a loopback device.
int audio_render(int16_t* out, int frames);
constexpr int AUDIO_LOOPBACK_RATE = 44100;

// Tests: the next audio_acquire that would open a device fails.
void audio_fail_next_open();
