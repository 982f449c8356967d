// Test entry: every test runs on the headless backend with the exit seam turned into an exception.
#include <gtest/gtest.h>

#include "platform/core/backend.h"
#include "test_support.h"

namespace {
[[noreturn]] void throw_exit(int code) { throw ProcessExit{code}; }
}  // namespace

int main(int argc, char** argv)
{
    platform_select_backend(PlatformBackend::headless);
    platform_set_exit_handler(throw_exit);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
