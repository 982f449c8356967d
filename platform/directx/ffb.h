// Force feedback: the DirectInput 5 subset that opens a force-feedback joystick and runs its effects, over the window system's haptic devices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32types.h"

using ULONG = uint32_t;

// ---- results ----
constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_EFFECTRESTARTED = 4;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_DEVICENOTREG = REGDB_E_CLASSNOTREG;
constexpr HRESULT DIERR_NOTEXCLUSIVEACQUIRED = static_cast<HRESULT>(0x80040205u);
constexpr HRESULT DIERR_INCOMPLETEEFFECT = static_cast<HRESULT>(0x80040206u);
constexpr HRESULT DIERR_GENERIC = static_cast<HRESULT>(0x80004005u);

constexpr DWORD DIRECTINPUT_VERSION = 0x0500;
constexpr DWORD INFINITE = 0xFFFFFFFF;

// Device enumeration.
constexpr DWORD DIDEVTYPE_JOYSTICK = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x0001;
constexpr DWORD DIEDFL_FORCEFEEDBACK = 0x0100;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x01;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
constexpr DWORD DISCL_FOREGROUND = 0x04;
constexpr DWORD DISCL_BACKGROUND = 0x08;

// Properties: DirectInput names them by small numbers in place of identifiers.
constexpr uintptr_t DIPROP_AUTOCENTER = 9;
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPROPAUTOCENTER_OFF = 0;
constexpr DWORD DIPROPAUTOCENTER_ON = 1;

// Effect flags, parameter selectors, status.
constexpr DWORD DIEFF_OBJECTOFFSETS = 0x02;
constexpr DWORD DIEFF_CARTESIAN = 0x10;
constexpr DWORD DIEFF_POLAR = 0x20;
constexpr DWORD DIEFF_SPHERICAL = 0x40;
constexpr DWORD DIEP_DURATION = 0x001;
constexpr DWORD DIEP_SAMPLEPERIOD = 0x002;
constexpr DWORD DIEP_GAIN = 0x004;
constexpr DWORD DIEP_TRIGGERBUTTON = 0x008;
constexpr DWORD DIEP_TRIGGERREPEATINTERVAL = 0x010;
constexpr DWORD DIEP_AXES = 0x020;
constexpr DWORD DIEP_DIRECTION = 0x040;
constexpr DWORD DIEP_ENVELOPE = 0x080;
constexpr DWORD DIEP_TYPESPECIFICPARAMS = 0x100;
constexpr DWORD DIEP_ALLPARAMS = 0x1FF;
constexpr DWORD DIEP_START = 0x20000000;
constexpr DWORD DIEB_NOTRIGGER = 0xFFFFFFFF;
constexpr DWORD DIEGES_PLAYING = 0x01;
constexpr DWORD DIGFFS_STOPPED = 0x02;
constexpr DWORD DIGFFS_ACTUATORSON = 0x10;
constexpr DWORD DIGFFS_POWERON = 0x40;
constexpr DWORD DIGFFS_EMPTY = 0x01;

// Offsets of the standard joystick data format: axes X and Y, button b at 0x30 + b.
constexpr DWORD DIJOFS_X = 0;
constexpr DWORD DIJOFS_Y = 4;
constexpr DWORD DIJOFS_BUTTON0 = 0x30;

struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    const void* rgodf;
};
// The standard joystick format (axes, sliders, hats and 32 buttons in 80 bytes).
extern const DIDATAFORMAT c_dfDIJoystick;

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;  // low byte: the device type
    char tszInstanceName[260];
    char tszProductName[260];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};
static_assert(sizeof(DIDEVICEINSTANCEA) == 580, "a device instance is 580 bytes");

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

struct DIENVELOPE {
    DWORD dwSize;
    DWORD dwAttackLevel;
    DWORD dwAttackTime;  // microseconds
    DWORD dwFadeLevel;
    DWORD dwFadeTime;  // microseconds
};
struct DICONSTANTFORCE {
    LONG lMagnitude;  // -10000..10000
};
struct DIRAMPFORCE {
    LONG lStart, lEnd;
};
struct DIPERIODIC {
    DWORD dwMagnitude;
    LONG lOffset;
    DWORD dwPhase;
    DWORD dwPeriod;  // microseconds
};
struct DICONDITION {
    LONG lOffset;
    LONG lPositiveCoefficient, lNegativeCoefficient;
    DWORD dwPositiveSaturation, dwNegativeSaturation;
    LONG lDeadBand;
};

// An effect's parameters in DirectInput's field order. Durations and intervals are microseconds
// (INFINITE for ever), gains and levels 0..10000, polar directions hundredths of a degree.
struct DIEFFECT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDuration;
    DWORD dwSamplePeriod;
    DWORD dwGain;
    DWORD dwTriggerButton;
    DWORD dwTriggerRepeatInterval;
    DWORD cAxes;
    DWORD* rgdwAxes;
    LONG* rglDirection;
    DIENVELOPE* lpEnvelope;
    DWORD cbTypeSpecificParams;
    void* lpvTypeSpecificParams;
};

// Effect types.
extern const GUID GUID_ConstantForce;
extern const GUID GUID_RampForce;
extern const GUID GUID_Square;
extern const GUID GUID_Sine;
extern const GUID GUID_Triangle;
extern const GUID GUID_SawtoothUp;
extern const GUID GUID_SawtoothDown;
extern const GUID GUID_Spring;
extern const GUID GUID_Damper;
extern const GUID GUID_Inertia;
extern const GUID GUID_Friction;
// The device-specific raw force (a constant force) and its 32 predefined jolts, whose identifiers
// follow one another from GUID_PredefinedEffect0 (first field plus 0 to 31).
extern const GUID GUID_RawForce;
extern const GUID GUID_PredefinedEffect0;
extern const GUID IID_IDirectInputDevice2A;
bool operator==(const GUID& a, const GUID& b);

struct IDirectInputEffect {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetEffectGuid(GUID* type) = 0;
    // Copies the selected fields into the caller's record (its axis, direction, envelope and
    // type-specific buffers must be there for the fields asked for).
    virtual HRESULT GetParameters(DIEFFECT* effect, DWORD flags) = 0;
    virtual HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) = 0;
    virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetEffectStatus(DWORD* status) = 0;

protected:
    ~IDirectInputEffect() = default;
};

struct IDirectInputDeviceA {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Only IID_IDirectInputDevice2A is known.
    virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetProperty(uintptr_t property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;

protected:
    ~IDirectInputDeviceA() = default;
};

using LPDIENUMEFFECTSINOBJECTSCALLBACK = BOOL (*)(IDirectInputEffect* effect, void* reference);

struct IDirectInputDevice2A : IDirectInputDeviceA {
    virtual HRESULT CreateEffect(const GUID& type, const DIEFFECT* effect, IDirectInputEffect** out, void* outer) = 0;
    // Walks the effects created on this device (a callback may release the effect it is given).
    virtual HRESULT EnumCreatedEffectObjects(LPDIENUMEFFECTSINOBJECTSCALLBACK callback, void* reference,
                                             DWORD flags) = 0;
    virtual HRESULT GetForceFeedbackState(DWORD* state) = 0;

protected:
    ~IDirectInputDevice2A() = default;
};

using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* reference);

struct IDirectInputA {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Lists force-feedback joysticks (the subset lists no other devices).
    virtual HRESULT EnumDevices(DWORD type, LPDIENUMDEVICESCALLBACKA callback, void* reference, DWORD flags) = 0;
    virtual HRESULT CreateDevice(const GUID& instance, IDirectInputDeviceA** out, void* outer) = 0;

protected:
    ~IDirectInputA() = default;
};

HRESULT DirectInputCreateA(HINSTANCE instance, DWORD version, IDirectInputA** out, void* outer);

// ---- The haptic device under the subset ----
// An effect as the haptic device plays it: lengths in milliseconds (HAPTIC_INFINITY for ever),
// levels -32767..32767, the polar direction in hundredths of a degree, the trigger button 1-based
// (0: none).
enum class HapticKind {
    constant,
    ramp,
    sine,
    square,
    triangle,
    sawtooth_up,
    sawtooth_down,
    spring,
    damper,
    inertia,
    friction
};
constexpr uint32_t HAPTIC_INFINITY = 0xFFFFFFFF;

struct HapticEffect {
    HapticKind kind = HapticKind::constant;
    uint32_t length_ms = 0;
    uint32_t interval_ms = 0;
    uint16_t button = 0;
    int32_t direction = 0;
    int16_t level = 0;                  // constant force; periodic magnitude; ramp start
    int16_t level_end = 0;              // ramp end
    int16_t offset = 0;                 // periodic and condition offset
    uint16_t period_ms = 0;             // periodic
    uint16_t phase = 0;                 // periodic, hundredths of a degree
    int16_t coefficient_right[2] = {};  // condition, per axis
    int16_t coefficient_left[2] = {};
    uint16_t saturation_right[2] = {};
    uint16_t saturation_left[2] = {};
    uint16_t deadband[2] = {};
    uint16_t attack_length_ms = 0;
    uint16_t attack_level = 0;
    uint16_t fade_length_ms = 0;
    uint16_t fade_level = 0;
};

// DirectInput parameters as the haptic device takes them: DI_OK, DIERR_DEVICENOTREG for a type the
// device does not know, DIERR_INCOMPLETEEFFECT when the type needs type-specific parameters that are
// missing, DIERR_INVALIDPARAM when they have the wrong size.
HRESULT haptic_effect_from_parameters(const GUID& type, const DIEFFECT& parameters, HapticEffect* out);

// ---- Headless backend: a recording haptic device ----
enum class HapticCall { open, close, autocenter, create, update, run, stop, destroy };
struct HapticRecord {
    HapticCall call;
    int effect;               // the device's effect number (create, update, run, stop, destroy)
    uint32_t value;           // autocenter: percent; run: iterations
    HapticEffect parameters;  // create and update
};
// Plugs in (or pulls out) the one force-feedback joystick.
void headless_haptic_attach(bool present);
const std::vector<HapticRecord>& headless_haptic_log();
void headless_haptic_clear_log();
// Makes the named DirectInput call ("DirectInputCreate", "EnumDevices", "CreateDevice",
// "QueryInterface", "SetDataFormat", "SetCooperativeLevel", "SetProperty", "Acquire",
// "CreateEffect", "SetParameters", "Start") return the result until cleared with DI_OK.
void headless_ffb_fail(const std::string& call, HRESULT result);
// Interfaces handed out and not yet released, for leak checks.
int headless_ffb_live_objects();
// Effects the device still holds.
int headless_haptic_effect_count();
void headless_ffb_reset();
