// Input devices as one module: keyboard, mouse and joysticks with the virtual buttons, channels and input maps they feed.
#include "engine/input/devio.h"

#include "engine/input/iomap.h"
#include "engine/input/joystick.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/vanalog.h"
#include "engine/input/vbutton.h"
#include "engine/input/vpov.h"

namespace {
// Brings the input devices up in two stages, polls them, and passes window messages on to the
// mouse and keyboard code. The flags in devio record which stages are done: devio_setup does
// nothing until devio_init has succeeded, and repeated calls have no effect. devio_tidyup undoes
// the finished stages in reverse order and clears the flags.
struct DevioState {
    bool initialised = false;
    bool set_up = false;
};
DevioState devio;
}  // namespace

void devio_init()
{
    if (devio.initialised)
        return;
    // The first failure ends the chain with the flag still false, so devio_setup stays idle.
    if (!keyboard_init() || !mouse_init() || !joystick_setup())
        return;
    devio.initialised = true;
}

void devio_setup()
{
    if (!devio.initialised || devio.set_up)
        return;
    vbutton_setup();
    vanalog_setup();
    vpov_setup();
    map_setup();
    devio.set_up = true;
}

void devio_update()
{
    joystick_update();
    mouse_update();
    vbutton_update_held();
}

void devio_tidyup()
{
    if (devio.set_up) {
        map_tidyup();
        vpov_tidyup();
        vanalog_tidyup();
        vbutton_tidyup();
        devio.set_up = false;
    }
    if (devio.initialised) {
        joystick_tidyup();
        mouse_tidyup();
        keyboard_tidyup();
        devio.initialised = false;
    }
}

void devio_mouse_message(HWND, UINT message, WPARAM wparam, LPARAM lparam)
{
    mouse_window_message(message, wparam, lparam);
}

void devio_keyboard_message(HWND, UINT message, WPARAM wparam, LPARAM lparam)
{
    keyboard_window_message(message, wparam, lparam);
}

// Unsigned subtraction wraps where signed overflow would be undefined. With 150 in a and 100 in b,
// b becomes 50.
void counter64_diff(const int64_t* a, int64_t* b)
{
    *b = static_cast<int64_t>(static_cast<uint64_t>(*a) - static_cast<uint64_t>(*b));
}
