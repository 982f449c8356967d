// Force feedback of the player's joystick: the standing spring, damper and raw force, and short jolts.
#include "sim/control/forcefb.h"

#include <algorithm>

#include "engine/app/mainwindow.h"
#include "engine/base/list.h"
#include "engine/input/forcefb.h"

namespace {
// Standing forces: for ever, sampled every 10 ms, at full gain, on the X and Y axes.
constexpr DWORD STANDING_SAMPLE_PERIOD = 10000;
constexpr DWORD FULL_GAIN = 10000;
constexpr DWORD FULL_SATURATION = 10000;
constexpr int AXIS_COUNT = 2;
constexpr DWORD ONE_ITERATION = 1;
constexpr DWORD NO_FLAGS = 0;
// Jolts: a duration of 0 means a second. The callers give milliseconds; the device counts
// microseconds, so the jolts would last a thousandth of what is meant without the conversion.
constexpr int32_t DEFAULT_JOLT_MS = 1000;
constexpr DWORD MICROSECONDS_PER_MS = 1000;
// The jolts play at full gain: the device's gain runs to 10000, and 100 would be one percent of the
// driver's predefined strength, too weak to feel.
constexpr DWORD JOLT_GAIN = FULL_GAIN;
constexpr int NO_TRIGGER_BUTTON = -1;
// Directions: hundredths of a degree from a 16-bit angle (182 to the degree), turned by half a turn.
constexpr int64_t HUNDREDTHS_PER_DEGREE = 100;
constexpr int64_t ANGLE_PER_DEGREE = 182;
constexpr int32_t HALF_TURN_HUNDREDTHS = 18000;
constexpr int32_t FULL_TURN_HUNDREDTHS = 36000;

// A condition effect (spring or damper) with the parameters it keeps for the device's life.
struct StandingForce {
    const GUID* type;
    IDirectInputEffect* effect = nullptr;
    int32_t strength = 0;
    bool restart = false;
    DWORD axes[AXIS_COUNT] = {DIJOFS_X, DIJOFS_Y};
    LONG directions[AXIS_COUNT] = {0, 0};
    DICONDITION conditions[AXIS_COUNT] = {};
    DIEFFECT parameters = {};
};

struct RawForce {
    IDirectInputEffect* effect = nullptr;
    int32_t direction = 0;
    int32_t magnitude = 0;
    bool restart = false;
};

struct ForceState {
    IDirectInputA* direct_input = nullptr;
    IDirectInputDevice2A* device = nullptr;
    bool usable = false;
    StandingForce spring{&GUID_Spring};
    StandingForce damper{&GUID_Damper};
    RawForce raw;
    GUID table[FORCEFB_EFFECT_COUNT] = {};
    ListNode* jolts = nullptr;  // IDirectInputEffect items
};
ForceState state;

bool succeeded(HRESULT result) { return result >= 0; }
bool parameters_taken(HRESULT result) { return result == DI_OK || result == DI_EFFECTRESTARTED; }

// The diagnostics of every step go here; the flight prints none of them.
void forcefb_debug_print(const char*, HRESULT) {}

void fill_standing_parameters(StandingForce* force, int32_t strength)
{
    for (DICONDITION& condition : force->conditions) {
        condition.lOffset = 0;
        condition.lPositiveCoefficient = strength;
        condition.lNegativeCoefficient = strength;
        condition.dwPositiveSaturation = FULL_SATURATION;
        condition.dwNegativeSaturation = FULL_SATURATION;
        condition.lDeadBand = 0;
    }
    DIEFFECT& p = force->parameters;
    p = DIEFFECT{};
    p.dwSize = sizeof(DIEFFECT);
    p.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    p.dwDuration = INFINITE;
    p.dwSamplePeriod = STANDING_SAMPLE_PERIOD;
    p.dwGain = FULL_GAIN;
    p.dwTriggerButton = DIEB_NOTRIGGER;
    p.dwTriggerRepeatInterval = 0;
    p.cAxes = AXIS_COUNT;
    p.rgdwAxes = force->axes;
    p.rglDirection = force->directions;
    p.lpEnvelope = nullptr;
    p.cbTypeSpecificParams = sizeof force->conditions;
    p.lpvTypeSpecificParams = force->conditions;
}

// Creates the effect, opening the device again once when the first attempt is refused.
bool create_standing(StandingForce* force, int32_t strength)
{
    if (!state.device)
        forcefb_open();
    if (!state.device)
        return false;
    fill_standing_parameters(force, strength);
    HRESULT result = state.device->CreateEffect(*force->type, &force->parameters, &force->effect, nullptr);
    if (!succeeded(result) && forcefb_open())
        result = state.device->CreateEffect(*force->type, &force->parameters, &force->effect, nullptr);
    forcefb_debug_print("CreateEffect", result);
    if (!succeeded(result)) {
        force->effect = nullptr;
        return false;
    }
    forcefb_debug_print("Start", force->effect->Start(ONE_ITERATION, NO_FLAGS));
    force->strength = strength;
    force->restart = false;
    return true;
}

// A refused change keeps the old strength, so that the next call with the same value tries again.
void change_standing(StandingForce* force, int32_t strength)
{
    for (DICONDITION& condition : force->conditions) {
        condition.lPositiveCoefficient = strength;
        condition.lNegativeCoefficient = strength;
    }
    HRESULT result = force->effect->SetParameters(&force->parameters, DIEP_TYPESPECIFICPARAMS);
    if (!parameters_taken(result) && forcefb_open())
        result = force->effect->SetParameters(&force->parameters, DIEP_TYPESPECIFICPARAMS);
    forcefb_debug_print("SetParameters", result);
    if (parameters_taken(result))
        force->strength = strength;
}

void set_standing(StandingForce* force, int32_t strength)
{
    if (strength == force->strength && !force->restart)
        return;
    if (!force->effect && !create_standing(force, strength))
        return;
    if (force->restart) {
        forcefb_debug_print("Start", force->effect->Start(ONE_ITERATION, NO_FLAGS));
        force->restart = false;
    }
    if (strength != force->strength)
        change_standing(force, strength);
}

bool create_raw_force(int32_t direction, int32_t magnitude)
{
    if (!state.device)
        forcefb_open();
    if (!state.device)
        return false;
    HRESULT result = ff_create_effect(state.device, &state.raw.effect, magnitude, direction);
    if (!succeeded(result) && forcefb_open())
        result = ff_create_effect(state.device, &state.raw.effect, magnitude, direction);
    forcefb_debug_print("ff_create_effect", result);
    if (!succeeded(result)) {
        state.raw.effect = nullptr;
        return false;
    }
    state.raw.direction = direction;
    state.raw.magnitude = magnitude;
    state.raw.restart = false;
    return true;
}

void fill_effect_table()
{
    for (int32_t i = 0; i < FORCEFB_EFFECT_COUNT; ++i) {
        state.table[i] = GUID_PredefinedEffect0;
        state.table[i].Data1 = GUID_PredefinedEffect0.Data1 + static_cast<uint32_t>(i);
    }
}

void mark_restarts()
{
    state.spring.restart = true;
    state.damper.restart = true;
    state.raw.restart = true;
}

// A lost device is taken back: the level is set while it is not acquired, as the device wants it.
bool reacquire()
{
    forcefb_debug_print("SetCooperativeLevel",
                        state.device->SetCooperativeLevel(main_hwnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    const HRESULT result = state.device->Acquire();
    forcefb_debug_print("Acquire", result);
    if (!succeeded(result))
        return false;
    mark_restarts();
    state.usable = true;
    return true;
}

// Starts a created jolt, opening the device again once when the start is refused.
HRESULT start_jolt(IDirectInputEffect* effect)
{
    HRESULT result = effect->Start(ONE_ITERATION, NO_FLAGS);
    if (!succeeded(result) && forcefb_open())
        result = effect->Start(ONE_ITERATION, NO_FLAGS);
    forcefb_debug_print("Start", result);
    return result;
}

void release_effect(IDirectInputEffect*& effect)
{
    if (effect)
        effect->Release();
    effect = nullptr;
}
}  // namespace

int32_t forcefb_start()
{
    forcefb_open();
    forcefb_set(0, 0, 0, 0);
    fill_effect_table();
    if (!state.jolts)
        state.jolts = list_create();
    return 1;
}

int32_t forcefb_open()
{
    if (state.device) {
        DWORD device_state = 0;
        const HRESULT result = state.device->GetForceFeedbackState(&device_state);
        state.usable = false;
        if (result == DI_OK) {
            state.usable = true;
            return 1;
        }
        if (result == DIERR_INPUTLOST || result == DIERR_NOTEXCLUSIVEACQUIRED)
            return reacquire() ? 1 : 0;
        forcefb_debug_print("GetForceFeedbackState", result);
        return 0;
    }
    const HRESULT result = ff_create_joystick(main_hwnd, &state.direct_input, &state.device);
    forcefb_debug_print("ff_create_joystick", result);
    if (!succeeded(result) || !state.device)
        return 0;
    ff_release_effects(state.device);
    state.usable = true;
    return 1;
}

void forcefb_set(int32_t damper, int32_t spring, int32_t direction, int32_t magnitude)
{
    if (!state.usable)
        return;
    forcefb_set_spring(spring);
    forcefb_set_damper(damper);
    forcefb_set_raw_force(direction, magnitude);
}

void forcefb_set_spring(int32_t strength) { set_standing(&state.spring, strength); }
void forcefb_set_damper(int32_t strength) { set_standing(&state.damper, strength); }

void forcefb_set_raw_force(int32_t direction, int32_t magnitude)
{
    RawForce& raw = state.raw;
    if (!raw.effect && !create_raw_force(direction, magnitude))
        return;
    if (direction == raw.direction && magnitude == raw.magnitude && !raw.restart)
        return;
    raw.restart = false;
    HRESULT result = ff_set_effect_direction(raw.effect, magnitude, direction);
    if (!parameters_taken(result) && forcefb_open())
        result = ff_set_effect_direction(raw.effect, magnitude, direction);
    forcefb_debug_print("ff_set_effect_direction", result);
    raw.direction = direction;
    raw.magnitude = magnitude;
}

int32_t forcefb_play_effect(int32_t effect, int32_t duration, int32_t direction)
{
    if (!state.device)
        return 0;
    // Only the table's entries name a jolt.
    if (effect < 0 || effect >= FORCEFB_EFFECT_COUNT)
        return DIERR_INVALIDPARAM;
    const int64_t ms = duration == 0 ? DEFAULT_JOLT_MS : duration;
    const DWORD length = ms < 0 ? 0 : static_cast<DWORD>(std::min<int64_t>(ms * MICROSECONDS_PER_MS, INFINITE - 1));
    IDirectInputEffect* jolt = nullptr;
    HRESULT result = ff_create_effect_of(state.device, &jolt, &state.table[effect], length, JOLT_GAIN,
                                         forcefb_direction(direction), NO_TRIGGER_BUTTON);
    forcefb_debug_print("ff_create_effect_of", result);
    if (!succeeded(result))
        return result;
    result = start_jolt(jolt);
    if (!succeeded(result)) {
        // The jolt is not listed, so nothing else would ever release it.
        release_effect(jolt);
        return result;
    }
    if (!state.jolts)
        state.jolts = list_create();
    list_push_back(jolt, state.jolts);
    return result;
}

int32_t forcefb_direction(int32_t angle)
{
    const int64_t hundredths = int64_t{angle} * HUNDREDTHS_PER_DEGREE / ANGLE_PER_DEGREE + HALF_TURN_HUNDREDTHS;
    const int64_t wrapped = hundredths % FULL_TURN_HUNDREDTHS;
    return static_cast<int32_t>(wrapped < 0 ? wrapped + FULL_TURN_HUNDREDTHS : wrapped);
}

void forcefb_update()
{
    if (!state.usable || !state.jolts)
        return;
    ListNode* node = state.jolts->next;
    while (node != state.jolts) {
        ListNode* const next = node->next;
        auto* const jolt = static_cast<IDirectInputEffect*>(node->item);
        DWORD status = 0;
        jolt->GetEffectStatus(&status);
        if (!(status & DIEGES_PLAYING)) {
            jolt->Release();
            list_remove_node(node);
        }
        node = next;
    }
}

void forcefb_stop() {}

IDirectInputDevice2A* forcefb_device() { return state.device; }

int32_t forcefb_playing_count() { return state.jolts ? list_count(state.jolts) : 0; }

void forcefb_reset_for_tests()
{
    if (state.jolts) {
        while (void* const jolt = list_pop_front(state.jolts))
            static_cast<IDirectInputEffect*>(jolt)->Release();
        list_destroy(state.jolts);
    }
    release_effect(state.spring.effect);
    release_effect(state.damper.effect);
    release_effect(state.raw.effect);
    if (state.device)
        state.device->Release();
    if (state.direct_input)
        state.direct_input->Release();
    state = ForceState{};
}
