// Headless form of the single-instance check (platform/win32/instance): on only in a test's own folder,
// so headless runs never meet the user's running programs.
#include "platform/win32/instance_backend.h"

namespace {
bool in_test_folder(bool folder_set) { return folder_set; }
}  // namespace

extern const InstanceOps instance_headless_ops = {in_test_folder};
