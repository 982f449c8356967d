// Shared audio output: one OpenAL Soft device and context for every sound user, and the PCM format record.
#define AL_ALEXT_PROTOTYPES
#include "platform/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/core/backend.h"

namespace {
struct AudioState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int users = 0;
    bool fail_next_open = false;
};
AudioState audio;

ALCdevice* open_loopback()
{
    ALCdevice* const device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (device && !alcIsRenderFormatSupportedSOFT(device, AUDIO_LOOPBACK_RATE, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        alcCloseDevice(device);
        return nullptr;
    }
    return device;
}

bool open_output()
{
    audio.loopback = platform_headless();
    audio.device = audio.loopback ? open_loopback() : alcOpenDevice(nullptr);
    if (!audio.device)
        return false;
    const ALCint loopback_attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                          ALC_SHORT_SOFT, ALC_FREQUENCY, AUDIO_LOOPBACK_RATE, 0};
    audio.context = alcCreateContext(audio.device, audio.loopback ? loopback_attributes : nullptr);
    if (!audio.context || !alcMakeContextCurrent(audio.context)) {
        if (audio.context)
            alcDestroyContext(audio.context);
        alcCloseDevice(audio.device);
        audio.context = nullptr;
        audio.device = nullptr;
        return false;
    }
    return true;
}
}  // namespace

int audio_acquire()
{
    if (audio.users > 0) {
        ++audio.users;
        return 1;
    }
    if (audio.fail_next_open) {
        audio.fail_next_open = false;
        return 0;
    }
    if (!open_output())
        return 0;
    audio.users = 1;
    return 1;
}

void audio_release()
{
    if (audio.users <= 0 || --audio.users > 0)
        return;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(audio.context);
    alcCloseDevice(audio.device);
    audio.context = nullptr;
    audio.device = nullptr;
}

int audio_user_count() { return audio.users; }

int audio_render(int16_t* out, int frames)
{
    if (audio.users <= 0 || !audio.loopback || frames <= 0)
        return 0;
    alcRenderSamplesSOFT(audio.device, out, frames);
    return 1;
}

void audio_fail_next_open() { audio.fail_next_open = true; }
