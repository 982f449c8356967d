// Force feedback: the DirectInput 5 subset that opens a force-feedback joystick and runs its effects, over the window system's haptic devices.
//
// The haptic device is the backend's (platform/desktop/ffb_desktop.cpp, platform/headless/ffb_headless.cpp).
#include "platform/directx/ffb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/directx/ffb_backend.h"
#include "platform/win32/window.h"

// Turns COM-style calls into calls on a table of device functions, ffb.ops, and turns each
// DIEFFECT record into a HapticEffect in whole milliseconds and 16-bit levels. Control runs from
// DirectInputCreateA, which starts the backend, through EnumDevices and CreateDevice to
// CreateEffect, and from there to the effect's own Start and Stop. Start is refused until the
// device has had SetDataFormat, an exclusive SetCooperativeLevel and Acquire. An effect holds a
// reference on its device, so the device outlives it. The one ffb record is shared by all of
// these: the function table, the open count, the live-object count and the results that named
// calls are told to fail with.
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), 24, 1, 80, 0, nullptr};

const GUID GUID_ConstantForce = {0x13541C20, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_RampForce = {0x13541C21, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_Square = {0x13541C22, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_Sine = {0x13541C23, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_Triangle = {0x13541C24, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_SawtoothUp = {0x13541C25, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_SawtoothDown = {0x13541C26, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_Spring = {0x13541C27, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_Damper = {0x13541C28, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_Inertia = {0x13541C29, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_Friction = {0x13541C2A, 0x8E33, 0x11D0, {0x9A, 0xD0, 0x00, 0xA0, 0xC9, 0xA0, 0x6E, 0x35}};
const GUID GUID_RawForce = {0xE84CD1C6, 0x81FA, 0x11D0, {0x94, 0xAB, 0x00, 0x80, 0xC7, 0x4C, 0x7E, 0x95}};
const GUID GUID_PredefinedEffect0 = {0xE84CD1A3, 0x81FA, 0x11D0, {0x94, 0xAB, 0x00, 0x80, 0xC7, 0x4C, 0x7E, 0x95}};
const GUID IID_IDirectInputDevice2A = {0x5944E682, 0xC92E, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// A byte comparison is enough because the fields of a GUID (4 + 2 + 2 + 8 bytes) leave no padding
// between them.
bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

namespace {
constexpr int predefined_effect_count = 32;
// Our own identifiers of the devices the enumeration lists: the first field is the device's index.
constexpr GUID device_instance_base = {0x44524F00, 0x4646, 0x4442, {0x48, 0x41, 0x50, 0x54, 0x49, 0x43, 0x00, 0x00}};

// Shared by every object below. live_objects goes up in constructors and down in destructors, so a
// count that stays above zero shows a reference that was not released.
struct FfbState {
    std::map<std::string, HRESULT> failures;
    int live_objects = 0;
    int open_count = 0;  // users of the device
    const FfbOps* ops = &ffb_desktop_ops;
};
FfbState ffb;

// Looks up the result planted for a call by headless_ffb_fail. DI_OK is zero, so callers can write
// if (failure = injected(...)) and carry on when nothing is planted. The string must match the
// planted key exactly.
HRESULT injected(const char* call)
{
    const auto found = ffb.failures.find(call);
    return found == ffb.failures.end() ? DI_OK : found->second;
}

// ---- the device's users ----

bool haptic_open(int index)
{
    // Only a successful open is counted, so each true result has to be paired with one
    // haptic_close.
    if (!ffb.ops->open(index))
        return false;
    ++ffb.open_count;
    return true;
}

void haptic_close()
{
    // ffb_clear can zero the count while a Device still lives; its destructor then ends up here,
    // and without this test the count would go below zero.
    if (ffb.open_count == 0)
        return;
    --ffb.open_count;
    // The count is lowered first, so the argument is true just when the last user has gone. With
    // two users the first close passes false and the second true.
    ffb.ops->close(ffb.open_count == 0);
}

// ---- unit conversions ----

int16_t scale_level(int64_t level, int64_t gain)
{
    // Level is limited to ±10000 and gain to 0..10000, so the result stays within ±32767 and fits
    // the cast; the 64-bit type keeps the products from overflowing. Level 5000 at gain 5000 gives
    // 16383, then 8191, as each division drops its fraction.
    level = std::clamp<int64_t>(level, -10000, 10000);
    gain = std::clamp<int64_t>(gain, 0, 10000);
    return static_cast<int16_t>(level * 32767 / 10000 * gain / 10000);
}

uint16_t scale_unsigned(int64_t value)
{
    // Maps 0..10000 onto 0..65535: 5000 gives 32767. The signed parameter lets a negative dead
    // band arrive as such and be clamped to 0 instead of wrapping to a huge value.
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 10000) * 65535 / 10000);
}

// Microseconds to whole milliseconds, rounded up so that a short effect still plays.
uint32_t to_ms(DWORD microseconds)
{
    // INFINITE is a marker, not a length, so it must be caught before the division would turn it
    // into a finite time.
    if (microseconds == INFINITE)
        return HAPTIC_INFINITY;
    // Adding 999 before dividing rounds up: 1 gives 1, 1500 gives 2, and 0 stays 0. The sum is
    // done in 64 bits because a value near the top of DWORD would wrap.
    return static_cast<uint32_t>((static_cast<uint64_t>(microseconds) + 999) / 1000);
}

// Times above 65535 ms are held at that limit; a bare cast would wrap, making 65536 ms into 0.
uint16_t to_ms16(DWORD microseconds) { return static_cast<uint16_t>(std::min<uint32_t>(to_ms(microseconds), 65535)); }

// Gives the direction in hundredths of a degree. Polar input already has that unit and passes
// through unchanged; without axes, without a direction array or with any other coordinate flag the
// result is 0.
int32_t direction_of(const DIEFFECT& parameters)
{
    if (parameters.cAxes == 0 || !parameters.rglDirection)
        return 0;
    if (parameters.dwFlags & DIEFF_POLAR)
        return parameters.rglDirection[0];
    if ((parameters.dwFlags & DIEFF_CARTESIAN) && parameters.cAxes >= 2) {
        // Clockwise from forward (negative y), in hundredths of a degree.
        const double angle = std::atan2(static_cast<double>(parameters.rglDirection[0]),
                                        -static_cast<double>(parameters.rglDirection[1]));
        // For the vector (1, 0) the angle is 90 degrees, giving 9000. For (-1, 0) it is -90
        // degrees, giving -9000, which the next line lifts to 27000 so that the result lies in
        // 0..35999.
        const int32_t hundredths = static_cast<int32_t>(std::lround(angle * 18000.0 / 3.14159265358979));
        return (hundredths + 36000) % 36000;
    }
    return 0;
}

// Returns the number of a predefined effect, or -1. These types differ from GUID_PredefinedEffect0
// only in Data1, so that field is put back to the base value and the rest compared whole.
int predefined_index(const GUID& type)
{
    GUID first = type;
    // The subtraction is unsigned, so a Data1 below the base wraps to a large number and fails the
    // same upper test. GUID_RawForce shares the remaining fields and sits at offset 35, just
    // outside the 32 accepted; a larger count could take it for a predefined effect.
    const uint32_t index = type.Data1 - GUID_PredefinedEffect0.Data1;
    first.Data1 = GUID_PredefinedEffect0.Data1;
    return first == GUID_PredefinedEffect0 && index < predefined_effect_count ? static_cast<int>(index) : -1;
}

bool is_periodic(HapticKind kind)
{
    return kind == HapticKind::sine || kind == HapticKind::square || kind == HapticKind::triangle ||
           kind == HapticKind::sawtooth_up || kind == HapticKind::sawtooth_down;
}

bool is_condition(HapticKind kind)
{
    return kind == HapticKind::spring || kind == HapticKind::damper || kind == HapticKind::inertia ||
           kind == HapticKind::friction;
}

// Finds the kind for the types that carry their own parameter block. Raw force is treated as
// constant force, so its block must be a DICONSTANTFORCE too. On an unknown type *kind is left as
// it was.
bool kind_of(const GUID& type, HapticKind* kind)
{
    const struct {
        const GUID* type;
        HapticKind kind;
    } kinds[] = {
        {&GUID_ConstantForce, HapticKind::constant},
        {&GUID_RawForce, HapticKind::constant},
        {&GUID_RampForce, HapticKind::ramp},
        {&GUID_Square, HapticKind::square},
        {&GUID_Sine, HapticKind::sine},
        {&GUID_Triangle, HapticKind::triangle},
        {&GUID_SawtoothUp, HapticKind::sawtooth_up},
        {&GUID_SawtoothDown, HapticKind::sawtooth_down},
        {&GUID_Spring, HapticKind::spring},
        {&GUID_Damper, HapticKind::damper},
        {&GUID_Inertia, HapticKind::inertia},
        {&GUID_Friction, HapticKind::friction},
    };
    for (const auto& entry : kinds) {
        if (*entry.type == type) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

// Reads the block that belongs to the kind. The size is checked before the data is cast and read,
// and nothing is written to out until it matches. Effect gain is applied here to the force levels,
// so the backend gets them already scaled.
HRESULT type_specific(HapticKind kind, const DIEFFECT& parameters, HapticEffect* out)
{
    const DWORD size = parameters.cbTypeSpecificParams;
    const void* const data = parameters.lpvTypeSpecificParams;
    if (size == 0 || !data)
        return DIERR_INCOMPLETEEFFECT;
    if (kind == HapticKind::constant) {
        if (size != sizeof(DICONSTANTFORCE))
            return DIERR_INVALIDPARAM;
        out->level = scale_level(static_cast<const DICONSTANTFORCE*>(data)->lMagnitude, parameters.dwGain);
    } else if (kind == HapticKind::ramp) {
        if (size != sizeof(DIRAMPFORCE))
            return DIERR_INVALIDPARAM;
        const DIRAMPFORCE* const ramp = static_cast<const DIRAMPFORCE*>(data);
        out->level = scale_level(ramp->lStart, parameters.dwGain);
        out->level_end = scale_level(ramp->lEnd, parameters.dwGain);
    } else if (is_periodic(kind)) {
        if (size != sizeof(DIPERIODIC))
            return DIERR_INVALIDPARAM;
        const DIPERIODIC* const periodic = static_cast<const DIPERIODIC*>(data);
        out->level = scale_level(periodic->dwMagnitude, parameters.dwGain);
        // The constant 10000 stands for full gain: the offset is converted but, unlike the
        // magnitude, not reduced by the effect's gain.
        out->offset = scale_level(periodic->lOffset, 10000);
        // Wraps the phase into one full turn, so 37000 becomes 1000; the reduced value also fits
        // 16 bits.
        out->phase = static_cast<uint16_t>(periodic->dwPhase % 36000);
        out->period_ms = to_ms16(periodic->dwPeriod);
    } else {
        // Only the four condition kinds reach this branch, since kind_of yields no others. The
        // block is an array of one or two records, so the count comes from its size.
        const DWORD count = size / sizeof(DICONDITION);
        if (size % sizeof(DICONDITION) != 0 || count == 0 || count > 2)
            return DIERR_INVALIDPARAM;
        const DICONDITION* const conditions = static_cast<const DICONDITION*>(data);
        for (int axis = 0; axis < 2; ++axis) {
            // A single record serves both axes; with two, each axis has its own. The coefficients
            // are converted at full gain, so the effect's gain does not touch them.
            const DICONDITION& condition = conditions[count == 1 ? 0 : axis];
            out->coefficient_right[axis] = scale_level(condition.lPositiveCoefficient, 10000);
            out->coefficient_left[axis] = scale_level(condition.lNegativeCoefficient, 10000);
            out->saturation_right[axis] = scale_unsigned(condition.dwPositiveSaturation);
            out->saturation_left[axis] = scale_unsigned(condition.dwNegativeSaturation);
            out->deadband[axis] = scale_unsigned(condition.lDeadBand);
        }
        // The output has one offset for the whole effect, taken from the first record even when
        // there are two.
        out->offset = scale_level(conditions[0].lOffset, 10000);
    }
    return DI_OK;
}

// The predefined jolts: short periodic bumps, alternately smooth and hard, slower further along.
void predefined_effect(int index, const DIEFFECT& parameters, HapticEffect* out)
{
    // Index 5 is odd, so it gives a square wave, with a period of 20 + 5 * 2 = 30 ms. The range
    // runs from 20 ms at index 0 to 95 ms at index 31. No type-specific data is read, so the
    // caller may leave it out.
    out->kind = index % 2 == 0 ? HapticKind::sine : HapticKind::square;
    out->period_ms = static_cast<uint16_t>(20 + 5 * (index / 2));
    out->level = scale_level(10000, parameters.dwGain);
}
}  // namespace

// Converts a whole record in one go. The result is built in a local and copied to *out at the end,
// so a refused record leaves the caller's value unchanged.
HRESULT haptic_effect_from_parameters(const GUID& type, const DIEFFECT& parameters, HapticEffect* out)
{
    HapticEffect effect;
    const int predefined = predefined_index(type);
    // The predefined range is tried first; kind_of runs, and fills in the kind, only for the other
    // types.
    if (predefined < 0 && !kind_of(type, &effect.kind))
        return DIERR_DEVICENOTREG;
    effect.length_ms = to_ms(parameters.dwDuration);
    // An infinite repeat interval means the trigger does not repeat, which is passed on as 0 and
    // not as HAPTIC_INFINITY.
    effect.interval_ms = parameters.dwTriggerRepeatInterval == INFINITE ? 0 : to_ms(parameters.dwTriggerRepeatInterval);
    const DWORD trigger = parameters.dwTriggerButton;
    // Buttons are numbered from 1 in the result: an offset of DIJOFS_BUTTON0 gives 1, and the last
    // one accepted gives 32. Any other trigger leaves the field at its default.
    if (trigger != DIEB_NOTRIGGER && trigger >= DIJOFS_BUTTON0 && trigger < DIJOFS_BUTTON0 + 32)
        effect.button = static_cast<uint16_t>(trigger - DIJOFS_BUTTON0 + 1);
    effect.direction = direction_of(parameters);
    if (predefined >= 0) {
        predefined_effect(predefined, parameters, &effect);
    } else {
        const HRESULT result = type_specific(effect.kind, parameters, &effect);
        if (result != DI_OK)
            return result;
    }
    // This test needs effect.kind, so it has to come after the branch above, where a predefined
    // effect gets its kind. Condition effects have no envelope, and one given with them is
    // ignored.
    if (parameters.lpEnvelope && !is_condition(effect.kind)) {
        const DIENVELOPE& envelope = *parameters.lpEnvelope;
        // The levels take the same gain as the force they shape, which keeps their proportion to
        // it. The source fields are unsigned, so the scaled value is 0..32767 and the cast loses
        // nothing.
        effect.attack_level = static_cast<uint16_t>(scale_level(envelope.dwAttackLevel, parameters.dwGain));
        effect.attack_length_ms = to_ms16(envelope.dwAttackTime);
        effect.fade_level = static_cast<uint16_t>(scale_level(envelope.dwFadeLevel, parameters.dwGain));
        effect.fade_length_ms = to_ms16(envelope.dwFadeTime);
    }
    *out = effect;
    return DI_OK;
}

namespace {
class Device;

// The parameters an effect keeps, with its own copies of the caller's arrays.
struct StoredParameters {
    // Its pointer fields stay null, because take copies no pointers; view supplies them.
    DIEFFECT head = {};
    DWORD axes[2] = {};
    LONG direction[2] = {};
    bool has_envelope = false;
    DIENVELOPE envelope = {};
    std::vector<uint8_t> type_specific;

    // The record with its pointers aimed at these copies.
    DIEFFECT view()
    {
        DIEFFECT out = head;
        out.rgdwAxes = axes;
        out.rglDirection = direction;
        out.lpEnvelope = has_envelope ? &envelope : nullptr;
        out.cbTypeSpecificParams = static_cast<DWORD>(type_specific.size());
        out.lpvTypeSpecificParams = type_specific.empty() ? nullptr : type_specific.data();
        return out;
    }

    // Takes the selected fields; false when a selected field's data is missing or too large.
    bool take(const DIEFFECT& in, DWORD flags)
    {
        // Fields are written as the checks go along, so a false result can leave some of them
        // changed. Callers therefore work on a fresh or copied record and drop it on failure.
        if (flags & DIEP_DURATION)
            head.dwDuration = in.dwDuration;
        if (flags & DIEP_SAMPLEPERIOD)
            head.dwSamplePeriod = in.dwSamplePeriod;
        if (flags & DIEP_GAIN)
            head.dwGain = in.dwGain;
        if (flags & DIEP_TRIGGERBUTTON)
            head.dwTriggerButton = in.dwTriggerButton;
        if (flags & DIEP_TRIGGERREPEATINTERVAL)
            head.dwTriggerRepeatInterval = in.dwTriggerRepeatInterval;
        // Axes and direction share the axis count and the coordinate flags, so selecting either
        // one replaces both of those.
        if (flags & (DIEP_AXES | DIEP_DIRECTION)) {
            // At most two axes fit the arrays here. When axes are selected their array must be
            // present and a missing direction is tolerated; when only the direction is selected,
            // that array is required.
            if (in.cAxes > 2 || (in.cAxes && ((flags & DIEP_AXES) ? !in.rgdwAxes : !in.rglDirection)))
                return false;
            head.cAxes = in.cAxes;
            head.dwFlags = in.dwFlags;
            for (DWORD i = 0; i < in.cAxes; ++i) {
                if (flags & DIEP_AXES)
                    axes[i] = in.rgdwAxes[i];
                if ((flags & DIEP_DIRECTION) && in.rglDirection)
                    direction[i] = in.rglDirection[i];
            }
        }
        if (flags & DIEP_ENVELOPE) {
            // Selecting the envelope with a null pointer removes the stored one.
            has_envelope = in.lpEnvelope != nullptr;
            if (has_envelope)
                envelope = *in.lpEnvelope;
        }
        if (flags & DIEP_TYPESPECIFICPARAMS) {
            // The largest block accepted later, two DICONDITION records, takes 48 bytes, so 64
            // leaves room while bounding the copy. A size of 0 with a null pointer is valid and
            // stores an empty block.
            if (in.cbTypeSpecificParams > 64 || (in.cbTypeSpecificParams && !in.lpvTypeSpecificParams))
                return false;
            const uint8_t* const bytes = static_cast<const uint8_t*>(in.lpvTypeSpecificParams);
            type_specific.assign(bytes, bytes + in.cbTypeSpecificParams);
        }
        return true;
    }
};

// One reference-counted effect that owns the backend effect behind haptic_id_. It starts with one
// reference, which belongs to the caller of CreateEffect. The private destructor leaves Release as
// the way to end it.
class Effect final : public IDirectInputEffect {
public:
    Effect(Device* device, const GUID& type, StoredParameters parameters, int haptic_id);
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;
    HRESULT GetEffectGuid(GUID* type) override
    {
        if (!type)
            return DIERR_INVALIDPARAM;
        *type = type_;
        return DI_OK;
    }
    HRESULT GetParameters(DIEFFECT* effect, DWORD flags) override;
    HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) override;
    HRESULT Start(DWORD iterations, DWORD flags) override;
    // Unlike Start, this does not ask for the device to be acquired.
    HRESULT Stop() override { return ffb.ops->stop(haptic_id_) ? DI_OK : DIERR_GENERIC; }
    HRESULT GetEffectStatus(DWORD* status) override
    {
        if (!status)
            return DIERR_INVALIDPARAM;
        *status = ffb.ops->playing(haptic_id_) ? DIEGES_PLAYING : 0;
        return DI_OK;
    }

private:
    ~Effect();
    ULONG refs_ = 1;
    Device* device_;
    // Kept because SetParameters converts the full record anew and needs the type to choose the
    // conversion.
    GUID type_;
    StoredParameters parameters_;
    int haptic_id_;
};

// A joystick and the effects made on it. Its flags record the set-up calls so far; the effects
// consult them through acquired_exclusively when they start.
class Device final : public IDirectInputDevice2A {
public:
    explicit Device(int index) : index_(index) { ++ffb.live_objects; }
    // Kept apart from the constructor so that CreateDevice can see the failure. opened_ remembers
    // the outcome, and the destructor gives back only an open that succeeded.
    bool open() { return opened_ = haptic_open(index_); }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT QueryInterface(const GUID& iid, void** out) override
    {
        if (!out)
            return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (const HRESULT failure = injected("QueryInterface"))
            return failure;
        if (!(iid == IID_IDirectInputDevice2A))
            return E_NOINTERFACE;
        // The new pointer is a reference of its own, so the caller must release it as well as the
        // one it asked through.
        AddRef();
        *out = static_cast<IDirectInputDevice2A*>(this);
        return DI_OK;
    }
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        if (const HRESULT failure = injected("SetDataFormat"))
            return failure;
        // The address is compared, not the contents, so a caller's own copy of the format is
        // refused.
        if (format != &c_dfDIJoystick)
            return DIERR_INVALIDPARAM;
        format_set_ = true;
        return DI_OK;
    }
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        if (const HRESULT failure = injected("SetCooperativeLevel"))
            return failure;
        if (!IsWindow(window))
            return E_HANDLE;
        // Each != between two tests is true when exactly one flag is set, so giving neither or
        // both of a pair is refused.
        const bool one_sharing = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
        const bool one_focus = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
        if (!one_sharing || !one_focus)
            return DIERR_INVALIDPARAM;
        exclusive_ = (flags & DISCL_EXCLUSIVE) != 0;
        return DI_OK;
    }
    HRESULT SetProperty(uintptr_t property, const DIPROPHEADER* header) override
    {
        if (const HRESULT failure = injected("SetProperty"))
            return failure;
        if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER))
            return DIERR_INVALIDPARAM;
        if (property != DIPROP_AUTOCENTER)
            return DIERR_UNSUPPORTED;
        // dwSize has to be confirmed before the cast below, which reads dwData beyond the end of
        // the plain header.
        if (header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE || header->dwObj != 0)
            return DIERR_INVALIDPARAM;
        const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        if (value != DIPROPAUTOCENTER_OFF && value != DIPROPAUTOCENTER_ON)
            return DIERR_INVALIDPARAM;
        ffb.ops->autocenter(value == DIPROPAUTOCENTER_ON ? 100 : 0);
        return DI_OK;
    }
    HRESULT Acquire() override
    {
        if (const HRESULT failure = injected("Acquire"))
            return failure;
        // SetDataFormat must have succeeded first. The cooperative level is not checked here;
        // without an exclusive one Acquire succeeds but Start is still refused.
        if (!format_set_)
            return DIERR_INVALIDPARAM;
        acquired_ = true;
        return DI_OK;
    }
    HRESULT Unacquire() override
    {
        acquired_ = false;
        return DI_OK;
    }
    // Copies the parameters, converts them and creates the backend effect, in that order, so a bad
    // record is refused before the backend is involved.
    HRESULT CreateEffect(const GUID& type, const DIEFFECT* parameters, IDirectInputEffect** out, void*) override
    {
        if (!out)
            return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (const HRESULT failure = injected("CreateEffect"))
            return failure;
        if (!parameters || parameters->dwSize != sizeof(DIEFFECT))
            return DIERR_INVALIDPARAM;
        StoredParameters stored;
        if (!stored.take(*parameters, DIEP_ALLPARAMS))
            return DIERR_INVALIDPARAM;
        // take does not copy dwSize, so it is filled in here.
        stored.head.dwSize = sizeof(DIEFFECT);
        HapticEffect effect;
        DIEFFECT view = stored.view();
        const HRESULT converted = haptic_effect_from_parameters(type, view, &effect);
        if (converted != DI_OK)
            return converted;
        const int id = ffb.ops->create(effect);
        if (id < 0)
            return DIERR_GENERIC;
        // The constructor adds a reference to this device. effects_ holds a plain pointer without
        // a reference, which the effect's destructor removes again through forget.
        Effect* const created = new Effect(this, type, std::move(stored), id);
        effects_.push_back(created);
        *out = created;
        return DI_OK;
    }
    HRESULT EnumCreatedEffectObjects(LPDIENUMEFFECTSINOBJECTSCALLBACK callback, void* reference, DWORD) override
    {
        if (!callback)
            return DIERR_INVALIDPARAM;
        // The callback may release effects, which erases them from effects_ and would upset a loop
        // over that vector. The loop runs over a copy and looks each pointer up in the live list
        // before handing it out.
        const std::vector<Effect*> snapshot = effects_;
        for (Effect* const effect : snapshot) {
            if (std::find(effects_.begin(), effects_.end(), effect) == effects_.end())
                continue;  // released by an earlier callback
            if (callback(effect, reference) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }
    HRESULT GetForceFeedbackState(DWORD* state) override
    {
        if (!state)
            return DIERR_INVALIDPARAM;
        if (!acquired_ || !exclusive_)
            return DIERR_NOTEXCLUSIVEACQUIRED;
        DWORD value = DIGFFS_POWERON | DIGFFS_ACTUATORSON;
        if (effects_.empty())
            value |= DIGFFS_EMPTY;
        // Stopped is assumed and cleared as soon as one effect is found playing. With no effects
        // both the empty and the stopped flags are reported.
        value |= DIGFFS_STOPPED;
        for (Effect* const effect : effects_) {
            DWORD status = 0;
            effect->GetEffectStatus(&status);
            if (status & DIEGES_PLAYING)
                value &= ~DIGFFS_STOPPED;
        }
        *state = value;
        return DI_OK;
    }

    bool acquired_exclusively() const { return acquired_ && exclusive_; }
    void forget(Effect* effect)
    {
        effects_.erase(std::remove(effects_.begin(), effects_.end(), effect), effects_.end());
    }

private:
    ~Device()
    {
        if (opened_)
            haptic_close();
        --ffb.live_objects;
    }
    ULONG refs_ = 1;
    int index_;
    bool opened_ = false;
    bool format_set_ = false;
    bool exclusive_ = false;
    bool acquired_ = false;
    // Not owned. Each effect holds a reference on this device, so the list is empty by the time
    // the last reference goes.
    std::vector<Effect*> effects_;
};

// Defined after Device because it calls a member of it, and inside Effect that class is only
// declared.
Effect::Effect(Device* device, const GUID& type, StoredParameters parameters, int haptic_id)
    : device_(device), type_(type), parameters_(std::move(parameters)), haptic_id_(haptic_id)
{
    ++ffb.live_objects;
    device_->AddRef();
}

Effect::~Effect()
{
    ffb.ops->destroy(haptic_id_);
    // The effect has to leave the list before the reference is dropped: Release may delete the
    // device, and its list with it.
    device_->forget(this);
    device_->Release();
    --ffb.live_objects;
}

ULONG Effect::Release()
{
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

// Copies out only the selected fields. When the caller's axis array or data block is too small,
// the needed count or size is written back with an error, so the caller can make room and ask
// again; fields handled earlier are already filled in by then.
HRESULT Effect::GetParameters(DIEFFECT* effect, DWORD flags)
{
    if (!effect)
        return DIERR_INVALIDPARAM;
    const DIEFFECT& own = parameters_.head;
    if (flags & DIEP_DURATION)
        effect->dwDuration = own.dwDuration;
    if (flags & DIEP_SAMPLEPERIOD)
        effect->dwSamplePeriod = own.dwSamplePeriod;
    if (flags & DIEP_GAIN)
        effect->dwGain = own.dwGain;
    if (flags & DIEP_TRIGGERBUTTON)
        effect->dwTriggerButton = own.dwTriggerButton;
    if (flags & DIEP_TRIGGERREPEATINTERVAL)
        effect->dwTriggerRepeatInterval = own.dwTriggerRepeatInterval;
    if (flags & (DIEP_AXES | DIEP_DIRECTION)) {
        if (effect->cAxes < own.cAxes) {
            effect->cAxes = own.cAxes;
            return DIERR_INVALIDPARAM;
        }
        effect->cAxes = own.cAxes;
        effect->dwFlags = own.dwFlags;
        for (DWORD i = 0; i < own.cAxes; ++i) {
            if ((flags & DIEP_AXES) && effect->rgdwAxes)
                effect->rgdwAxes[i] = parameters_.axes[i];
            if ((flags & DIEP_DIRECTION) && effect->rglDirection)
                effect->rglDirection[i] = parameters_.direction[i];
        }
    }
    if (flags & DIEP_ENVELOPE) {
        // A null pointer tells the caller that there is no envelope. When there is one, it is
        // written into the caller's own structure, if one was supplied.
        if (!parameters_.has_envelope)
            effect->lpEnvelope = nullptr;
        else if (effect->lpEnvelope)
            *effect->lpEnvelope = parameters_.envelope;
    }
    if (flags & DIEP_TYPESPECIFICPARAMS) {
        const DWORD size = static_cast<DWORD>(parameters_.type_specific.size());
        if (effect->cbTypeSpecificParams < size || (size && !effect->lpvTypeSpecificParams)) {
            effect->cbTypeSpecificParams = size;
            return DIERR_INVALIDPARAM;
        }
        effect->cbTypeSpecificParams = size;
        if (size)
            std::memcpy(effect->lpvTypeSpecificParams, parameters_.type_specific.data(), size);
    }
    return DI_OK;
}

HRESULT Effect::SetParameters(const DIEFFECT* effect, DWORD flags)
{
    if (!effect)
        return DIERR_INVALIDPARAM;
    if (const HRESULT failure = injected("SetParameters"))
        return failure;
    // The changes go into a copy, so a record that take or the conversion refuses leaves the
    // stored parameters as they were.
    StoredParameters changed = parameters_;
    if (!changed.take(*effect, flags))
        return DIERR_INVALIDPARAM;
    HapticEffect converted;
    const DIEFFECT view = changed.view();
    // The whole effect is converted even if one field changed. A new gain, for example, must be
    // applied to the stored original magnitude, because the scaled level no longer holds it.
    const HRESULT result = haptic_effect_from_parameters(type_, view, &converted);
    if (result != DI_OK)
        return result;
    parameters_ = std::move(changed);
    if (!ffb.ops->update(haptic_id_, converted))
        return DIERR_GENERIC;
    // Goes through Start, so the acquisition rule applies here as well, and its refusal is
    // returned although the new parameters are already in place.
    if (flags & DIEP_START)
        return Start(1, 0);
    return DI_OK;
}

HRESULT Effect::Start(DWORD iterations, DWORD)
{
    if (const HRESULT failure = injected("Start"))
        return failure;
    // Checked at each start, so an effect can be created before the device is acquired, and cannot
    // be started again after Unacquire.
    if (!device_->acquired_exclusively())
        return DIERR_NOTEXCLUSIVEACQUIRED;
    return ffb.ops->run(haptic_id_, iterations == INFINITE ? HAPTIC_INFINITY : iterations) ? DI_OK : DIERR_GENERIC;
}

class DirectInput final : public IDirectInputA {
public:
    DirectInput() { ++ffb.live_objects; }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT EnumDevices(DWORD type, LPDIENUMDEVICESCALLBACKA callback, void* reference, DWORD) override
    {
        if (!callback)
            return DIERR_INVALIDPARAM;
        if (const HRESULT failure = injected("EnumDevices"))
            return failure;
        // Asking for another type of device is not an error; the callback is just not called.
        if (type != 0 && type != DIDEVTYPE_JOYSTICK)
            return DI_OK;
        const int count = ffb.ops->device_count();
        for (int index = 0; index < count; ++index) {
            DIDEVICEINSTANCEA instance;
            std::memset(&instance, 0, sizeof instance);
            instance.dwSize = sizeof instance;
            instance.guidInstance = device_instance_base;
            // The index is carried in the first field, so device 2 gets 0x44524F02. CreateDevice
            // subtracts the same base to find the device again.
            instance.guidInstance.Data1 += static_cast<uint32_t>(index);
            instance.guidProduct = instance.guidInstance;
            instance.dwDevType = DIDEVTYPE_JOYSTICK;
            const char* const name = ffb.ops->device_name(index);
            // snprintf cuts a long name to the field and still ends it with a zero.
            std::snprintf(instance.tszInstanceName, sizeof instance.tszInstanceName, "%s", name);
            std::snprintf(instance.tszProductName, sizeof instance.tszProductName, "%s", name);
            if (callback(&instance, reference) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }
    HRESULT CreateDevice(const GUID& instance, IDirectInputDeviceA** out, void*) override
    {
        if (!out)
            return DIERR_INVALIDPARAM;
        *out = nullptr;
        if (const HRESULT failure = injected("CreateDevice"))
            return failure;
        GUID base = instance;
        const uint32_t index = instance.Data1 - device_instance_base.Data1;
        base.Data1 = device_instance_base.Data1;
        // The other fields must match our own base, which rejects foreign identifiers. The index
        // is unsigned, so a first field below the base wraps high and fails the count test too.
        if (!(base == device_instance_base) || index >= static_cast<uint32_t>(ffb.ops->device_count()))
            return DIERR_DEVICENOTREG;
        Device* const device = new Device(static_cast<int>(index));
        if (!device->open()) {
            // Drops the only reference and so deletes the device. opened_ is false, so the
            // destructor does not close a device that was not opened.
            device->Release();
            return DIERR_DEVICENOTREG;
        }
        *out = device;
        return DI_OK;
    }

private:
    ~DirectInput() { --ffb.live_objects; }
    ULONG refs_ = 1;
};
}  // namespace

// Effect ids come from the table that created them but go to whichever table is current, so change
// it while no devices or effects exist.
void ffb_use_ops(const FfbOps* ops) { ffb.ops = ops; }

// Forgets planted failures and open users. live_objects is left alone, since objects still alive
// will lower it themselves when they go.
void ffb_clear()
{
    ffb.failures.clear();
    ffb.open_count = 0;
}

HRESULT DirectInputCreateA(HINSTANCE, DWORD version, IDirectInputA** out, void*)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (const HRESULT failure = injected("DirectInputCreate"))
        return failure;
    if (version > DIRECTINPUT_VERSION)
        return DIERR_OLDDIRECTINPUTVERSION;
    ffb.ops->start();  // a failure shows as no devices
    *out = new DirectInput();
    return DI_OK;
}

// Plants a result for a call, or removes it when given DI_OK. The key is the name passed to
// injected, such as "DirectInputCreate" without the final A; it stays in force for later calls
// until removed or cleared.
void headless_ffb_fail(const std::string& call, HRESULT result)
{
    if (result == DI_OK)
        ffb.failures.erase(call);
    else
        ffb.failures[call] = result;
}

int headless_ffb_live_objects() { return ffb.live_objects; }
