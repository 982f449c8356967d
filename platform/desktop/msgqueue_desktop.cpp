// Desktop form of the message queue's events (platform/win32/msgqueue): the window system's events through SDL.
#include "platform/desktop/sdlwindow.h"
#include "platform/win32/msgqueue_backend.h"

namespace {
// Messages posted by this thread cannot arrive while it waits, so a bounded wait is enough; the
// bound also keeps the requests of a second instance answered.
constexpr int wait_slice_ms = 100;

void wait_for_events()
{
    while (!msgqueue_pump(wait_slice_ms) && !msgqueue_message_available()) {
    }
}
}  // namespace

extern const MsgQueueOps msgqueue_desktop_ops = {sdl_pump_events, wait_for_events};
