// Fuzz target: arbitrary bytes as "points.dat": every run must end in the sides' points or a fatal message.
#include "fuzz_missions_support.h"
#include "sim/mission/pricelist.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_missions::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_missions::write_input("points.dat", data, size);
    fuzz_missions::run([] {
        fileio_file* const file = missfile_open("points.dat", __LINE__);
        const int32_t levels[2] = {1, 3};
        int32_t points[2] = {0, 0};
        missgen_read_points(file, "points.dat", levels, points);
        sfclose(file);
        if (points[0] < 0 || points[0] > MISSION_POINTS_LIMIT || points[1] < 0 || points[1] > MISSION_POINTS_LIMIT)
            __builtin_trap();
    });
    return 0;
}
