// Shared audio output: one output for every sound user, its streaming sources, and the PCM format record.
//
// The output itself is the backend's (platform/desktop/audio_desktop.cpp, platform/headless/audio_headless.cpp).
#include "platform/audio/audio.h"

#include "platform/audio/audio_backend.h"

namespace {
// Counts the users of one shared output and passes their calls to the table of functions in ops.
// The first acquire opens the output and the last release closes it; streams can be opened only in
// between. backend_ops remembers the platform's own table so that a switch to loopback can be
// undone.
struct AudioState {
    const AudioOutputOps* backend_ops = &audio_desktop_ops;  // the backend's own output
    const AudioOutputOps* ops = &audio_desktop_ops;          // the output in use
    int users = 0;
    bool fail_next_open = false;
};
AudioState audio;
}  // namespace

void audio_use_ops(const AudioOutputOps* ops)
{
    audio.backend_ops = ops;
    audio.ops = ops;
}

void audio_use_loopback(bool on)
{
    // Ignored while the output is held, since the table that opened it must also be the one that
    // closes it.
    if (audio.users == 0)
        audio.ops = on ? &audio_loopback_ops : audio.backend_ops;
}

int audio_acquire()
{
    if (audio.users > 0) {
        ++audio.users;
        return 1;
    }
    // Tested only when a real open is due, so an acquire that merely adds a user leaves the
    // request pending. It is cleared here and fails one open.
    if (audio.fail_next_open) {
        audio.fail_next_open = false;
        return 0;
    }
    // On failure the count stays 0, so the next acquire tries to open again.
    if (!audio.ops->open())
        return 0;
    audio.users = 1;
    return 1;
}

void audio_release()
{
    // A surplus release stops at the first test without lowering the count. Going from 2 users to
    // 1 returns as well; only 1 to 0 reaches the close.
    if (audio.users <= 0 || --audio.users > 0)
        return;
    audio.ops->close();
}

int audio_user_count() { return audio.users; }

int audio_render(int16_t* out, int frames)
{
    if (audio.users <= 0 || frames <= 0)
        return 0;
    return audio.ops->render(out, frames);
}

void audio_fail_next_open() { audio.fail_next_open = true; }

AudioStream* audio_stream_open() { return audio.users > 0 ? audio.ops->stream_open() : nullptr; }

void audio_stream_close(AudioStream* stream)
{
    if (stream)
        audio.ops->stream_close(stream);
}

void audio_stream_queue(AudioStream* stream, const int16_t* samples, int frames, int channels, int rate)
{
    if (stream && frames > 0)
        audio.ops->stream_queue(stream, samples, frames, channels, rate);
}

void audio_stream_pause(AudioStream* stream)
{
    if (stream)
        audio.ops->stream_pause(stream);
}

void audio_stream_resume(AudioStream* stream)
{
    if (stream)
        audio.ops->stream_resume(stream);
}

void audio_stream_drop(AudioStream* stream)
{
    if (stream)
        audio.ops->stream_drop(stream);
}

bool audio_stream_playing(const AudioStream* stream) { return stream && audio.ops->stream_playing(stream); }
