// Fuzz target: arbitrary bytes as a price list, read for one of the teams and then spent on a force of
// three waves: every run must end in bought formations or a fatal message, never a crash or a hang.
#include "engine/base/list.h"
#include "fuzz_missions_support.h"
#include "sim/mission/arrivals.h"
#include "sim/mission/orbat.h"
#include "sim/mission/pricelist.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_missions::start();
    fuzz_missions::write_table("waves.dat", "level 1 wave 1 wave 2 wave -1 end_level");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_missions::write_input("prices.dat", data, size);
    const int32_t team = 2 + static_cast<int32_t>(size % 6);
    fuzz_missions::run([team] {
        fuzz_missions::read_alien_tables("arrivals.dat", "deferals.dat");
        char name[MISSION_FILE_NAME_SIZE] = "prices.dat";
        price_list& prices = missgen_price_lists()[1];  // freed with the generator's tables
        fileio_file* file = missfile_open(name, __LINE__);
        missgen_read_price_list(&file, name, 1, team, &prices);
        sfclose(file);
        char waves[MISSION_FILE_NAME_SIZE] = "waves.dat";
        file = missfile_open(waves, __LINE__);
        load_coreorbat_table(&file, 1, &defender_force, waves, 3);
        sfclose(file);
        prices.points = 9;
        missgen_purchase(&defender_force, &prices);
    });
    return 0;
}
