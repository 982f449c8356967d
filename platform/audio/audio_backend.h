// Inside the platform layer only: what an audio output backend provides (OpenAL Soft, or no device at all).
#pragma once

#include <cstdint>

struct AudioStream;

struct AudioOutputOps {
    bool (*open)();  // opens the output (and makes its context current, where it has one)
    void (*close)();
    int (*render)(int16_t* out, int frames);  // 0 when the output does not render on request
    AudioStream* (*stream_open)();
    void (*stream_close)(AudioStream* stream);
    void (*stream_queue)(AudioStream* stream, const int16_t* samples, int frames, int channels, int rate);
    void (*stream_pause)(AudioStream* stream);
    void (*stream_resume)(AudioStream* stream);
    void (*stream_drop)(AudioStream* stream);
    bool (*stream_playing)(const AudioStream* stream);
};

// The default playback device, OpenAL Soft's loopback device (for tests that listen to the mix) and
// the headless output, which opens nothing and only keeps account of what it is given.
extern const AudioOutputOps audio_desktop_ops;
extern const AudioOutputOps audio_loopback_ops;
extern const AudioOutputOps audio_headless_ops;
void audio_use_ops(const AudioOutputOps* ops);
