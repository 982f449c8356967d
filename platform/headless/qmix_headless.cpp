// Headless form of the 3D mixer (platform/audio/qmix): the recording mixer, which plays nothing and
// logs every call, for tests of what the sound stage asks.
#include "platform/audio/qmix_record.h"

#include <charconv>
#include <cstddef>
#include <map>

#include "platform/audio/qmix_backend.h"

namespace {
struct RecordSession : QMixSession {
    bool done[QMIX_MAX_CHANNELS];
};

struct RecordState {
    std::vector<std::string> log;
    std::map<std::string, MMRESULT> failures;
    RecordSession* newest = nullptr;
    std::vector<RecordSession*> sessions;  // open sessions, also those a caller dropped after a failed close
};
RecordState record;

RecordSession* as_record(QMixSession* session) { return static_cast<RecordSession*>(session); }

MMRESULT injected(const std::string& call)
{
    const auto found = record.failures.find(call);
    return found == record.failures.end() ? MMSYSERR_NOERROR : found->second;
}

// The shortest text that reads back as the same float, independent of the locale.
std::string number(float value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string vector_text(const QSVECTOR& v) { return "(" + number(v.x) + "," + number(v.y) + "," + number(v.z) + ")"; }

// Keeps the log bounded: once it is full, the older half goes at once (so each call costs little).
void note(const std::string& line)
{
    if (record.log.size() >= 2 * QMIX_RECORD_LOG_KEPT)
        record.log.erase(record.log.begin(), record.log.begin() + static_cast<std::ptrdiff_t>(QMIX_RECORD_LOG_KEPT));
    record.log.push_back(line);
}

void note_channel(const char* call, int channel, const std::string& rest)
{
    note(std::string(call) + " " + std::to_string(channel) + " " + rest);
}

QMixSession* create(int channels, MMRESULT* error)
{
    note("ConfigureInit channels=" + std::to_string(channels));
    *error = injected("ConfigureInit");
    if (*error != MMSYSERR_NOERROR)
        return nullptr;
    RecordSession* const session = new RecordSession{};
    for (bool& done : session->done)
        done = true;
    record.newest = session;
    record.sessions.push_back(session);
    return session;
}

MMRESULT destroy(QMixSession* session)
{
    note("CloseSession");
    if (record.newest == session)
        record.newest = nullptr;
    std::erase(record.sessions, as_record(session));
    delete as_record(session);
    return injected("CloseSession");
}

MMRESULT activate(QMixSession*, BOOL activate)
{
    note("Activate " + std::to_string(activate));
    return injected("Activate");
}

MMRESULT open_channel(QMixSession*, int channel)
{
    note("OpenChannel " + std::to_string(channel));
    return injected("OpenChannel");
}

MMRESULT close_channel(QMixSession*, int channel)
{
    note("CloseChannel " + std::to_string(channel));
    return injected("CloseChannel");
}

void listener(QMixSession*, const QSVECTOR& front, const QSVECTOR& up)
{
    note("ListenerOrientation front=" + vector_text(front) + " up=" + vector_text(up));
}

QMixWave* open_wave(QMixSession*, const PcmSound& sound, MMRESULT* error)
{
    note("OpenWave " + sound.name + " rate=" + std::to_string(sound.format.wf.nSamplesPerSec) +
         " channels=" + std::to_string(sound.format.wf.nChannels) + " bytes=" + std::to_string(sound.length));
    *error = injected("OpenWave");
    if (*error != MMSYSERR_NOERROR)
        return nullptr;
    return new QMixWave{nullptr, sound.name, static_cast<int>(sound.format.wf.nSamplesPerSec)};
}

void free_wave(QMixSession*, QMixWave* wave)
{
    note("FreeWave " + wave->name);
    delete wave;
}

void enable(QMixSession*, int channel, int mode)
{
    note_channel("EnableChannel", channel, "mode=" + std::to_string(mode));
}

MMRESULT play(QMixSession* session, int channel, QMixWave* wave, WORD loops, int volume)
{
    note_channel("Play", channel,
                 "wave=" + wave->name + " loops=" + std::to_string(loops) + " volume=" + std::to_string(volume));
    const MMRESULT result = injected("Play");
    if (result == MMSYSERR_NOERROR)
        as_record(session)->done[channel] = false;
    return result;
}

void frequency(QMixSession*, int channel, int hz) { note_channel("Frequency", channel, std::to_string(hz)); }

void position(QMixSession*, int channel, const QSVECTOR& v) { note_channel("Position", channel, vector_text(v)); }

void velocity(QMixSession*, int channel, const QSVECTOR& v) { note_channel("Velocity", channel, vector_text(v)); }

void volume(QMixSession*, int channel, int volume) { note_channel("Volume", channel, std::to_string(volume)); }

BOOL done(QMixSession* session, int channel)
{
    const bool is_done = as_record(session)->done[channel];
    note_channel("IsChannelDone", channel, is_done ? "1" : "0");
    return is_done ? TRUE : FALSE;
}

void flush(QMixSession* session, int channel)
{
    note("Flush " + std::to_string(channel));
    as_record(session)->done[channel] = true;
}

constexpr QMixOps record_ops = {create, destroy, activate,  open_channel, close_channel, listener, open_wave, free_wave,
                                enable, play,    frequency, position,     velocity,      volume,   done,      flush};
}  // namespace

const QMixOps* qmix_record_ops() { return &record_ops; }

const std::vector<std::string>& qmix_record_log() { return record.log; }

void qmix_record_clear_log() { record.log.clear(); }

void qmix_record_finish(int channel)
{
    if (record.newest && channel >= 0 && channel < QMIX_MAX_CHANNELS)
        record.newest->done[channel] = true;
}

void qmix_record_fail(const std::string& call, MMRESULT code)
{
    if (code == MMSYSERR_NOERROR)
        record.failures.erase(call);
    else
        record.failures[call] = code;
}

void qmix_record_reset()
{
    record.log.clear();
    record.failures.clear();
}
