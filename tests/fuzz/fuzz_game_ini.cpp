// Fuzz target: arbitrary bytes as "drov.ini": the roots and language must be defined or the reading must
// end in its fatal message, never a crash.
#include "fuzz_support.h"
#include "game/utils/setpaths.h"

namespace {
fuzz_support::Workspace space("game-ini");

// The default layout below the program folder (the workspace), so a file naming nothing still starts.
void make_layout()
{
    for (const char* folder : {"gui_data/video", "data/moons", "data/language/english", "data/language/german"})
        std::filesystem::create_directories(space.folder / folder);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    make_layout();
    vfs_set_program_file((vfs_windows_path(space.folder.c_str()) + "\\drovsw.exe").c_str());
    space.set_up_file_layer_here();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("drov.ini", data, size);
    fuzz_support::run([] { setpaths_read_ini(); });
    // A stop closed the file's stream; its handle is dropped without closing it again.
    fileio_forget_files_for_tests();
    setpaths_tidyup();
    return 0;
}
