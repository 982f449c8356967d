// Desktop form of the single-instance check (platform/win32/instance): always on.
#include "platform/win32/instance_backend.h"

namespace {
bool always(bool) { return true; }
}  // namespace

extern const InstanceOps instance_desktop_ops = {always};
