// Fuzz target: world files through load_worldfile, then the snapshot and take readers on the same
// bytes. Bad input must end in a fatal stop (caught here through the exit seam), never a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/fileio.h"
#include "engine/memory.h"
#include "engine/objfile.h"
#include "engine/object.h"
#include "engine/objtable.h"
#include "engine/stop.h"
#include "engine/symbol.h"
#include "engine/world.h"
#include "engine/worldfile.h"
#include "graphics/fixmath.h"
#include "platform/backend.h"
#include "platform/vfs.h"

namespace {
struct FuzzExit {};

[[noreturn]] void throw_exit(int) { throw FuzzExit{}; }

std::filesystem::path folder;

void set_up_once()
{
    platform_select_backend(PlatformBackend::headless);
    platform_set_exit_handler(throw_exit);
    setup_memory();
    setup_symbols();
    setup_symbol_constants();
    reset_object_system();
    build_trig_tables();
    setup_world();
    folder = std::filesystem::temp_directory_path() / ("drovfuzz-worldfile-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    vfs_set_current_folder(vfs_windows_path(folder.c_str()).c_str());
    fileio_setup();
}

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

template <typename Fn>
void guarded(Fn fn)
{
    try {
        fn();
    } catch (const FuzzExit&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (set_up_once(), true);
    (void)ready;
    {
        std::ofstream out(folder / "fuzz.wld", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    guarded([] { load_worldfile(current_path, "fuzz.wld", nullptr); });
    draw_world();
    update_world();
    flush_world_lists();
    tidy_up();
    guarded([] { read_objects_file("fuzz.wld"); });
    tidy_up();
    guarded([] {
        if (open_replay_play("fuzz.wld"))
            for (int frame = 0; frame < 64 && replay_read_frame(); ++frame)
                flush_world_lists();
    });
    tidy_up();
    return 0;
}
