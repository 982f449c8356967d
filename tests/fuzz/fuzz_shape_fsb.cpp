// Fuzz target: arbitrary bytes as a binary ".FSB" shape; short files and bad counts or indices must
// end in a fatal message naming the file, never a crash.
#include "engine/base/list.h"
#include "fuzz_image_support.h"
#include "graphics/shape/shape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::Workspace& space = fuzz_support::workspace("shape-fsb");
    set_shape_dir(space.path);
    set_texture_dir(space.path);
    space.write("f.FSB", data, size);
    fuzz_support::run([] {
        while (shape* const s = static_cast<shape*>(shape_cache() ? list_first(shape_cache()) : nullptr))
            free_shape(s);
        free_shape(load_shape_file("f.FSB"));
    });
    return 0;
}
