// Fuzz target: arbitrary bytes as the movement modes' tuning file: reading must stay in bounds and
// either keep all nineteen values or leave the kept ones as they were.
#include <cstring>

#include "engine/files/fileio.h"
#include "fuzz_support.h"
#include "sim/ai/modeupd.h"

namespace {
fuzz_support::Workspace space("mode_upd");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("mode_upd.dat", data, size);
    fuzz_support::run([] {
        fileio_file* const file = sfopen(current_path, "mode_upd.dat", "rb");
        if (!file)
            return;
        int32_t before[MODE_UPD_COUNT];
        for (int32_t i = 0; i < MODE_UPD_COUNT; ++i)
            before[i] = mode_upd_value(i + 1);
        const int32_t missing = mode_upd_read(file);
        sfclose(file);
        if (missing < 0 || missing > MODE_UPD_COUNT)
            __builtin_trap();
        for (int32_t i = 0; i < MODE_UPD_COUNT && missing; ++i)
            if (mode_upd_value(i + 1) != before[i])
                __builtin_trap();
    });
    return 0;
}
