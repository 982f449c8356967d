// Joysticks as the winmm joystick calls report them: device count, capabilities and polls, with headless virtual joysticks.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

constexpr UINT JOYERR_NOERROR = 0;
constexpr UINT JOYERR_PARMS = 165;
constexpr UINT JOYERR_UNPLUGGED = 167;

// Capability bits.
constexpr UINT JOYCAPS_HASZ = 0x01;
constexpr UINT JOYCAPS_HASR = 0x02;
constexpr UINT JOYCAPS_HASU = 0x04;
constexpr UINT JOYCAPS_HASV = 0x08;
constexpr UINT JOYCAPS_HASPOV = 0x10;
constexpr UINT JOYCAPS_POVCTS = 0x40;

// Poll request flags.
constexpr DWORD JOY_RETURNALL = 0x00FF;
constexpr DWORD JOY_RETURNPOVCTS = 0x0200;
constexpr DWORD JOY_RETURNCENTERED = 0x0400;
constexpr DWORD JOY_USEDEADZONE = 0x0800;
constexpr DWORD JOY_POVCENTERED = 0xFFFF;

// Positions that close to the centre read as the centre when the poll asks for the dead zone.
constexpr DWORD JOY_DEAD_ZONE = 256;

struct JOYCAPSA {
    WORD wMid;
    WORD wPid;
    char szPname[32];
    UINT wXmin, wXmax;
    UINT wYmin, wYmax;
    UINT wZmin, wZmax;
    UINT wNumButtons;
    UINT wPeriodMin, wPeriodMax;
    UINT wRmin, wRmax;
    UINT wUmin, wUmax;
    UINT wVmin, wVmax;
    UINT wCaps;
    UINT wMaxAxes;
    UINT wNumAxes;
    UINT wMaxButtons;
    char szRegKey[32];
    char szOEMVxD[260];
};

// The poll record: axes 0..65535 with the centre at 32768, a button bit per button, the hat in
// hundredths of a degree clockwise from forward (JOY_POVCENTERED when centred).
struct JOYINFOEX {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwXpos, dwYpos, dwZpos, dwRpos, dwUpos, dwVpos;
    DWORD dwButtons;
    DWORD dwButtonNumber;
    DWORD dwPOV;
    DWORD dwReserved1, dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52, "the joystick poll record is 52 bytes");

// The number of joysticks the system supports (16), not the number plugged in.
UINT joyGetNumDevs();
// JOYERR_NOERROR, or a nonzero failure (JOYERR_UNPLUGGED for a joystick that is not there).
UINT joyGetDevCapsA(UINT id, JOYCAPSA* caps, UINT size);
// The record's size must be 52; JOYERR_UNPLUGGED when the joystick is gone.
UINT joyGetPosEx(UINT id, JOYINFOEX* info);

// ---- Headless backend: virtual joysticks ----
// Plugs joystick id in with this many axes (X, Y, Z, R, U, V in that order, 0 to 6), buttons and
// a hat; every axis centred, no button down, the hat centred.
void headless_joystick_attach(UINT id, int axes, int buttons, bool hat);
// Unplugs it: capabilities and polls fail.
void headless_joystick_detach(UINT id);
// Capabilities fail while the joystick still answers polls (a driver that lost its configuration).
void headless_joystick_fail_caps(UINT id, bool fail);
void headless_joystick_set_axis(UINT id, int axis, DWORD position);
void headless_joystick_set_buttons(UINT id, DWORD buttons);
void headless_joystick_set_pov(UINT id, DWORD hundredths);
int headless_joystick_poll_count(UINT id);
// What joyGetNumDevs reports (16 until changed).
void headless_joystick_set_device_count(UINT count);
void headless_joysticks_reset();
