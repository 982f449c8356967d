// Fuzz target: arbitrary bytes as a ".ufn" bitmap font: a damaged font must be refused or drawn without
// reading past its data; a fatal stop must end through the exit seam, never a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/fileio.h"
#include "engine/memory.h"
#include "graphics/bfont.h"
#include "graphics/driver.h"
#include "graphics/gfx.h"
#include "graphics/palette.h"
#include "platform/backend.h"
#include "platform/vfs.h"

namespace {
struct FuzzExit {};

[[noreturn]] void throw_exit(int) { throw FuzzExit{}; }

uint32_t pixel_sum = 0;

// Every plotted colour is read, so that a colour taken from outside the font's data is seen.
void summing_point(int32_t x, int32_t y, const uint8_t* colour)
{
    pixel_sum += static_cast<uint32_t>(x + y) + colour[0] + colour[1] + colour[2] + colour[3];
}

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
    init_palettes();
    Target target;
    target.folder = std::filesystem::temp_directory_path() / ("fuzz-ufn-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(target.folder);
    target.path = fileio_define_path((vfs_windows_path(target.folder.c_str()) + "\\").c_str(), nullptr);
    driver_slots.drv_point = summing_point;
    clip_window = {-100, 400, -100, 400};
    return target;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Target target = set_up();
    if (!target.path)
        return 0;
    std::ofstream(target.folder / "font.ufn", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        ufont_init(target.path);
        if (ufont_load(target.path, "font")) {
            ufont_select("font");
            std::string text;
            for (int code = 1; code < 256; ++code)
                text += static_cast<char>(code);
            int32_t width = 0, height = 0;
            for (const int32_t mode : {0, 1}) {
                ufont_set_cr_newline(mode);
                ufont_measure_current(text.c_str(), &width, &height);
                ufont_draw_string(text.c_str(), -3, 5, reinterpret_cast<const uint8_t*>("\x10\x20\x30\x40"));
            }
            ufont_unload("font");
        }
    } catch (const FuzzExit&) {
        // A fatal stop with its message: an accepted end.
    }
    return pixel_sum == 0xFFFFFFFF;
}
