// Headless form of the shared audio output (platform/audio/audio): no device and no context; a
// stream only keeps account of what is queued and whether it would be playing.
#include "platform/audio/audio_backend.h"

struct AudioStream {
    int64_t queued_frames = 0;
    bool playing = false;
};

namespace {
bool open_nothing() { return true; }

void close_nothing() {}

int render_nothing(int16_t*, int) { return 0; }

AudioStream* stream_open() { return new AudioStream{}; }

void stream_close(AudioStream* stream) { delete stream; }

void stream_queue(AudioStream* stream, const int16_t*, int frames, int, int)
{
    stream->queued_frames += frames;
    stream->playing = true;
}

void stream_pause(AudioStream* stream) { stream->playing = false; }

void stream_resume(AudioStream* stream) { stream->playing = stream->queued_frames > 0; }

void stream_drop(AudioStream* stream) { *stream = AudioStream{}; }

bool stream_playing(const AudioStream* stream) { return stream->playing; }
}  // namespace

extern const AudioOutputOps audio_headless_ops = {open_nothing, close_nothing, render_nothing, stream_open,
                                                  stream_close, stream_queue,  stream_pause,   stream_resume,
                                                  stream_drop,  stream_playing};
