// Joysticks as the winmm joystick calls report them: device count, capabilities and polls, with headless virtual joysticks.
//
// The joysticks themselves are the backend's (platform/desktop/joystick_desktop.cpp, platform/headless/joystick_headless.cpp).
#include "platform/win32/joystick.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/joystick_backend.h"

namespace {
// Routes the three winmm joystick calls to the current backend's function table, which is the
// desktop one until joystick_use_ops replaces it. The calls that take a record check it here, then
// return the backend's result unchanged. The two helpers keep the record layout in one place: from
// plain counts or raw positions they fill the caps or poll record.
struct JoystickState {
    const JoystickOps* ops = &joystick_desktop_ops;
};
JoystickState joysticks;
}  // namespace

void joystick_use_ops(const JoystickOps* ops) { joysticks.ops = ops; }

void joystick_fill_caps(JOYCAPSA* caps, const char* name, int axes, int buttons, bool hat)
{
    // Ranges of axes beyond the requested count stay 0 to 0 from this clearing, and wCaps has to
    // start at 0 because bits are only or-ed in below.
    std::memset(caps, 0, sizeof *caps);
    std::snprintf(caps->szPname, sizeof caps->szPname, "%s", name ? name : "Joystick");
    UINT* const ranges[JOYSTICK_AXES][2] = {{&caps->wXmin, &caps->wXmax}, {&caps->wYmin, &caps->wYmax},
                                            {&caps->wZmin, &caps->wZmax}, {&caps->wRmin, &caps->wRmax},
                                            {&caps->wUmin, &caps->wUmax}, {&caps->wVmin, &caps->wVmax}};
    // X and Y have no capability bit, so a two-axis stick adds nothing to wCaps and a three-axis
    // one adds just JOYCAPS_HASZ.
    constexpr UINT axis_caps[JOYSTICK_AXES] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
    for (int axis = 0; axis < axes && axis < JOYSTICK_AXES; ++axis) {
        *ranges[axis][0] = 0;
        *ranges[axis][1] = 65535;
        caps->wCaps |= axis_caps[axis];
    }
    caps->wNumAxes = static_cast<UINT>(axes < JOYSTICK_AXES ? axes : JOYSTICK_AXES);
    caps->wMaxAxes = JOYSTICK_AXES;
    caps->wNumButtons = static_cast<UINT>(buttons < 32 ? buttons : 32);
    caps->wMaxButtons = 32;
    caps->wPeriodMin = 10;
    caps->wPeriodMax = 1000;
    if (hat)
        caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POVCTS;
}

// Applies the request flags to a poll: the dead zone snaps positions near the JOYSTICK_CENTRE to it.
void joystick_finish_poll(JOYINFOEX* info, const DWORD position[JOYSTICK_AXES], DWORD buttons, DWORD pov)
{
    DWORD* const axes[JOYSTICK_AXES] = {&info->dwXpos, &info->dwYpos, &info->dwZpos,
                                        &info->dwRpos, &info->dwUpos, &info->dwVpos};
    for (int axis = 0; axis < JOYSTICK_AXES; ++axis) {
        DWORD value = position[axis] > 65535 ? 65535 : position[axis];
        // DWORD is unsigned, so the smaller value is taken from the larger. With the dead zone on,
        // 32513 (distance 255) becomes 32768, while 32512 (distance 256) stays.
        const DWORD distance = value > JOYSTICK_CENTRE ? value - JOYSTICK_CENTRE : JOYSTICK_CENTRE - value;
        if ((info->dwFlags & JOY_USEDEADZONE) && distance < JOY_DEAD_ZONE)
            value = JOYSTICK_CENTRE;
        *axes[axis] = value;
    }
    info->dwButtons = buttons;
    info->dwButtonNumber = 0;
    // Each pass clears the lowest set bit, so the count is the number of buttons down: 1010
    // becomes 1000, then 0, giving 2.
    for (DWORD bits = buttons; bits; bits &= bits - 1)
        ++info->dwButtonNumber;
    info->dwPOV = pov;
}

UINT joyGetNumDevs() { return joysticks.ops->device_count(); }

UINT joyGetDevCapsA(UINT id, JOYCAPSA* caps, UINT size)
{
    if (!caps || size < sizeof(JOYCAPSA))
        return MMSYSERR_INVALPARAM;
    return joysticks.ops->caps(id, caps);
}

UINT joyGetPosEx(UINT id, JOYINFOEX* info)
{
    // The caller sets dwSize before the call; any other size is refused without asking the
    // backend.
    if (!info || info->dwSize != sizeof(JOYINFOEX))
        return MMSYSERR_INVALPARAM;
    return joysticks.ops->poll(id, info);
}
