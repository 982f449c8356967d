// Fuzz target: arbitrary bytes as a PCX image read into a mip-mapped file surface at an offset chosen
// by the first bytes; rows and runs must stay in the buffers, bad files end in the fatal message.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::Workspace& space = fuzz_support::workspace("pcx");
    if (size < 2)
        return 0;
    space.write("f.pcx", data + 2, size - 2);
    fuzz_support::run([&] {
        sSurface* const surface = create_file_surface(data[0] & 1 ? SURFACE_TEXTURE : 0, 16, 8, 2, 0, 256, space.path,
                                                      "f.pcx", data[0] >> 1, data[1]);
        free_file_surface(surface);
    });
    return 0;
}
