// Fuzz target: arbitrary bytes as an FLC animation played in three output modes; bad counts and
// truncated files must end a frame or the open cleanly, never write outside the surface or crash.
#include "engine/base/frameclock.h"
#include "fuzz_support.h"
#include "graphics/movie/flc.h"
#include "graphics/surface/palette.h"
#include "graphics/surface/surface.h"
#include "graphics/software/swdraw.h"

namespace {
fuzz_support::Workspace space("flc");
sSurface* surface = nullptr;

void play(uint32_t flags, int32_t x, int32_t y)
{
    sFLC_Handle* handle = nullptr;
    if (!sFLC_Open(&handle, space.path, "FUZZ.FLC", flags, surface, x, y, 1, 1))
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

// The software driver's entries without a screen: surfaces get memory buffers.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    software_renderer_slots(PixelLayout::rgb565);
    init_palettes();
    space.define_path("\\");
    surface = create_surface(0, 40, 24, 0, 0, 0, nullptr, nullptr);
    render_target = surface;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("FUZZ.FLC", data, size);
    frame_ms = 70;
    // The frame buffer is width × height bytes: giant frames are a legitimate large allocation, not
    // a fault, so they are played without it.
    const size_t pixels = size >= 12 ? static_cast<size_t>(data[8] | data[9] << 8) * (data[10] | data[11] << 8) : 0;
    fuzz_support::run([pixels] {
        play(FLC_READ_FILE, 0, 0);
        if (pixels <= (size_t{1} << 24))
            play(FLC_READ_FILE | FLC_FRAME_BUFFER | FLC_LOCK_FRAME, 30, -3);
        play(FLC_READ_MEMORY | FLC_INDEXED, -5, 20);
    });
    return 0;
}
