// Inside the platform layer only: what a force-feedback backend provides (SDL's haptic devices, or a recording one).
#pragma once

#include <cstdint>

#include "platform/directx/ffb.h"

struct FfbOps {
    bool (*start)();  // readies the haptic devices when DirectInput is created
    int (*device_count)();
    const char* (*device_name)(int index);
    bool (*open)(int index);   // one user more of the device
    void (*close)(bool last);  // one user fewer; last: none is left
    void (*autocenter)(int percent);
    int (*create)(const HapticEffect& effect);  // the device's effect number, or -1
    bool (*update)(int id, const HapticEffect& effect);
    bool (*run)(int id, uint32_t iterations);
    bool (*stop)(int id);
    void (*destroy)(int id);
    bool (*playing)(int id);
};

extern const FfbOps ffb_desktop_ops;
extern const FfbOps ffb_headless_ops;
void ffb_use_ops(const FfbOps* ops);

// Forgets the injected failures and the device's users; interfaces still held keep their count.
void ffb_clear();
