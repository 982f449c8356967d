// Fuzz target: arbitrary bytes as the HUD layout file "PC_HUD.DAT": reading must stay in bounds, end
// with every slot read or with the fatal keyword message, and keep the current layout 0.
#include "engine/files/fileio.h"
#include "fuzz_support.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"

namespace {
fuzz_support::Workspace space("hud_layouts");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.define_path("\\");
    data_path = space.path;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!space.path)
        return 0;
    space.write("PC_HUD.DAT", data, size);
    bool read = false;
    fuzz_support::run([&read] {
        hud_read_layouts();
        read = true;
    });
    if (read && campaign_read_i16(CS_HUD_LAYOUT_INDEX) != 0)
        __builtin_trap();
    return 0;
}
