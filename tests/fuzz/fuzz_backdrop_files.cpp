// Fuzz target: arbitrary bytes as a moon's location file, "starposn.dat" and a mist file: every run
// must end in bounded values or a fatal message.
#include "engine/files/fileio.h"
#include "fuzz_support.h"
#include "sim/backdrop/backfiles.h"

namespace {
fuzz_support::Workspace space("backdrop_files");
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    return 0;
}

// Gives the same bytes to three readers, each in its own run, so a fatal stop in one does not keep
// the others from being tried.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("moon.dat", data, size);
    fuzz_support::run([] {
        LocationFile file{};
        location_file_defaults(&file);
        location_file_read(current_path, "moon.dat", 200, &file);
        // Whatever was read, the texture name must end in a zero byte and the fourth fog byte must
        // stay 255.
        if (file.cloud_texture[CLOUD_TEXTURE_NAME_SIZE - 1] != '\0' || file.fog_colour[3] != 255)
            __builtin_trap();
    });
    fuzz_support::run([] {
        // Starting at -1 makes a reader that returns without setting the count trap below.
        int32_t count = -1;
        StarPosition* const stars = star_positions_read(current_path, "moon.dat", &count);
        if (count < 0)
            __builtin_trap();
        for (int32_t i = 0; i < count; ++i)
            if (stars[i].used)
                __builtin_trap();
        star_positions_free(stars);
    });
    fuzz_support::run([] {
        MistGrid grid{};
        mist_grid_read(current_path, "moon.dat", &grid);
        // Both limits are inclusive, and an empty grid is accepted.
        if (grid.rows < 0 || grid.rows > MIST_MAX_ROWS || grid.columns < 0 || grid.columns > MIST_MAX_COLUMNS)
            __builtin_trap();
    });
    return 0;
}
