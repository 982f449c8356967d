// Fuzz target: arbitrary bytes as an FLC animation played in three output modes; bad counts and
// truncated files must end a frame or the open cleanly, never write outside the surface or crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/fileio.h"
#include "engine/frameclock.h"
#include "engine/memory.h"
#include "graphics/flc.h"
#include "graphics/palette.h"
#include "graphics/surface.h"
#include "graphics/swdraw.h"
#include "platform/backend.h"
#include "platform/vfs.h"

namespace {
struct FuzzExit {};

[[noreturn]] void throw_exit(int) { throw FuzzExit{}; }

struct Target {
    std::filesystem::path folder;
    fileio_path* path = nullptr;
    sSurface* surface = nullptr;
};

// The software driver's entries without a screen: surfaces get memory buffers.
Target& target()
{
    static Target t = [] {
        platform_select_backend(PlatformBackend::headless);
        platform_set_exit_handler(throw_exit);
        setup_memory();
        software_renderer_slots(PixelLayout::rgb565);
        init_palettes();
        Target made;
        made.folder = std::filesystem::temp_directory_path() / ("fuzz-flc-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(made.folder);
        made.path = fileio_define_path((vfs_windows_path(made.folder.c_str()) + "\\").c_str(), nullptr);
        made.surface = create_surface(0, 40, 24, 0, 0, 0, nullptr, nullptr);
        render_target = made.surface;
        return made;
    }();
    return t;
}

void play(uint32_t flags, int32_t x, int32_t y)
{
    Target& t = target();
    sFLC_Handle* handle = nullptr;
    if (!sFLC_Open(&handle, t.path, "FUZZ.FLC", flags, t.surface, x, y, 1, 1))
        return;
    sFLC_Pause(handle, 0);
    for (int update = 0; update < 24; ++update) {
        int32_t finished = 0;
        sFLC_Update(handle, &finished);
        if (update == 12)
            sFLC_Loop(handle, 0);
    }
    sFLC_Close(&handle);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Target& t = target();
    std::ofstream(t.folder / "FUZZ.FLC", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    frame_ms = 70;
    // The frame buffer is width × height bytes: giant frames are a legitimate large allocation, not
    // a fault, so they are played without it.
    const size_t pixels = size >= 12 ? static_cast<size_t>(data[8] | data[9] << 8) * (data[10] | data[11] << 8) : 0;
    try {
        play(FLC_READ_FILE, 0, 0);
        if (pixels <= (size_t{1} << 24))
            play(FLC_READ_FILE | FLC_FRAME_BUFFER | FLC_LOCK_FRAME, 30, -3);
        play(FLC_READ_MEMORY | FLC_INDEXED, -5, 20);
    } catch (const FuzzExit&) {
    }
    return 0;
}
