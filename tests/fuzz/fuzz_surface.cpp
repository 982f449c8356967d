// Fuzz target: arbitrary bytes as a surface file, loaded as a texture or a plain surface; every level
// written must lie in its surface, truncated data must fail. The image size fields are cut to at most
// 63 so that surfaces stay small.
#include <vector>

#include "engine/app/cmdline.h"
#include "fuzz_image_support.h"
#include "graphics/surface/surffile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::Workspace& space = fuzz_support::workspace("surface");
    if (size < 2)
        return 0;
    std::vector<uint8_t> file(data + 2, data + size);
    // Width and height of the version-1 (offsets 18, 20) and later (26, 28) layouts.
    for (size_t at : {18u, 20u, 26u, 28u})
        if (file.size() > at + 1) {
            file[at] &= 0x3F;
            file[at + 1] = 0;
        }
    space.write("f.sur", file.data(), file.size());
    texture_reduction = data[1] & 3;
    set_sur_preference(static_cast<int32_t>(data[1] >> 2) % 6 - 1);
    const uint32_t flags = (data[0] & 1 ? SURFACE_TEXTURE : 0) | (data[0] & 2 ? 0x2000 : 0) | ((data[0] >> 2) & 3);
    fuzz_support::run([&] {
        sSurface* const surface = load_sur_surface(space.path, "f.sur", flags);
        if (surface && surface->load_callback)
            surface->load_callback(surface, surface->descriptor);  // a restore reads the file again
        free_sur_surface(surface);
    });
    return 0;
}
