// Desktop form of the joysticks (platform/win32/joystick): the window system's joysticks through SDL.
#include <SDL.h>

#include <array>
#include <cstdio>

#include "platform/win32/joystick_backend.h"

namespace {
// Answers joystick queries through SDL by giving each id a slot that holds its open device. Both
// caps and poll go through sdl_joystick, which starts SDL's joystick part when first needed,
// refreshes device state and opens or replaces the slot's handle. They then hand the raw readings
// to shared helpers that fill the caller's structure. The slots and the start result live in one
// shared state object.
struct DesktopJoystickState {
    bool sdl_started = false;
    bool sdl_failed = false;
    std::array<SDL_Joystick*, JOYSTICK_SUPPORTED> opened = {};
};
DesktopJoystickState desktop_sticks;

bool sdl_start()
{
    if (desktop_sticks.sdl_started)
        return true;
    // A failed start is remembered, so later calls neither try again nor repeat the message.
    if (desktop_sticks.sdl_failed)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "SDL joystick: %s\n", SDL_GetError());
        desktop_sticks.sdl_failed = true;
        return false;
    }
    desktop_sticks.sdl_started = true;
    return true;
}

// The joystick behind an id, opened on first use and reopened after it was unplugged.
SDL_Joystick* sdl_joystick(UINT id)
{
    if (id >= JOYSTICK_SUPPORTED || !sdl_start())
        return nullptr;
    // Refreshes the attached state tested below and the values poll reads, so no event loop has to
    // run first.
    SDL_JoystickUpdate();
    SDL_Joystick*& slot = desktop_sticks.opened[id];
    if (slot && !SDL_JoystickGetAttached(slot)) {
        SDL_JoystickClose(slot);
        slot = nullptr;
    }
    // The id doubles as SDL's device index. If opening fails the slot stays null, and the next
    // call tries again.
    if (!slot && static_cast<int>(id) < SDL_NumJoysticks())
        slot = SDL_JoystickOpen(static_cast<int>(id));
    return slot;
}

// Hundredths of a degree clockwise from up, so right is 9000.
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

UINT caps(UINT id, JOYCAPSA* caps)
{
    SDL_Joystick* const stick = sdl_joystick(id);
    if (!stick)
        return JOYERR_UNPLUGGED;
    joystick_fill_caps(caps, SDL_JoystickName(stick), SDL_JoystickNumAxes(stick), SDL_JoystickNumButtons(stick),
                       SDL_JoystickNumHats(stick) > 0);
    return JOYERR_NOERROR;
}

UINT poll(UINT id, JOYINFOEX* info)
{
    SDL_Joystick* const stick = sdl_joystick(id);
    if (!stick)
        return JOYERR_UNPLUGGED;
    DWORD position[JOYSTICK_AXES];
    const int axes = SDL_JoystickNumAxes(stick);
    // SDL's signed range moves up to start at zero: -32768 becomes 0, 0 becomes 32768 and 32767
    // becomes 65535. Axes the stick lacks read as centred.
    for (int axis = 0; axis < JOYSTICK_AXES; ++axis)
        position[axis] = axis < axes ? static_cast<DWORD>(SDL_JoystickGetAxis(stick, axis) + 32768) : JOYSTICK_CENTRE;
    DWORD buttons = 0;
    const int button_count = SDL_JoystickNumButtons(stick);
    for (int button = 0; button < button_count && button < 32; ++button)
        if (SDL_JoystickGetButton(stick, button))
            buttons |= 1u << button;
    const DWORD pov = SDL_JoystickNumHats(stick) > 0 ? hat_hundredths(SDL_JoystickGetHat(stick, 0)) : JOY_POVCENTERED;
    joystick_finish_poll(info, position, buttons, pov);
    return JOYERR_NOERROR;
}

// Counts the slots, not the sticks plugged in; an empty slot answers JOYERR_UNPLUGGED.
UINT device_count() { return sdl_start() ? JOYSTICK_SUPPORTED : 0; }
}  // namespace

extern const JoystickOps joystick_desktop_ops = {device_count, caps, poll};
