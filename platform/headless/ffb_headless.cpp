// Headless form of force feedback (platform/directx/ffb): one recording haptic device that a test plugs
// in, which logs every call and keeps account of its effects.
#include <set>
#include <vector>

#include "platform/directx/ffb_backend.h"

namespace {
struct HeadlessFfbState {
    bool attached = false;
    std::vector<HapticRecord> log;
    std::set<int> effects;
    std::set<int> playing;
    int next_effect = 0;
};
HeadlessFfbState headless_ffb;

void record(HapticCall call, int effect = -1, uint32_t value = 0, const HapticEffect& parameters = {})
{
    headless_ffb.log.push_back({call, effect, value, parameters});
}

bool start() { return true; }

int device_count() { return headless_ffb.attached ? 1 : 0; }

const char* device_name(int) { return "Recording force-feedback joystick"; }

bool open(int index)
{
    if (!headless_ffb.attached || index != 0)
        return false;
    record(HapticCall::open);
    return true;
}

void close(bool) { record(HapticCall::close); }

void autocenter(int percent) { record(HapticCall::autocenter, -1, static_cast<uint32_t>(percent)); }

int create(const HapticEffect& effect)
{
    const int id = headless_ffb.next_effect++;
    headless_ffb.effects.insert(id);
    record(HapticCall::create, id, 0, effect);
    return id;
}

bool update(int id, const HapticEffect& effect)
{
    record(HapticCall::update, id, 0, effect);
    return headless_ffb.effects.count(id) != 0;
}

bool run(int id, uint32_t iterations)
{
    record(HapticCall::run, id, iterations);
    if (!headless_ffb.effects.count(id))
        return false;
    headless_ffb.playing.insert(id);
    return true;
}

bool stop(int id)
{
    record(HapticCall::stop, id);
    headless_ffb.playing.erase(id);
    return headless_ffb.effects.count(id) != 0;
}

void destroy(int id)
{
    record(HapticCall::destroy, id);
    headless_ffb.effects.erase(id);
    headless_ffb.playing.erase(id);
}

bool playing(int id) { return headless_ffb.playing.count(id) != 0; }
}  // namespace

extern const FfbOps ffb_headless_ops = {start,  device_count, device_name, open, close,   autocenter,
                                        create, update,       run,         stop, destroy, playing};

void headless_haptic_attach(bool present) { headless_ffb.attached = present; }

const std::vector<HapticRecord>& headless_haptic_log() { return headless_ffb.log; }

void headless_haptic_clear_log() { headless_ffb.log.clear(); }

int headless_haptic_effect_count() { return static_cast<int>(headless_ffb.effects.size()); }

void headless_ffb_reset()
{
    headless_ffb = HeadlessFfbState{};
    ffb_clear();
}
