// Headless form of the joysticks (platform/win32/joystick): virtual joysticks a test attaches and moves.
#include <array>

#include "platform/win32/joystick_backend.h"

namespace {
constexpr UINT virtual_slots = 32;

struct VirtualJoystick {
    bool attached = false;
    bool caps_fail = false;
    int axes = 0;
    int buttons = 0;
    bool hat = false;
    DWORD position[JOYSTICK_AXES] = {JOYSTICK_CENTRE, JOYSTICK_CENTRE, JOYSTICK_CENTRE,
                                     JOYSTICK_CENTRE, JOYSTICK_CENTRE, JOYSTICK_CENTRE};
    DWORD button_bits = 0;
    DWORD pov = JOY_POVCENTERED;
    int polls = 0;
};

struct HeadlessJoystickState {
    std::array<VirtualJoystick, virtual_slots> virtual_joysticks;
    UINT device_count = JOYSTICK_SUPPORTED;
};
HeadlessJoystickState headless_sticks;

VirtualJoystick* virtual_joystick(UINT id)
{
    return id < virtual_slots ? &headless_sticks.virtual_joysticks[id] : nullptr;
}

UINT caps(UINT id, JOYCAPSA* caps)
{
    const VirtualJoystick* const stick = virtual_joystick(id);
    if (!stick || id >= headless_sticks.device_count)
        return JOYERR_PARMS;
    if (!stick->attached || stick->caps_fail)
        return JOYERR_UNPLUGGED;
    joystick_fill_caps(caps, "Virtual joystick", stick->axes, stick->buttons, stick->hat);
    return JOYERR_NOERROR;
}

UINT poll(UINT id, JOYINFOEX* info)
{
    VirtualJoystick* const stick = virtual_joystick(id);
    if (!stick || id >= headless_sticks.device_count)
        return JOYERR_PARMS;
    ++stick->polls;
    if (!stick->attached)
        return JOYERR_UNPLUGGED;
    DWORD position[JOYSTICK_AXES];
    for (int axis = 0; axis < JOYSTICK_AXES; ++axis)
        position[axis] = axis < stick->axes ? stick->position[axis] : JOYSTICK_CENTRE;
    const DWORD mask = stick->buttons >= 32 ? 0xFFFFFFFFu : (1u << stick->buttons) - 1;
    joystick_finish_poll(info, position, stick->button_bits & mask, stick->hat ? stick->pov : JOY_POVCENTERED);
    return JOYERR_NOERROR;
}

UINT device_count() { return headless_sticks.device_count; }
}  // namespace

extern const JoystickOps joystick_headless_ops = {device_count, caps, poll};

void headless_joystick_attach(UINT id, int axes, int buttons, bool hat)
{
    VirtualJoystick* const stick = virtual_joystick(id);
    if (!stick)
        return;
    const int polls = stick->polls;
    *stick = VirtualJoystick{};
    stick->attached = true;
    stick->axes = axes < 0 ? 0 : (axes > JOYSTICK_AXES ? JOYSTICK_AXES : axes);
    stick->buttons = buttons < 0 ? 0 : buttons;
    stick->hat = hat;
    stick->polls = polls;
}

void headless_joystick_detach(UINT id)
{
    if (VirtualJoystick* const stick = virtual_joystick(id))
        stick->attached = false;
}

void headless_joystick_fail_caps(UINT id, bool fail)
{
    if (VirtualJoystick* const stick = virtual_joystick(id))
        stick->caps_fail = fail;
}

void headless_joystick_set_axis(UINT id, int axis, DWORD position)
{
    VirtualJoystick* const stick = virtual_joystick(id);
    if (stick && axis >= 0 && axis < JOYSTICK_AXES)
        stick->position[axis] = position;
}

void headless_joystick_set_buttons(UINT id, DWORD buttons)
{
    if (VirtualJoystick* const stick = virtual_joystick(id))
        stick->button_bits = buttons;
}

void headless_joystick_set_pov(UINT id, DWORD hundredths)
{
    if (VirtualJoystick* const stick = virtual_joystick(id))
        stick->pov = hundredths;
}

int headless_joystick_poll_count(UINT id)
{
    const VirtualJoystick* const stick = virtual_joystick(id);
    return stick ? stick->polls : 0;
}

void headless_joystick_set_device_count(UINT count) { headless_sticks.device_count = count; }

void headless_joysticks_reset()
{
    headless_sticks.virtual_joysticks = {};
    headless_sticks.device_count = JOYSTICK_SUPPORTED;
}
