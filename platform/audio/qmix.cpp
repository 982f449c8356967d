// The 3D sound mixer: QSWaveMix-shaped calls over eight OpenAL Soft sources, or a recording mixer.
//
// This file checks every argument, keeps what all backends share (open channels, the waves of each
// session, the wave on each channel) and reads wave files; the backend does the sound.
#include "platform/audio/qmix.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/qmix_backend.h"
#include "platform/core/streams.h"
#include "platform/core/vfs.h"

namespace {
// Checks the arguments of the mixer calls, keeps the bookkeeping of each session and hands the
// sound work to a table of backend functions. A session takes the table selected when it is
// created and keeps it for its later calls. Channels must be opened before they are played or
// adjusted, and waves must be opened in the same session that plays them. Most calls leave their
// result in last_error, which is shared by all sessions.
struct MixerState {
    MMRESULT last_error = MMSYSERR_NOERROR;
    const QMixOps* ops = qmix_openal_ops();  // the mixer new sessions use
};
MixerState mixer_state;

// Records a result and hands it back, so a caller can store and return it in one statement.
MMRESULT finish(MMRESULT result)
{
    mixer_state.last_error = result;
    return result;
}

// Reads the session, so callers must have ruled out a null mixer first.
bool channel_valid(const QMixSession* mixer, int channel) { return channel >= 0 && channel < mixer->channels; }

// The check shared by the per-channel calls: a session and an open channel.
MMRESULT check_channel(const QMixSession* mixer, int channel)
{
    if (!mixer)
        return MMSYSERR_INVALHANDLE;
    if (!channel_valid(mixer, channel))
        return MMSYSERR_INVALPARAM;
    // A channel in range but not open gives the general error, which is why that error's text asks
    // about the channel.
    return mixer->open[channel] ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

// Compares addresses without reading through the wave pointer, so a null wave or one from another
// session is refused.
bool owns_wave(const QMixSession* mixer, const QMixWave* wave)
{
    return wave && std::find(mixer->waves.begin(), mixer->waves.end(), wave) != mixer->waves.end();
}

// Applied to memory waves only, as file waves are converted to 16 bits while loading. The byte
// rate and block size in the record are not checked.
bool format_playable(const PCMWAVEFORMAT& format)
{
    const WORD bits = format.wBitsPerSample;
    return format.wf.wFormatTag == WAVE_FORMAT_PCM && (format.wf.nChannels == 1 || format.wf.nChannels == 2) &&
           (bits == 8 || bits == 16) && format.wf.nSamplesPerSec > 0;
}

// Returns an empty vector for a file that cannot be opened as well as for an empty one;
// load_wave_file reports both as an invalid parameter.
std::vector<uint8_t> read_whole_file(const char* name)
{
    std::vector<uint8_t> bytes;
    FILE* const stream = vfs_fopen(name, "rb");
    if (!stream)
        return bytes;
    uint8_t chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, stream)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    platform_fclose(stream);
    return bytes;
}

// Reads a RIFF WAVE file (PCM of any width, IMA or MS ADPCM) into 16-bit PCM.
MMRESULT load_wave_file(const char* name, std::vector<uint8_t>& samples, PCMWAVEFORMAT& format)
{
    const std::vector<uint8_t> bytes = read_whole_file(name);
    if (bytes.empty())
        return MMSYSERR_INVALPARAM;
    // SDL reads straight from bytes, which therefore has to outlive rw.
    SDL_RWops* const rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw itself, on failure too, so it must not be used or closed
    // after this.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
        return WAVERR_BADFORMAT;
    MMRESULT result = MMSYSERR_NOERROR;
    SDL_AudioCVT cvt{};
    // Channels and rate are the same on both sides, so only the sample format changes. The result
    // is 0 when the data is already 16-bit in native order and negative when no conversion exists.
    const int needed =
        SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq);
    if (spec.channels < 1 || spec.channels > 2 || needed < 0) {
        result = WAVERR_BADFORMAT;
    } else {
        // SDL converts in place and may need more room than the input takes, so the buffer is
        // enlarged by len_mult before the copy.
        samples.assign(static_cast<size_t>(length) * std::max(cvt.len_mult, 1), 0);
        std::memcpy(samples.data(), buffer, length);
        if (needed > 0) {
            cvt.buf = samples.data();
            cvt.len = static_cast<int>(length);
            if (SDL_ConvertAudio(&cvt) != 0)
                result = WAVERR_BADFORMAT;
            // Cuts the working buffer to the converted size: 1000 bytes of 8-bit sound become
            // 2000, and 4000 bytes of 32-bit sound also become 2000.
            samples.resize(static_cast<size_t>(cvt.len_cvt));
        }
        // Describes the converted data, not the file: 22050 Hz stereo gives 22050 * 2 * 2 = 88200
        // bytes a second in blocks of 4.
        format.wf = WAVEFORMAT{WAVE_FORMAT_PCM, static_cast<WORD>(spec.channels), static_cast<DWORD>(spec.freq),
                               static_cast<DWORD>(spec.freq * spec.channels * 2), static_cast<WORD>(spec.channels * 2)};
        format.wBitsPerSample = 16;
    }
    SDL_FreeWAV(buffer);
    // Also turns a file without any sample data into a format error.
    return samples.empty() ? WAVERR_BADFORMAT : result;
}

LPMIXWAVE open_file_wave(HQMIXER mixer, const char* name)
{
    std::vector<uint8_t> samples;
    PcmSound sound{};
    const MMRESULT loaded = load_wave_file(name, samples, sound.format);
    if (loaded != MMSYSERR_NOERROR) {
        finish(loaded);
        return nullptr;
    }
    // Points into the local vector, so the data is valid only until this function returns; the
    // backend has to take what it needs during open_wave.
    sound.data = samples.data();
    sound.length = static_cast<uint32_t>(samples.size());
    sound.name = name;
    MMRESULT error = MMSYSERR_NOERROR;
    QMixWave* const wave = mixer->ops->open_wave(mixer, sound, &error);
    finish(wave ? MMSYSERR_NOERROR : error);
    return wave;
}

LPMIXWAVE open_memory_wave(HQMIXER mixer, const QMIXWAVEDATA* descriptor)
{
    // The pointer tests come first because format_playable reads through format. The caller has
    // already refused a null descriptor.
    if (!descriptor->format || !descriptor->data || descriptor->length == 0 || !format_playable(*descriptor->format)) {
        finish(WAVERR_BADFORMAT);
        return nullptr;
    }
    // The samples are passed by pointer without a copy here. A descriptor with id 7 is named
    // "memory 7".
    const PcmSound sound{*descriptor->format, descriptor->data, descriptor->length,
                         "memory " + std::to_string(descriptor->id)};
    MMRESULT error = MMSYSERR_NOERROR;
    QMixWave* const wave = mixer->ops->open_wave(mixer, sound, &error);
    finish(wave ? MMSYSERR_NOERROR : error);
    return wave;
}

// Silences the backend and forgets the channel's wave together, so that playing does not go on
// naming a wave that was flushed.
void stop_channel(HQMIXER mixer, int channel)
{
    mixer->ops->flush(mixer, channel);
    mixer->playing[channel] = nullptr;
}

// Opens or closes one channel, or all of them with WMIX_ALL.
MMRESULT for_channels(HQMIXER mixer, int channel, DWORD flags, bool open)
{
    if (!mixer)
        return finish(MMSYSERR_INVALHANDLE);
    // With WMIX_ALL the channel number is ignored and may be out of range.
    if (!(flags & WMIX_ALL) && !channel_valid(mixer, channel))
        return finish(MMSYSERR_INVALPARAM);
    const int first = (flags & WMIX_ALL) ? 0 : channel;
    const int last = (flags & WMIX_ALL) ? mixer->channels - 1 : channel;
    for (int c = first; c <= last; ++c) {
        // A channel already in the wanted state is skipped, so opening it twice succeeds without a
        // second backend call.
        if (mixer->open[c] == open)
            continue;
        if (!open)
            stop_channel(mixer, c);
        const MMRESULT result = open ? mixer->ops->open_channel(mixer, c) : mixer->ops->close_channel(mixer, c);
        // Stops at the first failure and undoes nothing: if opening all fails at channel 3,
        // channels 0 to 2 stay open.
        if (result != MMSYSERR_NOERROR)
            return finish(result);
        mixer->open[c] = open;
    }
    return finish(MMSYSERR_NOERROR);
}

// The wave must be in the session's list, because erase needs a found element; callers check this
// or take the wave from the list. Channels that hold it are stopped first, so the backend does not
// free a wave still in use there.
void free_wave(HQMIXER mixer, LPMIXWAVE wave)
{
    for (int c = 0; c < mixer->channels; ++c)
        if (mixer->playing[c] == wave)
            stop_channel(mixer, c);
    mixer->waves.erase(std::find(mixer->waves.begin(), mixer->waves.end(), wave));
    mixer->ops->free_wave(mixer, wave);
}
}  // namespace

// Affects sessions created from now on; existing ones keep the table stored in them.
void qmix_use_ops(const QMixOps* ops) { mixer_state.ops = ops; }

void qmix_select_backend(QMixBackend backend)
{
    qmix_use_ops(backend == QMixBackend::recording ? qmix_record_ops() : qmix_openal_ops());
}

HQMIXER QSWaveMixConfigureInit(const QMIXCONFIG* config)
{
    // The size field must match this build's structure exactly, which catches callers that left it
    // unset or use another layout.
    if (!config || config->size != sizeof(QMIXCONFIG) || config->channels == 0 ||
        config->channels > QMIX_MAX_CHANNELS) {
        finish(MMSYSERR_INVALPARAM);
        return nullptr;
    }
    const QMixOps* const ops = mixer_state.ops;
    MMRESULT error = MMSYSERR_NOERROR;
    QMixSession* const mixer = ops->create(config->channels, &error);
    if (mixer) {
        // The shared fields are filled in here, after create, so a backend cannot rely on them
        // while it is creating the session.
        mixer->ops = ops;
        mixer->channels = config->channels;
        std::fill(std::begin(mixer->open), std::end(mixer->open), false);
        std::fill(std::begin(mixer->playing), std::end(mixer->playing), nullptr);
    }
    finish(mixer ? MMSYSERR_NOERROR : error);
    return mixer;
}

MMRESULT QSWaveMixActivate(HQMIXER mixer, BOOL activate)
{
    if (!mixer)
        return finish(MMSYSERR_INVALHANDLE);
    return finish(mixer->ops->activate(mixer, activate));
}

MMRESULT QSWaveMixOpenChannel(HQMIXER mixer, int channel, DWORD flags)
{
    return for_channels(mixer, channel, flags, true);
}

MMRESULT QSWaveMixCloseChannel(HQMIXER mixer, int channel, DWORD flags)
{
    return for_channels(mixer, channel, flags, false);
}

MMRESULT QSWaveMixCloseSession(HQMIXER mixer)
{
    if (!mixer)
        return finish(MMSYSERR_INVALHANDLE);
    // Takes the session down in order: channels, then waves, then the session itself. Results of
    // closing single channels are dropped, and only that of destroy is returned.
    for (int c = 0; c < mixer->channels; ++c)
        if (mixer->open[c]) {
            stop_channel(mixer, c);
            mixer->ops->close_channel(mixer, c);
        }
    // Each pass removes the last wave from the list, which is what ends the loop.
    while (!mixer->waves.empty())
        free_wave(mixer, mixer->waves.back());
    return finish(mixer->ops->destroy(mixer));
}

MMRESULT QSWaveMixSetListenerOrientation(HQMIXER mixer, const QSVECTOR* front, const QSVECTOR* up, DWORD flags)
{
    if (!mixer)
        return finish(MMSYSERR_INVALHANDLE);
    if (!front || !up)
        return finish(MMSYSERR_INVALPARAM);
    mixer->ops->listener(mixer, *front, *up);
    return finish(MMSYSERR_NOERROR);
}

LPMIXWAVE QSWaveMixOpenWave(HQMIXER mixer, const void* source, int instance, DWORD flags)
{
    if (!mixer || !source) {
        finish(mixer ? MMSYSERR_INVALPARAM : MMSYSERR_INVALHANDLE);
        return nullptr;
    }
    LPMIXWAVE wave = nullptr;
    // The flag decides what source points to: a QMIXWAVEDATA for memory, a file name for a file.
    // Memory wins when both are set. The helpers record their own errors, so only the missing flag
    // is recorded here.
    if (flags & WMIX_MEMORY)
        wave = open_memory_wave(mixer, static_cast<const QMIXWAVEDATA*>(source));
    else if (flags & WMIX_FILE)
        wave = open_file_wave(mixer, static_cast<const char*>(source));
    else
        finish(MMSYSERR_INVALFLAG);
    if (wave) {
        // Registering the wave is what lets owns_wave accept it later and lets closing the session
        // free it.
        wave->session = mixer;
        mixer->waves.push_back(wave);
    }
    return wave;
}

MMRESULT QSWaveMixFreeWave(HQMIXER mixer, LPMIXWAVE wave)
{
    if (!mixer)
        return finish(MMSYSERR_INVALHANDLE);
    if (!owns_wave(mixer, wave))
        return finish(MMSYSERR_INVALPARAM);
    free_wave(mixer, wave);
    return finish(MMSYSERR_NOERROR);
}

// Reading the error does not clear it; it stays until another call records a result.
MMRESULT QSWaveMixGetLastError() { return mixer_state.last_error; }

MMRESULT QSWaveMixGetErrorText(MMRESULT error, char* text, UINT size)
{
    // This call does not go through finish, so asking for a text leaves the last error untouched.
    if (!text || size == 0)
        return MMSYSERR_INVALPARAM;
    const char* message = "unknown mixer error";
    switch (error) {
    case MMSYSERR_NOERROR: message = "no error"; break;
    case MMSYSERR_ERROR: message = "unspecified error (is the channel open?)"; break;
    case MMSYSERR_BADDEVICEID: message = "bad device id"; break;
    case MMSYSERR_INVALHANDLE: message = "invalid mixer handle"; break;
    case MMSYSERR_NODRIVER: message = "no sound output could be opened"; break;
    case MMSYSERR_NOMEM: message = "out of memory"; break;
    case MMSYSERR_NOTSUPPORTED: message = "not supported"; break;
    case MMSYSERR_INVALFLAG: message = "invalid flag"; break;
    case MMSYSERR_INVALPARAM: message = "invalid parameter"; break;
    case WAVERR_BADFORMAT: message = "unsupported wave format"; break;
    default: break;
    }
    // Cuts the text to fit and always ends it with a zero: a size of 8 turns "no error" into "no
    // erro".
    std::snprintf(text, size, "%s", message);
    return MMSYSERR_NOERROR;
}

MMRESULT QSWaveMixEnableChannel(HQMIXER mixer, int channel, DWORD flags, int mode)
{
    const MMRESULT check = check_channel(mixer, channel);
    if (check != MMSYSERR_NOERROR)
        return finish(check);
    mixer->ops->enable(mixer, channel, mode);
    return finish(MMSYSERR_NOERROR);
}

MMRESULT QSWaveMixPlay(const QMIXPLAYPARAMS* params)
{
    if (!params || params->size != sizeof(QMIXPLAYPARAMS))
        return finish(MMSYSERR_INVALPARAM);
    HQMIXER const mixer = params->mixer;
    // Also covers a null mixer, so the session is not read before it has been checked.
    const MMRESULT check = check_channel(mixer, params->channel);
    if (check != MMSYSERR_NOERROR)
        return finish(check);
    if (!owns_wave(mixer, params->wave))
        return finish(MMSYSERR_INVALPARAM);
    const int volume = std::clamp(params->volume, 0, QMIX_MAX_VOLUME);
    // Cleared before the attempt and set only on success, so a failed play leaves no wave on
    // record. The entry is not cleared when a sound ends by itself; the backend's done call
    // answers that.
    mixer->playing[params->channel] = nullptr;
    const MMRESULT result = mixer->ops->play(mixer, params->channel, params->wave, params->loops, volume);
    if (result == MMSYSERR_NOERROR)
        mixer->playing[params->channel] = params->wave;
    return finish(result);
}

MMRESULT QSWaveMixSetFrequency(HQMIXER mixer, int channel, DWORD flags, int hz)
{
    const MMRESULT check = check_channel(mixer, channel);
    if (check != MMSYSERR_NOERROR)
        return finish(check);
    // -1 is the one value not above zero that is let through to the backend.
    if (hz <= 0 && hz != -1)
        return finish(MMSYSERR_INVALPARAM);
    mixer->ops->frequency(mixer, channel, hz);
    return finish(MMSYSERR_NOERROR);
}

MMRESULT QSWaveMixSetSourcePosition(HQMIXER mixer, int channel, DWORD flags, const QSVECTOR* position)
{
    // The pointer is tested first, so a null position gives an invalid parameter even when the
    // mixer is null as well.
    const MMRESULT check = position ? check_channel(mixer, channel) : MMSYSERR_INVALPARAM;
    if (check != MMSYSERR_NOERROR)
        return finish(check);
    mixer->ops->position(mixer, channel, *position);
    return finish(MMSYSERR_NOERROR);
}

MMRESULT QSWaveMixSetSourceVelocity(HQMIXER mixer, int channel, DWORD flags, const QSVECTOR* velocity)
{
    const MMRESULT check = velocity ? check_channel(mixer, channel) : MMSYSERR_INVALPARAM;
    if (check != MMSYSERR_NOERROR)
        return finish(check);
    mixer->ops->velocity(mixer, channel, *velocity);
    return finish(MMSYSERR_NOERROR);
}

MMRESULT QSWaveMixSetVolume(HQMIXER mixer, int channel, DWORD flags, int volume)
{
    const MMRESULT check = check_channel(mixer, channel);
    if (check != MMSYSERR_NOERROR)
        return finish(check);
    // Out-of-range volumes are clamped rather than refused: -5 is passed on as 0.
    mixer->ops->volume(mixer, channel, std::clamp(volume, 0, QMIX_MAX_VOLUME));
    return finish(MMSYSERR_NOERROR);
}

BOOL QSWaveMixIsChannelDone(HQMIXER mixer, int channel)
{
    // Any failed check answers TRUE, so a caller waiting for the sound to end does not wait
    // forever on a closed channel. That case is recorded as an invalid parameter, not as the
    // general error check_channel gives.
    if (check_channel(mixer, channel) != MMSYSERR_NOERROR) {
        finish(mixer ? MMSYSERR_INVALPARAM : MMSYSERR_INVALHANDLE);
        return TRUE;
    }
    finish(MMSYSERR_NOERROR);
    return mixer->ops->done(mixer, channel) ? TRUE : FALSE;
}

MMRESULT QSWaveMixFlushChannel(HQMIXER mixer, int channel, DWORD flags)
{
    const MMRESULT check = check_channel(mixer, channel);
    if (check != MMSYSERR_NOERROR)
        return finish(check);
    stop_channel(mixer, channel);
    return finish(MMSYSERR_NOERROR);
}

MMRESULT QSWaveMixGetDirectSound(HQMIXER mixer, LPDIRECTSOUND* out)
{
    // Cleared before the handle is checked, so the caller gets a null pointer on both outcomes;
    // neither of them is a success.
    if (out)
        *out = nullptr;
    return finish(mixer ? MMSYSERR_NOTSUPPORTED : MMSYSERR_INVALHANDLE);
}
