// Shared set-up of the fuzz targets: the headless backend with a throwing exit seam, a temporary folder
// holding the input as a named file (reached as a file-layer path), and loads that may end in a fatal stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "engine/files/fileio.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "platform/core/backend.h"
#include "platform/core/vfs.h"

namespace fuzz_support {
struct FuzzExit {};

[[noreturn]] inline void throw_exit(int) { throw FuzzExit{}; }

// The headless backend; a fatal stop throws FuzzExit instead of ending the process.
inline void start_headless()
{
    platform_select_backend(PlatformBackend::headless);
    platform_set_exit_handler(throw_exit);
}

// As start_headless, with the engine's memory pools.
inline void start_engine()
{
    start_headless();
    setup_memory();
}

// A fresh temporary folder "fuzz-<tag>-<number>", removed again when the fuzzer ends.
struct Workspace {
    std::filesystem::path folder;
    fileio_path* path = nullptr;  // set by define_path

    explicit Workspace(const char* tag)
        : folder(std::filesystem::temp_directory_path() /
                 (std::string("fuzz-") + tag + "-" + std::to_string(std::random_device{}())))
    {
        std::filesystem::create_directories(folder);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
    ~Workspace()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The folder as a file-layer path; `end` is appended to its Windows spelling (e.g. "\\").
    void define_path(const char* end = "")
    {
        path = fileio_define_path((vfs_windows_path(folder.c_str()) + end).c_str(), nullptr);
    }

    // The folder as the current folder, then the file layer set up on it (current_path leads there).
    void set_up_file_layer_here() const
    {
        vfs_set_current_folder(vfs_windows_path(folder.c_str()).c_str());
        fileio_setup();
    }

    // Replaces the file `name` in the folder with the given bytes.
    void write(const std::string& name, const uint8_t* data, size_t size) const
    {
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
};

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
