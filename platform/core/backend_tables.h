// Inside the platform layer only: the ops table of every service with a desktop and a headless form, per backend.
#pragma once

#include "platform/core/backend.h"

struct ClockOps;
struct MsgBoxOps;
struct AudioOutputOps;
struct QMixOps;
struct JoystickOps;
struct MsgQueueOps;
struct WindowOps;
struct InstanceOps;
struct InputOps;
struct FfbOps;
struct DirectPlayOps;

struct PlatformTables {
    const ClockOps* clock;
    const MsgBoxOps* msgbox;
    const AudioOutputOps* audio;
    const QMixOps* qmix;
    const JoystickOps* joystick;
    const MsgQueueOps* msgqueue;
    const WindowOps* window;
    const InstanceOps* instance;
    const InputOps* input;
    const FfbOps* ffb;
    const DirectPlayOps* dplay;
};

// The tables a backend uses; platform_select_backend installs them in every service.
PlatformTables platform_tables_for(PlatformBackend backend);
void platform_install_tables(const PlatformTables& tables);
