// Fuzz target: arbitrary bytes as "diflevel.dat", read and then used to pick the levels of every mission
// type on a few turns: every run must end in levels or a fatal message, never a crash or a hang.
#include "fuzz_missions_support.h"
#include "sim/mission/diflevel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_missions::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_missions::write_input("diflevel.dat", data, size);
    fuzz_missions::run([] {
        fileio_file* const file = missfile_open("diflevel.dat", __LINE__);
        missgen_read_diflevel(file, "diflevel.dat");
        sfclose(file);
        for (const int32_t turn : {1, 2, 7, 40})
            for (int32_t type = 1; type <= MISSION_TYPE_COUNT; ++type) {
                int32_t levels[2];
                missgen_pick_levels(type, turn, turn == 7, levels);
            }
    });
    return 0;
}
