// Fuzz target: arbitrary bytes as the driver profile and as the launcher files read line by line: the
// readers must stay in bounds and leave every row state one of absent, maybe present and present.
#include <cstring>

#include "fuzz_support.h"
#include "launch/startup/lineio.h"
#include "launch/startup/renderer.h"

namespace {
fuzz_support::Workspace space("driver_profile");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_headless();
    fileio_setup();
    space.define_path("\\");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!space.path)
        return 0;
    space.write("mdrivers.dat", data, size);
    if (fileio_file* const file = sfopen(space.path, "mdrivers.dat", "rb")) {
        read_driver_profile(file);
        sfclose(file);
    }
    for (int i = 0; i < RENDER_DRIVER_COUNT; ++i)
        if (render_driver_table()[i].state < DRIVER_ABSENT || render_driver_table()[i].state > DRIVER_PRESENT)
            __builtin_trap();
    listed_drivers();
    if (fileio_file* const file = sfopen(space.path, "mdrivers.dat", "rb")) {
        char line[5];
        for (int lines = 0; lines < 100000 && fileio_read_line(file, line, sizeof line); ++lines)
            if (line[sizeof line - 1] != '\0' && std::strlen(line) >= sizeof line)
                __builtin_trap();
        sfclose(file);
    }
    return 0;
}
