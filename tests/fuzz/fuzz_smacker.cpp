// Fuzz target: arbitrary bytes as a Smacker movie through the movie layer: open, every frame with
// its changed rectangles blitted in both sizes, going back to the start; bad input must fail to open
// or show nothing, never read or write outside the buffers or crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/smacker.h"
#include "platform/vfs.h"

namespace {
struct FuzzExit {};

[[noreturn]] void throw_exit(int) { throw FuzzExit{}; }

struct Target {
    std::filesystem::path file;
    std::string name;
};

Target& target()
{
    static Target t = [] {
        platform_select_backend(PlatformBackend::headless);
        platform_set_exit_handler(throw_exit);
        SmackSoundUseDirectSound(nullptr);
        Target made;
        const auto folder = std::filesystem::temp_directory_path() / ("fuzz-smacker-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        made.file = folder / "FUZZ.SMK";
        made.name = vfs_windows_path(made.file.c_str());
        return made;
    }();
    return t;
}

// Shows every frame (at most 40) and blits its changed rectangles, as the player does.
void play(Smack* movie, uint32_t mode)
{
    std::vector<uint8_t> buffer(static_cast<size_t>(movie->Width) * movie->Height);
    SmackToBuffer(movie, 0, 0, movie->Width, movie->Height, buffer.data(), 0);
    SmackBuf* const blit = SmackBlitOpen(SMACKBUFFER565 | mode);
    const uint32_t scale = mode == SMACKBLIT2X ? 2 : 1;
    const uint32_t pitch = movie->Width * scale * 2;
    std::vector<uint8_t> target(static_cast<size_t>(pitch) * movie->Height * scale);
    for (uint32_t frame = 0; frame < std::min<uint32_t>(movie->Frames, 40); ++frame) {
        if (movie->NewPalette)
            SmackBlitSetPalette(blit, movie->Palette, movie->PalType);
        SmackDoFrame(movie);
        while (SmackToBufferRect(movie, 0))
            SmackBlit(blit, target.data(), pitch, movie->LastRectx * scale, movie->LastRecty * scale, buffer.data(),
                      movie->Width, movie->LastRectx, movie->LastRecty, movie->LastRectw, movie->LastRecth);
        SmackNextFrame(movie);
    }
    SmackBlitClose(blit);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Target& t = target();
    std::ofstream(t.file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        Smack* const movie = SmackOpen(t.name.c_str(), SMACKTRACKS, -1);
        if (!movie)
            return 0;
        // Pictures above a million pixels are legitimate large allocations, not faults.
        if (static_cast<uint64_t>(movie->Width) * movie->Height <= (1u << 20)) {
            play(movie, SMACKBLIT1X);
            SmackGoto(movie, 2);
            play(movie, SMACKBLIT2X);
        }
        SmackClose(movie);
    } catch (const FuzzExit&) {
    }
    return 0;
}
