// Fuzz target: arbitrary bytes as the HUD's colour file: reading must stay in bounds and either keep
// all 48 numbers or leave the colour table as it was.
#include <cstring>

#include "engine/files/fileio.h"
#include "fuzz_support.h"
#include "sim/hud/hudcore.h"

namespace {
fuzz_support::Workspace space("hud_colours");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("hud_cols.dat", data, size);
    fuzz_support::run([] {
        fileio_file* const file = sfopen(current_path, "hud_cols.dat", "rb");
        if (!file)
            return;
        uint8_t before[sizeof hud_colour_table];
        std::memcpy(before, hud_colour_table, sizeof before);
        const int32_t count = hud_read_colours(file, 1);
        sfclose(file);
        if (count < 0 || count > HUD_COLOUR_NUMBERS)
            __builtin_trap();
        if (count < HUD_COLOUR_NUMBERS && std::memcmp(before, hud_colour_table, sizeof before) != 0)
            __builtin_trap();
    });
    return 0;
}
