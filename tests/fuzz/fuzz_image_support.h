// Shared set-up of the image and shape fuzz targets: the headless backend with a throwing exit seam,
// the software driver's memory surfaces, and a temporary folder reached as a file-layer path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "engine/fileio.h"
#include "engine/memory.h"
#include "engine/stop.h"
#include "graphics/image.h"
#include "graphics/surface.h"
#include "graphics/swdraw.h"
#include "platform/backend.h"
#include "platform/vfs.h"

// A fatal stop ends the program; here the exit seam throws instead, so whatever the interrupted load
// held is not given back. Leak checks would report that by design.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace fuzz_support {
struct FuzzExit {};

[[noreturn]] inline void throw_exit(int) { throw FuzzExit{}; }

struct Workspace {
    std::filesystem::path folder;
    fileio_path* path = nullptr;
    ~Workspace()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void write(const std::string& name, const uint8_t* data, size_t size) const
    {
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
    }
};

inline Workspace& workspace(const char* tag)
{
    static Workspace space = [tag] {
        platform_select_backend(PlatformBackend::headless);
        platform_set_exit_handler(throw_exit);
        setup_memory();
        software_renderer_slots(PixelLayout::rgb565);
        create_surface_list();
        image_buffers_alloc();
        Workspace made;
        made.folder = std::filesystem::temp_directory_path() /
                      (std::string("fuzz-") + tag + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(made.folder);
        made.path = fileio_define_path(vfs_windows_path(made.folder.c_str()).c_str(), nullptr);
        return made;
    }();
    return space;
}

// Runs a load; a fatal stop is an accepted end for bad input.
inline void run(const std::function<void()>& load)
{
    try {
        load();
    } catch (const FuzzExit&) {
        stop_reset_for_tests();
    }
}
}  // namespace fuzz_support
