// Fuzz target: arbitrary bytes as "starmap.fsm": reading must stay in bounds and either load eight
// groups whose counts match their stars or stop the program.
#include "engine/files/fileio.h"
#include "fuzz_support.h"
#include "sim/backdrop/starmap.h"

namespace {
fuzz_support::Workspace space("starmap");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("starmap.fsm", data, size);
    fuzz_support::run([] {
        if (starmap_load(current_path, "starmap.fsm") != 1 || !starmap_loaded)
            __builtin_trap();
        for (const StarGroup& group : starmap_groups) {
            if (group.count < 0 || (group.count > 0) != (group.stars != nullptr))
                __builtin_trap();
            // Every star of the group is readable.
            int64_t sum = 0;
            for (int32_t i = 0; i < 3 * group.count; ++i)
                sum += group.stars[i];
            if (sum == INT64_MIN)
                __builtin_trap();
        }
    });
    starmap_reset();
    return 0;
}
