// Force-feedback joystick helpers: open the first force-feedback joystick, create its effects and steer them.
#include "engine/input/forcefb.h"

#include <cstring>

#include "engine/app/framework.h"

namespace {
// Polar directions by object offsets: the direction from the caller, then 0.
constexpr DWORD direction_flags = DIEFF_POLAR | DIEFF_OBJECTOFFSETS;

// Called by EnumDevices for one device at a time; stopping at the first match leaves exactly that
// one in reference.
BOOL take_first_joystick(const DIDEVICEINSTANCEA* instance, void* reference)
{
    // The low byte of dwDevType holds the device type; the higher bits carry the subtype and
    // flags, which must not take part in the comparison.
    if ((instance->dwDevType & 0xFF) != DIDEVTYPE_JOYSTICK)
        return DIENUM_CONTINUE;
    // The copy also brings a dwSize other than 0, by which ff_create_joystick knows that a device
    // was found.
    std::memcpy(reference, instance, sizeof *instance);
    return DIENUM_STOP;
}

// Continues after each effect, so one enumeration releases them all.
BOOL release_effect(IDirectInputEffect* effect, void*)
{
    effect->Release();
    return DIENUM_CONTINUE;
}

// An HRESULT is a failure when its top bit is set, so success codes other than DI_OK pass as well.
bool failed(HRESULT result) { return result < 0; }

// Step 3 of opening: the device made, its second interface taken and set up; on failure every
// interface is released and the outs cleared.
HRESULT open_device(HWND window, IDirectInputA* direct_input, const DIDEVICEINSTANCEA& instance,
                    IDirectInputDevice2A** device)
{
    IDirectInputDeviceA* first = nullptr;
    HRESULT result = direct_input->CreateDevice(instance.guidInstance, &first, nullptr);
    if (failed(result))
        return result;
    void* second = nullptr;
    result = first->QueryInterface(IID_IDirectInputDevice2A, &second);
    // The second interface holds its own reference, so the first is released whether or not the
    // query succeeded.
    first->Release();
    if (failed(result))
        return result;
    *device = static_cast<IDirectInputDevice2A*>(second);
    result = (*device)->SetDataFormat(&c_dfDIJoystick);
    // Each step runs only while result is still good, so the first failure is what the caller
    // gets. Force feedback needs the exclusive level.
    if (!failed(result))
        result = (*device)->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    if (!failed(result)) {
        // Turns off the spring that pulls the stick to its centre, which would otherwise mix with
        // the effects. DIPH_DEVICE with object 0 addresses the device as a whole.
        DIPROPDWORD autocenter;
        autocenter.diph.dwSize = sizeof(DIPROPDWORD);
        autocenter.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        autocenter.diph.dwObj = 0;
        autocenter.diph.dwHow = DIPH_DEVICE;
        autocenter.dwData = DIPROPAUTOCENTER_OFF;
        result = (*device)->SetProperty(DIPROP_AUTOCENTER, &autocenter.diph);
    }
    // Comes last because the data format, the cooperative level and the autocentre property cannot
    // be changed on an acquired device.
    if (!failed(result))
        result = (*device)->Acquire();
    // After a failed setup step device still holds the interface; ff_create_joystick releases it
    // and clears the pointer.
    return result;
}
}  // namespace

HRESULT ff_create_joystick(HWND window, IDirectInputA** direct_input, IDirectInputDevice2A** device)
{
    if (!window || !direct_input || !device)
        return E_INVALIDARG;
    *direct_input = nullptr;
    *device = nullptr;
    HRESULT result = DirectInputCreateA(app_instance, DIRECTINPUT_VERSION, direct_input, nullptr);
    if (failed(result))
        return result;
    DIDEVICEINSTANCEA instance;
    // The zeroed dwSize is the mark for "nothing found" that is tested after the enumeration.
    std::memset(&instance, 0, sizeof instance);
    result = (*direct_input)->EnumDevices(DIDEVTYPE_JOYSTICK, take_first_joystick, &instance, DIEDFL_FORCEFEEDBACK);
    // An enumeration without a match still succeeds, so dwSize has to be checked too; that case is
    // reported as REGDB_E_CLASSNOTREG.
    if (failed(result) || instance.dwSize == 0) {
        (*direct_input)->Release();
        *direct_input = nullptr;
        return failed(result) ? result : REGDB_E_CLASSNOTREG;
    }
    result = open_device(window, *direct_input, instance, device);
    if (failed(result)) {
        // device is still null when the failure came before the second interface was obtained. It
        // is released ahead of the DirectInput object that created it.
        if (*device)
            (*device)->Release();
        (*direct_input)->Release();
        *device = nullptr;
        *direct_input = nullptr;
        return result;
    }
    return DI_OK;
}

HRESULT ff_release_effects(IDirectInputDevice2A* device)
{
    if (!device)
        return E_INVALIDARG;
    // Releases the reference handed out at creation, so effect pointers kept by callers must not
    // be used afterwards.
    return device->EnumCreatedEffectObjects(release_effect, nullptr, 0);
}

HRESULT ff_set_effect_direction(IDirectInputEffect* effect, LONG magnitude, LONG direction)
{
    if (!effect)
        return E_INVALIDARG;
    DICONSTANTFORCE force = {magnitude};
    DWORD axes[2] = {DIJOFS_X, DIJOFS_Y};  // the joystick's X and Y axes
    // In polar form the first value is the angle in hundredths of a degree, so 9000 means 90
    // degrees; the last one is 0.
    LONG directions[2] = {direction, 0};
    DIEFFECT parameters;
    std::memset(&parameters, 0, sizeof parameters);
    parameters.dwSize = sizeof(DIEFFECT);
    parameters.dwFlags = direction_flags;
    parameters.cAxes = 2;
    parameters.rgdwAxes = axes;
    parameters.rglDirection = directions;
    parameters.cbTypeSpecificParams = sizeof force;
    parameters.lpvTypeSpecificParams = &force;
    // The flags limit the change to the direction and the force. The zeroed duration, gain and
    // trigger fields are therefore ignored, and the effect keeps its own.
    return effect->SetParameters(&parameters, DIEP_DIRECTION | DIEP_TYPESPECIFICPARAMS);
}

HRESULT ff_create_effect(IDirectInputDevice2A* device, IDirectInputEffect** out, LONG magnitude, LONG direction)
{
    if (!device || !out)
        return E_INVALIDARG;
    *out = nullptr;
    DICONSTANTFORCE force = {magnitude};
    DWORD axes[2] = {DIJOFS_X, DIJOFS_Y};  // the joystick's X and Y axes
    LONG directions[2] = {direction, 0};
    DIEFFECT parameters;
    std::memset(&parameters, 0, sizeof parameters);
    parameters.dwSize = sizeof(DIEFFECT);
    parameters.dwFlags = direction_flags;
    // The effect plays until it is stopped. Times are in microseconds, so the sample period below
    // is 10 ms, and a gain of 10000 is full strength.
    parameters.dwDuration = INFINITE;
    parameters.dwSamplePeriod = 10000;
    parameters.dwGain = 10000;
    // No button starts the effect, so it has to be started by a call.
    parameters.dwTriggerButton = DIEB_NOTRIGGER;
    parameters.dwTriggerRepeatInterval = 0;
    parameters.cAxes = 2;
    parameters.rgdwAxes = axes;
    parameters.rglDirection = directions;
    parameters.lpEnvelope = nullptr;
    parameters.cbTypeSpecificParams = sizeof force;
    parameters.lpvTypeSpecificParams = &force;
    IDirectInputEffect* effect = nullptr;
    // The result goes to a local first, so out stays null when creation fails.
    const HRESULT result = device->CreateEffect(GUID_RawForce, &parameters, &effect, nullptr);
    if (!failed(result))
        *out = effect;
    return result;
}

HRESULT ff_create_effect_of(IDirectInputDevice2A* device, IDirectInputEffect** out, const GUID* type, DWORD duration,
                            DWORD gain, LONG direction, int trigger_button)
{
    if (!device || !out || !type)
        return E_INVALIDARG;
    *out = nullptr;
    DWORD axes[2] = {DIJOFS_X, DIJOFS_Y};  // the joystick's X and Y axes
    LONG directions[2] = {direction, 0};
    // Attack and fade both have level 10000 and time 0, so the envelope does not shape the effect.
    DIENVELOPE envelope = {sizeof(DIENVELOPE), 10000, 0, 10000, 0};
    DIEFFECT parameters;
    std::memset(&parameters, 0, sizeof parameters);
    parameters.dwSize = sizeof(DIEFFECT);
    parameters.dwFlags = direction_flags;
    parameters.dwDuration = duration;
    parameters.dwSamplePeriod = 1000;
    parameters.dwGain = gain;
    // Buttons are numbered from 0 and their offsets lie one byte apart, so 2 selects
    // DIJOFS_BUTTON0 + 2, the third button; -1 means no trigger.
    parameters.dwTriggerButton =
        trigger_button == -1 ? DIEB_NOTRIGGER : DIJOFS_BUTTON0 + static_cast<DWORD>(trigger_button);
    parameters.dwTriggerRepeatInterval = 0;
    parameters.cAxes = 2;
    parameters.rgdwAxes = axes;
    parameters.rglDirection = directions;
    parameters.lpEnvelope = &envelope;
    // No type-specific structure is passed, so type must name an effect that can be created
    // without one.
    parameters.cbTypeSpecificParams = 0;
    parameters.lpvTypeSpecificParams = nullptr;
    IDirectInputEffect* effect = nullptr;
    const HRESULT result = device->CreateEffect(*type, &parameters, &effect, nullptr);
    if (!failed(result))
        *out = effect;
    return result;
}
