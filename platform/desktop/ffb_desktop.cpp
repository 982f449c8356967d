// Desktop form of force feedback (platform/directx/ffb): the window system's haptic devices through SDL.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/directx/ffb_backend.h"

namespace {
// Plays force-feedback effects on one SDL haptic device shared by all users. SDL is started on
// demand, open takes the device, and create turns an effect into SDL's form and returns the id
// that update, run, stop, destroy and playing work on. The open device is the state they share:
// while there is none, create gives -1, the calls that return bool give false, and the others do
// nothing.
struct DesktopFfbState {
    bool sdl_started = false;
    SDL_Haptic* haptic = nullptr;
};
DesktopFfbState desktop_ffb;

bool sdl_haptic_start()
{
    // The flag is set only after success, so a failed start is tried again on the next call.
    if (desktop_ffb.sdl_started)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC) != 0) {
        std::fprintf(stderr, "SDL haptic: %s\n", SDL_GetError());
        return false;
    }
    desktop_ffb.sdl_started = true;
    return true;
}

int device_count() { return sdl_haptic_start() ? SDL_NumHaptics() : 0; }

const char* device_name(int index)
{
    // SDL gives null when it has no name for the device, so callers still get text to show.
    const char* const name = SDL_HapticName(index);
    return name ? name : "Force-feedback joystick";
}

// Every user shares the one device opened first.
bool open(int index)
{
    // While a device is open the index is ignored. A failed open leaves null, so a later call can
    // try again, even with another index.
    if (!desktop_ffb.haptic)
        desktop_ffb.haptic = SDL_HapticOpen(index);
    return desktop_ffb.haptic != nullptr;
}

void close(bool last)
{
    // Earlier users leave the device open for the rest. Closing it also destroys its effects, so
    // ids from create are void afterwards.
    if (last && desktop_ffb.haptic) {
        SDL_HapticClose(desktop_ffb.haptic);
        desktop_ffb.haptic = nullptr;
    }
}

void autocenter(int percent)
{
    // Devices without autocentering are left alone.
    if (desktop_ffb.haptic && (SDL_HapticQuery(desktop_ffb.haptic) & SDL_HAPTIC_AUTOCENTER))
        SDL_HapticSetAutocenter(desktop_ffb.haptic, percent);
}

// The fields every SDL effect kind has: direction (polar, hundredths of a degree), length, trigger button.
template <typename SdlEffect>
void sdl_common(SdlEffect& out, const HapticEffect& effect)
{
    // A polar direction uses only the first element: 9000 stands for 90 degrees.
    out.direction.type = SDL_HAPTIC_POLAR;
    out.direction.dir[0] = effect.direction;
    out.length = effect.length_ms;
    out.button = effect.button;
}

// The attack and fade envelope of the constant, ramp and periodic kinds.
template <typename SdlEffect>
void sdl_envelope(SdlEffect& out, const HapticEffect& effect)
{
    out.attack_length = effect.attack_length_ms;
    out.attack_level = effect.attack_level;
    out.fade_length = effect.fade_length_ms;
    out.fade_level = effect.fade_level;
}

SDL_HapticEffect to_sdl(const HapticEffect& effect)
{
    SDL_HapticEffect out;
    // SDL_HapticEffect is a union of the kinds, and fields not set below must read as 0: the start
    // delay for every kind, and the trigger interval for all but the constant one.
    std::memset(&out, 0, sizeof out);
    switch (effect.kind) {
    case HapticKind::constant:
        out.type = SDL_HAPTIC_CONSTANT;
        sdl_common(out.constant, effect);
        sdl_envelope(out.constant, effect);
        // SDL keeps the interval in 16 bits. Without the limit 70000 ms would wrap to 4464; with
        // it the result is 65535.
        out.constant.interval = static_cast<Uint16>(std::min<uint32_t>(effect.interval_ms, 65535));
        out.constant.level = effect.level;
        break;
    case HapticKind::ramp:
        out.type = SDL_HAPTIC_RAMP;
        sdl_common(out.ramp, effect);
        sdl_envelope(out.ramp, effect);
        // A ramp runs from level to level_end, while the constant and periodic kinds use level
        // alone, as strength or magnitude.
        out.ramp.start = effect.level;
        out.ramp.end = effect.level_end;
        break;
    case HapticKind::sine:
    case HapticKind::square:
    case HapticKind::triangle:
    case HapticKind::sawtooth_up:
    case HapticKind::sawtooth_down:
        out.type = effect.kind == HapticKind::sine            ? SDL_HAPTIC_SINE
                   : effect.kind == HapticKind::triangle      ? SDL_HAPTIC_TRIANGLE
                   : effect.kind == HapticKind::sawtooth_up   ? SDL_HAPTIC_SAWTOOTHUP
                   : effect.kind == HapticKind::sawtooth_down ? SDL_HAPTIC_SAWTOOTHDOWN
                                                              : SDL_HAPTIC_SINE;  // square: the nearest kind
        sdl_common(out.periodic, effect);
        sdl_envelope(out.periodic, effect);
        out.periodic.period = effect.period_ms;
        out.periodic.magnitude = effect.level;
        out.periodic.offset = effect.offset;
        out.periodic.phase = effect.phase;
        break;
    // Spring, damper and inertia are told apart here, and whatever is left becomes friction. These
    // kinds react to the stick's position or motion and have no envelope in SDL, so sdl_envelope
    // is not called.
    default:
        out.type = effect.kind == HapticKind::spring    ? SDL_HAPTIC_SPRING
                   : effect.kind == HapticKind::damper  ? SDL_HAPTIC_DAMPER
                   : effect.kind == HapticKind::inertia ? SDL_HAPTIC_INERTIA
                                                        : SDL_HAPTIC_FRICTION;
        sdl_common(out.condition, effect);
        // SDL has room for three axes; the third stays 0 from the memset.
        for (int axis = 0; axis < 2; ++axis) {
            out.condition.right_sat[axis] = effect.saturation_right[axis];
            out.condition.left_sat[axis] = effect.saturation_left[axis];
            out.condition.right_coeff[axis] = effect.coefficient_right[axis];
            out.condition.left_coeff[axis] = effect.coefficient_left[axis];
            out.condition.deadband[axis] = effect.deadband[axis];
            // The effect has a single offset, so both axes get the same center.
            out.condition.center[axis] = effect.offset;
        }
        break;
    }
    return out;
}

int create(const HapticEffect& effect)
{
    if (!desktop_ffb.haptic)
        return -1;
    SDL_HapticEffect sdl_effect = to_sdl(effect);
    // The result is the new effect's id, or a negative number when SDL refuses it, for example
    // because the device lacks that kind or has no free slot.
    return SDL_HapticNewEffect(desktop_ffb.haptic, &sdl_effect);
}

bool update(int id, const HapticEffect& effect)
{
    SDL_HapticEffect sdl_effect = to_sdl(effect);
    // The id has to come from create on the device that is open now.
    return desktop_ffb.haptic && SDL_HapticUpdateEffect(desktop_ffb.haptic, id, &sdl_effect) == 0;
}

bool run(int id, uint32_t iterations)
{
    return desktop_ffb.haptic && SDL_HapticRunEffect(desktop_ffb.haptic, id, iterations) == 0;
}

bool stop(int id) { return desktop_ffb.haptic && SDL_HapticStopEffect(desktop_ffb.haptic, id) == 0; }

void destroy(int id)
{
    if (desktop_ffb.haptic)
        SDL_HapticDestroyEffect(desktop_ffb.haptic, id);
}

// SDL answers 1 for playing, 0 for stopped and a negative number on error, so a device that cannot
// report status counts as not playing.
bool playing(int id) { return desktop_ffb.haptic && SDL_HapticGetEffectStatus(desktop_ffb.haptic, id) == 1; }
}  // namespace

// The entries are matched by position, so their order must follow the members of FfbOps. Without
// extern a const object would be local to this source file.
extern const FfbOps ffb_desktop_ops = {sdl_haptic_start, device_count, device_name, open, close,   autocenter,
                                       create,           update,       run,         stop, destroy, playing};
