// Fuzz target: arbitrary bytes as the written screen configurations of the screen configuration
// widget: reading must stay in bounds and either take both configurations whole or leave them be.
#include <cstring>

#include "engine/app/screenconfig.h"
#include "engine/files/fileio.h"
#include "fuzz_support.h"
#include "gui/widgets/simconfig.h"

namespace {
fuzz_support::Workspace space("sim_configs");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("fuzz.cfg", data, size);
    fuzz_support::run([] {
        fileio_file* const file = sfopen(current_path, "fuzz.cfg", "rb");
        if (!file)
            return;
        ScreenConfig gui{};
        ScreenConfig sim{};
        const ScreenConfig before{};
        const bool untouched = !sim_config_read_configs(file, &gui, &sim);
        // A failed read leaves both configurations as they were.
        if (untouched && (std::memcmp(&gui, &before, sizeof gui) != 0 || std::memcmp(&sim, &before, sizeof sim) != 0))
            __builtin_trap();
        sfclose(file);
    });
    return 0;
}
