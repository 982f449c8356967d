// Point-of-view channels: the hat direction of each joystick in 16-bit angle units.
#include "engine/input/vpov.h"

namespace {
// Keeps one hat value per channel in a fixed array that reads as centred before setup and again
// after tidyup; vpov_set and vpov_value work on it whether or not setup has run.
struct VPovState {
    bool set_up = false;
    int32_t values[VPOV_CHANNELS];
};
VPovState vpov = {false, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};

void centre_all()
{
    for (int32_t& value : vpov.values)
        value = VPOV_CENTRED;
}
}  // namespace

void vpov_setup()
{
    // A repeated setup returns here, so values stored since the first one survive.
    if (vpov.set_up)
        return;
    centre_all();
    vpov.set_up = true;
}

void vpov_tidyup()
{
    if (!vpov.set_up)
        return;
    centre_all();
    vpov.set_up = false;
}

void vpov_set(int channel, int32_t value)
{
    if (channel < 0 || channel >= VPOV_CHANNELS || vpov.values[channel] == value)
        return;
    vpov.values[channel] = value;
}

int32_t vpov_value(int channel)
{
    return channel >= 0 && channel < VPOV_CHANNELS ? vpov.values[channel] : VPOV_CENTRED;
}
