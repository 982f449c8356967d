// Fuzz target: arbitrary bytes as the hall of fame "drov.hof" in the save folder, then the table's
// loading, its five entries read back, one insertion with its rewrite of the file and a second
// loading: every run must end in a table (fields that cannot be read take their stand-ins, and a
// damaged file is kept aside), never a crash.
#include <algorithm>
#include <cstdint>

#include "fuzz_support.h"
#include "game/screens/halloffame.h"
#include "game/utils/campsave.h"
#include "game/utils/setpaths.h"

namespace {
fuzz_support::Workspace space("hall-of-fame");

void load_insert_and_reload()
{
    fame_load();
    char name[FAME_NAME_SIZE];
    int32_t score = 0;
    int32_t turn = 0;
    for (int n = 0; n < FAME_ENTRIES; ++n)
        fame_get_entry(n, name, &score, &turn);
    current_game_id = fame_table->game_ids[0];
    const int64_t above_third = static_cast<int64_t>(fame_table->scores[2]) + 1;
    fame_insert("Fuzz", static_cast<int32_t>(std::min<int64_t>(above_third, INT32_MAX)), 4);
    fame_free();
    fame_load();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    std::filesystem::create_directories(space.folder / "save");
    space.set_up_file_layer_here();
    main_root = fileio_define_root(vfs_windows_path(space.folder.c_str()).c_str(), nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!main_root)
        return 0;
    space.write("save/drov.hof", data, size);
    fuzz_support::run(load_insert_and_reload);
    fileio_forget_files_for_tests();
    fame_free();
    return 0;
}
