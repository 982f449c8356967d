// Desktop form of the shared audio output (platform/audio/audio): an OpenAL Soft device and its
// streaming sources; also the loopback device tests listen to.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/audio/audio.h"
#include "platform/audio/audio_backend.h"

// Plays blocks of 16-bit samples through OpenAL, either on the default playback device or on a
// loopback device whose mix the caller pulls out. Both operation tables share one device and
// context, and differ only in how they open and render. An output has to be open before
// stream_open, because the source and buffer calls act on the current context. Blocks then enter
// through stream_queue, which also frees those already played and starts a source that is not
// playing.
struct AudioStream {
    ALuint source = 0;
};

namespace {
// Beyond this many blocks queued nobody is listening (a loopback output that is not rendered).
constexpr int MAX_QUEUED_BUFFERS = 64;

struct OpenAlOutputState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int devices_opened = 0;
};
OpenAlOutputState openal;

ALCdevice* open_playback_device() { return alcOpenDevice(nullptr); }

ALCdevice* open_loopback_device()
{
    ALCdevice* const device = alcLoopbackOpenDeviceSOFT(nullptr);
    // A loopback device that cannot mix in this format is closed here, so open_output sees null,
    // just as for a failed open.
    if (device && !alcIsRenderFormatSupportedSOFT(device, AUDIO_LOOPBACK_RATE, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        alcCloseDevice(device);
        return nullptr;
    }
    return device;
}

// Opens a device and makes a context on it current.
bool open_output(ALCdevice* (*open_device)(), const ALCint* attributes)
{
    // Counted before the open is tried, so failed attempts count too.
    ++openal.devices_opened;
    openal.device = open_device();
    if (!openal.device)
        return false;
    openal.context = alcCreateContext(openal.device, attributes);
    // Either failure undoes everything and leaves both handles null.
    if (!openal.context || !alcMakeContextCurrent(openal.context)) {
        if (openal.context)
            alcDestroyContext(openal.context);
        alcCloseDevice(openal.device);
        openal.context = nullptr;
        openal.device = nullptr;
        return false;
    }
    return true;
}

bool open_playback() { return open_output(open_playback_device, nullptr); }

bool open_loopback()
{
    // Name and value pairs ended by 0. They ask for the format checked in open_loopback_device, so
    // render_loopback writes two int16_t values per frame.
    static constexpr ALCint loopback_attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                                     ALC_STEREO_SOFT,
                                                     ALC_FORMAT_TYPE_SOFT,
                                                     ALC_SHORT_SOFT,
                                                     ALC_FREQUENCY,
                                                     AUDIO_LOOPBACK_RATE,
                                                     0};
    return open_output(open_loopback_device, loopback_attributes);
}

void close_output()
{
    // The context must stop being current before it is destroyed, and the device is closed only
    // once its context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(openal.context);
    alcCloseDevice(openal.device);
    openal.context = nullptr;
    openal.device = nullptr;
}

int render_nothing(int16_t*, int) { return 0; }

int render_loopback(int16_t* out, int frames)
{
    alcRenderSamplesSOFT(openal.device, out, frames);
    return 1;
}

void delete_queued_buffers(ALuint source, bool all)
{
    ALint count = 0;
    alGetSourcei(source, all ? AL_BUFFERS_QUEUED : AL_BUFFERS_PROCESSED, &count);
    while (count-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        alDeleteBuffers(1, &buffer);
    }
}

AudioStream* stream_open()
{
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return nullptr;
    // Placed relative to the listener and with no rolloff, the source keeps its volume whatever
    // the distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    return new AudioStream{source};
}

void stream_drop(AudioStream* stream)
{
    alSourceStop(stream->source);
    alSourcei(stream->source, AL_BUFFER, 0);
    delete_queued_buffers(stream->source, true);
}

void stream_close(AudioStream* stream)
{
    stream_drop(stream);
    alDeleteSources(1, &stream->source);
    delete stream;
}

void stream_queue(AudioStream* stream, const int16_t* samples, int frames, int channels, int rate)
{
    // Played blocks go first, so the count below covers only blocks still waiting or playing.
    delete_queued_buffers(stream->source, false);
    ALint queued = 0;
    alGetSourcei(stream->source, AL_BUFFERS_QUEUED, &queued);
    // With 64 blocks waiting, the new one is dropped before a buffer is made for it.
    if (queued >= MAX_QUEUED_BUFFERS)
        return;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes: 512 stereo frames give 512 * 2 * 2 = 2048.
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples, frames * channels * 2, rate);
    alSourceQueueBuffers(stream->source, 1, &buffer);
    ALint state = 0;
    alGetSourcei(stream->source, AL_SOURCE_STATE, &state);
    // A source stops by itself when its queue runs dry, so a late block must start it again. A
    // paused source is started here too.
    if (state != AL_PLAYING)
        alSourcePlay(stream->source);
}

void stream_pause(AudioStream* stream) { alSourcePause(stream->source); }

void stream_resume(AudioStream* stream)
{
    ALint queued = 0;
    alGetSourcei(stream->source, AL_BUFFERS_QUEUED, &queued);
    // With nothing queued there is nothing to start; the next stream_queue does it.
    if (queued > 0)
        alSourcePlay(stream->source);
}

bool stream_playing(const AudioStream* stream)
{
    ALint state = 0;
    alGetSourcei(stream->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}
}  // namespace

extern const AudioOutputOps audio_desktop_ops = {open_playback, close_output,  render_nothing, stream_open,
                                                 stream_close,  stream_queue,  stream_pause,   stream_resume,
                                                 stream_drop,   stream_playing};
extern const AudioOutputOps audio_loopback_ops = {open_loopback, close_output,  render_loopback, stream_open,
                                                  stream_close,  stream_queue,  stream_pause,    stream_resume,
                                                  stream_drop,   stream_playing};

// Both outputs add to this count, and close_output does not lower it.
int audio_devices_opened() { return openal.devices_opened; }
