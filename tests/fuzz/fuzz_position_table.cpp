// Fuzz target: arbitrary bytes as "position.dat": every run must end in a table whose values keep the
// placement's ranges and sums in bounds, or in a fatal message.
#include "fuzz_support.h"
#include "game/utils/setpaths.h"
#include "sim/mission/position.h"

namespace {
fuzz_support::Workspace space("position");
constexpr int32_t range_limit = 32767;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    data_root = fileio_define_root(vfs_windows_path(space.folder.c_str()).c_str(), nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("position.dat", data, size);
    position_reset_for_tests();
    fuzz_support::run([] {
        position_load_table();
        const PositionTable& t = position_table();
        const int32_t distances[] = {t.wave_spacing, t.formation_spread, t.unit_spread, t.scatter};
        for (const int32_t distance : distances)
            if (distance < 0 || distance > range_limit)
                __builtin_trap();
        if (t.margin < 0 || t.margin >= t.half_size || t.half_size > range_limit)
            __builtin_trap();
        // The offsets of a point at the area's corner stay inside the area.
        const int32_t edge = t.half_size - t.margin;
        for (int32_t counter = 0; counter < 27; ++counter) {
            const PlacePoint p = position_offset(0, {edge, -edge, edge}, counter, t.wave_spacing);
            if (p.x > edge || p.x < -edge || p.y > edge || p.y < -edge || p.z > edge || p.z < -edge)
                __builtin_trap();
        }
    });
    position_reset_for_tests();
    return 0;
}
