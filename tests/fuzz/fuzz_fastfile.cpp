// Fuzz target: arbitrary bytes as a "FASTFILE.DAT" archive: look-ups and entry reads must stay in
// bounds; a damaged directory must end in the fatal message, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/fastfile.h"
#include "engine/fileio.h"
#include "engine/memory.h"
#include "engine/stream.h"
#include "platform/backend.h"
#include "platform/vfs.h"

namespace {
struct FuzzExit {};

[[noreturn]] void throw_exit(int) { throw FuzzExit{}; }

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
    Target target;
    target.folder = std::filesystem::temp_directory_path() / ("fuzz-fastfile-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(target.folder);
    target.path = fileio_define_path(vfs_windows_path(target.folder.c_str()).c_str(), nullptr);
    return target;
}

// Reads an entry every way the readers can: bytes, a block, seeks and a token.
void read_entry(fileio_file* file)
{
    char block[64];
    long position = 0;
    while (sfgetc(file) != EOF) {
    }
    sfeof(file);
    sfseek(file, SEEK_SET, 0);
    sfread(file, block, 1, sizeof block);
    sfseek(file, SEEK_END, -3);
    sfgetpos(file, &position);
    sfsetpos(file, 1);
    sfread_token(file, block, sizeof block);
}

// The name stored in directory entry i of the input, as an archive would hold it.
std::string entry_name(const uint8_t* data, size_t size, size_t i)
{
    const size_t at = FASTFILE_HEADER_SIZE + FASTFILE_ENTRY_SIZE * i;
    if (at + FASTFILE_NAME_SIZE > size)
        return "A.TXT";
    const char* const name = reinterpret_cast<const char*>(data + at);
    return std::string(name, strnlen(name, FASTFILE_NAME_SIZE));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Target target = set_up();
    if (!target.path)
        return 0;
    std::ofstream(target.folder / "FASTFILE.DAT", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fastfile_reset_for_tests();
    try {
        for (size_t i = 0; i < 3; ++i) {
            const std::string name = entry_name(data, size, i);
            if (name.empty() || name.find('\\') != std::string::npos || name.find('/') != std::string::npos)
                continue;
            if (fileio_file* const file = sffopen(target.path, name.c_str(), "rb")) {
                read_entry(file);
                sfclose(file);
            }
        }
    } catch (const FuzzExit&) {
        // A damaged archive stopped the program with its message: the expected end.
    }
    return 0;
}
