// Fuzz target: arbitrary bytes as the weapon effects "weaponfx.dat" and as the scoring weights
// "firing.dat": every read must end in the tables or the readers' fatal messages, never a crash.
#include "engine/files/fileio.h"
#include "fuzz_support.h"
#include "game/utils/setpaths.h"
#include "sim/ai/firing.h"

namespace {
fuzz_support::Workspace space("weapon_effects");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    data_root = fileio_define_root(vfs_windows_path(space.folder.c_str()).c_str(), nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("weaponfx.dat", data, size);
    space.write("firing.dat", data, size);
    fuzz_support::run([] { weapons_start(); });
    fuzz_support::run([] { firing_load(); });
    // A stop left the file's stream behind; its handle is dropped without closing it again.
    fileio_forget_files_for_tests();
    firing_reset_for_tests();
    return 0;
}
