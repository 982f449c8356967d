// Joysticks: polls the bound controls of up to 16 joysticks into virtual buttons, analog and point-of-view channels.
#include "engine/input/joystick.h"

#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/input/vanalog.h"
#include "engine/input/vbutton.h"
#include "engine/input/vpov.h"
#include "platform/win32/joystick.h"

namespace {
// Keeps the last reading of each joystick and passes on the axes and buttons that something has
// bound. joystick_setup probes the slots once; the notify functions then count bindings per
// control and per joystick. joystick_update polls the present joysticks whose count is above 0 and
// feeds their readings to the virtual modules. A joystick that stops answering is centred but
// keeps its counts, so its bindings work again once a later probe finds it. Setup has to come
// before any binding, because it clears the counts.
constexpr DWORD poll_flags = JOY_RETURNALL | JOY_RETURNPOVCTS | JOY_RETURNCENTERED | JOY_USEDEADZONE;

struct Joystick {
    JOYCAPSA caps;
    JOYINFOEX poll;
    bool present;
    bool axis_available[JOYSTICK_AXES];
    bool button_available[JOYSTICK_BUTTONS];
    bool pov_available;
    int axis_use[JOYSTICK_AXES];
    int button_use[JOYSTICK_BUTTONS];
    // The sum of axis_use and button_use; at 0 the joystick is neither polled nor fed by
    // joystick_update.
    int use_count;
};

struct JoystickModule {
    int count = 0;
    Joystick sticks[JOYSTICK_MAX] = {};
    uint32_t absent_timer = 0;
};
JoystickModule joy;

void axis_range(const JOYCAPSA& caps, int axis, UINT* low, UINT* high)
{
    const UINT ranges[JOYSTICK_AXES][2] = {{caps.wXmin, caps.wXmax}, {caps.wYmin, caps.wYmax},
                                           {caps.wZmin, caps.wZmax}, {caps.wRmin, caps.wRmax},
                                           {caps.wUmin, caps.wUmax}, {caps.wVmin, caps.wVmax}};
    *low = ranges[axis][0];
    *high = ranges[axis][1];
}

DWORD* axis_position(JOYINFOEX& poll, int axis)
{
    DWORD* const positions[JOYSTICK_AXES] = {&poll.dwXpos, &poll.dwYpos, &poll.dwZpos,
                                             &poll.dwRpos, &poll.dwUpos, &poll.dwVpos};
    return positions[axis];
}

// A joystick that cannot be read: every axis at the middle of its range, the hat centred, no button.
void centre(Joystick& stick)
{
    for (int axis = 0; axis < JOYSTICK_AXES; ++axis) {
        UINT low = 0;
        UINT high = 0;
        // A range of 0..65535 gives (0 + 65535 + 1) / 2 = 32768, which feed turns into 0. The sum
        // is 64-bit so that it cannot wrap.
        axis_range(stick.caps, axis, &low, &high);
        *axis_position(stick.poll, axis) = static_cast<DWORD>((static_cast<uint64_t>(low) + high + 1) / 2);
    }
    stick.poll.dwPOV = JOY_POVCENTERED;
    stick.poll.dwButtons = 0;
    // Availability and use counts are left alone, so a control unbound during the absence still
    // lowers its count.
    stick.present = false;
}

bool poll(int j)
{
    Joystick& stick = joy.sticks[j];
    // joyGetPosEx needs dwSize and dwFlags filled in beforehand, and joystick_setup zeroes both.
    stick.poll.dwSize = sizeof(JOYINFOEX);
    stick.poll.dwFlags = poll_flags;
    return joyGetPosEx(static_cast<UINT>(j), &stick.poll) == JOYERR_NOERROR;
}

void mark_available(Joystick& stick)
{
    for (int axis = 0; axis < JOYSTICK_AXES; ++axis) {
        UINT low = 0;
        UINT high = 0;
        axis_range(stick.caps, axis, &low, &high);
        // feed subtracts a fixed 32768, which suits only a span of 65535; an axis with another
        // span cannot be bound.
        stick.axis_available[axis] = high - low == 65535;
    }
    for (bool& available : stick.button_available)
        available = stick.caps.wNumButtons > 0;
    stick.pov_available = (stick.caps.wCaps & JOYCAPS_HASPOV) != 0;
    stick.present = true;
}

// Reads the capabilities and polls: present on success, centred and absent otherwise.
void probe(int j)
{
    Joystick& stick = joy.sticks[j];
    const bool caps_read = joyGetDevCapsA(static_cast<UINT>(j), &stick.caps, sizeof stick.caps) == JOYERR_NOERROR;
    if (caps_read && poll(j))
        mark_available(stick);
    else
        centre(stick);
}

void feed(int j)
{
    Joystick& stick = joy.sticks[j];
    for (int b = 0; b < JOYSTICK_BUTTONS; ++b)
        if (stick.button_use[b] > 0)
            vbutton_set_state(VBUTTON_JOYSTICK_FIRST + JOYSTICK_BUTTONS * j + b, (stick.poll.dwButtons >> b) & 1);
    // Raw 0, 32768 and 65535 become -32768, 0 and 32767.
    for (int axis = 0; axis < JOYSTICK_AXES; ++axis)
        if (stick.axis_use[axis] > 0)
            vanalog_set(JOYSTICK_AXES * j + axis, static_cast<int32_t>(*axis_position(stick.poll, axis)) - 32768);
    // Hundredths of a degree become roughly 65536 units a turn: 9000 gives 9000 * 182 / 100 =
    // 16380. The centred value is not an angle, so it is tested before the conversion.
    const DWORD pov = stick.poll.dwPOV;
    vpov_set(j, pov == JOY_POVCENTERED ? VPOV_CENTRED : static_cast<int32_t>(pov * 182 / 100));
}

// One control's use count up, down, or (reset) to 0, with its joystick's count following.
void count_use(int* control, Joystick& stick, int in_use, int reset)
{
    if (in_use) {
        ++*control;
        ++stick.use_count;
    } else if (reset) {
        // With a control at 2 and its joystick at 5, a reset leaves 0 and 3; the other controls
        // keep their share.
        stick.use_count -= *control;
        *control = 0;
    } else if (*control > 0) {
        --*control;
        --stick.use_count;
    }
    if (stick.use_count < 0)
        stick.use_count = 0;
}
}  // namespace

int joystick_setup()
{
    const UINT devices = joyGetNumDevs();
    // joyGetNumDevs tells how many joysticks the driver supports, not how many are plugged in, so
    // each slot still has to be probed.
    joy.count = devices > JOYSTICK_MAX ? JOYSTICK_MAX : static_cast<int>(devices);
    for (int j = 0; j < JOYSTICK_MAX; ++j)
        std::memset(&joy.sticks[j], 0, sizeof joy.sticks[j]);
    joy.absent_timer = 0;
    for (int j = 0; j < joy.count; ++j)
        probe(j);
    return 1;
}

void joystick_update()
{
    for (int j = 0; j < joy.count; ++j) {
        Joystick& stick = joy.sticks[j];
        if (!stick.present) {
            joy.absent_timer += tick_step;
            if (joy.absent_timer >= JOYSTICK_RETRY_TICKS) {
                joy.absent_timer = 0;
                probe(j);
            }
        } else if (stick.use_count > 0 && !poll(j)) {
            centre(stick);
        }
    }
    // Feeding waits until all polls are done, so a button callback that calls joystick_button_down
    // sees this update's reading of every polled joystick.
    for (int j = 0; j < joy.count; ++j)
        if (joy.sticks[j].use_count > 0)
            feed(j);
}

void joystick_tidyup()
{
    for (Joystick& stick : joy.sticks)
        std::memset(&stick, 0, sizeof stick);
    joy.count = 0;
    joy.absent_timer = 0;
}

int joystick_present_count()
{
    int present = 0;
    for (int j = 0; j < joy.count; ++j)
        present += joy.sticks[j].present ? 1 : 0;
    return present;
}

void joystick_button_notify(int index, int in_use, int reset)
{
    const int j = index / JOYSTICK_BUTTONS;
    const int b = index % JOYSTICK_BUTTONS;
    // Index 19 is joystick 2, button 3. A negative index can divide to joystick 0 (-1 / 8 is 0),
    // hence the test on index itself.
    if (index < 0 || j >= joy.count || !joy.sticks[j].button_available[b])
        return;
    count_use(&joy.sticks[j].button_use[b], joy.sticks[j], in_use, reset);
}

void joystick_axis_notify(int index, int in_use, int reset)
{
    const int j = index / JOYSTICK_AXES;
    const int axis = index % JOYSTICK_AXES;
    if (index < 0 || j >= joy.count || !joy.sticks[j].axis_available[axis])
        return;
    count_use(&joy.sticks[j].axis_use[axis], joy.sticks[j], in_use, reset);
}

int joystick_button_down(int index)
{
    const int j = index / JOYSTICK_BUTTONS;
    const int b = index % JOYSTICK_BUTTONS;
    if (index < 0 || j >= joy.count || !joy.sticks[j].button_available[b])
        return 0;
    // Answers from the stored reading without touching the device; a centred joystick gives 0.
    return (joy.sticks[j].poll.dwButtons >> b) & 1;
}
