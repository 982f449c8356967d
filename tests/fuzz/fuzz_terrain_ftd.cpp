// Fuzz target: arbitrary bytes as the height file "T000000.FTD" read at start-up and streamed into the
// tile window, then queried; a bad file must end in a fatal message, never a crash.
#include "fuzz_image_support.h"
#include "math/fixmath.h"
#include "graphics/terrain/terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::Workspace& space = fuzz_support::workspace("terrain-ftd");
    space.write("T000000.FTD", data, size);
    fuzz_support::run([&space] {
        build_trig_tables();
        tile_size = 102400;
        tile_file_span = 102400 * 128;
        ground_set_terrain_path(space.path);
        ground_init();
        ground_forget_window();
        ground_viewer = {tile_file_span / 2 + 1, 0, tile_file_span / 2 + 1};
        ground_stream_window();
        Vector3 normal{};
        ground_height_normal_at(tile_size * 3 + 17, tile_size * 5 + 9, 0, &normal);
        const Vector3 from = {100, 5000, 100}, to = {tile_size * 100, 0, tile_size * 90};
        ground_line_of_sight(&from, &to);
    });
    return 0;
}
