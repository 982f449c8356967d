// Fuzz target: arbitrary bytes as an input map file: loading, binding and unloading must stay in
// bounds; a malformed file must end in its fatal message, never a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/devio.h"
#include "engine/fileio.h"
#include "engine/iomap.h"
#include "engine/memory.h"
#include "engine/symbol.h"
#include "engine/vanalog.h"
#include "engine/vbutton.h"
#include "platform/backend.h"
#include "platform/vfs.h"

namespace {
struct FuzzExit {};

[[noreturn]] void throw_exit(int) { throw FuzzExit{}; }

void ignore(intptr_t, int) {}

struct Target {
    std::filesystem::path folder;
    fileio_path* path = nullptr;
    ~Target()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Target set_up()
{
    platform_select_backend(PlatformBackend::headless);
    platform_set_exit_handler(throw_exit);
    setup_memory();
    setup_symbols();
    setup_symbol_constants();
    devio_init();
    devio_setup();
    Target target;
    target.folder = std::filesystem::temp_directory_path() / ("fuzz-iomap-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(target.folder);
    target.path = fileio_define_path((vfs_windows_path(target.folder.c_str()) + "\\").c_str(), nullptr);
    return target;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Target target = set_up();
    if (!target.path)
        return 0;
    std::ofstream(target.folder / "fuzz.iom", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        map_load(target.path, "fuzz.iom");
    } catch (const FuzzExit&) {
        // A malformed map stopped the program with its message: the expected end.
    }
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
