// Joysticks as the winmm joystick calls report them: device count, capabilities and polls, with headless virtual joysticks.
#include "platform/win32/joystick.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/core/backend.h"

namespace {
constexpr UINT supported_joysticks = 16;
constexpr UINT virtual_slots = 32;
constexpr int axis_count = 6;
constexpr DWORD centre = 32768;

struct VirtualJoystick {
    bool attached = false;
    bool caps_fail = false;
    int axes = 0;
    int buttons = 0;
    bool hat = false;
    DWORD position[axis_count] = {centre, centre, centre, centre, centre, centre};
    DWORD button_bits = 0;
    DWORD pov = JOY_POVCENTERED;
    int polls = 0;
};

struct JoystickState {
    std::array<VirtualJoystick, virtual_slots> virtual_joysticks;
    UINT device_count = supported_joysticks;
    // Desktop backend.
    bool sdl_started = false;
    bool sdl_failed = false;
    std::array<SDL_Joystick*, supported_joysticks> opened = {};
};
JoystickState joysticks;

// The caps record every backend fills the same way from axis, button and hat counts.
void fill_caps(JOYCAPSA* caps, const char* name, int axes, int buttons, bool hat)
{
    std::memset(caps, 0, sizeof *caps);
    std::snprintf(caps->szPname, sizeof caps->szPname, "%s", name ? name : "Joystick");
    UINT* const ranges[axis_count][2] = {{&caps->wXmin, &caps->wXmax}, {&caps->wYmin, &caps->wYmax},
                                         {&caps->wZmin, &caps->wZmax}, {&caps->wRmin, &caps->wRmax},
                                         {&caps->wUmin, &caps->wUmax}, {&caps->wVmin, &caps->wVmax}};
    constexpr UINT axis_caps[axis_count] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
    for (int axis = 0; axis < axes && axis < axis_count; ++axis) {
        *ranges[axis][0] = 0;
        *ranges[axis][1] = 65535;
        caps->wCaps |= axis_caps[axis];
    }
    caps->wNumAxes = static_cast<UINT>(axes < axis_count ? axes : axis_count);
    caps->wMaxAxes = axis_count;
    caps->wNumButtons = static_cast<UINT>(buttons < 32 ? buttons : 32);
    caps->wMaxButtons = 32;
    caps->wPeriodMin = 10;
    caps->wPeriodMax = 1000;
    if (hat)
        caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POVCTS;
}

// Applies the request flags to a poll: the dead zone snaps positions near the centre to it.
void finish_poll(JOYINFOEX* info, const DWORD position[axis_count], DWORD buttons, DWORD pov)
{
    DWORD* const axes[axis_count] = {&info->dwXpos, &info->dwYpos, &info->dwZpos,
                                     &info->dwRpos, &info->dwUpos, &info->dwVpos};
    for (int axis = 0; axis < axis_count; ++axis) {
        DWORD value = position[axis] > 65535 ? 65535 : position[axis];
        const DWORD distance = value > centre ? value - centre : centre - value;
        if ((info->dwFlags & JOY_USEDEADZONE) && distance < JOY_DEAD_ZONE)
            value = centre;
        *axes[axis] = value;
    }
    info->dwButtons = buttons;
    info->dwButtonNumber = 0;
    for (DWORD bits = buttons; bits; bits &= bits - 1)
        ++info->dwButtonNumber;
    info->dwPOV = pov;
}

// ---- headless ----

VirtualJoystick* virtual_joystick(UINT id) { return id < virtual_slots ? &joysticks.virtual_joysticks[id] : nullptr; }

UINT headless_caps(UINT id, JOYCAPSA* caps)
{
    const VirtualJoystick* const stick = virtual_joystick(id);
    if (!stick || id >= joysticks.device_count)
        return JOYERR_PARMS;
    if (!stick->attached || stick->caps_fail)
        return JOYERR_UNPLUGGED;
    fill_caps(caps, "Virtual joystick", stick->axes, stick->buttons, stick->hat);
    return JOYERR_NOERROR;
}

UINT headless_poll(UINT id, JOYINFOEX* info)
{
    VirtualJoystick* const stick = virtual_joystick(id);
    if (!stick || id >= joysticks.device_count)
        return JOYERR_PARMS;
    ++stick->polls;
    if (!stick->attached)
        return JOYERR_UNPLUGGED;
    DWORD position[axis_count];
    for (int axis = 0; axis < axis_count; ++axis)
        position[axis] = axis < stick->axes ? stick->position[axis] : centre;
    const DWORD mask = stick->buttons >= 32 ? 0xFFFFFFFFu : (1u << stick->buttons) - 1;
    finish_poll(info, position, stick->button_bits & mask, stick->hat ? stick->pov : JOY_POVCENTERED);
    return JOYERR_NOERROR;
}

// ---- desktop, over the window system's joysticks ----

bool sdl_start()
{
    if (joysticks.sdl_started)
        return true;
    if (joysticks.sdl_failed)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "SDL joystick: %s\n", SDL_GetError());
        joysticks.sdl_failed = true;
        return false;
    }
    joysticks.sdl_started = true;
    return true;
}

// The joystick behind an id, opened on first use and reopened after it was unplugged.
SDL_Joystick* sdl_joystick(UINT id)
{
    if (id >= supported_joysticks || !sdl_start())
        return nullptr;
    SDL_JoystickUpdate();
    SDL_Joystick*& slot = joysticks.opened[id];
    if (slot && !SDL_JoystickGetAttached(slot)) {
        SDL_JoystickClose(slot);
        slot = nullptr;
    }
    if (!slot && static_cast<int>(id) < SDL_NumJoysticks())
        slot = SDL_JoystickOpen(static_cast<int>(id));
    return slot;
}

DWORD hat_hundredths(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JOY_POVCENTERED;
    }
}

UINT desktop_caps(UINT id, JOYCAPSA* caps)
{
    SDL_Joystick* const stick = sdl_joystick(id);
    if (!stick)
        return JOYERR_UNPLUGGED;
    fill_caps(caps, SDL_JoystickName(stick), SDL_JoystickNumAxes(stick), SDL_JoystickNumButtons(stick),
              SDL_JoystickNumHats(stick) > 0);
    return JOYERR_NOERROR;
}

UINT desktop_poll(UINT id, JOYINFOEX* info)
{
    SDL_Joystick* const stick = sdl_joystick(id);
    if (!stick)
        return JOYERR_UNPLUGGED;
    DWORD position[axis_count];
    const int axes = SDL_JoystickNumAxes(stick);
    for (int axis = 0; axis < axis_count; ++axis)
        position[axis] = axis < axes ? static_cast<DWORD>(SDL_JoystickGetAxis(stick, axis) + 32768) : centre;
    DWORD buttons = 0;
    const int button_count = SDL_JoystickNumButtons(stick);
    for (int button = 0; button < button_count && button < 32; ++button)
        if (SDL_JoystickGetButton(stick, button))
            buttons |= 1u << button;
    const DWORD pov = SDL_JoystickNumHats(stick) > 0 ? hat_hundredths(SDL_JoystickGetHat(stick, 0)) : JOY_POVCENTERED;
    finish_poll(info, position, buttons, pov);
    return JOYERR_NOERROR;
}
}  // namespace

UINT joyGetNumDevs()
{
    if (platform_headless())
        return joysticks.device_count;
    return sdl_start() ? supported_joysticks : 0;
}

UINT joyGetDevCapsA(UINT id, JOYCAPSA* caps, UINT size)
{
    if (!caps || size < sizeof(JOYCAPSA))
        return MMSYSERR_INVALPARAM;
    return platform_headless() ? headless_caps(id, caps) : desktop_caps(id, caps);
}

UINT joyGetPosEx(UINT id, JOYINFOEX* info)
{
    if (!info || info->dwSize != sizeof(JOYINFOEX))
        return MMSYSERR_INVALPARAM;
    return platform_headless() ? headless_poll(id, info) : desktop_poll(id, info);
}

void headless_joystick_attach(UINT id, int axes, int buttons, bool hat)
{
    VirtualJoystick* const stick = virtual_joystick(id);
    if (!stick)
        return;
    const int polls = stick->polls;
    *stick = VirtualJoystick{};
    stick->attached = true;
    stick->axes = axes < 0 ? 0 : (axes > axis_count ? axis_count : axes);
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
    if (stick && axis >= 0 && axis < axis_count)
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

void headless_joystick_set_device_count(UINT count) { joysticks.device_count = count; }

void headless_joysticks_reset()
{
    joysticks.virtual_joysticks = {};
    joysticks.device_count = supported_joysticks;
}
