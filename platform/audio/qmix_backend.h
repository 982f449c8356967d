// What a 3D mixer backend provides to the QSWaveMix calls (platform/qmix.cpp checks every argument
// first): the OpenAL Soft mixer and the recording mixer.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/qmix.h"

// A sample ready for a backend: 8- or 16-bit PCM, mono or stereo. The backend copies what it keeps.
struct PcmSound {
    PCMWAVEFORMAT format;
    const void* data;
    uint32_t length;
    std::string name;  // the file name, or "memory <id>"
};

struct QMixWave {
    QMixSession* session;
    std::string name;
    int rate;
};

struct QMixOps {
    QMixSession* (*create)(int channels, MMRESULT* error);
    // Frees the session; its channels are closed and its waves freed before.
    MMRESULT (*destroy)(QMixSession* session);
    MMRESULT (*activate)(QMixSession* session, BOOL activate);
    MMRESULT (*open_channel)(QMixSession* session, int channel);
    MMRESULT (*close_channel)(QMixSession* session, int channel);
    void (*listener)(QMixSession* session, const QSVECTOR& front, const QSVECTOR& up);
    QMixWave* (*open_wave)(QMixSession* session, const PcmSound& sound, MMRESULT* error);
    // The wave is on no channel any more.
    void (*free_wave)(QMixSession* session, QMixWave* wave);
    void (*enable)(QMixSession* session, int channel, int mode);
    MMRESULT (*play)(QMixSession* session, int channel, QMixWave* wave, WORD loops, int volume);
    void (*frequency)(QMixSession* session, int channel, int hz);
    void (*position)(QMixSession* session, int channel, const QSVECTOR& position);
    void (*velocity)(QMixSession* session, int channel, const QSVECTOR& velocity);
    void (*volume)(QMixSession* session, int channel, int volume);
    BOOL (*done)(QMixSession* session, int channel);
    void (*flush)(QMixSession* session, int channel);
};

// The state every session keeps, whatever its backend.
struct QMixSession {
    const QMixOps* ops;
    int channels;
    bool open[QMIX_MAX_CHANNELS];
    QMixWave* playing[QMIX_MAX_CHANNELS];  // the wave last started on each channel
    std::vector<QMixWave*> waves;
};

// The OpenAL Soft mixer (platform/desktop/qmix_desktop.cpp) and the recording mixer
// (platform/headless/qmix_headless.cpp).
const QMixOps* qmix_openal_ops();
const QMixOps* qmix_record_ops();
void qmix_use_ops(const QMixOps* ops);
