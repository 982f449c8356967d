// Inside the platform layer only: what a joystick backend provides (the window system's joysticks or virtual ones).
#pragma once

#include "platform/win32/joystick.h"

constexpr UINT JOYSTICK_SUPPORTED = 16;  // ids the desktop backend reports
constexpr int JOYSTICK_AXES = 6;
constexpr DWORD JOYSTICK_CENTRE = 32768;

struct JoystickOps {
    UINT (*device_count)();
    UINT (*caps)(UINT id, JOYCAPSA* caps);
    UINT (*poll)(UINT id, JOYINFOEX* info);
};

extern const JoystickOps joystick_desktop_ops;
extern const JoystickOps joystick_headless_ops;
void joystick_use_ops(const JoystickOps* ops);

// The caps record every backend fills the same way from axis, button and hat counts.
void joystick_fill_caps(JOYCAPSA* caps, const char* name, int axes, int buttons, bool hat);
// Applies the request flags to a poll: the dead zone snaps positions near the centre to it.
void joystick_finish_poll(JOYINFOEX* info, const DWORD position[JOYSTICK_AXES], DWORD buttons, DWORD pov);
