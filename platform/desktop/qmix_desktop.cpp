// Desktop form of the 3D mixer (platform/audio/qmix): the OpenAL Soft mixer, one source per channel, one buffer per wave, on the shared audio output.
//
// Every source is relative to the listener, who stays at the origin, so the positions the caller
// hands over (already relative and scaled) are used as they are. The distance model is off (the caller
// attenuates) and the Doppler factor is 0, so playback never depends on the velocities' units.
#include <AL/al.h>

#include "platform/audio/audio.h"
#include "platform/audio/qmix_backend.h"

namespace {
// Plays waves on numbered channels by mapping each channel to an OpenAL source and each wave to an
// OpenAL buffer. A session begins with create, which takes a hold on the audio output;
// open_channel and open_wave then make the sources and buffers that play joins together. The
// remaining calls adjust, query or stop a channel's source through the session's arrays, which are
// indexed by channel. Callers reach all of it through the table returned at the end.
struct AlSession : QMixSession {
    ALuint sources[QMIX_MAX_CHANNELS];
    int mode[QMIX_MAX_CHANNELS];
};

struct AlWave : QMixWave {
    ALuint buffer;
};

AlSession* as_al(QMixSession* session) { return static_cast<AlSession*>(session); }

ALuint source_of(QMixSession* session, int channel) { return as_al(session)->sources[channel]; }

// OpenAL keeps an error until it is read, so old ones are drained before a checked step; otherwise
// an earlier call's failure would be blamed on that step.
void clear_errors()
{
    while (alGetError() != AL_NO_ERROR) {
    }
}

QMixSession* create(int, MMRESULT* error)
{
    // On failure no hold was gained, so there is nothing to release. On success destroy gives the
    // hold back.
    if (!audio_acquire()) {
        *error = MMSYSERR_NODRIVER;
        return nullptr;
    }
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    // The braces zero both arrays, so a channel not yet opened has source 0.
    return new AlSession{};
}

MMRESULT destroy(QMixSession* session)
{
    // Only the record and the audio hold go here; sources and buffers are deleted by close_channel
    // and free_wave, which need the session's audio still held.
    delete as_al(session);
    audio_release();
    return MMSYSERR_NOERROR;
}

MMRESULT activate(QMixSession*, BOOL) { return MMSYSERR_NOERROR; }

MMRESULT open_channel(QMixSession* session, int channel)
{
    clear_errors();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return MMSYSERR_NOMEM;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // Stored only after the source was made, so a failed open leaves the channel's entry as it
    // was.
    as_al(session)->sources[channel] = source;
    as_al(session)->mode[channel] = QMIX_CHANNEL_3D;
    return MMSYSERR_NOERROR;
}

MMRESULT close_channel(QMixSession* session, int channel)
{
    // A reference, so that clearing it below also clears the session's entry and no deleted name
    // stays behind.
    ALuint& source = as_al(session)->sources[channel];
    alDeleteSources(1, &source);
    source = 0;
    return MMSYSERR_NOERROR;
}

void listener(QMixSession*, const QSVECTOR& front, const QSVECTOR& up)
{
    const ALfloat orientation[6] = {front.x, front.y, front.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

// Any depth other than 8 bits is treated as 16, and any channel count other than two as mono.
ALenum al_format(const PCMWAVEFORMAT& format)
{
    const bool stereo = format.wf.nChannels == 2;
    if (format.wBitsPerSample == 8)
        return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

QMixWave* open_wave(QMixSession*, const PcmSound& sound, MMRESULT* error)
{
    clear_errors();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        *error = MMSYSERR_NOMEM;
        return nullptr;
    }
    // Bytes in one sample across all channels. OpenAL rejects data that ends in a partial frame,
    // so the tail is cut: 16-bit stereo has 4-byte frames, and 1003 bytes are passed as 1000.
    const unsigned frame = sound.format.wf.nChannels * sound.format.wBitsPerSample / 8u;
    alBufferData(buffer, al_format(sound.format), sound.data, static_cast<ALsizei>(sound.length - sound.length % frame),
                 static_cast<ALsizei>(sound.format.wf.nSamplesPerSec));
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        *error = WAVERR_BADFORMAT;
        return nullptr;
    }
    AlWave* const wave = new AlWave{};
    wave->name = sound.name;
    // The rate is kept because frequency later divides by it to work out a pitch.
    wave->rate = static_cast<int>(sound.format.wf.nSamplesPerSec);
    wave->buffer = buffer;
    return wave;
}

void free_wave(QMixSession*, QMixWave* wave)
{
    AlWave* const al_wave = static_cast<AlWave*>(wave);
    // OpenAL refuses to delete a buffer still attached to a source, so channels using the wave
    // must be flushed or given another wave first.
    alDeleteBuffers(1, &al_wave->buffer);
    delete al_wave;
}

void enable(QMixSession* session, int channel, int mode)
{
    as_al(session)->mode[channel] = mode;
    // Leaving 3D mode returns the source to the listener's place, dropping its last position;
    // position then ignores the channel until 3D mode is set again.
    if (mode != QMIX_CHANNEL_3D)
        alSource3f(source_of(session, channel), AL_POSITION, 0.0f, 0.0f, 0.0f);
}

// A counted loop queues the buffer loops + 1 times; QMIX_LOOP_FOREVER loops the source.
MMRESULT play(QMixSession* session, int channel, QMixWave* wave, WORD loops, int volume)
{
    const ALuint source = source_of(session, channel);
    const ALuint buffer = static_cast<AlWave*>(wave)->buffer;
    clear_errors();
    // A source must be stopped before its buffers can change. Setting buffer 0 then empties the
    // queue and lets the source take either a single looping buffer or a new queue.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    // Undoes any pitch that frequency set for the previous sound.
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, static_cast<float>(volume) / QMIX_MAX_VOLUME);
    if (loops == QMIX_LOOP_FOREVER) {
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    } else {
        // Looping may still be on from an earlier endless sound, and would repeat the whole queue.
        // With loops at 2, the loop below queues the buffer three times.
        alSourcei(source, AL_LOOPING, AL_FALSE);
        for (int i = 0; i <= loops; ++i)
            alSourceQueueBuffers(source, 1, &buffer);
    }
    alSourcePlay(source);
    return alGetError() == AL_NO_ERROR ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

void frequency(QMixSession* session, int channel, int hz)
{
    // OpenAL takes a ratio rather than a rate: 11025 Hz asked of a 22050 Hz wave gives 0.5. An hz
    // of -1, no current wave or an unknown rate gives the normal pitch.
    const QMixWave* const wave = session->playing[channel];
    const float pitch =
        hz == -1 || !wave || wave->rate <= 0 ? 1.0f : static_cast<float>(hz) / static_cast<float>(wave->rate);
    alSourcef(source_of(session, channel), AL_PITCH, pitch);
}

void position(QMixSession* session, int channel, const QSVECTOR& v)
{
    if (as_al(session)->mode[channel] == QMIX_CHANNEL_3D)
        alSource3f(source_of(session, channel), AL_POSITION, v.x, v.y, v.z);
}

void velocity(QMixSession* session, int channel, const QSVECTOR& v)
{
    alSource3f(source_of(session, channel), AL_VELOCITY, v.x, v.y, v.z);
}

void volume(QMixSession* session, int channel, int volume)
{
    alSourcef(source_of(session, channel), AL_GAIN, static_cast<float>(volume) / QMIX_MAX_VOLUME);
}

BOOL done(QMixSession* session, int channel)
{
    // Starts as stopped, so a query that fails and writes nothing reports the channel as done. A
    // paused source still counts as busy, while one never played counts as done.
    ALint state = AL_STOPPED;
    alGetSourcei(source_of(session, channel), AL_SOURCE_STATE, &state);
    return state != AL_PLAYING && state != AL_PAUSED ? TRUE : FALSE;
}

void flush(QMixSession* session, int channel)
{
    const ALuint source = source_of(session, channel);
    alSourceStop(source);
    // Detaching drops queued repeats and frees the wave's buffer for deletion.
    alSourcei(source, AL_BUFFER, 0);
}

// Entries are matched by position, so their order must follow the fields of QMixOps.
constexpr QMixOps openal_ops = {create, destroy, activate,  open_channel, close_channel, listener, open_wave, free_wave,
                                enable, play,    frequency, position,     velocity,      volume,   done,      flush};
}  // namespace

const QMixOps* qmix_openal_ops() { return &openal_ops; }
