// Fuzz target: arbitrary bytes as a wave file, loaded for level 1 of a recon mission (so that its
// modifiers apply): every run must end in a force table or a fatal message, never a crash or a hang.
#include "fuzz_missions_support.h"
#include "sim/mission/arrivals.h"
#include "sim/mission/orbat.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_missions::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_missions::write_input("waves.dat", data, size);
    fuzz_missions::run([] {
        fuzz_missions::read_alien_tables("arrivals.dat", "deferals.dat");
        char name[MISSION_FILE_NAME_SIZE] = "waves.dat";
        fileio_file* file = missfile_open(name, __LINE__);
        load_coreorbat_table(&file, 1, &attacker_force, name, 10);
        sfclose(file);
    });
    return 0;
}
