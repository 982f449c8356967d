// Analog channels: joystick axes as signed values written into the integer variables bound to them.
#include "engine/input/vanalog.h"

#include "engine/input/joystick.h"

namespace {
// Fans the value of each channel out to the variables bound to it. The first binding of a channel
// takes its primary place and further ones share the small extra table. Mapping and unmapping each
// notify the joystick module once, which keeps its use counts right and decides which axes it
// feeds to vanalog_set. The variables are written through stored pointers, so they must outlive
// their bindings.
struct ExtraBinding {
    int32_t channel;  // -1: free
    int32_t* variable;
};

struct VAnalogState {
    bool set_up = false;
    int32_t values[VANALOG_CHANNELS] = {};
    int32_t* primary[VANALOG_CHANNELS] = {};  // none: free
    ExtraBinding extra[VANALOG_EXTRA] = {};
};
VAnalogState va;

void free_all()
{
    for (int32_t*& variable : va.primary)
        variable = nullptr;
    for (ExtraBinding& binding : va.extra)
        binding = {-1, nullptr};
}
}  // namespace

void vanalog_setup()
{
    if (va.set_up)
        return;
    for (int32_t& value : va.values)
        value = 0;
    // Zeroed extra slots would read as bound to channel 0; free ones need channel -1.
    free_all();
    va.set_up = true;
}

void vanalog_tidyup()
{
    if (!va.set_up)
        return;
    // Runs while set_up is still true, since vanalog_unmap does nothing afterwards and the
    // joystick counts would stay raised.
    for (int id = 0; id < VANALOG_ID_COUNT; ++id)
        vanalog_unmap(id);
    for (int32_t& value : va.values)
        value = 0;
    va.set_up = false;
}

int vanalog_map(int channel, int32_t* variable)
{
    if (!va.set_up || channel < 0 || channel >= VANALOG_CHANNELS || !variable)
        return -1;
    int id = channel;
    // For channel 13 (joystick 2, Y) the first binding gets id 13; a second one in extra slot 0
    // gets 96.
    if (va.primary[channel]) {
        int slot = 0;
        while (slot < VANALOG_EXTRA && va.extra[slot].channel >= 0)
            ++slot;
        if (slot == VANALOG_EXTRA)
            return -1;
        va.extra[slot] = {channel, variable};
        id = VANALOG_CHANNELS + slot;
    } else {
        va.primary[channel] = variable;
    }
    *variable = va.values[channel];
    joystick_axis_notify(channel, 1, 0);
    return id;
}

void vanalog_unmap(int id)
{
    if (!va.set_up || id < 0 || id >= VANALOG_ID_COUNT)
        return;
    int channel;
    if (id < VANALOG_CHANNELS) {
        if (!va.primary[id])
            return;
        va.primary[id] = nullptr;
        channel = id;
    } else {
        ExtraBinding& binding = va.extra[id - VANALOG_CHANNELS];
        if (binding.channel < 0)
            return;
        // Read before the slot is cleared, as the notification needs it.
        channel = binding.channel;
        binding = {-1, nullptr};
    }
    joystick_axis_notify(channel, 0, 0);
}

void vanalog_set(int channel, int32_t value)
{
    if (channel < 0 || channel >= VANALOG_CHANNELS)
        return;
    va.values[channel] = value;
    if (va.primary[channel])
        *va.primary[channel] = value;
    for (const ExtraBinding& binding : va.extra)
        if (binding.channel == channel && binding.variable)
            *binding.variable = value;
}
