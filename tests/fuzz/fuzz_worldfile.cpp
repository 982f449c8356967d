// Fuzz target: world files through load_worldfile, then the snapshot and take readers on the same
// bytes. Bad input must end in a fatal stop (caught here through the exit seam), never a crash.
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/base/symbol.h"
#include "engine/world/world.h"
#include "engine/world/worldfile.h"
#include "fuzz_support.h"
#include "math/fixmath.h"

namespace {
fuzz_support::Workspace space("worldfile");

void unbind_name(Symbol* symbol, void*)
{
    if (symbol->value.tag == CELL_OBJECT)
        symbol->value = nil_cell;
}

// Every object goes, every name is free again, ids start at 1.
void tidy_up()
{
    close_replay();
    clear_world();
    reset_objects_to_mark();
    walk_symbols(unbind_name, nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    setup_symbols();
    setup_symbol_constants();
    reset_object_system();
    build_trig_tables();
    setup_world();
    space.set_up_file_layer_here();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("fuzz.wld", data, size);
    fuzz_support::run([] { load_worldfile(current_path, "fuzz.wld", nullptr); });
    draw_world();
    update_world();
    flush_world_lists();
    tidy_up();
    fuzz_support::run([] { read_objects_file("fuzz.wld"); });
    tidy_up();
    fuzz_support::run([] {
        if (open_replay_play("fuzz.wld"))
            for (int frame = 0; frame < 64 && replay_read_frame(); ++frame)
                flush_world_lists();
    });
    tidy_up();
    return 0;
}
