// The one place that picks each service's desktop or headless ops table and hands it to the service.
#include "platform/core/backend_tables.h"

#include "platform/core/clock_backend.h"
#include "platform/win32/msgbox_backend.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/qmix_backend.h"
#include "platform/win32/joystick_backend.h"
#include "platform/win32/msgqueue_backend.h"
#include "platform/win32/window_backend.h"
#include "platform/win32/instance_backend.h"
#include "platform/win32/input_backend.h"
#include "platform/directx/ffb_backend.h"
#include "platform/net/dplay_backend.h"

// Turns a backend into a set of ops table pointers, one per service, and passes each pointer to
// its service. Any value other than headless gets the desktop set. Choosing has no effect on the
// services until the set is installed.
PlatformTables platform_tables_for(PlatformBackend backend)
{
    const bool headless = backend == PlatformBackend::headless;
    // The initialisers are positional and must follow the field order of PlatformTables; one left
    // off the end would become a null pointer. The qmix tables come from functions, and only the
    // chosen one is called.
    return {
        headless ? &clock_headless_ops : &clock_desktop_ops,
        headless ? &msgbox_headless_ops : &msgbox_desktop_ops,
        headless ? &audio_headless_ops : &audio_desktop_ops,
        headless ? qmix_record_ops() : qmix_openal_ops(),
        headless ? &joystick_headless_ops : &joystick_desktop_ops,
        headless ? &msgqueue_headless_ops : &msgqueue_desktop_ops,
        headless ? &window_headless_ops : &window_desktop_ops,
        headless ? &instance_headless_ops : &instance_desktop_ops,
        headless ? &input_headless_ops : &input_desktop_ops,
        headless ? &ffb_headless_ops : &ffb_desktop_ops,
        headless ? &dplay_loopback_ops : &dplay_lan_ops,
    };
}

void platform_install_tables(const PlatformTables& tables)
{
    // Only the pointers are passed on, so the struct itself may be a temporary, as it is in
    // platform_select_backend. The clock uses its new table from the next reading on.
    clock_use_ops(tables.clock);
    msgbox_use_ops(tables.msgbox);
    audio_use_ops(tables.audio);
    qmix_use_ops(tables.qmix);
    joystick_use_ops(tables.joystick);
    msgqueue_use_ops(tables.msgqueue);
    window_use_ops(tables.window);
    instance_use_ops(tables.instance);
    input_use_ops(tables.input);
    ffb_use_ops(tables.ffb);
    // A service added to PlatformTables also needs a call here, or it keeps the table it had.
    dplay_use_ops(tables.dplay);
}
