// Fuzz target: arbitrary text as a ".FSD" shape and, after the first 0 byte, its ".FTI" texture
// definitions; a bad file must end in a fatal message naming it, never a crash.
#include <algorithm>
#include <cstring>

#include "engine/base/list.h"
#include "fuzz_image_support.h"
#include "graphics/shape/shape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::Workspace& space = fuzz_support::workspace("shape-fsd");
    set_shape_dir(space.path);
    set_texture_dir(space.path);
    const uint8_t* const split = std::find(data, data + size, 0);
    space.write("f.fsd", data, static_cast<size_t>(split - data));
    const size_t rest = split < data + size ? static_cast<size_t>(data + size - split - 1) : 0;
    space.write("f.FTI", split + (rest ? 1 : 0), rest);
    fuzz_support::run([] {
        while (shape* const s = static_cast<shape*>(shape_cache() ? list_first(shape_cache()) : nullptr))
            free_shape(s);
        wfm_mode = 6;  // the requested name first
        free_shape(get_shape("f.fsd"));
    });
    return 0;
}
