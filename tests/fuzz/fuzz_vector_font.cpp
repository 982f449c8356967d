// Fuzz target: arbitrary bytes as the flight's "3dfont.dat": reading must stay in bounds, take at most
// 48 masks of at most 24 segments each, and merging them must be stable.
#include "engine/files/fileio.h"
#include "fuzz_support.h"
#include "sim/text/vfont3d.h"

namespace {
fuzz_support::Workspace space("vector_font");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("3dfont.dat", data, size);
    fuzz_support::run([] {
        fileio_file* const file = sfopen(current_path, "3dfont.dat", "rb");
        if (!file)
            return;
        uint32_t masks[VFONT_ENTRIES + 1] = {};
        masks[VFONT_ENTRIES] = 0xA5A5A5A5u;
        const int32_t count = vfont3d_read(file, masks);
        sfclose(file);
        if (count < 0 || count > VFONT_ENTRIES || masks[VFONT_ENTRIES] != 0xA5A5A5A5u)
            __builtin_trap();
        for (int i = 0; i < count; ++i) {
            if (masks[i] & ~VFONT_MASK)
                __builtin_trap();
            const uint32_t merged = vfont3d_merge(masks[i]);
            if (vfont3d_merge(merged) != merged || (merged & ~VFONT_MASK))
                __builtin_trap();
        }
    });
    return 0;
}
