// Fuzz target: arbitrary bytes as an input map file: loading, binding and unloading must stay in
// bounds; a malformed file must end in its fatal message, never a crash.
#include "engine/input/devio.h"
#include "engine/input/iomap.h"
#include "engine/base/symbol.h"
#include "engine/input/vanalog.h"
#include "engine/input/vbutton.h"
#include "fuzz_support.h"

namespace {
fuzz_support::Workspace space("iomap");

void ignore(intptr_t, int) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    setup_symbols();
    setup_symbol_constants();
    devio_init();
    devio_setup();
    space.define_path("\\");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!space.path)
        return 0;
    space.write("fuzz.iom", data, size);
    // A malformed map stops the program with its message: the expected end.
    fuzz_support::run([] { map_load(space.path, "fuzz.iom"); });
    // Whatever was read before the end is bound, exercised and removed again.
    int32_t variable = 0;
    for (const char* action : {"fire", "pitch", "roll", "menu", "look"}) {
        map_button(VBUTTON_BOTH, action, ignore, 0);
        map_analog(action, &variable);
    }
    for (int button = 0; button < VBUTTON_COUNT; button += 7) {
        vbutton_set_state(button, 1);
        vbutton_update_held();
        vbutton_set_state(button, 0);
    }
    vanalog_set(1, 5);
    map_unload("fuzz.iom");
    return 0;
}
