// Shared audio output: one output for every sound user, its streaming sources, and the PCM format record.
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
// device can be opened. Desktop: OpenAL Soft's default playback device, its context made current,
// so OpenAL calls may follow at once. Headless: no device and no context of any kind; streams
// only keep account of what they are given.
int audio_acquire();
// One user fewer; the last one closes the output.
void audio_release();
int audio_user_count();

// A streaming source on the shared output, for a caller that holds the output: 16-bit samples,
// mono or stereo, queued in blocks; it plays while anything queued is left and it is not paused.
struct AudioStream;
AudioStream* audio_stream_open();  // null when no source can be made
void audio_stream_close(AudioStream* stream);
void audio_stream_queue(AudioStream* stream, const int16_t* samples, int frames, int channels, int rate);
void audio_stream_pause(AudioStream* stream);
// Plays again when anything is queued.
void audio_stream_resume(AudioStream* stream);
// Stops and drops everything queued.
void audio_stream_drop(AudioStream* stream);
bool audio_stream_playing(const AudioStream* stream);

// Tests: the output is OpenAL Soft's loopback device, which renders only when asked (audio_render),
// 44100 Hz 16-bit stereo, so nothing depends on a sound card or on real time; false goes back to
// the backend's own output. Only while nobody holds the output.
void audio_use_loopback(bool on);
// Loopback output only: mixes the next frames into out (interleaved stereo, 16-bit) and advances
// every playing source by that much. 0 on any other output.
int audio_render(int16_t* out, int frames);
constexpr int AUDIO_LOOPBACK_RATE = 44100;

// Tests: the next audio_acquire that would open a device fails.
void audio_fail_next_open();
// Tests: how many audio devices (of any kind, loopback too) this process has opened.
int audio_devices_opened();
