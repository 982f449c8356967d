// Fuzz target: arbitrary bytes as a Smacker movie through the movie layer: open, every frame with
// its changed rectangles blitted in both sizes, going back to the start; bad input must fail to open
// or show nothing, never read or write outside the buffers or crash.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "platform/audio/smacker.h"

namespace {
fuzz_support::Workspace space("smacker");
std::string movie_name;  // the movie file's Windows spelling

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

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_headless();
    SmackSoundUseDirectSound(nullptr);
    movie_name = vfs_windows_path((space.folder / "FUZZ.SMK").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("FUZZ.SMK", data, size);
    fuzz_support::run([] {
        Smack* const movie = SmackOpen(movie_name.c_str(), SMACKTRACKS, -1);
        if (!movie)
            return;
        // Pictures above a million pixels are legitimate large allocations, not faults.
        if (static_cast<uint64_t>(movie->Width) * movie->Height <= (1u << 20)) {
            play(movie, SMACKBLIT1X);
            SmackGoto(movie, 2);
            play(movie, SMACKBLIT2X);
        }
        SmackClose(movie);
    });
    return 0;
}
