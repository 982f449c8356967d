// Fuzz target: arbitrary text as the placements file "T000000.FTS" streamed into the tile window; a bad
// file must end in a fatal message, never a crash.
#include "fuzz_image_support.h"
#include "graphics/terrain/terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::Workspace& space = fuzz_support::workspace("terrain-fts");
    space.write("T000000.FTS", data, size);
    fuzz_support::run([&space] {
        tile_size = 102400;
        tile_file_span = 102400 * 128;
        ground_set_terrain_path(space.path);
        ground_init();
        ground_forget_window();
        ground_viewer = {tile_file_span / 2 + 1, 0, tile_file_span / 2 + 1};
        ground_stream_window();
    });
    return 0;
}
