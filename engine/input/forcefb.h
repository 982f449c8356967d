// Force-feedback joystick helpers: open the first force-feedback joystick, create its effects and steer them.
#pragma once

#include <cstdint>

#include "platform/directx/ffb.h"

// Each returns a DirectInput result (0 for success); a missing pointer argument gives E_INVALIDARG
// before anything is called.

// Opens the first force-feedback joystick for the window: exclusive, foreground, standard joystick
// format, auto-centring off, acquired. Without one: REGDB_E_CLASSNOTREG and both outs empty.
HRESULT ff_create_joystick(HWND window, IDirectInputA** direct_input, IDirectInputDevice2A** device);
// Releases every effect the device has created.
HRESULT ff_release_effects(IDirectInputDevice2A* device);
// A constant force's new magnitude (-10000..10000) and direction (hundredths of a degree).
HRESULT ff_set_effect_direction(IDirectInputEffect* effect, LONG magnitude, LONG direction);
// The raw force: a constant force without end.
HRESULT ff_create_effect(IDirectInputDevice2A* device, IDirectInputEffect** out, LONG magnitude, LONG direction);
// An effect of the given type; trigger button -1 for none. Duration in microseconds, gain 0..10000.
HRESULT ff_create_effect_of(IDirectInputDevice2A* device, IDirectInputEffect** out, const GUID* type, DWORD duration,
                            DWORD gain, LONG direction, int trigger_button);
